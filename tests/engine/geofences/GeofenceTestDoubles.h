#pragma once

// What the geofence tests record: a criterion's reports to its trigger, a trigger's reports to its
// manager, the host's geofence callback (with the calling thread) and the developer plots; a probe
// criterion whose state requests a test makes directly; and a managers registry that also hands out a
// service manager. Statuses and positions are made by `status` and `at`.

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/models/Position.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/dev-tools/TestingModuleCallback.h"
#include "engine/geofences/modules/location-criteria/ILocationCriteria.h"
#include "engine/swig-bridge/GeofenceCallback.h"
#include "engine/triggers/models/ITriggerCriteriaChange.h"
#include "engine/triggers/models/ITriggerStateChange.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/CallRecording.h"
#include "tests/support/ManagerRegistry.h"

namespace VelnoraCpp::TestSupport {

inline std::shared_ptr<const LocationStatus> status(int propertyId, int buildingId) {
    return std::make_shared<const LocationStatus>(propertyId, buildingId);
}

inline std::shared_ptr<const IPosition> at(int propertyId, int buildingId, int floorId, double x = 0.0,
                                           double y = 0.0) {
    return std::make_shared<const Position>(propertyId, buildingId, floorId, x, y, 1.0F, 0.0);
}

// The states a criterion reported, in order.
class CriteriaReports : public ITriggerCriteriaChange {
  public:
    void onTriggerStateChange(TriggerCriteriaType type, bool triggered) override {
        EXPECT_EQ(type, TRIGGER_CRITERIA_LOCATION);
        states.add(triggered);
    }
    Recorded<bool> states;
};

// "propertyId/geofenceId=active" per report of a trigger.
class TriggerReports : public ITriggerStateChange {
  public:
    void onTriggerStateChange(int32_t propertyId, const std::string& triggerId, bool active) override {
        lines.add(std::to_string(propertyId) + "/" + triggerId + "=" + (active ? "true" : "false"));
    }
    Recorded<std::string> lines;
};

// "propertyId/geofenceId" per host call, and the threads the calls came on.
class GeofenceHost : public GeofenceCallback {
  public:
    void onGeofenceTriggered(int32_t propertyId, const std::string& geofenceId) override {
        calls.add(std::to_string(propertyId) + "/" + geofenceId);
        threads.add(std::this_thread::get_id());
    }
    Recorded<std::string> calls;
    Recorded<std::thread::id> threads;
};

// The plots handed to the host's testing callback, as "key json".
class PlotRecorder : public TestingModuleCallback {
  public:
    void onToastMessage(std::string /*text*/) override {}
    void onUpdate(const std::string& key, const std::string& json) override { plots.add(key + " " + json); }
    Recorded<std::string> plots;
};

// For its lifetime: the plot switch on and the developer manager's plots recorded (`plots`), both
// reset before and after. `settled` waits until everything posted so far has been published.
class ScopedPlots {
  public:
    ScopedPlots() {
        DeveloperParams::resetForTesting();
        DeveloperManager::getInstance()->resetForTesting();
        DeveloperManager::getInstance()->setTestingModuleCallback(&recorder);
        DeveloperParams::plot_geofences = true;
    }
    ~ScopedPlots() {
        DeveloperManager::getInstance()->resetForTesting();
        DeveloperParams::resetForTesting();
    }
    ScopedPlots(const ScopedPlots&) = delete;
    ScopedPlots& operator=(const ScopedPlots&) = delete;

    // Waits for the engine to be idle, then for the developer manager's queue.
    void settled() const {
        EngineClock::waitUntilIdle();
        DeveloperManager::getInstance()->flush();
    }
    Recorded<std::string>& plots() { return recorder.plots; }

  private:
    PlotRecorder recorder;
};

// A criterion whose state requests the test makes itself, to exercise the common rules of delay,
// ignore-if-changed and notification.
class ProbeCriteria : public ILocationCriteria {
  public:
    ProbeCriteria() : ILocationCriteria("ProbeCriteria:") {}
    ~ProbeCriteria() override { stopDelayedEvents(); }
    LocationTriggerType getTriggerType() const override { return LocationTriggerType::UNKNOWN; }
    void request(bool state) { updateInternalTriggerState(state); }
};

// A registry whose service manager is the given one (the other managers as ManagerRegistry gives them).
class GeofenceManagers : public ManagerRegistry {
  public:
    GeofenceManagers(VelnoraServiceManager* service, MobileAnalyticsManager* analytics)
        : ManagerRegistry(nullptr, nullptr, nullptr), service_(service) {
        setMobileAnalyticsManager(analytics);
    }
    VelnoraServiceManager* getVelnoraServiceManager() override { return service_; }
    // Location services restarted: another service manager, or none.
    void setService(VelnoraServiceManager* service) { service_ = service; }

  private:
    VelnoraServiceManager* service_;
};

}  // namespace VelnoraCpp::TestSupport

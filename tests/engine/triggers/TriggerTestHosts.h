#pragma once

// Doubles shared by the trigger tests: a managers registry whose trigger, alert and mobile-analytics
// managers a test sets, and scripted hosts for the marketing and alert callbacks that record every call
// with the thread it came on.

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "engine/analytics/MobileAnalyticsManager.h"
#include "engine/core/models/interfaces/IVelnoraManagers.h"
#include "engine/swig-bridge/AlertEventCallback.h"
#include "engine/swig-bridge/MarketingDataCallback.h"
#include "engine/swig-bridge/MarketingEventCallback.h"
#include "engine/triggers/modules/AlertManager.h"
#include "engine/triggers/modules/TriggerManager.h"
#include "engine/utils/tools/Mutex.h"
#include "tests/support/CallRecording.h"

namespace VelnoraCpp::TriggerTests {

// Each getter returns what its setter was given (null until then); the others return null.
class TriggerRegistry : public IVelnoraManagers {
  public:
    AlertManager* getAlertManager() override { return alert_; }
    IRoutingAlertManager* getRoutingAlertManager() override { return alert_; }
    TriggerManager* getTriggerManager() override { return trigger_; }
    MobileAnalyticsManager* getMobileAnalyticsManager() override { return analytics_; }
    IRoutingAnalyticsManager* getRoutingAnalyticsManager() override { return analytics_; }
    DatabaseManager* getDatabaseManager() override { return nullptr; }
    NetworkManager* getNetworkManager() override { return nullptr; }
    RoutingManager* getRoutingManager() override { return nullptr; }
    KioskManager* getKioskManager() override { return nullptr; }
    PosAnalyticsManager* getAnalyticsManager() override { return nullptr; }
    AnalyticsSessionManager* getAnalyticsSessionManager() override { return nullptr; }
    CalibrationManager* getCalibrationManager() override { return nullptr; }
    GeofenceManager* getGeofenceManager() override { return nullptr; }
    VelnoraServiceManager* getVelnoraServiceManager() override { return nullptr; }

    void setAlertManager(AlertManager* alert) { alert_ = alert; }
    void setTriggerManager(TriggerManager* trigger) { trigger_ = trigger; }
    void setMobileAnalyticsManager(MobileAnalyticsManager* analytics) { analytics_ = analytics; }

  private:
    AlertManager* alert_ = nullptr;
    TriggerManager* trigger_ = nullptr;
    MobileAnalyticsManager* analytics_ = nullptr;
};

// The host's marketing side: answers each request at once with the answer scripted for the property (no
// answer when none is), records "request <p>" and "event <p>/<trigger>/<campaign>" in `calls`, and writes
// each event to standard output, so that a test can see it among the engine's log lines.
class MarketingHost : public MarketingEventCallback {
  public:
    void answer(int32_t propertyId, bool success, std::string json) {
        MutexLock lock(mutex_);
        answers_[propertyId] = {success, std::move(json)};
    }
    void onMarketingContentRequest(int32_t propertyId, MarketingDataCallback* reply) override {
        calls.add("request " + std::to_string(propertyId));
        std::optional<std::pair<bool, std::string>> scripted;
        {
            MutexLock lock(mutex_);
            const auto found = answers_.find(propertyId);
            if (found != answers_.end()) scripted = found->second;
        }
        if (scripted) reply->onMarketingDataReady(propertyId, scripted->first, scripted->second);
    }
    void onMarketingEvent(int32_t propertyId, const std::string& triggerId,
                          const std::string& campaignId) override {
        const std::string line = "event " + std::to_string(propertyId) + "/" + triggerId + "/" + campaignId;
        std::printf("host %s\n", line.c_str());
        std::fflush(stdout);
        calls.add(line);
        threads.add(std::this_thread::get_id());
    }

    TestSupport::Recorded<std::string> calls;
    TestSupport::Recorded<std::thread::id> threads;

  private:
    Mutex mutex_;
    std::map<int32_t, std::pair<bool, std::string>> answers_ VL_GUARDED_BY(mutex_);
};

// The host's alert side: records "<p>/<trigger>/<alert>" and the calling thread.
class AlertHost : public AlertEventCallback {
  public:
    void onAlertEvent(int32_t propertyId, const std::string& triggerId, const std::string& alertId) override {
        events.add(std::to_string(propertyId) + "/" + triggerId + "/" + alertId);
        threads.add(std::this_thread::get_id());
    }
    TestSupport::Recorded<std::string> events;
    TestSupport::Recorded<std::thread::id> threads;
};

// A trigger object of property-building `buildingId` entered (or left) through a location criterion.
inline std::string buildingTrigger(const std::string& triggerId, int buildingId,
                                   const std::string& direction = "ON_ENTER") {
    return R"({"_id":")" + triggerId + R"(","location":{"activationZone":"BUILDING","direction":")" +
           direction + R"(","entities":[{"propertyId":5,"buildingId":)" + std::to_string(buildingId) +
           R"(,"entityId":40}]}})";
}

}  // namespace VelnoraCpp::TriggerTests

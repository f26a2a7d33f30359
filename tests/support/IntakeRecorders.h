#pragma once

// Test doubles of the signal intake's listener and bridge interfaces, and the seeding of the cached
// detection data that the BLE and GPS intake read.
//
// Every recorder keeps, in arrival order, what it was called with and on which thread, and can also
// write one line per call into a CallLog shared by several recorders, so that a test can check the order
// of calls across interfaces. A recorder answers isBeingDestroyed() with what the test set (false at
// first). All recorders are thread-safe: the intake may call them from its queue while the test reads.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/ThrottleMode.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/data-sources/assisted-positioning/IAssistedPositioningDataSourceRequestEvents.h"
#include "engine/data-sources/assisted-positioning/OnAssistedPositioningStatusUpdate.h"
#include "engine/data-sources/assisted-positioning/models/CurrentLocationEvent.h"
#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationRequest.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationResponse.h"
#include "engine/data-sources/interfaces/IDataSourceSwigBridge.h"
#include "engine/data-sources/signals/gps-cellular/ICoreLocationEstimateIOSListener.h"
#include "engine/data-sources/signals/gps-cellular/IRawGpsCellularListener.h"
#include "engine/data-sources/signals/wifi-connectivity/IRawWifiConnectivity.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/IRawBleRssListener.h"
#include "engine/data-sources/signals/wireless-rss/IRawWifiRssListener.h"
#include "engine/data-sources/signals/wireless-rss/IThrottleStatusListener.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"
#include "tests/support/CallRecording.h"

namespace VelnoraCpp::Synthetic {
class VenueBuilder;
}

namespace VelnoraCpp::TestSupport {

using Synthetic::VenueBuilder;

// What every recorder shares: the being-destroyed answer and the optional shared log.
class IntakeRecorder : public virtual IBeingDestroyed {
  public:
    // `log` (not owned, may be null) receives one line per call.
    explicit IntakeRecorder(CallLog* log = nullptr) : log_(log) {}

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }
    void setBeingDestroyed(bool beingDestroyed) { beingDestroyed_.store(beingDestroyed); }

  protected:
    void logCall(std::string line) const {
        if (log_ != nullptr) log_->add(std::move(line));
    }

  private:
    CallLog* const log_;
    std::atomic<bool> beingDestroyed_{false};
};

// One scan a listener received.
template <typename Sample>
struct ScanCall {
    std::shared_ptr<const std::vector<std::shared_ptr<Sample>>> scan;
    double time = 0.0;
    std::thread::id thread;
};

class WifiScanRecorder : public IRawWifiRssListener, public IntakeRecorder {
  public:
    using IntakeRecorder::IntakeRecorder;
    void onRssRawWifi(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan,
                      double time) override {
        calls.add({std::move(scan), time, std::this_thread::get_id()});
        logCall("onRssRawWifi");
    }
    Recorded<ScanCall<WifiData>> calls;
};

class BleScanRecorder : public IRawBleRssListener, public IntakeRecorder {
  public:
    using IntakeRecorder::IntakeRecorder;
    void onRssRawBle(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan,
                     double time) override {
        calls.add({std::move(scan), time, std::this_thread::get_id()});
        logCall("onRssRawBle");
    }
    Recorded<ScanCall<BleData>> calls;
};

class ThrottleRecorder : public IThrottleStatusListener, public IntakeRecorder {
  public:
    using IntakeRecorder::IntakeRecorder;
    void onThrottleStatusUpdate(ThrottleMode mode) override {
        modes.add(mode);
        logCall("onThrottleStatusUpdate " + std::to_string(static_cast<int>(mode)));
    }
    Recorded<ThrottleMode> modes;
};

class ConnectivityRecorder : public IRawWifiConnectivity, public IntakeRecorder {
  public:
    using IntakeRecorder::IntakeRecorder;
    void onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> state) override {
        states.add(std::move(state));
        logCall("onRawWifiConnectivity");
    }
    Recorded<std::shared_ptr<const WifiConnectivityState>> states;
};

// One raw fix a listener received: a copy of the map fix, and the ordinal.
struct RawFixCall {
    MercatorTime fix;
    std::optional<int32_t> ordinal;
};

class RawGpsRecorder : public IRawGpsCellularListener, public IntakeRecorder {
  public:
    using IntakeRecorder::IntakeRecorder;
    void onRawGpsCellular(const MercatorTime& fix, std::optional<int32_t> ordinal) override {
        fixes.add({fix, ordinal});
        logCall("onRawGpsCellular");
    }
    Recorded<RawFixCall> fixes;
};

class CoreLocationRecorder : public ICoreLocationEstimateIOSListener, public IntakeRecorder {
  public:
    using IntakeRecorder::IntakeRecorder;
    void onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) override {
        positions.add(std::move(position));
        logCall("onCoreLocationEstimateIOS");
    }
    Recorded<std::shared_ptr<const IPosition>> positions;
};

// The four answer interfaces in one recorder; each kind of answer has its own list.
class AssistedAnswerRecorder : public OnAssistedPositioningStatusUpdate, public IntakeRecorder {
  public:
    using IntakeRecorder::IntakeRecorder;
    void onZoneChangeConfirmation(std::shared_ptr<const ZoneChangeConfirmationResponse> response) override {
        responses.add(std::move(response));
        logCall("onZoneChangeConfirmation");
    }
    void onAssistedFloorSelectionEvent(int32_t floorId) override {
        floorIds.add(floorId);
        logCall("onAssistedFloorSelectionEvent " + std::to_string(floorId));
    }
    void onSelectedNearbyEntity(std::shared_ptr<const EntityZone> entityZone) override {
        entityZones.add(std::move(entityZone));
        logCall("onSelectedNearbyEntity");
    }
    void onSelectedCurrentLocation(std::shared_ptr<const CurrentLocationEvent> event) override {
        locations.add(std::move(event));
        logCall("onSelectedCurrentLocation");
    }
    Recorded<std::shared_ptr<const ZoneChangeConfirmationResponse>> responses;
    Recorded<int32_t> floorIds;
    Recorded<std::shared_ptr<const EntityZone>> entityZones;
    Recorded<std::shared_ptr<const CurrentLocationEvent>> locations;
};

class AssistedRequestRecorder : public IAssistedPositioningDataSourceRequestEvents, public IntakeRecorder {
  public:
    using IntakeRecorder::IntakeRecorder;
    void onRequestZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationRequest> request) override {
        zoneChangeRequests.add(std::move(request));
        logCall("onRequestZoneChangeConfirmation");
    }
    void onRequestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) override {
        nearbyEntityRequests.add(std::move(list));
        logCall("onRequestSelectNearbyEntityList");
    }
    Recorded<std::shared_ptr<ZoneChangeConfirmationRequest>> zoneChangeRequests;
    Recorded<std::shared_ptr<SelectNearbyEntityList>> nearbyEntityRequests;
};

// The host side of the questions to the user.
class AssistedBridgeRecorder : public IAssistedPositioningDataSourceSwigBridge, public IntakeRecorder {
  public:
    using IntakeRecorder::IntakeRecorder;
    void requestZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationRequest> request) override {
        zoneChangeRequests.add(std::move(request));
        logCall("bridge requestZoneChangeConfirmation");
    }
    void requestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) override {
        nearbyEntityRequests.add(std::move(list));
        logCall("bridge requestSelectNearbyEntityList");
    }
    Recorded<std::shared_ptr<ZoneChangeConfirmationRequest>> zoneChangeRequests;
    Recorded<std::shared_ptr<SelectNearbyEntityList>> nearbyEntityRequests;
};

// Installs, in the map-data manager's cache, the venue's description and the detection part of
// `buildingId` built from the venue's items; `params`, when given, replaces the venue's building
// parameters (to switch on the indoor-map transform, say). Returns false when the description does not
// read or the part is not built.
bool installVenueDetection(const VenueBuilder& venue, int32_t buildingId,
                           const PositioningProto::BuildingParams* params = nullptr);

}  // namespace VelnoraCpp::TestSupport

#pragma once

// The host side of the engine facade for tests: one object implementing every host callback the facade
// calls, recording each call (with the calling thread where it matters) and keeping the listening state
// the engine asked for, so that a test feeding a walk delivers only what a phone would deliver.
// `registerWith` hands every callback to a facade. Any thread may call the callbacks.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/models/Position.h"
#include "engine/swig-bridge/BearingCallback.h"
#include "engine/swig-bridge/BleAdHocCallback.h"
#include "engine/swig-bridge/InertialSensorCallback.h"
#include "engine/swig-bridge/NearbyLocationChangeCallback.h"
#include "engine/swig-bridge/PositioningCallback.h"
#include "engine/swig-bridge/SelectNearbyEntityListCallback.h"
#include "engine/swig-bridge/ValidBlueDotCallback.h"
#include "engine/swig-bridge/VelnoraInitializationCallback.h"
#include "engine/swig-bridge/WirelessCallback.h"
#include "engine/swig-bridge/ZoneChangeConfirmationCallback.h"
#include "tests/support/CallRecording.h"

namespace VelnoraCpp {
class VelnoraPositioningCpp;
}

namespace VelnoraCpp::TestSupport {

class FacadeHost : public VelnoraInitializationCallback,
                   public PositioningCallback,
                   public BearingCallback,
                   public ValidBlueDotCallback,
                   public WirelessCallback,
                   public InertialSensorCallback,
                   public BleAdHocCallback,
                   public NearbyLocationChangeCallback,
                   public ZoneChangeConfirmationCallback,
                   public SelectNearbyEntityListCallback {
  public:
    struct Report {
        std::string kind;  // "success", "update" or "failure"
        int32_t code = 0;
        std::thread::id thread;
    };
    struct Shown {
        std::shared_ptr<Position> position;
        double time_ms = 0.0;  // engine time of the call
    };

    // Registers every callback of this host with `facade` (the nearby-location one only where the mode
    // allows it).
    void registerWith(VelnoraPositioningCpp& facade);

    // ---- VelnoraInitializationCallback
    void onSuccess() override;
    void onStatusUpdate(SdkUpdateType update) override;
    void onFailure(SdkErrorType error) override;
    // ---- PositioningCallback
    void onPositionChange(std::shared_ptr<Position> position) override;
    void onPositionAnimationEvent(std::shared_ptr<Position> position, bool animationBegins) override;
    void setPositionVisibility(bool visible) override;
    // ---- BearingCallback
    void onPhoneHeadingChange(float heading) override;
    void onPhoneHeadingAccuracyChange(Confidence confidence) override;
    void onUserHeadingChange(float heading) override;
    void onFusedUserHeadingChange(float heading) override;
    // ---- ValidBlueDotCallback
    void onValidBlueDotStateChange(ValidBlueDotErrorType type) override;
    // ---- WirelessCallback
    void startListeningGpsCellular() override;
    void startListeningWifi() override;
    void startListeningWifiConnectivity() override;
    void startListeningBle() override;
    void startListeningBle(std::vector<std::string> proximityUuids) override;
    void stopListeningGpsCellular() override;
    void stopListeningWifi() override;
    void stopListeningWifiConnectivity() override;
    void stopListeningBle() override;
    // ---- InertialSensorCallback
    void startListening() override;
    void stopListening() override;
    void addSensorData(Common::SensorType type, double timestamp, std::vector<float> values,
                       int32_t accuracy) override;
    // ---- BleAdHocCallback
    void startAdvertisingBleAdHoc(char* payload, size_t length) override;
    void stopAdvertisingBleAdHoc() override;
    void startListeningBleAdHoc() override;
    void stopListeningBleAdHoc() override;
    void onBleAdHocDataReady(BleAdHocProp properties, char* payload, size_t length) override;
    // ---- NearbyLocationChangeCallback
    void addNearbyProperties(HashSet<int32_t> propertyIds) override;
    void removeNearbyProperties(HashSet<int32_t> propertyIds) override;
    // ---- Questions to the user
    void onZoneChangeConfirmationRequest(std::shared_ptr<ZoneChangeConfirmationRequest> request) override;
    void onSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) override;

    // What the engine asked the phone to run.
    std::atomic<bool> gps{false};
    std::atomic<bool> wifi{false};
    std::atomic<bool> connectivity{false};
    std::atomic<bool> ble{false};
    std::atomic<bool> sensors{false};
    std::atomic<bool> peerListening{false};
    std::atomic<bool> advertising{false};

    Recorded<Report> reports;
    Recorded<Shown> positions;
    Recorded<std::shared_ptr<Position>> animationFrames;
    Recorded<bool> visibility;
    Recorded<ValidBlueDotErrorType> validity;
    Recorded<float> userHeadings;
    Recorded<std::vector<int32_t>> nearbyAdded;
    Recorded<std::vector<int32_t>> nearbyRemoved;
    Recorded<std::shared_ptr<ZoneChangeConfirmationRequest>> zoneChangeRequests;
    Recorded<std::shared_ptr<SelectNearbyEntityList>> nearbyEntityRequests;
    // One line per platform request ("startListeningWifi", ...), in order.
    CallLog requests;
};

}  // namespace VelnoraCpp::TestSupport

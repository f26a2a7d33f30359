#pragma once

// The host bridge: the one object through which the SDK layer drives the engine. A process-wide shared
// instance holds the engine holder (the facade and one adapter per engine callback interface); set-up
// wires the adapters into the facade and starts the engine in one mode. Every operation runs on its
// caller's thread and calls the facade synchronously; the bridge has no lock and no queue of its own.
//
// This part of the bridge: creation, set-up, start and stop, the application's background and
// foreground, the mode and version queries, the sensor availability, and the intake of motion samples,
// fixes, Wi-Fi and beacon scans, the connected access point and peer advertisements.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/calc/VLMercatorZone.h"
#include "bridge/data/Searchable.h"
#include "bridge/data/VLAnalyticsBundle.h"
#include "bridge/data/VLAnalyticsSessionInfo.h"
#include "bridge/data/VLBleDataBridge.h"
#include "bridge/data/VLGPSLoc.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLWifiDataBridge.h"
#include "bridge/data/VLZone.h"
#include "bridge/support/VLData.h"
#include "bridge/wrapper/VLVelnoraLibCppProperties.h"
#include "engine/calibration/events/GroundTruthEvent.h"
#include "engine/dev-tools/TestingModuleCallback.h"
#include "platform/AtomicSharedPtr.h"
#include "platform/CLLocation.h"
#include "platform/PlatformError.h"

namespace Velnora {

class VLVelnoraLib : public std::enable_shared_from_this<VLVelnoraLib> {
  public:
    // The operation modes set-up takes.
    static constexpr int64_t kModePositioning = 1;
    static constexpr int64_t kModeCalibration = 2;
    static constexpr int64_t kModeDataCapture = 4;
    static constexpr int64_t kModeLocationSimulator = 5;
    // The device type this platform declares to the engine.
    static constexpr int32_t kDeviceType = 2;

    // The shared instance, made on the first call (once per process, thread-safe): the testing bridge
    // when the settings switch debugTestModuleEnable is on at that moment, else a plain bridge.
    static std::shared_ptr<VLVelnoraLib> sharedInstance();
    // Drops the shared instance (tests only; no other thread may use it meanwhile).
    static void resetSharedInstanceForTesting();

    // Makes the engine holder (the facade and every adapter); nothing is registered or started.
    VLVelnoraLib();
    // Leaves the notification centre, then releases the holder and the ground-truth events.
    virtual ~VLVelnoraLib();

    VLVelnoraLib(const VLVelnoraLib&) = delete;
    VLVelnoraLib& operator=(const VLVelnoraLib&) = delete;

    // Sets the engine up and starts it in `operationMode`: 2 calibration, 4 data capture (with
    // `dataCaptureID` and `dataCaptureByteArray`), 5 location simulator (with `mercatorZoneUserPath`
    // and `simulatorspeedModifier`), anything else positioning. `languageType` is accepted and not
    // used. The outcome arrives later through the initialisation adapter. A repeated set-up repeats the
    // engine's set-up but registers for the application's lifecycle only once.
    void setup_operationMode_dataCaptureID_DataCaptureByteArray_mercatorZoneUserPath_SimulatorspeedModifier(
        int64_t languageType, int64_t operationMode, int32_t dataCaptureID,
        const VLData& dataCaptureByteArray,
        const std::optional<std::vector<std::shared_ptr<VLMercatorZone>>>& mercatorZoneUserPath,
        float simulatorspeedModifier);
    // The engine's private folder "<Library>/cppFiles/", created when missing; "" when it cannot be.
    std::string createTheCppFolder();
    void startLocationServices();
    void stopLocationServices();
    // The application went to the background, or came back.
    void pause();
    void resume();
    // The engine's current mode, as the bridge numbers it.
    int64_t getSdkMode();
    // The engine's version text.
    std::string getClibVersion();
    // Tells the engine which motion sensors the device lacks.
    void setSensorsAvailability();
    // The names of the motion sensors the device lacks, in the capture's order.
    std::vector<std::string> getMissingSensors();

    // One motion sample of engine sensor type `type` with the platform's `accuracy`, stamped with the
    // current time. An empty sample is dropped.
    void addSensorData_values_accuracy(int32_t type, const std::vector<double>& values, int32_t accuracy);
    // One Wi-Fi scan; an empty scan is dropped.
    void addWifiData(const std::vector<VLWifiDataBridge>& scan);
    // One satellite fix, with its floor level when it has one.
    void addGpsCellularData(const VLGPSLoc& fix);
    // One beacon scan (UUIDs in lower case); an empty scan is dropped.
    void addBleData(const std::vector<VLBleDataBridge>& scan);
    // The connected access point changed (its BSSID normalised to two-digit groups).
    void onWifiConnectivityStateChange_bssid_ssid(bool connected, const std::optional<std::string>& bssid,
                                                  const std::optional<std::string>& ssid);
    // One peer advertisement; nothing is forwarded without a payload.
    void onBleAdHocDataReady_txPower_rxPower_data(const std::string& sender, int64_t txPower, int64_t rxPower,
                                                  const VLData& data);
    void enableBackgroundIndicator(bool flag);
    void resumeBleIfNeeded();
    // The latest platform fix, or nothing before the first.
    std::shared_ptr<VLGPSLoc> getGpsLocation();

    // Map data: loading, parsing, listing and unloading.

    // Routing, navigation and distance-and-time estimates.

    // Assisted positioning, geometry, alerts and geofence triggers.

    // Calibration sessions, analytics and screen events.

    // The calibration operations below do nothing (startCalibration answers false) when the engine was
    // not started in calibration mode.
    //
    // Starts motion capture, Wi-Fi connectivity listening and, for each building of the zone's property
    // whose cached positioning data has beacon information, beacon ranging of its best UUIDs (each such
    // building replaces the list); then starts the engine's data-capture session for the property (its
    // id narrowed to 32 bits) and answers whether it started.
    bool startCalibration(const VLZone& zone);
    // Stops motion capture, Wi-Fi connectivity listening and beacon ranging, then the engine's recording.
    void stopCalibration();
    // The engine hands the recording to the calibration adapter for upload (it waits for the engine).
    void processData();
    // The surveyor's marks: kept as engine ground-truth events in `groundTruthEvents` (replacing the
    // earlier ones) and passed to the engine's recording as ground-truth JSON.
    void setGroundTruth(const std::vector<std::shared_ptr<VLPosition>>& positions);
    // A free-text note of the recording.
    void addDescription(const std::string& description);
    // Drops the engine's running calibration recording (the engine queues it); nothing happens when the
    // engine was not started in calibration mode.
    void clearCalibrationMode();
    // Hands a copy of the bytes, when given, to the positioning-analytics adapter, which ignores them:
    // no lasting effect.
    void setAnalyticsConfiguration(const VLData& configuration);
    // Tells the engine the session's facts: the device's maker (PlatformDevice) and model, the host
    // application's name and version (an absent text as the empty one), the main screen's size in whole
    // points with density 0, then the cellular providers (setServiceProviders).
    void setAnalyticsSessionInfo(const VLAnalyticsSessionInfo& info);
    // Tells the engine the carrier names of the device's cellular providers that name one, in the
    // platform's order; an empty list on a device without cellular service.
    void setServiceProviders();
    // Tells the engine the user's login e-mail.
    void setAnalyticsLoginEmail(const std::string& email);
    // Pass the platform location service's reports on, unchanged, to the SDK layer
    // (BridgeVelnoraCoreSyncApiLocationReports); nobody hears them while it has installed nothing.
    void reportLocations(const std::vector<CLLocation>& locations);
    void reportError(const PlatformError& error);
    // The screen `screenName` is now shown; the engine's mobile analytics records it without content.
    void updateScreen(const std::string& screenName);
    // The screen `screenName` is now shown with the bundle's content (an absent bundle: no content).
    void updateScreen_bundleContent(const std::string& screenName,
                                    const std::shared_ptr<VLAnalyticsBundle>& bundle);
    // The user searched `searchString` in the search bar `searchBarId` and picked `selectedString`; the
    // bundle holds the content involved.
    void addSearchEvent_searchString_selectedString_bundle(const std::string& searchBarId,
                                                           const std::string& searchString,
                                                           const std::string& selectedString,
                                                           const std::shared_ptr<VLAnalyticsBundle>& bundle);
    // The user interacted with the campaign `feedUID`; both kinds reach the engine unchanged (values
    // beyond 32 bits as the range's end, which the engine records as an unknown kind).
    void addMarketingAnalyticsEvent_feedUID_interactionType(int64_t eventType, const std::string& feedUID,
                                                            int64_t interactionType);
    // The user acted on the map item `waypoint` (absent: no item); the action kind as above.
    void addMapAnalyticsEvent_waypoint(int64_t actionType, const std::shared_ptr<Searchable>& waypoint);

    // "a:b:cc:1:22:333" -> "0a:0b:cc:01:22": groups of one character get a leading "0", groups of two
    // stay, groups of any other length are dropped.
    static std::string normaliseBssid(const std::string& bssid);

    // The engine holder, read and replaced atomically.
    std::shared_ptr<VLVelnoraLibCppProperties> shared() const { return shared_.load(); }

    // A testing-module callback for the engine; nothing fills it.
    VelnoraCpp::TestingModuleCallback* testing = nullptr;
    // The ground truth of a calibration session.
    std::vector<std::shared_ptr<VelnoraCpp::GroundTruthEvent>> groundTruthEvents;

  private:
    AtomicSharedPtr<VLVelnoraLibCppProperties> shared_;
    std::atomic<bool> observingLifecycle_{false};
};

}  // namespace Velnora

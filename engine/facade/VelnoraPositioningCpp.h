#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AssistPosInputType.h"
#include "engine/core/Common.h"
#include "engine/core/Confidence.h"
#include "engine/core/ThrottleMode.h"
#include "engine/core/ValidBlueDotErrorType.h"
#include "engine/core/models/interfaces/IVelnoraManagers.h"
#include "engine/core/models/interfaces/PositionVisibilityListener.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/OnPositionAnimationEventListener.h"
#include "engine/data-sources/interfaces/IDataSourceSwigBridge.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/swig-bridge/BearingCallback.h"
#include "engine/swig-bridge/OnPropertyListDownloadListener.h"
#include "engine/swig-bridge/ValidBlueDotCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class AlertEventCallback;
class AlertManager;
class AnalyticsCallback;
class AnalyticsSessionCallback;
class AnalyticsSessionManager;
class BleAdHocCallback;
class BleAdHocProp;
class BleData;
class BlueDotCriteria;
class CalibrationCallback;
class CalibrationManager;
class CppInternalStateCallback;
class DataCaptureManager;
class DatabaseCallback;
class DatabaseManager;
class DeveloperOptionParams;
class EntityZone;
class GeofenceCallback;
class GeofenceManager;
class GeofenceTrigger;
class IDataSourceEvents;
class IMercator;
class IPoint;
class InertialSensorCallback;
class KioskManager;
class LatLng;
class MapDataManager;
class MarketingEventCallback;
class Mercator;
class MercatorZone;
class MobileAnalyticsCallback;
class MobileAnalyticsManager;
class NearbyLocationChangeCallback;
class NetworkCallback;
class NetworkManager;
class ParsedBuildingDataResponse;
class ParsedPropertyDataResponse;
class PosAnalyticsManager;
class Position;
class PositioningCallback;
class RoutingManager;
class SelectNearbyEntityList;
class SelectNearbyEntityListCallback;
class SimulatorManager;
class TestingModuleCallback;
class TriggerManager;
class VelnoraInitializationCallback;
class VelnoraServiceManager;
class WifiConnectivityState;
class WifiData;
class WirelessCallback;
class Zone;
class ZoneChangeConfirmationCallback;
class ZoneChangeConfirmationRequest;
class ZoneChangeConfirmationResponse;

// The engine's single entry object. The host bridge creates one, passes it the device, application and
// sensor facts, registers one host callback per engine callback interface, selects one mode, starts and
// stops location services, feeds it every platform sample and asks it for map-data parsing and geometry.
// Engine events reach the host through the registered callbacks. The facade owns the engine's long-lived
// managers and is the registry through which they find one another.
//
// Threads: set-up, registration, the mode initialisers, start, stop and the destructor run on the host's
// thread. Feed operations run synchronously on the capture threads that call them; they may run while
// `stopLocationServices` runs on another thread: the stop first detaches the intake, waits for the feeds
// in flight to leave the facade and only then destroys the service manager. The initialisation report is
// delivered from the facade's own queue. Engine-to-host forwarding runs on the calling engine thread.
// Callback pointers are borrowed, never deleted, and are registered before location services start.
class VelnoraPositioningCpp : public IVelnoraManagers,
                              public OnPropertyListDownloadListener,
                              public IDataSourceSwigBridge,
                              public BearingCallback,
                              public PositioningListener,
                              public OnPositionAnimationEventListener,
                              public PositionVisibilityListener,
                              public ValidBlueDotCallback {
  public:
    static constexpr char kLogTag[] = "VelnoraPositioningCpp:";

    // Task tags of the initialisation report.
    static constexpr char kTaskInitSuccess[] = "131";
    static constexpr char kTaskInitStatusUpdate[] = "5322";
    static constexpr char kTaskInitFailure[] = "231";

    VelnoraPositioningCpp();
    // The timed teardown: the own queue, then the managers in a fixed order, then the engine's statics.
    ~VelnoraPositioningCpp() override;

    VelnoraPositioningCpp(const VelnoraPositioningCpp&) = delete;
    VelnoraPositioningCpp& operator=(const VelnoraPositioningCpp&) = delete;

    // ---- Set-up (host thread; each writes process-wide engine state).
    void setDeviceType(Common::Device device, const std::string& userId, const std::string& osVersion);
    void setMobileSdkVersion(const std::string& version);
    void setMobileAppVersion(const std::string& appName, const std::string& appVersion);
    void setHardwareInfo(const std::string& manufacturer, const std::string& model);
    void setScreenResolution(int32_t width, int32_t height, int32_t density);
    void setServiceProviders(const std::vector<std::string>& providers);
    void setLoginEmail(const std::string& email);
    void setPrivateFileDirectory(const std::string& path);
    void setAwokenFromDeepSleep(bool awoken);
    // Types 1 to 5 only; the smoothed types and any other value are ignored.
    void setSensorAvailability(Common::SensorType type, bool available);
    void setBlueDotCriteria(std::shared_ptr<BlueDotCriteria> criteria);
    void setParams(const DeveloperOptionParams& params);

    // ---- Callback registration (host thread, before the mode initialiser and the start).
    void setInitializationCallback(VelnoraInitializationCallback* callback);
    void setInertialSensorCallback(InertialSensorCallback* callback);
    void setWirelessCallback(WirelessCallback* callback);
    void setPositioningCallback(PositioningCallback* callback);
    void setBearingCallback(BearingCallback* callback);
    void setBleAdHocCallback(BleAdHocCallback* callback);
    void setSelectNearbyEntityListCallback(SelectNearbyEntityListCallback* callback);
    void setZoneChangeConfirmationCallback(ZoneChangeConfirmationCallback* callback);
    void setValidBlueDotCallback(ValidBlueDotCallback* callback);
    void setCalibrationCallback(CalibrationCallback* callback);
    // Stored only while the SDK mode is 1 (positioning); otherwise the earlier value stays.
    void setNearbyLocationChangeCallback(NearbyLocationChangeCallback* callback);
    void setDatabaseCallback(DatabaseCallback* callback);
    void setNetworkCallback(NetworkCallback* callback);
    void setGeofenceCallback(GeofenceCallback* callback);
    // Creates the alert manager on first use.
    void setAlertEventCallback(AlertEventCallback* callback);
    // Creates the trigger manager on first use.
    void setMarketingEventCallback(MarketingEventCallback* callback);
    void setAnalyticsCallback(AnalyticsCallback* callback);
    void setMobileAnalyticsCallback(MobileAnalyticsCallback* callback);
    void setAnalyticsSessionCallback(AnalyticsSessionCallback* callback);
    // These two go to engine-wide managers, registered as this engine's until it is released (then an
    // older engine that still runs gets its own back). The first only while internal-state recording is
    // switched on.
    void setCppInternalStateCallback(CppInternalStateCallback* callback);
    void setTestModuleCallback(TestingModuleCallback* callback);

    // ---- Manager getters (no being-destroyed check; null when the manager does not exist).
    PosAnalyticsManager* getAnalyticsManager() override;
    AnalyticsSessionManager* getAnalyticsSessionManager() override;
    MobileAnalyticsManager* getMobileAnalyticsManager() override;
    CalibrationManager* getCalibrationManager() override;
    KioskManager* getKioskManager() override;
    AlertManager* getAlertManager() override;
    IRoutingAlertManager* getRoutingAlertManager() override;
    IRoutingAnalyticsManager* getRoutingAnalyticsManager() override;
    GeofenceManager* getGeofenceManager() override;
    TriggerManager* getTriggerManager() override;
    VelnoraServiceManager* getVelnoraServiceManager() override;
    RoutingManager* getRoutingManager() override;
    DatabaseManager* getDatabaseManager() override;
    NetworkManager* getNetworkManager() override;
    MapDataManager* getMapDataManager();
    DataCaptureManager* getDataCaptureManager();
    bool isBeingDestroyed() const override;

    // ---- Modes (host thread). Each sets `Current::sdk_mode`.
    // Positioning (1): starts the property-list download.
    void initialize();
    // Calibration (2), only with a calibration callback; false (and error 11 reported once) without.
    bool initializeCalibration();
    bool initializeCalibration(CalibrationCallback* callback);
    // Kiosk (3) at a fixed position, verified against the engine's estimate when `verify` is set.
    void initializeKiosk(const Position& position, bool verify);
    // Data capture (4): replays `package` (a serialised data-capture package) when location services
    // start; a package that does not parse is refused by that start and reported.
    void initializeDataCapture(int32_t dataCaptureId, ByteArray& package, bool loop);
    // Simulator (5).
    void initializeSimulator(const std::vector<MercatorZone>& path, float speedModifier);

    void startLocationServices();
    void stopLocationServices();

    // ---- Property-list download results (network manager's threads; each posts a report task).
    void onPropertyListDownloadSuccess() override;
    void onPropertyListDownloadStatusUpdate(SdkUpdateType update) override;
    void onPropertyListDownloadFailure(SdkErrorType error) override;

    // ---- Data feed (capture threads; ignored while no intake is attached).
    void addSensorData(Common::SensorType type, double sensorTime, const std::vector<float>& values,
                       int32_t accuracy);
    // The same for a caller that has just read the Unix time (in ms) to stamp the sample: that reading
    // is taken as the time the sample arrived, rather than a second read of the clock per sample.
    void addSensorData(Common::SensorType type, double sensorTime, const std::vector<float>& values,
                       int32_t accuracy, double arrivalTime_ms);
    void addGpsCellularData(const LatLng& position, float accuracy);
    void addGpsCellularData(const LatLng& position, float accuracy, int32_t level);
    void addWifiData(const std::vector<WifiData>& scan);
    void addBleData(const std::vector<BleData>& scan);
    void onWifiConnectivityUpdate(const WifiConnectivityState& state);
    // `data` is read during the call only.
    void onBleAdHocDataReady(const BleAdHocProp& properties, const uint8_t* data, uint64_t length);
    void setAssistPosSelectedCurrentLocation(AssistPosInputType inputType,
                                             std::shared_ptr<MercatorZone> zone);
    void setAssistPosSelectedFloorEvent(int32_t floorId);
    void setAssistPosSelectedNearbyEntity(std::shared_ptr<EntityZone> entityZone);
    void setAssistPosZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationResponse> response);
    void onBackground();
    void onForeground();
    // Also acts without an intake: a change of mode marks the data reliable or not and reports the blue
    // dot's validity.
    void updateThrottleStatus(ThrottleMode mode);

    // ---- Map-data parsing (any thread): null or "" when the bytes do not parse.
    std::shared_ptr<ParsedPropertyDataResponse> deserializePropertyData(ByteArray& bytes) const;
    std::shared_ptr<ParsedBuildingDataResponse> deserializeBuildingData(ByteArray& bytes) const;
    std::string deserializeCartoCssFilerId(ByteArray& bytes) const;

    // ---- Geometry and location queries (caller's thread; cache only, never a download).
    float getDistance(const IMercator& a, const IMercator& b) const;
    float getDistance(const LatLng& a, const LatLng& b) const;
    bool isPointInPolygon(const IPoint& point, const std::vector<Mercator>& polygon) const;
    float getDistFromPointToPolygon(const IPoint& point, const std::vector<Mercator>& polygon) const;
    std::shared_ptr<Zone> findPropertyAndBuilding(const IPoint& point) const;
    bool isPointWithinFloorBoundary(const IPoint& point, int32_t floorId) const;
    std::shared_ptr<SelectNearbyEntityList> getSelectNearbyEntityList(int32_t buildingId) const;

    // ---- State readers and switches.
    double getTimestampMs() const;
    int32_t getSdkMode() const;
    PositioningMode getPositioningMode() const;
    ValidBlueDotErrorType getValidBlueDotErrorType() const;
    std::string generateUUID() const;
    void enableSnapBlueDotToRoute(bool enabled);
    bool isSnapBlueDotToRouteEnabled() const;

    // ---- Geofences and alerts (forwarded to the managers; false or nothing when absent).
    bool addGeofence(int32_t propertyId, std::shared_ptr<GeofenceTrigger> trigger);
    bool addGeofences(int32_t propertyId, const std::vector<std::shared_ptr<GeofenceTrigger>>& triggers);
    bool removeGeofence(int32_t propertyId, const std::string& geofenceId);
    bool removeAllGeofences(int32_t propertyId);
    void addAlert(const std::string& alertJson);
    void deleteAlert(int32_t propertyId, const std::string& alertId);
    void deleteAlerts(int32_t propertyId);

    // ---- Engine-to-host forwarding: platform-sensing requests (intake's threads).
    void startListeningGpsCellular() override;
    void stopListeningGpsCellular() override;
    void startListeningWifi() override;
    void stopListeningWifi() override;
    void startListeningWifiConnectivity() override;
    void stopListeningWifiConnectivity() override;
    void startListeningBle() override;
    void startListeningBle(const std::vector<std::string>& uuids) override;
    void stopListeningBle() override;
    void startListeningSensors() override;
    void stopListeningSensors() override;
    void startAdvertisingBleAdHoc(const uint8_t* data, uint64_t length) override;
    void stopAdvertisingBleAdHoc() override;
    void startListeningBleAdHoc() override;
    void stopListeningBleAdHoc() override;
    void requestZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationRequest> request) override;
    void requestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) override;

    // ---- Engine-to-host forwarding: blue-dot events (service and blue-dot managers' threads).
    // In kiosk mode the kiosk position replaces the computed one.
    void onPositionChange(std::shared_ptr<const IPosition> position) override;
    // Not forwarded in kiosk mode.
    void onPositionAnimationEvent(std::shared_ptr<const IPosition> position, bool isFirstFrame) override;
    void setPositionVisibility(bool visible) override;
    void onPhoneHeadingChange(float heading) override;
    void onPhoneHeadingAccuracyChange(Confidence confidence) override;
    void onUserHeadingChange(float heading) override;
    void onFusedUserHeadingChange(float heading) override;
    void onValidBlueDotStateChange(ValidBlueDotErrorType type) override;
    void addNearbyProperties(const std::vector<int32_t>& propertyIds);
    void removeNearbyProperties(const std::vector<int32_t>& propertyIds);
    // Nearby buildings are not forwarded to the host.
    void addNearbyBuildings(const std::vector<int32_t>& buildingIds);
    void removeNearbyBuildings(const std::vector<int32_t>& buildingIds);

  private:
    void postInitReport(const char* tag, std::function<void()> task);
    void reportInitSuccess();
    void reportInitStatusUpdate(SdkUpdateType update);
    void reportInitFailure(SdkErrorType error);
    void startPropertyListDownload();
    // Makes the service manager when there is none; releases it. Both keep `serviceManagerView_` in step.
    void makeServiceManagerIfNone();
    void releaseServiceManager();
    // Makes `events` the feed target (null detaches); a detach waits for every feed in flight to return.
    void attachIntake(IDataSourceEvents* events);

    // Owned managers, in declaration (construction) order.
    std::unique_ptr<PosAnalyticsManager> pos_analytics_manager_;
    std::unique_ptr<AnalyticsSessionManager> analytics_session_manager_;
    std::unique_ptr<CalibrationManager> calibration_manager_;
    std::unique_ptr<DataCaptureManager> data_capture_manager_;
    std::unique_ptr<DatabaseManager> database_manager_;
    std::unique_ptr<KioskManager> kiosk_manager_;
    std::unique_ptr<GeofenceManager> geofence_manager_;
    MapDataManager* map_data_manager_ = nullptr;
    std::unique_ptr<AlertManager> alert_manager_;
    std::unique_ptr<TriggerManager> trigger_manager_;
    std::unique_ptr<VelnoraServiceManager> service_manager_;
    // `service_manager_` as other threads read it (`getVelnoraServiceManager`); set after the manager is
    // made and cleared before it is released.
    std::atomic<VelnoraServiceManager*> serviceManagerView_{nullptr};
    std::unique_ptr<MobileAnalyticsManager> mobile_analytics_manager_;
    std::unique_ptr<NetworkManager> network_manager_;
    std::unique_ptr<RoutingManager> routing_manager_;
    std::unique_ptr<SimulatorManager> simulator_manager_;

    // The feed target. Feeds read it under a shared lock for the whole call; attaching and detaching
    // take the lock exclusively, so a detach returns only once no feed uses the old target. A detach
    // first clears `feedsAttached_`, which feeds test before they lock: new feeds stay out, and the
    // detach is not starved by a stream of readers.
    mutable SharedMutex feedMutex_;
    IDataSourceEvents* data_source_events_ VL_GUARDED_BY(feedMutex_) = nullptr;
    std::atomic<bool> feedsAttached_{false};

    // The latest location fix the host fed while no intake was attached (before location services
    // started, or while they were stopped), with the engine time it arrived at: delivered when they
    // start, so the host's first fix is not lost when it is fed as the start is under way.
    struct HeldFix {
        double time_ms;
        LatLng position;
        float accuracy;
        std::optional<int32_t> level;
    };
    // Delivers `fix` to the attached intake, or holds it when none is attached.
    void feedFix(const HeldFix& fix);
    // Delivers the held fix, when there is one young enough, to the intake just attached.
    void deliverHeldFix();
    Mutex heldFixMutex_;
    std::optional<HeldFix> heldFix_ VL_GUARDED_BY(heldFixMutex_);

    // Host callbacks (borrowed).
    std::atomic<InertialSensorCallback*> inertial_sensor_callback_{nullptr};
    std::atomic<WirelessCallback*> wireless_callback_{nullptr};
    std::atomic<PositioningCallback*> positioning_callback_{nullptr};
    std::atomic<BearingCallback*> bearing_callback_{nullptr};
    std::atomic<VelnoraInitializationCallback*> initialization_callback_{nullptr};
    std::atomic<CalibrationCallback*> calibration_callback_{nullptr};
    std::atomic<BleAdHocCallback*> ble_ad_hoc_callback_{nullptr};
    std::atomic<SelectNearbyEntityListCallback*> select_nearby_entity_list_callback_{nullptr};
    std::atomic<NearbyLocationChangeCallback*> nearby_location_change_callback_{nullptr};
    std::atomic<ZoneChangeConfirmationCallback*> zone_change_confirmation_callback_{nullptr};
    std::atomic<ValidBlueDotCallback*> valid_blue_dot_callback_{nullptr};

    std::atomic<bool> init_success_sent_{false};
    std::atomic<bool> init_failure_sent_{false};
    SerialExecutionQueue queue_;
    std::atomic<bool> is_being_destroyed_{false};
};

}  // namespace VelnoraCpp

#include "engine/facade/VelnoraPositioningCpp.h"

#include <utility>

#include "engine/analytics/AnalyticsSessionManager.h"
#include "engine/analytics/CppInternalStateManager.h"
#include "engine/analytics/MobileAnalyticsManager.h"
#include "engine/analytics/PosAnalyticsManager.h"
#include "engine/calibration/modules/CalibrationManager.h"
#include "engine/core/Current.h"
#include "engine/core/KioskManager.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotHeading.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"
#include "engine/data-sources/data-capture/DataCaptureManager.h"
#include "engine/database/DatabaseManager.h"
#include "engine/database/NetworkManager.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/dev-tools/SimulatorManager.h"
#include "engine/geofences/modules/GeofenceManager.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/service/VelnoraServiceManager.h"
#include "engine/swig-bridge/VelnoraInitializationCallback.h"
#include "engine/triggers/modules/AlertManager.h"
#include "engine/triggers/modules/TriggerManager.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

// Design: the managers are created in the constructor (or by the mode initialisers and the first
// registrations, on the host's thread) and released only by the destructor, or for the service manager
// by `stopLocationServices`, both on the host's thread. The feed target `data_source_events_` is the one
// member that capture threads read while the host may change it: it is guarded by `feedMutex_`, held
// shared by every feed for the whole call and exclusively by attach and detach, so the service manager
// is never destroyed under a running feed. Callback pointers are atomics: set up before the start and
// read by engine threads.

namespace VelnoraCpp {

namespace {

// The engines alive in the process. The parameters and the current state are process-wide, so only the
// release of the last engine resets them: a host that replaces its engine makes the new one before the
// old one goes, and the old one's release must not wipe the state the new one runs on.
std::atomic<int> liveEngines{0};

const char* yesNo(bool value) { return value ? "Y" : "N"; }

// The teardown's timing list: a step's verbose line is written when it took longer than its threshold.
class StepTimer {
  public:
    StepTimer() : first_(TimeHelper::unixTime_ms()), last_(first_) {}

    // Returns the step's duration in milliseconds.
    double step(const char* line, double thresholdMs = 100.0) {
        const double now = TimeHelper::unixTime_ms();
        const double duration = now - last_;
        if (line != nullptr && duration > thresholdMs) {
            debugLog.v(line, VelnoraPositioningCpp::kLogTag, duration * 0.001);
        }
        last_ = now;
        return duration;
    }
    void restart() { last_ = TimeHelper::unixTime_ms(); }
    double total() const { return last_ - first_; }

  private:
    double first_;
    double last_;
};

}  // namespace

VelnoraPositioningCpp::VelnoraPositioningCpp()
    : pos_analytics_manager_(std::make_unique<PosAnalyticsManager>()),
      analytics_session_manager_(std::make_unique<AnalyticsSessionManager>()),
      database_manager_(std::make_unique<DatabaseManager>()),
      geofence_manager_(std::make_unique<GeofenceManager>(this)),
      map_data_manager_(MapDataManager::getInstance()),
      mobile_analytics_manager_(std::make_unique<MobileAnalyticsManager>()),
      network_manager_(std::make_unique<NetworkManager>()),
      routing_manager_(std::make_unique<RoutingManager>(MapDataManager::getInstance())),
      queue_(kLogTag) {
    debugLog.v("%s constructor: VelnoraStatus - Cpp Init", kLogTag);
    liveEngines.fetch_add(1);
    Current::session_start_time = TimeHelper::unixTime_ms();
    pos_analytics_manager_->setVelnoraManagers(this);
    analytics_session_manager_->setVelnoraManagers(this);
    mobile_analytics_manager_->setVelnoraManagers(this);
    map_data_manager_->setVelnoraManagers(this);
    routing_manager_->setVelnoraManagers(this);
    // Made with the facade, so that alerts the host adds before it sets an alert callback are kept (for
    // routing at once, for the alert callback once it is set).
    alert_manager_ = std::make_unique<AlertManager>(this);
}

VelnoraPositioningCpp::~VelnoraPositioningCpp() {
    is_being_destroyed_.store(true);
    StepTimer timer;
    debugLog.v("%s destructor (started): VelnoraStatus", kLogTag);
    queue_.stopAndEmptyQueue(false);
    if (CalibrationCallback* callback = calibration_callback_.load();
        callback != nullptr && calibration_manager_) {
        calibration_manager_->unRegisterObserver(callback);
    }
    // The host callbacks this engine registered with the engine-wide managers go with it; an older
    // engine that still runs gets its own back.
    DeveloperManager::getInstance()->releaseTestingModuleCallback(this);
    CppInternalStateManager::getInstance()->releaseCppInternalStateCallback(this);
    timer.step(nullptr);

    // Stop feeding before anything a feed reaches is released.
    attachIntake(nullptr);
    // The property-list download calls its listeners (the simulator, calibration, data-capture and
    // service managers) from its retry timer: end it before any of them is released.
    if (network_manager_) network_manager_->stop();
    calibration_manager_.reset();
    timer.step("%s destructor: VelnoraStatus - Killing calibrationManager(s): %.3f");
    data_capture_manager_.reset();
    const double dataCaptureMs =
        timer.step("%s destructor: VelnoraStatus - Killing dataCaptureManager(s): %.3f");
    // The simulator's walk feeds the service manager's parts until the simulator is destroyed.
    simulator_manager_.reset();
    releaseServiceManager();
    timer.step("%s destructor: VelnoraStatus - Killing loc_service_manger(s): %.3f");
    // The geofence manager's queue hands analytics events to the mobile analytics manager: stop it
    // (waiting for a running task) before that manager goes. The service manager, which enables it, is
    // gone already.
    if (geofence_manager_) geofence_manager_->setEnabled(false);
    // The same for the trigger manager's queue, which also reaches the alert manager; stopped for good.
    if (trigger_manager_) trigger_manager_->shutdown();
    kiosk_manager_.reset();
    timer.step(nullptr);
    pos_analytics_manager_.reset();
    mobile_analytics_manager_.reset();
    analytics_session_manager_.reset();
    timer.step("%s destructor: VelnoraStatus - Killing all analytics managers: %.3f");
    routing_manager_.reset();
    timer.step("%s destructor: VelnoraStatus - Killing routingManager: %.3f");
    geofence_manager_.reset();
    // The alerts' triggers point at the trigger manager, stopped above: the alerts go first.
    alert_manager_.reset();
    trigger_manager_.reset();
    timer.step("%s destructor: VelnoraStatus - Killing triggerManager + geofence_manager_: %.3f", 500.0);
    timer.restart();
    // The map-data manager outlives the facade: it must no longer reach the managers released here. It
    // goes on with those of the newest engine still alive, made before this one or after it.
    if (map_data_manager_ != nullptr) map_data_manager_->clearVelnoraManagers(this);
    database_manager_.reset();
    network_manager_.reset();
    timer.step("%s destructor: VelnoraStatus - Killing databaseManager + networkManager: %.3f");
    if (liveEngines.fetch_sub(1) == 1) {
        AlgorithmParams::reset();
        DeveloperParams::reset();
        Current::reset();
    }
    timer.step("%s destructor: VelnoraStatus - Killing (resetting) statics: %.3f");
    map_data_manager_ = nullptr;
    timer.step("%s destructor: VelnoraStatus - Killing mapDataManager: %.3f");
    debugLog.v(
        "%s destructor: VelnoraStatus - Cpp Killed time(s): %.3f => Excluding DataCaptureManager: %.3f",
        kLogTag, timer.total() * 0.001, (timer.total() - dataCaptureMs) * 0.001);
}

// ---- Set-up.

void VelnoraPositioningCpp::setDeviceType(Common::Device device, const std::string& userId,
                                          const std::string& osVersion) {
    if (isBeingDestroyed()) return;
    Current::user_id = userId;
    Current::device_type = device;
    Current::os_version_code = osVersion;
    Current::initWifiThrottleByOsVersion();
}

void VelnoraPositioningCpp::setMobileSdkVersion(const std::string& version) {
    if (isBeingDestroyed()) return;
    Current::mobile_sdk_version = version;
}

void VelnoraPositioningCpp::setMobileAppVersion(const std::string& appName, const std::string& appVersion) {
    if (isBeingDestroyed()) return;
    Current::app_name = appName;
    Current::app_version = appVersion;
}

void VelnoraPositioningCpp::setHardwareInfo(const std::string& manufacturer, const std::string& model) {
    if (isBeingDestroyed()) return;
    Current::manufacturer = manufacturer;
    Current::model = model;
}

void VelnoraPositioningCpp::setScreenResolution(int32_t width, int32_t height, int32_t density) {
    if (isBeingDestroyed()) return;
    Current::screen_px_width = width;
    Current::screen_px_height = height;
    Current::screen_px_density = density;
}

void VelnoraPositioningCpp::setServiceProviders(const std::vector<std::string>& providers) {
    if (isBeingDestroyed()) return;
    Current::service_providers = providers;
}

void VelnoraPositioningCpp::setLoginEmail(const std::string& email) {
    if (isBeingDestroyed()) return;
    Current::email = email;
}

void VelnoraPositioningCpp::setPrivateFileDirectory(const std::string& path) {
    if (isBeingDestroyed()) return;
    Current::file_dir = path;
}

void VelnoraPositioningCpp::setAwokenFromDeepSleep(bool awoken) {
    if (isBeingDestroyed()) return;
    Current::awoken_from_deep_sleep = awoken;
}

void VelnoraPositioningCpp::setSensorAvailability(Common::SensorType type, bool available) {
    if (isBeingDestroyed()) return;
    switch (type) {
        case Common::ACCELEROMETER:
            Current::has_accelerometer = available;
            break;
        case Common::GYROSCOPE:
            Current::has_gyroscope = available;
            debugLog.v("%s hasGyroscope: %s", kLogTag, available ? "yes" : "no");
            break;
        case Common::MAGNETOMETER:
            Current::has_magnetometer = available;
            break;
        case Common::BAROMETER:
            Current::has_barometer = available;
            debugLog.v("%s hasBarometer: %s", kLogTag, available ? "yes" : "no");
            break;
        case Common::GRAVITY:
            Current::has_gravity = available;
            break;
        default:
            break;
    }
}

void VelnoraPositioningCpp::setBlueDotCriteria(std::shared_ptr<BlueDotCriteria> criteria) {
    if (isBeingDestroyed()) return;
    AlgorithmParams::setBlueDotCriteria(std::move(criteria));
}

void VelnoraPositioningCpp::setParams(const DeveloperOptionParams& params) {
    if (isBeingDestroyed()) return;
    debugLog.d("VelnoraStatus: setDevParams");
    AlgorithmParams::set(params);
    DeveloperParams::set(params);
}

// ---- Callback registration.

void VelnoraPositioningCpp::setInitializationCallback(VelnoraInitializationCallback* callback) {
    if (!isBeingDestroyed()) initialization_callback_.store(callback);
}
void VelnoraPositioningCpp::setInertialSensorCallback(InertialSensorCallback* callback) {
    if (!isBeingDestroyed()) inertial_sensor_callback_.store(callback);
}
void VelnoraPositioningCpp::setWirelessCallback(WirelessCallback* callback) {
    if (!isBeingDestroyed()) wireless_callback_.store(callback);
}
void VelnoraPositioningCpp::setPositioningCallback(PositioningCallback* callback) {
    if (!isBeingDestroyed()) positioning_callback_.store(callback);
}
void VelnoraPositioningCpp::setBearingCallback(BearingCallback* callback) {
    if (!isBeingDestroyed()) bearing_callback_.store(callback);
}
void VelnoraPositioningCpp::setBleAdHocCallback(BleAdHocCallback* callback) {
    if (!isBeingDestroyed()) ble_ad_hoc_callback_.store(callback);
}
void VelnoraPositioningCpp::setSelectNearbyEntityListCallback(SelectNearbyEntityListCallback* callback) {
    if (!isBeingDestroyed()) select_nearby_entity_list_callback_.store(callback);
}
void VelnoraPositioningCpp::setZoneChangeConfirmationCallback(ZoneChangeConfirmationCallback* callback) {
    if (!isBeingDestroyed()) zone_change_confirmation_callback_.store(callback);
}
void VelnoraPositioningCpp::setValidBlueDotCallback(ValidBlueDotCallback* callback) {
    if (!isBeingDestroyed()) valid_blue_dot_callback_.store(callback);
}
void VelnoraPositioningCpp::setCalibrationCallback(CalibrationCallback* callback) {
    if (!isBeingDestroyed()) calibration_callback_.store(callback);
}
void VelnoraPositioningCpp::setNearbyLocationChangeCallback(NearbyLocationChangeCallback* callback) {
    if (isBeingDestroyed() || Current::sdk_mode != 1) return;
    nearby_location_change_callback_.store(callback);
}
void VelnoraPositioningCpp::setDatabaseCallback(DatabaseCallback* callback) {
    if (!isBeingDestroyed() && database_manager_) database_manager_->setDatabaseCallback(callback);
}
void VelnoraPositioningCpp::setNetworkCallback(NetworkCallback* callback) {
    if (!isBeingDestroyed() && network_manager_) network_manager_->setNetworkCallback(callback);
}
void VelnoraPositioningCpp::setGeofenceCallback(GeofenceCallback* callback) {
    if (!isBeingDestroyed() && geofence_manager_) geofence_manager_->setGeofenceCallback(callback);
}

void VelnoraPositioningCpp::setAlertEventCallback(AlertEventCallback* callback) {
    if (isBeingDestroyed()) return;
    if (!alert_manager_) alert_manager_ = std::make_unique<AlertManager>(this);
    alert_manager_->setAlertEventCallback(callback);
}

void VelnoraPositioningCpp::setMarketingEventCallback(MarketingEventCallback* callback) {
    if (isBeingDestroyed()) return;
    if (!trigger_manager_) {
        trigger_manager_ = std::make_unique<TriggerManager>(this);
        // Alerts added before the trigger manager existed hand their triggers over now, and running
        // location services start feeding it.
        if (alert_manager_) alert_manager_->onTriggerManagerAvailable();
        if (service_manager_) service_manager_->setTriggerManager(trigger_manager_.get());
        if (simulator_manager_) simulator_manager_->setTriggerManager(trigger_manager_.get());
    }
    trigger_manager_->setMarketingEventCallback(callback);
}

void VelnoraPositioningCpp::setAnalyticsCallback(AnalyticsCallback* callback) {
    if (isBeingDestroyed()) return;
    if (pos_analytics_manager_) {
        pos_analytics_manager_->setAnalyticsCallback(callback);
        debugLog.v("Analytics -> AnalyticsCallback set");
    } else {
        debugLog.e("Analytics -> AnalyticsCallback NOT set since analyticsManager is null");
    }
}

void VelnoraPositioningCpp::setMobileAnalyticsCallback(MobileAnalyticsCallback* callback) {
    if (isBeingDestroyed()) return;
    if (mobile_analytics_manager_) {
        mobile_analytics_manager_->setCallback(callback);
        debugLog.v("Analytics -> MobileAnalyticsCallback set");
    } else {
        debugLog.e("Analytics -> MobileAnalyticsCallback NOT set since mobileAnalyticsManager is null");
    }
}

void VelnoraPositioningCpp::setAnalyticsSessionCallback(AnalyticsSessionCallback* callback) {
    if (analytics_session_manager_) {
        analytics_session_manager_->setCallback(callback);
        debugLog.v("Analytics -> AnalyticsSessionCallback set");
    } else {
        debugLog.v("Analytics -> AnalyticsSessionCallback NOT set since analyticsSessionManager is null");
    }
}

void VelnoraPositioningCpp::setCppInternalStateCallback(CppInternalStateCallback* callback) {
    if (isBeingDestroyed() || !AlgorithmParams::record_cpp_internal_state.load()) return;
    CppInternalStateManager::getInstance()->setCppInternalStateCallback(this, callback);
}

void VelnoraPositioningCpp::setTestModuleCallback(TestingModuleCallback* callback) {
    if (isBeingDestroyed()) return;
    DeveloperManager::getInstance()->setTestingModuleCallback(this, callback);
}

// ---- Manager getters.

PosAnalyticsManager* VelnoraPositioningCpp::getAnalyticsManager() { return pos_analytics_manager_.get(); }
AnalyticsSessionManager* VelnoraPositioningCpp::getAnalyticsSessionManager() {
    return analytics_session_manager_.get();
}
MobileAnalyticsManager* VelnoraPositioningCpp::getMobileAnalyticsManager() {
    return mobile_analytics_manager_.get();
}
CalibrationManager* VelnoraPositioningCpp::getCalibrationManager() {
    if (!calibration_manager_) {
        debugLog.d("%s CalibrationManager is nullptr, must call initalizeCalibration first", kLogTag);
    }
    return calibration_manager_.get();
}
KioskManager* VelnoraPositioningCpp::getKioskManager() { return kiosk_manager_.get(); }
AlertManager* VelnoraPositioningCpp::getAlertManager() { return alert_manager_.get(); }
IRoutingAlertManager* VelnoraPositioningCpp::getRoutingAlertManager() { return alert_manager_.get(); }
IRoutingAnalyticsManager* VelnoraPositioningCpp::getRoutingAnalyticsManager() {
    return mobile_analytics_manager_.get();
}
GeofenceManager* VelnoraPositioningCpp::getGeofenceManager() { return geofence_manager_.get(); }
TriggerManager* VelnoraPositioningCpp::getTriggerManager() { return trigger_manager_.get(); }
VelnoraServiceManager* VelnoraPositioningCpp::getVelnoraServiceManager() {
    return serviceManagerView_.load();
}

void VelnoraPositioningCpp::makeServiceManagerIfNone() {
    if (service_manager_) return;
    service_manager_ = std::make_unique<VelnoraServiceManager>(this);
    serviceManagerView_.store(service_manager_.get());
}

void VelnoraPositioningCpp::releaseServiceManager() {
    // Other threads (the geofence and trigger managers, enabled from the service manager's own queue)
    // look the service manager up while it is released: they see it or nothing, never a pointer being
    // reset.
    serviceManagerView_.store(nullptr);
    service_manager_.reset();
}
RoutingManager* VelnoraPositioningCpp::getRoutingManager() { return routing_manager_.get(); }
DatabaseManager* VelnoraPositioningCpp::getDatabaseManager() { return database_manager_.get(); }
NetworkManager* VelnoraPositioningCpp::getNetworkManager() { return network_manager_.get(); }
MapDataManager* VelnoraPositioningCpp::getMapDataManager() { return map_data_manager_; }
DataCaptureManager* VelnoraPositioningCpp::getDataCaptureManager() { return data_capture_manager_.get(); }
bool VelnoraPositioningCpp::isBeingDestroyed() const { return is_being_destroyed_.load(); }

// ---- Modes.

void VelnoraPositioningCpp::startPropertyListDownload() {
    if (network_manager_) network_manager_->downloadPropertyListAsync(this);
}

void VelnoraPositioningCpp::initialize() {
    if (isBeingDestroyed()) return;
    Current::sdk_mode = 1;
    startPropertyListDownload();
}

bool VelnoraPositioningCpp::initializeCalibration() {
    if (isBeingDestroyed()) return false;
    if (!calibration_manager_) calibration_manager_ = std::make_unique<CalibrationManager>(this);
    attachIntake(calibration_manager_->getDataSourceEvents());
    if (CalibrationCallback* callback = calibration_callback_.load()) {
        Current::sdk_mode = 2;
        startPropertyListDownload();
        calibration_manager_->registerObserver(callback);
        return true;
    }
    calibration_manager_->clearCalibrationMode();
    VelnoraInitializationCallback* init = initialization_callback_.load();
    if (init != nullptr && !init_failure_sent_.exchange(true)) {
        debugLog.e("VelnoraStatus: Failed to initialize due to CalibrationCallback not being set");
        init->onFailure(SDK_MISSING_CALLBACK);
    }
    return false;
}

bool VelnoraPositioningCpp::initializeCalibration(CalibrationCallback* callback) {
    setCalibrationCallback(callback);
    return initializeCalibration();
}

void VelnoraPositioningCpp::initializeKiosk(const Position& position, bool verify) {
    if (isBeingDestroyed()) return;
    Current::sdk_mode = 3;
    startPropertyListDownload();
    if (!kiosk_manager_) kiosk_manager_ = std::make_unique<KioskManager>();
    kiosk_manager_->setPosition(position);
    kiosk_manager_->setVerifyPosition(verify);
    kiosk_manager_->startKioskMode();
}

void VelnoraPositioningCpp::initializeDataCapture(int32_t dataCaptureId, ByteArray& package, bool loop) {
    if (isBeingDestroyed()) return;
    Current::sdk_mode = 4;
    // The manager exists before the property-list download starts: the start-up success that download
    // reports may reach the host, and so startLocationServices, on the download's thread at once.
    data_capture_manager_.reset();
    data_capture_manager_ = std::make_unique<DataCaptureManager>(this, dataCaptureId, package, loop);
    startPropertyListDownload();
}

namespace {

// What the simulator's walk feeds: the running service manager's status and nearby receivers, its
// blue-dot manager, and that manager's path estimation, heading component and bearing callback.
SimulatorManager::ServiceParts servicePartsOf(IVelnoraManagers* managers) {
    SimulatorManager::ServiceParts parts;
    VelnoraServiceManager* service = managers != nullptr ? managers->getVelnoraServiceManager() : nullptr;
    if (service == nullptr) return parts;
    parts.locationStatus = service;
    parts.nearby = service;
    BlueDotManager* blueDot = service->getBlueDotManager();
    if (blueDot == nullptr) return parts;
    parts.fusedPositions = blueDot;
    parts.pathEstimation = blueDot->getPathEstimationManager();
    if (BlueDotHeading* heading = blueDot->getBlueDotHeading()) {
        parts.headingEstimates = heading;
        parts.headingPositions = heading;
        parts.bearing = heading->getBearingListener();
    }
    return parts;
}

}  // namespace

void VelnoraPositioningCpp::initializeSimulator(const std::vector<MercatorZone>& path, float speedModifier) {
    if (isBeingDestroyed()) return;
    Current::sdk_mode = 5;
    makeServiceManagerIfNone();
    simulator_manager_.reset();
    SimulatorManager::setServicePartsLookup(&servicePartsOf);
    simulator_manager_ = std::make_unique<SimulatorManager>();
    simulator_manager_->initialize(this, this, path, static_cast<double>(speedModifier));
}

void VelnoraPositioningCpp::startLocationServices() {
    if (isBeingDestroyed()) return;
    if (Current::sdk_mode == 5) {
        if (simulator_manager_) simulator_manager_->startLocationServices();
        return;
    }
    if (Current::sdk_mode == 4 && data_capture_manager_) {
        // A package that did not parse is refused (and logged) by the manager; the engine then runs as it
        // would in positioning mode, fed by whatever the host delivers.
        if (!data_capture_manager_->start()) {
            debugLog.e("%s startLocationServices: the data capture could not start", kLogTag);
        }
    }
    if (Current::sdk_mode == 2) return;
    makeServiceManagerIfNone();
    service_manager_->start();
    attachIntake(service_manager_->getDataSourceEvents());
    deliverHeldFix();
    Current::location_services_start_time = TimeHelper::unixTime_ms();
    debugLog.d(
        "VelnoraStatus: startLocationServices: %s, v: %s, Sensors -> Acc: %s, Gyro: %s, Mag: %s, Gravity: "
        "%s, "
        "Barometer: %s",
        Current::device_type == 1 ? "Android" : "iOS", Current::os_version_code.get().c_str(),
        yesNo(Current::has_accelerometer), yesNo(Current::has_gyroscope), yesNo(Current::has_magnetometer),
        yesNo(Current::has_gravity), yesNo(Current::has_barometer));
}

void VelnoraPositioningCpp::stopLocationServices() {
    if (isBeingDestroyed()) return;
    debugLog.d("VelnoraStatus: stopLocationServices");
    if (Current::sdk_mode == 5) {
        if (simulator_manager_) simulator_manager_->stopLocationServices();
        return;
    }
    if (!service_manager_) return;
    // Detach first, so that no feed reaches the intake while the service manager is torn down; the
    // calibration manager's intake stays attached in calibration mode.
    bool fromServiceManager = false;
    {
        ReaderMutexLock lock(feedMutex_);
        fromServiceManager = data_source_events_ == service_manager_->getDataSourceEvents();
    }
    if (fromServiceManager) attachIntake(nullptr);
    releaseServiceManager();
}

void VelnoraPositioningCpp::attachIntake(IDataSourceEvents* events) {
    if (events == nullptr) feedsAttached_.store(false);
    MutexLock lock(feedMutex_);
    data_source_events_ = events;
    if (events != nullptr) feedsAttached_.store(true);
}

// ---- Initialisation report.

void VelnoraPositioningCpp::postInitReport(const char* tag, std::function<void()> task) {
    queue_.enqueueWork(tag, std::move(task), SerialExecutionQueue::CRITICAL);
}

void VelnoraPositioningCpp::onPropertyListDownloadSuccess() {
    if (isBeingDestroyed()) return;
    postInitReport(kTaskInitSuccess, [this] { reportInitSuccess(); });
}

void VelnoraPositioningCpp::onPropertyListDownloadStatusUpdate(SdkUpdateType update) {
    if (isBeingDestroyed()) return;
    postInitReport(kTaskInitStatusUpdate, [this, update] { reportInitStatusUpdate(update); });
}

void VelnoraPositioningCpp::onPropertyListDownloadFailure(SdkErrorType error) {
    if (isBeingDestroyed()) return;
    postInitReport(kTaskInitFailure, [this, error] { reportInitFailure(error); });
}

namespace {

int32_t countProperties(const std::shared_ptr<const HashMap<int32_t, PropertyInfo>>& infos) {
    return infos ? static_cast<int32_t>(infos->size()) : -1;
}

}  // namespace

void VelnoraPositioningCpp::reportInitSuccess() {
    debugLog.d("VelnoraStatus: Property List successfully downloaded");
    VelnoraInitializationCallback* callback = initialization_callback_.load();
    if (callback == nullptr || init_success_sent_.load()) return;
    const int32_t count = countProperties(MapDataManager::getInstance()->getCachedPropertyInfos());
    debugLog.d("VelnoraStatus: Initialize: C++: onSuccess (property list download). NumProperties: %d",
               count);
    callback->onSuccess();
    init_success_sent_.store(true);
}

void VelnoraPositioningCpp::reportInitStatusUpdate(SdkUpdateType update) {
    const bool successSent = init_success_sent_.load();
    debugLog.i("VelnoraStatus: Download Property List Update: %s. %s.", Common::getSdkUpdate(update).c_str(),
               successSent ? " -> Skipped (already sent init success)" : "");
    if (successSent) return;
    if (VelnoraInitializationCallback* callback = initialization_callback_.load())
        callback->onStatusUpdate(update);
}

void VelnoraPositioningCpp::reportInitFailure(SdkErrorType error) {
    const bool successSent = init_success_sent_.load();
    VelnoraInitializationCallback* callback = initialization_callback_.load();
    debugLog.e("VelnoraStatus: Failed to download Property List due to Error %s. Trying local database. %s%s",
               Common::getSdkError(error).c_str(),
               successSent ? " -> Skipped (already sent init success)" : "",
               callback == nullptr ? " -> Skipped (init callback not set)" : "");
    if (successSent) return;
    MapDataManager* maps = MapDataManager::getInstance();
    maps->loadPropertyListFromDbIfNecessary();
    const auto infos = maps->getCachedPropertyInfos();
    if (callback == nullptr) return;
    if (infos && !infos->empty()) {
        debugLog.d(
            "VelnoraStatus: Initialize: C++: onSuccess (api failed, load from local DB). NumProperties: %d",
            countProperties(infos));
        callback->onSuccess();
        init_success_sent_.store(true);
    } else if (!init_failure_sent_.load()) {
        debugLog.d("VelnoraStatus: Initialize: C++: onFailure (api failed, nothing in local DB).");
        callback->onFailure(error);
        init_failure_sent_.store(true);
    }
}

}  // namespace VelnoraCpp

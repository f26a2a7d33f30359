#include "bridge/wrapper/VLVelnoraLib.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>

#include "bridge/converter/VLBasicTypeConverter.h"
#include "bridge/converter/VLEnumConverter.h"
#include "bridge/converter/VLGroundTruthConverter.h"
#include "bridge/converter/VLPositionTypeConverter.h"
#include "bridge/converter/WaypointHelper.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiLocationReports.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiSensors.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/testing/VLVelnoraLibTesting.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/analytics/MobileAnalyticsManager.h"
#include "engine/analytics/models/AnalyticsBundleContent.h"
#include "engine/calibration/CalibrationManager.h"
#include "engine/core/Version.h"
#include "engine/data-sources/ble-ad-hoc/models/BleAdHocProp.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/map-data/models/building/BuildingBeaconInfos.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/math/NumericCast.h"
#include "engine/utils/tools/TimeHelper.h"
#include "platform/NotificationCenter.h"
#include "platform/PlatformBundle.h"
#include "platform/PlatformDevice.h"
#include "platform/PlatformSandbox.h"

namespace Velnora {

namespace {

namespace fs = std::filesystem;

constexpr char kSetup[] =
    "-[VLVelnoraLib setup:operationMode:dataCaptureID:DataCaptureByteArray:mercatorZoneUserPath:"
    "SimulatorspeedModifier:]";

struct SharedState {
    std::mutex mutex;
    std::shared_ptr<VLVelnoraLib> instance;
};

SharedState& sharedState() {
    static SharedState* const state = new SharedState();
    return *state;
}

int32_t clampToInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::shared_ptr<VLVelnoraLib> VLVelnoraLib::sharedInstance() {
    SharedState& state = sharedState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.instance) {
        const auto services = VLBridgeServices::installed();
        if (services && services->debugTestModuleEnable()) {
            state.instance = std::make_shared<VLVelnoraLibTesting>();
        } else {
            state.instance = std::make_shared<VLVelnoraLib>();
        }
    }
    return state.instance;
}

void VLVelnoraLib::resetSharedInstanceForTesting() {
    std::shared_ptr<VLVelnoraLib> dropped;
    {
        SharedState& state = sharedState();
        std::lock_guard<std::mutex> lock(state.mutex);
        dropped.swap(state.instance);
    }
}

VLVelnoraLib::VLVelnoraLib() {
    VLBridgeServices::objcP(1, "-[VLVelnoraLib init]", "%s", "===");
    shared_.store(std::make_shared<VLVelnoraLibCppProperties>());
}

VLVelnoraLib::~VLVelnoraLib() {
    NotificationCenter::defaultCenter().removeObserver(this);
    shared_.store(nullptr);
    groundTruthEvents.clear();
}

void VLVelnoraLib::
    setup_operationMode_dataCaptureID_DataCaptureByteArray_mercatorZoneUserPath_SimulatorspeedModifier(
        int64_t /*languageType*/, int64_t operationMode, int32_t dataCaptureID,
        const VLData& dataCaptureByteArray,
        const std::optional<std::vector<std::shared_ptr<VLMercatorZone>>>& mercatorZoneUserPath,
        float simulatorspeedModifier) {
    VLBridgeServices::objcP(1, kSetup, "%s", "===");
    const std::shared_ptr<VLVelnoraLibCppProperties> holder = shared();
    VelnoraCpp::VelnoraPositioningCpp& cpp = *holder->cpp;
    // Satellite capture starts before anything else.
    if (holder->wireless) holder->wireless->startListeningGpsCellular();

    const std::string vendor = PlatformDevice::current().identifierForVendor().value_or("");
    const std::string systemVersion = PlatformDevice::current().systemVersion();
    const auto bundle = PlatformBundle::frameworkBundle();
    const std::string sdkVersion =
        bundle ? bundle->infoString("CFBundleShortVersionString").value_or("") : "";
    cpp.setMobileSdkVersion(sdkVersion);
    cpp.setDeviceType(static_cast<VelnoraCpp::Common::Device>(kDeviceType), vendor, systemVersion);

    cpp.setInitializationCallback(holder->init.get());
    cpp.setNearbyLocationChangeCallback(holder->nearby.get());
    cpp.setInertialSensorCallback(holder->sensor.get());
    cpp.setWirelessCallback(holder->wireless.get());
    cpp.setDatabaseCallback(holder->database.get());

    const std::string folder = createTheCppFolder();
    if (!folder.empty()) {
        VLBridgeServices::objcP(1, kSetup, "Setting the cppFolderPath to CPP - %s", folder.c_str());
        cpp.setPrivateFileDirectory(folder);
    }

    cpp.setMarketingEventCallback(holder->marketingEvent.get());
    cpp.setAlertEventCallback(holder->alertEvent.get());
    cpp.setGeofenceCallback(holder->geofenceEventListener.get());
    cpp.setNetworkCallback(holder->network.get());
    cpp.setPositioningCallback(holder->positioning.get());
    cpp.setValidBlueDotCallback(holder->validBlueDotCallback.get());
    cpp.setBleAdHocCallback(holder->bleAdsHoc.get());
    cpp.setAnalyticsCallback(holder->analytics.get());
    cpp.setMobileAnalyticsCallback(holder->mobileAnalytics.get());
    cpp.setAnalyticsSessionCallback(holder->analyticsSession.get());
    cpp.setCalibrationCallback(holder->calibration.get());
    cpp.setBearingCallback(holder->bearing.get());
    cpp.setSelectNearbyEntityListCallback(holder->nearbyEntitySelect.get());
    cpp.setZoneChangeConfirmationCallback(holder->zoneChangeConfirm.get());

    const auto services = VLBridgeServices::installed();
    if (services && services->debugDrawTrajectory()) cpp.setTestModuleCallback(testing);
    if (holder->sensor) setSensorsAvailability();

    switch (operationMode) {
        case kModeCalibration:
            cpp.initializeCalibration(holder->calibration.get());
            break;
        case kModeDataCapture: {
            VelnoraCpp::ByteArray package = VLBasicTypeConverter::convertToByteArray(dataCaptureByteArray);
            cpp.initializeDataCapture(dataCaptureID, package, false);
            break;
        }
        case kModeLocationSimulator:
            cpp.initializeSimulator(
                VLPositionTypeConverter::convertFromVLMercatorZones(
                    mercatorZoneUserPath.value_or(std::vector<std::shared_ptr<VLMercatorZone>>{})),
                simulatorspeedModifier);
            break;
        default:
            cpp.initialize();
            break;
    }

    // Registered once: a second set-up must not deliver each transition to the engine twice.
    if (!observingLifecycle_.exchange(true)) {
        NotificationCenter& center = NotificationCenter::defaultCenter();
        center.addObserver(this, UIApplicationDidEnterBackgroundNotification, [this] { pause(); });
        center.addObserver(this, UIApplicationWillEnterForegroundNotification, [this] { resume(); });
    }
}

std::string VLVelnoraLib::createTheCppFolder() {
    const fs::path folder = fs::path(PlatformSandbox::libraryDirectory()) / "cppFiles";
    std::error_code error;
    if (!fs::exists(folder, error)) fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) return "";
    std::string path = folder.string();
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

void VLVelnoraLib::startLocationServices() { shared()->cpp->startLocationServices(); }

void VLVelnoraLib::stopLocationServices() { shared()->cpp->stopLocationServices(); }

void VLVelnoraLib::pause() { shared()->cpp->onBackground(); }

void VLVelnoraLib::resume() { shared()->cpp->onForeground(); }

int64_t VLVelnoraLib::getSdkMode() {
    return static_cast<int64_t>(VLEnumConverter::convertFromSdkMode(shared()->cpp->getSdkMode()));
}

std::string VLVelnoraLib::getClibVersion() { return VelnoraCpp::Version::cppVersion(); }

void VLVelnoraLib::setSensorsAvailability() {
    const auto holder = shared();
    for (const VelnoraCpp::Common::SensorType type : holder->sensor->getMissedAvailability()) {
        holder->cpp->setSensorAvailability(type, false);
    }
}

std::vector<std::string> VLVelnoraLib::getMissingSensors() {
    std::vector<std::string> names;
    for (const VelnoraCpp::Common::SensorType type : shared()->sensor->getMissedAvailability()) {
        names.push_back(VLEnumConverter::convertFromSensorTypeToString(static_cast<int32_t>(type)));
    }
    return names;
}

void VLVelnoraLib::addSensorData_values_accuracy(int32_t type, const std::vector<double>& values,
                                                 int32_t accuracy) {
    const double now_ms = VelnoraCpp::TimeHelper::unixTime_ms();
    const double ns = now_ms * 1e6;
    // Truncated to whole nanoseconds; a clock outside the 64-bit range (never a real one) stamps 0.
    const double timestamp_ns = std::isfinite(ns) && std::fabs(ns) < 9.2e18 ? std::trunc(ns) : 0.0;
    if (values.empty()) return;
    // Motion samples come at 100 Hz per sensor: the single-precision copy reuses one buffer per thread.
    thread_local std::vector<float> samples;
    samples.assign(values.begin(), values.end());
    if (const auto api = BridgeVelnoraCoreSyncApiSensors::installed())
        api->onSensorAccuracyChanged(type, accuracy);
    shared()->cpp->addSensorData(static_cast<VelnoraCpp::Common::SensorType>(type), timestamp_ns, samples,
                                 accuracy);
}

void VLVelnoraLib::addWifiData(const std::vector<VLWifiDataBridge>& scan) {
    if (scan.empty()) return;
    std::vector<VelnoraCpp::WifiData> readings;
    readings.reserve(scan.size());
    for (const VLWifiDataBridge& r : scan)
        readings.emplace_back(r.bssid, r.ssid, static_cast<float>(r.rssMean));
    shared()->cpp->addWifiData(readings);
}

void VLVelnoraLib::addGpsCellularData(const VLGPSLoc& fix) {
    const VelnoraCpp::LatLng position(fix.latitude, fix.longitude);
    if (fix.level) {
        shared()->cpp->addGpsCellularData(position, static_cast<float>(fix.accuracy), *fix.level);
    } else {
        shared()->cpp->addGpsCellularData(position, static_cast<float>(fix.accuracy));
    }
}

void VLVelnoraLib::addBleData(const std::vector<VLBleDataBridge>& scan) {
    if (scan.empty()) return;
    std::vector<VelnoraCpp::BleData> readings;
    readings.reserve(scan.size());
    for (const VLBleDataBridge& r : scan) {
        readings.emplace_back(r.bssid, r.ssid, static_cast<float>(r.rssMean), lowerCase(r.proximityUUID),
                              clampToInt32(r.major), clampToInt32(r.minor));
        // A beacon's identifiers tell where the user is: verbose only, never by default.
        VLBridgeServices::objcP(
            0, "-[VLVelnoraLib addBleData:]",
            "BRIdGE|||appendBleData: bssid: %s, ssid: %s, rssMean: %f, proximityUUID: %s, major: %d, "
            "minor: %d",
            r.bssid.c_str(), r.ssid.c_str(), r.rssMean, readings.back().getProximityUUID().c_str(),
            readings.back().getMajor(), readings.back().getMinor());
    }
    VLBridgeServices::objcP(1, "-[VLVelnoraLib addBleData:]", "BRIdGE|||sendBleData: count: %lu",
                            static_cast<unsigned long>(readings.size()));
    shared()->cpp->addBleData(readings);
}

std::string VLVelnoraLib::normaliseBssid(const std::string& bssid) {
    std::string out;
    size_t start = 0;
    while (start <= bssid.size()) {
        size_t end = bssid.find(':', start);
        if (end == std::string::npos) end = bssid.size();
        const std::string group = bssid.substr(start, end - start);
        if (group.size() == 1 || group.size() == 2) {
            if (!out.empty()) out += ':';
            out += group.size() == 1 ? "0" + group : group;
        }
        start = end + 1;
    }
    return out;
}

void VLVelnoraLib::onWifiConnectivityStateChange_bssid_ssid(bool connected,
                                                            const std::optional<std::string>& bssid,
                                                            const std::optional<std::string>& ssid) {
    VelnoraCpp::WifiConnectivityState state(connected, normaliseBssid(bssid.value_or("")));
    state.setSsid(ssid.value_or(""));
    state.setRss(0);
    shared()->cpp->onWifiConnectivityUpdate(state);
}

void VLVelnoraLib::onBleAdHocDataReady_txPower_rxPower_data(const std::string& sender, int64_t txPower,
                                                            int64_t rxPower, const VLData& data) {
    if (!data) return;
    VelnoraCpp::BleAdHocProp properties;
    properties.setTxPower(clampToInt32(txPower));
    properties.setRxPower(clampToInt32(rxPower));
    properties.setBssid(sender);
    shared()->cpp->onBleAdHocDataReady(properties, data->data(), data->size());
}

void VLVelnoraLib::enableBackgroundIndicator(bool flag) {
    if (const auto holder = shared(); holder->wireless) holder->wireless->enableBackgroundIndicator(flag);
}

void VLVelnoraLib::resumeBleIfNeeded() {
    if (const auto holder = shared(); holder->bleAdsHoc) holder->bleAdsHoc->resumeListeningIfNeeded();
}

std::shared_ptr<VLGPSLoc> VLVelnoraLib::getGpsLocation() {
    const auto holder = shared();
    return holder->wireless ? holder->wireless->getLatestGpsLoc() : nullptr;
}

// Map data.

// Routing and navigation.

// Assisted positioning, geometry, alerts and geofence triggers.

// Calibration, analytics and screen events.

bool VLVelnoraLib::startCalibration(const VLZone& zone) {
    const std::shared_ptr<VLVelnoraLibCppProperties> holder = shared();
    VelnoraCpp::CalibrationManager* const calibration = holder->cpp->getCalibrationManager();
    if (calibration == nullptr) return false;
    const int32_t propertyId = clampToInt32(zone.propertyId());
    if (holder->sensor) holder->sensor->startListening();
    if (holder->wireless) {
        holder->wireless->startListeningWifiConnectivity();
        VelnoraCpp::MapDataManager* const mapData = VelnoraCpp::MapDataManager::getInstance();
        if (const auto info = mapData->getCachedPropertyInfo(propertyId)) {
            for (const auto& [buildingId, building] : info->getBuildingInfoMap()) {
                const auto positioning = mapData->getCachedBuildingDataPos(buildingId);
                const auto beacons = positioning ? positioning->getBuildingBeaconInfos() : nullptr;
                if (beacons) holder->wireless->startListeningBle(beacons->getBestProximityUUIDs());
            }
        }
    }
    return calibration->start(propertyId, VelnoraCpp::CalibrationManager::DATA_CAPTURE);
}

void VLVelnoraLib::stopCalibration() {
    const std::shared_ptr<VLVelnoraLibCppProperties> holder = shared();
    VelnoraCpp::CalibrationManager* const calibration = holder->cpp->getCalibrationManager();
    if (calibration == nullptr) return;
    if (holder->sensor) holder->sensor->stopListening();
    if (holder->wireless) {
        holder->wireless->stopListeningWifiConnectivity();
        holder->wireless->stopListeningBle();
    }
    calibration->stopRecording();
}

void VLVelnoraLib::processData() {
    if (VelnoraCpp::CalibrationManager* calibration = shared()->cpp->getCalibrationManager())
        calibration->processData();
}

void VLVelnoraLib::setGroundTruth(const std::vector<std::shared_ptr<VLPosition>>& positions) {
    VelnoraCpp::CalibrationManager* const calibration = shared()->cpp->getCalibrationManager();
    if (calibration == nullptr) return;
    groundTruthEvents.clear();
    VLGroundTruthConverter::convertGroundTruth(positions, groundTruthEvents);
    calibration->setGroundTruth(VLGroundTruthConverter::getGroundTruthJSON(positions));
}

void VLVelnoraLib::addDescription(const std::string& description) {
    if (VelnoraCpp::CalibrationManager* calibration = shared()->cpp->getCalibrationManager())
        calibration->addDescription(description);
}

void VLVelnoraLib::clearCalibrationMode() {
    if (VelnoraCpp::CalibrationManager* calibration = shared()->cpp->getCalibrationManager())
        calibration->clearCalibrationMode();
}

void VLVelnoraLib::setAnalyticsConfiguration(const VLData& configuration) {
    if (!configuration) return;
    // The adapter's interface takes writable bytes: it gets a copy, never the caller's buffer.
    std::vector<char> bytes(configuration->begin(), configuration->end());
    shared()->analytics->setConfiguration(bytes.data(), bytes.size());
}

void VLVelnoraLib::setAnalyticsSessionInfo(const VLAnalyticsSessionInfo& info) {
    VelnoraCpp::VelnoraPositioningCpp& cpp = *shared()->cpp;
    PlatformDevice& device = PlatformDevice::current();
    cpp.setHardwareInfo(device.manufacturer(), info.modelName.value_or(""));
    cpp.setMobileAppVersion(info.appName.value_or(""), info.appVersion.value_or(""));
    const ScreenBounds bounds = device.mainScreenBounds();
    // Whole points; a configured length that is not a number or does not fit gives 0 or the range's end.
    cpp.setScreenResolution(VelnoraCpp::truncateToInt32(bounds.width),
                            VelnoraCpp::truncateToInt32(bounds.height), 0);
    setServiceProviders();
}

void VLVelnoraLib::setServiceProviders() {
    std::vector<std::string> carriers;
    for (const CellularProvider& provider : PlatformDevice::current().cellularProviders()) {
        if (provider.carrierName) carriers.push_back(*provider.carrierName);
    }
    shared()->cpp->setServiceProviders(carriers);
}

void VLVelnoraLib::setAnalyticsLoginEmail(const std::string& email) { shared()->cpp->setLoginEmail(email); }

void VLVelnoraLib::reportLocations(const std::vector<CLLocation>& locations) {
    if (const auto api = BridgeVelnoraCoreSyncApiLocationReports::installed())
        api->reportLocationUpdate(locations);
}

void VLVelnoraLib::reportError(const PlatformError& error) {
    if (const auto api = BridgeVelnoraCoreSyncApiLocationReports::installed())
        api->reportLocationUpdate(error);
}

namespace {

// The engine's form of the SDK bundle for one call: its property ids (an id beyond the engine's 32 bits
// left out with an error line, as the waypoint conversion leaves out such places), categories, campaigns
// and the waypoints its searchable items convert to. An absent bundle gives an empty one.
std::shared_ptr<VelnoraCpp::AnalyticsBundleContent> engineBundle(
    const std::shared_ptr<VLAnalyticsBundle>& bundle, const char* function) {
    auto content = std::make_shared<VelnoraCpp::AnalyticsBundleContent>();
    if (!bundle) return content;
    for (const int64_t propertyId : bundle->propertyIds()) {
        if (const std::optional<int32_t> id = VLIdentifierRange::narrow(propertyId)) {
            content->addPropertyId(*id);
        } else {
            VLBridgeServices::objcP(3, function,
                                    "property id %" PRId64 " lies outside the engine's id range; left out",
                                    propertyId);
        }
    }
    for (const std::string& category : bundle->categoryUIDs()) content->addCategory(category);
    for (const std::string& feed : bundle->feedUIDs()) content->addCampaignId(feed);
    for (const std::shared_ptr<Searchable>& item : bundle->waypoints()) {
        if (item) content->addWaypoint(WaypointHelper::convertFrom(*item).get());
    }
    return content;
}

}  // namespace

void VLVelnoraLib::updateScreen(const std::string& screenName) {
    if (VelnoraCpp::MobileAnalyticsManager* analytics = shared()->cpp->getMobileAnalyticsManager())
        analytics->updateCurrentScreen(screenName, nullptr);
}

void VLVelnoraLib::updateScreen_bundleContent(const std::string& screenName,
                                              const std::shared_ptr<VLAnalyticsBundle>& bundle) {
    if (VelnoraCpp::MobileAnalyticsManager* analytics = shared()->cpp->getMobileAnalyticsManager())
        analytics->updateCurrentScreen(screenName,
                                       engineBundle(bundle, "-[VLVelnoraLib updateScreen:bundleContent:]"));
}

void VLVelnoraLib::addSearchEvent_searchString_selectedString_bundle(
    const std::string& searchBarId, const std::string& searchString, const std::string& selectedString,
    const std::shared_ptr<VLAnalyticsBundle>& bundle) {
    if (VelnoraCpp::MobileAnalyticsManager* analytics = shared()->cpp->getMobileAnalyticsManager()) {
        analytics->addSearchEvent(
            searchString, selectedString,
            engineBundle(bundle, "-[VLVelnoraLib addSearchEvent:searchString:selectedString:bundle:]"),
            searchBarId);
    }
}

void VLVelnoraLib::addMarketingAnalyticsEvent_feedUID_interactionType(int64_t eventType,
                                                                      const std::string& feedUID,
                                                                      int64_t interactionType) {
    if (VelnoraCpp::MobileAnalyticsManager* analytics = shared()->cpp->getMobileAnalyticsManager()) {
        analytics->addMarketingAnalyticsEvent(
            feedUID, static_cast<VelnoraCpp::MarketingEventType>(clampToInt32(eventType)),
            static_cast<VelnoraCpp::MarketingInteractionType>(clampToInt32(interactionType)));
    }
}

void VLVelnoraLib::addMapAnalyticsEvent_waypoint(int64_t actionType,
                                                 const std::shared_ptr<Searchable>& waypoint) {
    if (VelnoraCpp::MobileAnalyticsManager* analytics = shared()->cpp->getMobileAnalyticsManager()) {
        analytics->addMapAnalyticsEvent(
            waypoint ? WaypointHelper::convertFrom(*waypoint) : nullptr,
            static_cast<VelnoraCpp::MapAnalyticsActionType>(clampToInt32(actionType)));
    }
}

}  // namespace Velnora

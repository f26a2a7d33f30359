/*
 * Connects the SDK layer to the positioning engine: arguments are converted to engine types,
 * handed to the engine object in the shared properties holder, and results are converted back.
 * Set-up registers the holder's callbacks with the engine, initialises one operating mode and ties
 * the app's background and foreground notifications to pause and resume. Calls reach the holder
 * through shared(), except the frequent sensor path, which reads a raw pointer to it. Bridge ids
 * of 64 bits are narrowed before the engine sees them, and one that does not fit is refused or
 * left out with a log line.
 */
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
#include "bridge/converter/VLDataResponseConverter.h"
#include "bridge/converter/VLEnumConverter.h"
#include "bridge/converter/VLGeofenceConverter.h"
#include "bridge/converter/VLGroundTruthConverter.h"
#include "bridge/converter/VLPositionTypeConverter.h"
#include "bridge/converter/VLRouteDistanceTimeConverter.h"
#include "bridge/converter/VLRouteOptionsConverter.h"
#include "bridge/converter/VLRouteRequestConverter.h"
#include "bridge/converter/WaypointHelper.h"
#include "bridge/support/BridgeCMSManagerMapData.h"
#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiImages.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiLocationReports.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiSensors.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/testing/VLVelnoraLibTesting.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/analytics/MobileAnalyticsManager.h"
#include "engine/analytics/models/AnalyticsBundleContent.h"
#include "engine/calibration/modules/CalibrationManager.h"
#include "engine/core/AssistPosInputType.h"
#include "engine/core/Version.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Zone.h"
#include "engine/data-sources/assisted-positioning/models/EntityZoneDistance.h"
#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationResponse.h"
#include "engine/data-sources/ble-ad-hoc/models/BleAdHocProp.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/geofences/models/GeofenceTrigger.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingBeaconInfos.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/utils/helpers/MathCalc.h"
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

// The process-wide instance and the mutex that guards it. sharedInstance() and the two testing
// calls read or replace the instance only while they hold the mutex.
struct SharedState {
    std::mutex mutex;
    std::shared_ptr<VLVelnoraLib> instance;
};

SharedState& sharedState() {
    // The state is allocated on first use and never deleted, so a call made while static objects
    // are being destroyed at exit still finds a live mutex. The language initialises a local
    // static once, even when several threads arrive here together.
    static SharedState* const state = new SharedState();
    return *state;
}

// A measured or coded value (a beacon's major, a power, an event kind) held in the engine's 32 bits.
// Identifiers never go through here: an id cut or clamped would address another place.
int32_t clampToInt32(int64_t value) {
    // A value outside the range becomes the nearest end of it: 3000000000 gives 2147483647, where
    // a plain cast would wrap round to -1294967296.
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The engine's 32-bit ids of a zone (property, building, floor and, when given, an entity), or nothing,
// with an error line naming `function`, when one of them lies outside that range: every call that hands
// ids to the engine refuses such an id alike.
struct EngineIds {
    // An id that the caller did not pass is 0 here, the default in engineIds, so a field means
    // something only when the caller supplied that id.
    int32_t property, building, floor, entity;
};
std::optional<EngineIds> engineIds(const char* function, int64_t propertyId, int64_t buildingId = 0,
                                   int64_t floorId = 0, int64_t entityId = 0) {
    const auto p = VLIdentifierRange::narrow(propertyId);
    const auto b = VLIdentifierRange::narrow(buildingId);
    const auto f = VLIdentifierRange::narrow(floorId);
    const auto e = VLIdentifierRange::narrow(entityId);
    // The four ids stand or fall together. For 7:4294967297:2:0 the whole zone is refused,
    // although the building id cut to its low 32 bits would read 1 and look like a valid one.
    if (p && b && f && e) return EngineIds{*p, *b, *f, *e};
    VLBridgeServices::objcP(3, function,
                            "ids %" PRId64 ":%" PRId64 ":%" PRId64 ":%" PRId64
                            " lie outside the engine's id range; refused",
                            propertyId, buildingId, floorId, entityId);
    return std::nullopt;
}

std::string lowerCase(std::string text) {
    // The lambda takes an unsigned char because tolower is undefined for negative values other
    // than EOF, and a plain char above 127 may be negative.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::shared_ptr<VLVelnoraLib> VLVelnoraLib::sharedInstance() {
    SharedState& state = sharedState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The first caller creates the instance under the lock, so callers racing here all get the
    // same object. Its class is settled at that moment: services installed later, or a later
    // change of the test setting, do not alter an instance that already exists.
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
    // Declared outside the inner block so that it is released after the lock. If this was the last
    // reference, the instance's destructor then runs without the mutex held, and code it calls can
    // reach sharedInstance() without blocking on a lock of its own thread.
    std::shared_ptr<VLVelnoraLib> dropped;
    {
        SharedState& state = sharedState();
        std::lock_guard<std::mutex> lock(state.mutex);
        dropped.swap(state.instance);
    }
}

// Passing null works as a reset: the next sharedInstance() call finds no instance and builds a new
// one.
void VLVelnoraLib::setSharedInstanceForTesting(std::shared_ptr<VLVelnoraLib> instance) {
    {
        SharedState& state = sharedState();
        std::lock_guard<std::mutex> lock(state.mutex);
        instance.swap(state.instance);
    }
    // The replaced instance (now in `instance`) is released here, outside the lock.
}

VLVelnoraLib::VLVelnoraLib() {
    VLBridgeServices::objcP(1, "-[VLVelnoraLib init]", "%s", "===");
    auto properties = std::make_shared<VLVelnoraLibCppProperties>();
    // The raw pointer serves the sensor path, while shared_ owns the object behind it. It has to
    // be taken before the next line, since the move leaves `properties` empty. The release store
    // pairs with the acquire load in addSensorData, so a thread that sees the pointer also sees
    // the finished object.
    properties_.store(properties.get(), std::memory_order_release);
    shared_.store(std::move(properties));
}

VLVelnoraLib::~VLVelnoraLib() {
    // The observers go first: their handlers capture a bare `this`, and a notification delivered
    // later would call into a destroyed object.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The raw pointer is cleared before the owning one, so that it does not go on naming a holder
    // that this object has already let go.
    properties_.store(nullptr, std::memory_order_release);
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
    // One reference is held throughout the set-up, so the engine and the callbacks registered with
    // it come from the same holder.
    const std::shared_ptr<VLVelnoraLibCppProperties> holder = shared();
    VelnoraCpp::VelnoraPositioningCpp& cpp = *holder->cpp;
    // Satellite capture starts before anything else.
    if (holder->wireless) holder->wireless->startListeningGpsCellular();

    const std::string vendor = PlatformDevice::current().identifierForVendor().value_or("");
    const std::string systemVersion = PlatformDevice::current().systemVersion();
    const auto bundle = PlatformBundle::frameworkBundle();
    // A missing framework bundle and a missing version entry end alike: the engine is given an
    // empty version text.
    const std::string sdkVersion =
        bundle ? bundle->infoString("CFBundleShortVersionString").value_or("") : "";
    cpp.setMobileSdkVersion(sdkVersion);
    // The platform is read from the app's own bundle, not from the hardware, so an app that states
    // "Android" is announced to the engine as Android whatever it runs on.
    const Platform platform = statedPlatform();
    VLBridgeServices::objcP(1, kSetup, "The intake speaks the conventions of %s",
                            platform == Platform::android ? "Android" : "iOS");
    // The cast hands the enumerator's number straight to the engine, so the values of Platform
    // must stay equal to those of the engine's Device type. Renumbering either one would compile
    // and announce the wrong device.
    cpp.setDeviceType(static_cast<VelnoraCpp::Common::Device>(platform), vendor, systemVersion);

    // The engine receives bare pointers from here on, so the holder must keep each callback object
    // alive for as long as the engine may call it. The callbacks are registered before the mode is
    // initialised below, which means that events raised during initialisation already have a
    // receiver.
    cpp.setInitializationCallback(holder->init.get());
    cpp.setNearbyLocationChangeCallback(holder->nearby.get());
    cpp.setInertialSensorCallback(holder->sensor.get());
    cpp.setWirelessCallback(holder->wireless.get());
    cpp.setDatabaseCallback(holder->database.get());

    const std::string folder = createTheCppFolder();
    // An empty name means that the folder could not be made. The engine's private directory is
    // then left unset rather than pointed at a path that does not exist.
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

    // The bridge services are optional: without them the trajectory test callback is simply not
    // attached.
    const auto services = VLBridgeServices::installed();
    if (services && services->debugDrawTrajectory()) cpp.setTestModuleCallback(testing);
    // This stands before the switch so that the engine has been told which sensors are missing by
    // the time a mode is initialised.
    if (holder->sensor) setSensorsAvailability();

    // Exactly one initialiser runs. Calibration, data capture and simulation have codes of their
    // own, and any other code, even an unknown one, starts ordinary positioning.
    switch (operationMode) {
        case kModeCalibration:
            cpp.initializeCalibration(holder->calibration.get());
            break;
        // The braces give the byte array a scope of its own: without them the later case labels
        // would jump past an initialised variable, which does not compile.
        case kModeDataCapture: {
            VelnoraCpp::ByteArray package = VLBasicTypeConverter::convertToByteArray(dataCaptureByteArray);
            cpp.initializeDataCapture(dataCaptureID, package, false);
            break;
        }
        case kModeLocationSimulator:
            // A path that was not given is passed on as an empty list; the simulator is still
            // initialised.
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
        // The exchange sets the flag and returns its former value in one atomic step, so of two
        // set-ups racing here only one gets to register. The flag is not cleared in this method,
        // and later set-ups skip the block.
        NotificationCenter& center = NotificationCenter::defaultCenter();
        center.addObserver(this, UIApplicationDidEnterBackgroundNotification, [this] { pause(); });
        center.addObserver(this, UIApplicationWillEnterForegroundNotification, [this] { resume(); });
    }
}

std::string VLVelnoraLib::createTheCppFolder() {
    const fs::path folder = fs::path(PlatformSandbox::libraryDirectory()) / "cppFiles";
    std::error_code error;
    // The overloads taking an error code report failure instead of throwing, and each failure ends
    // in the empty text that set-up reads as "no folder". The directory test also catches a plain
    // file of that name: it exists, so nothing is created, and it is then rejected for not being a
    // directory.
    if (!fs::exists(folder, error)) fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) return "";
    std::string path = folder.string();
    // The result ends in one slash whatever the platform's own path looked like:
    // "/a/Library/cppFiles" is returned as "/a/Library/cppFiles/".
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

void VLVelnoraLib::startLocationServices() { shared()->cpp->startLocationServices(); }

void VLVelnoraLib::stopLocationServices() { shared()->cpp->stopLocationServices(); }

// Serves direct calls and the background notification registered in set-up alike; the engine
// cannot tell the two apart.
void VLVelnoraLib::pause() { shared()->cpp->onBackground(); }

void VLVelnoraLib::resume() { shared()->cpp->onForeground(); }

VLVelnoraLib::Platform VLVelnoraLib::statedPlatform() {
    const auto bundle = PlatformBundle::mainBundle();
    const std::optional<std::string> stated = bundle ? bundle->infoString(kPlatformInfoKey) : std::nullopt;
    // An empty optional never equals a text, so a missing bundle or key gives iOS. The comparison
    // is exact, and "android" in lower case gives iOS as well.
    return stated == "Android" ? Platform::android : Platform::ios;
}

std::optional<std::string> VLVelnoraLib::getLicenceId() {
    const auto bundle = PlatformBundle::mainBundle();
    if (!bundle) return std::nullopt;
    std::optional<std::string> key = bundle->infoString(kLicenceIdInfoKey);
    // An empty entry counts as none, so callers have only absence to test for and never receive an
    // empty id.
    if (!key || key->empty()) return std::nullopt;
    return key;
}

int64_t VLVelnoraLib::getSdkMode() {
    return static_cast<int64_t>(VLEnumConverter::convertFromSdkMode(shared()->cpp->getSdkMode()));
}

std::string VLVelnoraLib::getClibVersion() { return VelnoraCpp::Version::cppVersion(); }

// The sensor adapter must be present, which set-up checks before it calls this.
void VLVelnoraLib::setSensorsAvailability() {
    const auto holder = shared();
    // Only absences are passed on. A sensor that is not in the list keeps whatever availability
    // the engine already holds for it.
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
    // Milliseconds become nanoseconds: 1700000000000 ms gives 1.7e18 ns, well inside the limit of
    // 9.2e18 tested below. At that size neighbouring doubles lie 256 apart, so the stamp is no
    // finer than 256 ns.
    const double ns = now_ms * 1e6;
    // Truncated to whole nanoseconds; a clock outside the 64-bit range (never a real one) stamps 0.
    const double timestamp_ns = std::isfinite(ns) && std::fabs(ns) < 9.2e18 ? std::trunc(ns) : 0.0;
    // An empty sample is dropped before the accuracy report too, so neither the sync interface nor
    // the engine hears of it.
    if (values.empty()) return;
    // Motion samples come at 100 Hz per sensor: the single-precision copy reuses one buffer per thread.
    thread_local std::vector<float> samples;
    // assign() reuses the capacity the buffer already has, so memory is allocated again only when
    // a longer sample arrives. The next sample on the same thread overwrites the contents, so the
    // engine must not keep a reference to the buffer after the call.
    samples.assign(values.begin(), values.end());
    if (BridgeVelnoraCoreSyncApiSensors* const api = BridgeVelnoraCoreSyncApiSensors::current())
        api->onSensorAccuracyChanged(type, accuracy);
    // The stamp's clock reading is also the sample's arrival time: one clock read per sample.
    properties_.load(std::memory_order_acquire)
        ->cpp->addSensorData(static_cast<VelnoraCpp::Common::SensorType>(type), timestamp_ns, samples,
                             accuracy, now_ms);
}

void VLVelnoraLib::addWifiData(const std::vector<VLWifiDataBridge>& scan) {
    // An empty scan is not forwarded: the engine is told nothing, rather than that no access point
    // was seen.
    if (scan.empty()) return;
    std::vector<VelnoraCpp::WifiData> readings;
    readings.reserve(scan.size());
    // The BSSID goes before the SSID. Both are texts, so swapping them would compile and quietly
    // mix up the readings.
    for (const VLWifiDataBridge& r : scan)
        readings.emplace_back(r.bssid, r.ssid, static_cast<float>(r.rssMean));
    shared()->cpp->addWifiData(readings);
}

void VLVelnoraLib::addGpsCellularData(const VLGPSLoc& fix) {
    const VelnoraCpp::LatLng position(fix.latitude, fix.longitude);
    // The level is optional. Without one the overload that has no such parameter is called, so the
    // engine is not handed a made-up level.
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
        // The UUID is put in lower case so that one beacon reads the same whichever case the
        // source used. Major and minor are clamped, not refused, because they are coded values and
        // not ids of places: a reading with an odd major still reaches the engine.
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
    // The comparison includes the end of the text, so a last group is still taken, and moving past
    // it puts `start` beyond the size and ends the loop. Traced on "a:1b::c": the groups "a",
    // "1b", "" and "c" give "0a", then "0a:1b", then no change, then "0a:1b:0c".
    while (start <= bssid.size()) {
        size_t end = bssid.find(':', start);
        if (end == std::string::npos) end = bssid.size();
        const std::string group = bssid.substr(start, end - start);
        // Groups of any other length, such as an empty one or "abc", are left out together with
        // their separator, so the result can have fewer groups than the input. The characters are
        // not checked to be hexadecimal, and their case is kept.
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
    // An absent BSSID or SSID is reported as an empty text, which is what the platform's missing
    // value becomes for the engine.
    VelnoraCpp::WifiConnectivityState state(connected, normaliseBssid(bssid.value_or("")));
    state.setSsid(ssid.value_or(""));
    // This report carries no signal strength, so the field is given a fixed 0 that says nothing
    // about the link.
    state.setRss(0);
    shared()->cpp->onWifiConnectivityUpdate(state);
}

void VLVelnoraLib::onBleAdHocDataReady_txPower_rxPower_data(const std::string& sender, int64_t txPower,
                                                            int64_t rxPower, const VLData& data) {
    // Only absent data ends the call here; a buffer that is present but has no bytes is still
    // delivered, with size 0.
    if (!data) return;
    VelnoraCpp::BleAdHocProp properties;
    properties.setTxPower(clampToInt32(txPower));
    properties.setRxPower(clampToInt32(rxPower));
    properties.setBssid(sender);
    shared()->cpp->onBleAdHocDataReady(properties, data->data(), data->size());
}

void VLVelnoraLib::enableBackgroundIndicator(bool flag) {
    // The holder may have no wireless adapter. The flag is then dropped, not kept for later.
    if (const auto holder = shared(); holder->wireless) holder->wireless->enableBackgroundIndicator(flag);
}

void VLVelnoraLib::resumeBleIfNeeded() {
    if (const auto holder = shared(); holder->bleAdsHoc) holder->bleAdsHoc->resumeListeningIfNeeded();
}

std::shared_ptr<VLPosition> VLVelnoraLib::getEncryptedPosition() {
    const auto holder = shared();
    // The position is read from the positioning adapter's current state, with no call into the
    // engine. Without an adapter the result is null.
    return holder->positioning ? holder->positioning->currentState()->encrypted() : nullptr;
}

std::shared_ptr<VLGPSLoc> VLVelnoraLib::getGpsLocation() {
    const auto holder = shared();
    return holder->wireless ? holder->wireless->getLatestGpsLoc() : nullptr;
}

// Map data.

namespace {

void postCoreNotification(int64_t type) {
    // Posting is optional: with no notification manager installed the event is dropped, and the
    // caller's result does not change.
    if (const auto notifications = BridgeVLCoreNotificationManager::installed())
        notifications->postNotification(type);
}

}  // namespace

std::unordered_map<int32_t, VLData> VLVelnoraLib::deserializePropertyInfosResponseSync(
    const VLData& /*data*/) {
    return {};
}

bool VLVelnoraLib::deserializePropertyInfosSync() {
    VelnoraCpp::MapDataManager* maps = shared()->cpp->getMapDataManager();
    const auto infos = maps ? maps->getPropertyInfos() : nullptr;
    // An empty list is no property information either: nothing to refresh and nothing to announce.
    if (!infos || infos->size() == 0) return false;
    const auto content = BridgeCMSManagerMapData::installed();
    const auto images = BridgeVelnoraCoreSyncApiImages::installed();
    for (const auto& [propertyId, info] : *infos) {
        if (!info) continue;
        const std::optional<std::string> logo =
            content ? content->getPropertyImageUid(propertyId) : std::nullopt;
        if (logo && !logo->empty()) {
            if (images) {
                // The logo's uid serves as both key and value, so the same map fits the removal
                // and the fetch.
                const BridgeVelnoraCoreSyncApiImages::UrlMap urlMap{{*logo, *logo}};
                // The removal has to come before the asynchronous fetch: in the other order it
                // could throw away the image that had just arrived.
                images->removeImages(urlMap);
                images->fetchPropertyInfoImagesFromServerAsync(urlMap, propertyId,
                                                               static_cast<int64_t>(VLDataType::property));
            }
        } else {
            // A property without a logo costs only this log line. The loop goes on, and the
            // notification and the true result follow all the same.
            VLBridgeServices::objcP(2, "-[VLVelnoraLib deserializePropertyInfosSync]",
                                    "%d do not have logoImageUid", propertyId);
        }
    }
    // Posted once, after the loop. The fetches have been started by then but need not have
    // finished, and the event goes out even when no property had a logo.
    postCoreNotification(BridgeVLCoreNotificationManager::kImageFetched);
    return true;
}

std::vector<std::shared_ptr<VLPropertyInfo>> VLVelnoraLib::getPropertyInfos() {
    std::vector<std::shared_ptr<VLPropertyInfo>> views;
    VelnoraCpp::MapDataManager* maps = shared()->cpp->getMapDataManager();
    const auto infos = maps ? maps->getPropertyInfos() : nullptr;
    if (!infos) return views;
    views.reserve(infos->size());
    for (const auto& [propertyId, info] : *infos) {
        // Null entries of the engine's map are skipped, so the result can be shorter than the map
        // it was reserved for.
        if (info) views.push_back(std::make_shared<VLPropertyInfo>(info));
    }
    return views;
}

std::shared_ptr<VLParsedPropertyDataResponse> VLVelnoraLib::deserializePropertyDataResponseSync(
    const VLData& data) {
    VelnoraCpp::ByteArray bytes = VLBasicTypeConverter::convertToByteArray(data);
    return VLDataResponseConverter::convertFromPropertyDataResponse(
        shared()->cpp->deserializePropertyData(bytes));
}

bool VLVelnoraLib::deserializePropertyDataSync(int64_t propertyId) {
    VelnoraCpp::MapDataManager* maps = shared()->cpp->getMapDataManager();
    const auto ids = engineIds(__func__, propertyId);
    // The tests run from left to right, so the engine is asked only when there is a manager and
    // the id fits. When any of them fails, the content manager is not asked for the property's
    // information and no notification is posted.
    if (!maps || !ids || !maps->getOrDownloadPropertyData(ids->property)) return false;
    if (const auto content = BridgeCMSManagerMapData::installed())
        content->fetchPropertyInfo(propertyId, false);
    postCoreNotification(BridgeVLCoreNotificationManager::kPropertyDataDeserialized);
    return true;
}

std::shared_ptr<VLParsedBuildingDataResponse> VLVelnoraLib::deserializeBuildingDataResponseSync(
    const VLData& data) {
    VelnoraCpp::ByteArray bytes = VLBasicTypeConverter::convertToByteArray(data);
    return VLDataResponseConverter::convertFromBuildingDataResponse(
        shared()->cpp->deserializeBuildingData(bytes));
}

bool VLVelnoraLib::deserializeBuildingDataSync(int64_t buildingId) {
    VelnoraCpp::MapDataManager* maps = shared()->cpp->getMapDataManager();
    // The 0 only fills the property's place in the check, since the caller does not know the
    // property. The real property id is read from the loaded building further down.
    const auto ids = engineIds(__func__, 0, buildingId);
    const auto building = maps && ids ? maps->getOrDownloadBuildingDataUi(ids->building) : nullptr;
    // Covers a missing manager, a refused id and data the engine could not supply. The
    // notification below therefore goes out only for a building that was really obtained.
    if (!building) return false;
    if (const auto content = BridgeCMSManagerMapData::installed())
        content->deserializeBuildingData(building->getPropertyId(), buildingId);
    postCoreNotification(BridgeVLCoreNotificationManager::kBuildingDataDeserialized);
    return true;
}

std::string VLVelnoraLib::getCartoCSSFilerId(const VLData& data) {
    VelnoraCpp::ByteArray bytes = VLBasicTypeConverter::convertToByteArray(data);
    return VLBasicTypeConverter::convertFromString(shared()->cpp->deserializeCartoCssFilerId(bytes));
}

void VLVelnoraLib::unloadPropertyData(int64_t propertyId) {
    VelnoraCpp::MapDataManager* maps = shared()->cpp->getMapDataManager();
    const auto ids = engineIds(__func__, propertyId);
    if (maps && ids) maps->unloadPropertyData(ids->property);
}

void VLVelnoraLib::unloadBuildingData(int64_t buildingId) {
    VelnoraCpp::MapDataManager* maps = shared()->cpp->getMapDataManager();
    const auto ids = engineIds(__func__, 0, buildingId);
    if (maps && ids) maps->unloadBuildingData(ids->building);
}

std::unordered_set<int32_t> VLVelnoraLib::getCachedPropertyIds() {
    VelnoraCpp::MapDataManager* maps = shared()->cpp->getMapDataManager();
    if (!maps) return {};
    return VLBasicTypeConverter::convertFromHashSet(maps->getCachedPropertyIds());
}

std::shared_ptr<VLZone> VLVelnoraLib::findPropertyAndBuilding(const VLMercator& point) {
    const VelnoraCpp::Mercator enginePoint(point.x(), point.y(), point.z());
    const auto zone = shared()->cpp->findPropertyAndBuilding(enginePoint);
    if (!zone) return nullptr;
    return std::make_shared<VLZone>(zone->getPropertyId(), zone->getBuildingId(), zone->getFloorId());
}

// Routing and navigation.

namespace {

// One estimate on a routing manager made for it and destroyed as soon as it has answered. The manager is
// given the map data's routing provider, as the facade's own manager is.
template <typename... Places>
std::shared_ptr<VLRouteDistanceTime> estimateOnOwnManager(const VLRouteOptions& routeOptions,
                                                          const Places&... places) {
    const VelnoraCpp::RouteOptions options = VLRouteOptionsConverter::convertToRouteOptions(routeOptions);
    std::shared_ptr<VelnoraCpp::DistanceTime> estimate;
    {
        // This manager is separate from the one requestRoute and navigation use. The enclosing
        // block ends its life before the conversion, and `estimate` is a shared pointer, so the
        // answer outlives the manager that gave it.
        VelnoraCpp::RoutingManager manager(VelnoraCpp::MapDataManager::getInstance());
        // The pack expands to one place, the destination alone, or to two, the start and then the
        // destination, and so selects the overload of requestEstimate.
        estimate = manager.requestEstimate(places..., options);
    }
    return VLRouteDistanceTimeConverter::convertFromRouteDistanceTimePtr(estimate);
}

std::shared_ptr<VLRouteDistanceTime> estimateToWaypoint(const std::shared_ptr<VelnoraCpp::Waypoint>& waypoint,
                                                        const VLRouteOptions& routeOptions) {
    // A place that could not be converted to a waypoint arrives here as null. It gives no
    // estimate, and no routing manager is built for it.
    return waypoint ? estimateOnOwnManager(routeOptions, *waypoint) : nullptr;
}

// The point with its zone, ids narrowed (none when one lies outside the engine's range); z as given.
std::optional<VelnoraCpp::MercatorZone> enginePoint(int64_t propertyId, int64_t buildingId, int64_t floorId,
                                                    double x, double y, double z) {
    // A refusal is logged under the name of this helper, not of the public call that led here.
    const auto ids = engineIds("enginePoint", propertyId, buildingId, floorId);
    if (!ids) return std::nullopt;
    return VelnoraCpp::MercatorZone(ids->property, ids->building, ids->floor, x, y, z);
}

// The entity's map-data location with its zone and z 0; none when the location is not held.
std::optional<VelnoraCpp::MercatorZone> entityPoint(const VLEntityZone& entityZone) {
    const std::shared_ptr<VLMercator> location = entityZone.getLocation();
    // The location is looked up by the entity zone itself. When it is not held there is no point
    // to route to, and the ids are not even checked.
    if (!location) return std::nullopt;
    return enginePoint(entityZone.propertyId(), entityZone.buildingId(), entityZone.floorId(), location->x(),
                       location->y(), 0.0);
}

}  // namespace

void VLVelnoraLib::requestRoute(const VLRouteRequest& request) {
    const auto holder = shared();
    VelnoraCpp::RoutingManager* routing = holder->cpp->getRoutingManager();
    // Without a routing manager the request ends here, and the answer callback is not called from
    // this method.
    if (!routing) return;
    // The request is converted into an object of its own under shared ownership, so the caller's
    // `request` need not outlive the call. The callback goes along as a bare pointer into the
    // holder.
    auto engineRequest = std::make_shared<const VelnoraCpp::RouteRequest>(
        VLRouteRequestConverter::convertToRouteRequest(request));
    routing->requestRoute(std::move(engineRequest), holder->routingRequestCallback.get());
}

DispatchQueue& VLVelnoraLib::navigationQueue() {
    // Never destroyed: a start or stop still queued at exit must not meet a queue that is being torn down.
    static DispatchQueue* const queue = new DispatchQueue("VLVelnoraLib.navigation");
    return *queue;
}

void VLVelnoraLib::startNavigation() {
    // The task holds the bridge and its holder, so the facade and the route-status adapter outlive it.
    navigationQueue().async([self = weak_from_this().lock(), holder = shared()] {
        // The routing manager is looked up when the task runs, not when it is queued, so the
        // caller has returned before it is known whether there is one.
        if (VelnoraCpp::RoutingManager* routing = holder->cpp->getRoutingManager())
            routing->startNavigationMode(holder->routingStatusCallback.get());
    });
}

void VLVelnoraLib::stopNavigation() {
    // Goes through the same queue as startNavigation(): with two queues a stop could overtake the
    // start that was requested before it.
    navigationQueue().async([self = weak_from_this().lock(), holder = shared()] {
        if (VelnoraCpp::RoutingManager* routing = holder->cpp->getRoutingManager())
            routing->stopNavigationMode();
    });
}

std::shared_ptr<VLRouteDistanceTime> VLVelnoraLib::requestDistanceTimeEstimate_routeOptions(
    const Searchable& waypoint, const VLRouteOptions& routeOptions) {
    return estimateToWaypoint(WaypointHelper::convertFrom(waypoint), routeOptions);
}

std::shared_ptr<VLRouteDistanceTime> VLVelnoraLib::requestDistanceTimeEstimate_routeOptions(
    const VelnoraWaypoint& waypoint, const VLRouteOptions& routeOptions) {
    return estimateToWaypoint(WaypointHelper::convertFrom(waypoint), routeOptions);
}

std::shared_ptr<VLRouteDistanceTime> VLVelnoraLib::requestDistanceTimeEstimateToEntityZone_routeOptions(
    const VLEntityZone& entityZone, const VLRouteOptions& routeOptions) {
    return estimateToWaypoint(WaypointHelper::convertFromEntityZone(entityZone), routeOptions);
}

std::shared_ptr<VLRouteDistanceTime> VLVelnoraLib::requestDistanceTimeEstimateToMercatorZone_routeOptions(
    const VLMercatorZone& mercatorZone, const VLRouteOptions& routeOptions) {
    // The point's own z goes to the engine here, whereas the estimate between two points below
    // sets z to 0 at both ends.
    const auto point =
        enginePoint(mercatorZone.propertyId(), mercatorZone.buildingId(), mercatorZone.floorId(),
                    mercatorZone.x(), mercatorZone.y(), mercatorZone.z());
    return point ? estimateOnOwnManager(routeOptions, *point) : nullptr;
}

std::shared_ptr<VLRouteDistanceTime> VLVelnoraLib::requestDistanceTimeEstimate_destination_routeOptions(
    const VLEntityZone& start, const VLEntityZone& destination, const VLRouteOptions& routeOptions) {
    const auto from = entityPoint(start);
    const auto to = entityPoint(destination);
    // An end is missing when the location of its entity is not held or when one of its ids does
    // not fit 32 bits. One missing end is enough for no estimate.
    if (!from || !to) return nullptr;
    return estimateOnOwnManager(routeOptions, *from, *to);
}

std::shared_ptr<VLRouteDistanceTime>
VLVelnoraLib::requestDistanceTimeEstimateBetweenMercatorZones_destination_routeOptions(
    const VLMercatorZone& start, const VLMercatorZone& destination, const VLRouteOptions& routeOptions) {
    const auto from =
        enginePoint(start.propertyId(), start.buildingId(), start.floorId(), start.x(), start.y(), 0.0);
    const auto to = enginePoint(destination.propertyId(), destination.buildingId(), destination.floorId(),
                                destination.x(), destination.y(), 0.0);
    return from && to ? estimateOnOwnManager(routeOptions, *from, *to) : nullptr;
}

void VLVelnoraLib::enableSnapBlueDotToRoute(bool flag) {
    // This call and the two after it also test the holder and the engine object. Without them the
    // flag is dropped, the query answers false and the error type is 0.
    if (const auto holder = shared(); holder && holder->cpp) holder->cpp->enableSnapBlueDotToRoute(flag);
}

bool VLVelnoraLib::isSnapBlueDotToRouteEnabled() {
    const auto holder = shared();
    return holder && holder->cpp && holder->cpp->isSnapBlueDotToRouteEnabled();
}

int64_t VLVelnoraLib::getValidBlueDotErrorType() {
    const auto holder = shared();
    if (!holder || !holder->cpp) return 0;
    return static_cast<int64_t>(VLEnumConverter::convertFromValidBlueDotErrorType(
        static_cast<int32_t>(holder->cpp->getValidBlueDotErrorType())));
}

// Assisted positioning, geometry, alerts and geofence triggers.

namespace {

constexpr char kAddGeofenceTrigger[] = "-[VLVelnoraLib addGeofenceTrigger:geofenceTriggerBuilder:]";
constexpr char kAddGeofenceTriggers[] = "-[VLVelnoraLib addGeofenceTriggers:geofenceTriggerBuilders:]";

void selectCurrentLocation(VelnoraCpp::VelnoraPositioningCpp& cpp, VelnoraCpp::AssistPosInputType inputType,
                           const VLMercatorZone& zone) {
    const auto ids = engineIds("selectCurrentLocation", zone.propertyId(), zone.buildingId(), zone.floorId());
    if (!ids) return;
    // A selected place is sent with z 0, whatever z the zone carries. The input type is all that
    // distinguishes a choice made by the user from one made by AR.
    cpp.setAssistPosSelectedCurrentLocation(
        inputType, std::make_shared<VelnoraCpp::MercatorZone>(ids->property, ids->building, ids->floor,
                                                              zone.x(), zone.y(), 0.0));
}

std::vector<VelnoraCpp::Mercator> enginePolygon(const std::vector<std::shared_ptr<VLMercator>>& polygon) {
    std::vector<VelnoraCpp::Mercator> corners;
    corners.reserve(polygon.size());
    for (const auto& corner : polygon) {
        // Null corners are dropped and their neighbours joined, so a list of four with one null is
        // treated as a triangle.
        if (corner) corners.emplace_back(corner->x(), corner->y(), corner->z());
    }
    return corners;
}

// Calls `visit` with each entry of the engine's nearby-entity list for the building, in order.
template <typename Visit>
void forEachNearbyEntity(const VelnoraCpp::VelnoraPositioningCpp& cpp, int32_t buildingId, Visit visit) {
    const auto list = cpp.getSelectNearbyEntityList(buildingId);
    // No list means no visits, so the two public methods built on this return empty vectors and
    // need no test of their own.
    if (!list) return;
    for (const VelnoraCpp::EntityZoneDistance& entry : list->getEntityZoneDistances()) visit(entry);
}

// The engine's trigger for one description, or null (with a line naming why) when the description
// cannot be expressed to the engine: a property id beyond 32 bits, or a criterion of a class or with ids
// that convert to no engine criterion. Such a trigger would watch another property or nothing at all.
std::shared_ptr<VelnoraCpp::GeofenceTrigger> triggerFor(const char* function,
                                                        const CppGeofenceTriggerBuilder* builder) {
    // A list of descriptions may contain null entries, which arrive here as a null pointer and are
    // refused like any other description that cannot be used.
    if (builder == nullptr) {
        VLBridgeServices::objcP(2, function, "%s", "refused: no geofence description");
        return nullptr;
    }
    const auto converted = VLGeofenceConverter::convertToCppGeofenceTriggerBuilder(*builder);
    if (!converted) {
        VLBridgeServices::objcP(2, function, "refused geofence %s: its property id does not fit 32 bits",
                                builder->getGeofenceId().c_str());
        return nullptr;
    }
    auto trigger = converted->build();
    // Only a criterion that was given and then lost in the conversion is refused. A description
    // that never had a criterion passes this test and yields a trigger without one.
    if (builder->getLocationCriteria() && !trigger->getLocationCriteria()) {
        VLBridgeServices::objcP(2, function,
                                "refused geofence %s: its location criterion is not one the engine knows",
                                builder->getGeofenceId().c_str());
        return nullptr;
    }
    return trigger;
}

}  // namespace

void VLVelnoraLib::onSelectedCurrentLocation(const VLMercatorZone& zone) {
    selectCurrentLocation(*shared()->cpp, VelnoraCpp::ASSIST_POS_INPUT_USER, zone);
}

void VLVelnoraLib::onSelectedCurrentLocationByAR(const VLMercatorZone& zone) {
    selectCurrentLocation(*shared()->cpp, VelnoraCpp::ASSIST_POS_INPUT_AR, zone);
}

void VLVelnoraLib::setSelectedFloorEvent(int64_t floorId) {
    if (const auto ids = engineIds(__func__, 0, 0, floorId))
        shared()->cpp->setAssistPosSelectedFloorEvent(ids->floor);
}

void VLVelnoraLib::setSelectedNearbyEntity_buildingId_floorId_entity(int64_t propertyId, int64_t buildingId,
                                                                     int64_t floorId, int64_t entityId) {
    const auto ids = engineIds(__func__, propertyId, buildingId, floorId, entityId);
    if (!ids) return;
    shared()->cpp->setAssistPosSelectedNearbyEntity(
        std::make_shared<VelnoraCpp::EntityZone>(ids->property, ids->building, ids->floor, ids->entity));
}

void VLVelnoraLib::setZoneChangeConfirmation_expired(const VLZone& zone, bool expired) {
    const auto ids = engineIds(__func__, zone.propertyId(), zone.buildingId(), zone.floorId());
    if (!ids) return;
    auto response = std::make_shared<VelnoraCpp::ZoneChangeConfirmationResponse>();
    auto engineZone = std::make_shared<VelnoraCpp::Zone>(ids->property, ids->building, ids->floor);
    // One of the two fields is set and the other is left alone. Which one it is tells the engine
    // whether the zone was confirmed or the timer ran out, so setting both would blur the answer.
    if (expired) {
        response->setTimerElapsedZone(std::move(engineZone));
    } else {
        response->setConfirmedZone(std::move(engineZone));
    }
    shared()->cpp->setAssistPosZoneChangeConfirmation(std::move(response));
}

std::vector<int32_t> VLVelnoraLib::getSelectNearbyEntityList(int32_t buildingId) {
    std::vector<int32_t> ids;
    // The ids keep the order of the engine's list. getSelectNearbyEntityZoneDistances() walks the
    // same list, so as long as it has not changed, equal positions in the two results mean the
    // same entity.
    forEachNearbyEntity(*shared()->cpp, buildingId, [&ids](const VelnoraCpp::EntityZoneDistance& entry) {
        ids.push_back(entry.getEntityZone().getEntityId());
    });
    return ids;
}

std::vector<std::shared_ptr<EntityZoneDistance>> VLVelnoraLib::getSelectNearbyEntityZoneDistances(
    int32_t buildingId) {
    std::vector<std::shared_ptr<EntityZoneDistance>> distances;
    forEachNearbyEntity(
        *shared()->cpp, buildingId, [&distances](const VelnoraCpp::EntityZoneDistance& entry) {
            const VelnoraCpp::EntityZone& zone = entry.getEntityZone();
            // The engine's ids are 32-bit and widen to the bridge's 64 bits without loss, so no
            // range check is needed in this direction.
            distances.push_back(EntityZoneDistance::initWithZone_distance(
                VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(
                    zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId(), zone.getEntityId()),
                static_cast<double>(entry.getDistance())));
        });
    return distances;
}

double VLVelnoraLib::getDistance_pos2(const VLMercator& pos1, const VLMercator& pos2) {
    // Only x and y take part: two points above each other on different floors count as being at
    // the same place. The absolute value taken below removes any sign from the engine's answer.
    const float distance = shared()->cpp->getDistance(VelnoraCpp::Mercator(pos1.x(), pos1.y()),
                                                      VelnoraCpp::Mercator(pos2.x(), pos2.y()));
    return std::fabs(static_cast<double>(distance));
}

double VLVelnoraLib::getDistance_loc2(const VLLatLng& loc1, const VLLatLng& loc2) {
    return static_cast<double>(shared()->cpp->getDistance(VelnoraCpp::LatLng(loc1.lat(), loc1.lng()),
                                                          VelnoraCpp::LatLng(loc2.lat(), loc2.lng())));
}

bool VLVelnoraLib::isPoint_inPolygon(const VLMercator& point,
                                     const std::vector<std::shared_ptr<VLMercator>>& polygon) {
    // The point is tested without its z, so the caller has to make sure that point and polygon
    // belong to the same floor.
    return VelnoraCpp::MathCalc::pointInPolygon(VelnoraCpp::Mercator(point.x(), point.y()),
                                                enginePolygon(polygon));
}

double VLVelnoraLib::getDistanceFromPoint_toPolygon(const VLMercator& point,
                                                    const std::vector<std::shared_ptr<VLMercator>>& polygon) {
    return static_cast<double>(VelnoraCpp::MathCalc::distFromPointToPolygon(
        VelnoraCpp::Mercator(point.x(), point.y()), enginePolygon(polygon)));
}

double VLVelnoraLib::getTimestampMs() { return shared()->cpp->getTimestampMs(); }

void VLVelnoraLib::addAlert(const std::string& alertJson) { shared()->cpp->addAlert(alertJson); }

void VLVelnoraLib::deleteAlert_alertId(int32_t propertyId, const std::string& alertId) {
    shared()->cpp->deleteAlert(propertyId, alertId);
}

void VLVelnoraLib::deleteAlerts(int32_t propertyId) { shared()->cpp->deleteAlerts(propertyId); }

bool VLVelnoraLib::addGeofenceTrigger_geofenceTriggerBuilder(int32_t propertyId,
                                                             const CppGeofenceTriggerBuilder& builder) {
    auto trigger = triggerFor(kAddGeofenceTrigger, &builder);
    // `propertyId` is already 32-bit; the description carries a separate 64-bit property id, and
    // that is the one triggerFor() checks. When the trigger is null the engine is not called and
    // the result is false.
    return trigger && shared()->cpp->addGeofence(propertyId, std::move(trigger));
}

bool VLVelnoraLib::addGeofenceTriggers_geofenceTriggerBuilders(
    int32_t propertyId, const std::vector<std::shared_ptr<CppGeofenceTriggerBuilder>>& builders) {
    std::vector<std::shared_ptr<VelnoraCpp::GeofenceTrigger>> triggers;
    triggers.reserve(builders.size());
    for (const auto& builder : builders) {
        auto trigger = triggerFor(kAddGeofenceTriggers, builder.get());
        // All or nothing: the triggers are gathered first, and one refusal ends the call before
        // the engine has been given any. With three descriptions of which the second is bad, the
        // first is converted but not added, and the third is not looked at.
        if (!trigger) return false;
        triggers.push_back(std::move(trigger));
    }
    // An empty list of descriptions also reaches this call, and the engine decides what it
    // returns.
    return shared()->cpp->addGeofences(propertyId, triggers);
}

bool VLVelnoraLib::removeGeofenceTrigger_geofenceId(int32_t propertyId, const std::string& geofenceId) {
    return shared()->cpp->removeGeofence(propertyId, geofenceId);
}

bool VLVelnoraLib::removeAllGeofenceTriggers(int32_t propertyId) {
    return shared()->cpp->removeAllGeofences(propertyId);
}

// Calibration, analytics and screen events.

bool VLVelnoraLib::startCalibration(const VLZone& zone) {
    const std::shared_ptr<VLVelnoraLibCppProperties> holder = shared();
    VelnoraCpp::CalibrationManager* const calibration = holder->cpp->getCalibrationManager();
    if (calibration == nullptr) return false;
    // The refusals come before any listening is started, so a false from here leaves the sensors
    // and radios as they were. Of the zone only the property id is used; its building and floor
    // are not checked.
    const auto ids = engineIds(__func__, zone.propertyId());
    if (!ids) return false;
    const int32_t propertyId = ids->property;
    // The sources are started ahead of the calibration itself, so that samples can already be
    // arriving when it begins.
    if (holder->sensor) holder->sensor->startListening();
    if (holder->wireless) {
        holder->wireless->startListeningWifiConnectivity();
        VelnoraCpp::MapDataManager* const mapData = VelnoraCpp::MapDataManager::getInstance();
        // The beacon UUIDs come from cached data alone. With no property information held, or for
        // a building without positioning data, no ranging is requested, and the calibration is
        // started all the same.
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
    // The sources are told to stop before the recording is closed. Satellite capture was started
    // in set-up, not by startCalibration(), and is not stopped here.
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
    // The list is emptied first so that no event of an earlier call remains in it. The same
    // positions then go to the engine a second way, as JSON. Without a calibration manager the
    // method has already returned and the earlier events stay.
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
    // The copy lives only until this method returns, so the adapter must be done with the bytes,
    // or have copied them, within the call.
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
        // A provider without a carrier name is left out. When none has a name, the engine is given
        // an empty list, which replaces nothing with a placeholder.
        if (provider.carrierName) carriers.push_back(*provider.carrierName);
    }
    shared()->cpp->setServiceProviders(carriers);
}

void VLVelnoraLib::setAnalyticsLoginEmail(const std::string& email) { shared()->cpp->setLoginEmail(email); }

void VLVelnoraLib::reportLocations(const std::vector<CLLocation>& locations) {
    // Locations go to the sync interface and not to the engine. When no interface is installed
    // they are dropped.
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
    // An absent bundle gives an empty object, never null. The updateScreen() that takes only a
    // name is the call that passes null to the engine.
    if (!bundle) return content;
    // Each id is checked on its own, so a bad one costs only itself: 5, 4294967297, 9 gives the
    // engine 5 and 9.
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
        // Null items are passed over, so they do not reach the conversion, which needs an object
        // to read.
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
    // The bundle is converted only when there is a manager to take it, so without one no error
    // lines about left-out ids are written either.
    if (VelnoraCpp::MobileAnalyticsManager* analytics = shared()->cpp->getMobileAnalyticsManager())
        analytics->updateCurrentScreen(screenName,
                                       engineBundle(bundle, "-[VLVelnoraLib updateScreen:bundleContent:]"));
}

void VLVelnoraLib::addSearchEvent_searchString_selectedString_bundle(
    const std::string& searchBarId, const std::string& searchString, const std::string& selectedString,
    const std::shared_ptr<VLAnalyticsBundle>& bundle) {
    if (VelnoraCpp::MobileAnalyticsManager* analytics = shared()->cpp->getMobileAnalyticsManager()) {
        // The engine takes the search bar's id last, although this method takes it first. Several
        // of the arguments are texts, so a wrong order would compile.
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
        // The codes are clamped to 32 bits and then cast, not compared with the known kinds: a
        // code without an enumerator reaches the engine as that bare number.
        analytics->addMarketingAnalyticsEvent(
            feedUID, static_cast<VelnoraCpp::MarketingEventType>(clampToInt32(eventType)),
            static_cast<VelnoraCpp::MarketingInteractionType>(clampToInt32(interactionType)));
    }
}

void VLVelnoraLib::addMapAnalyticsEvent_waypoint(int64_t actionType,
                                                 const std::shared_ptr<Searchable>& waypoint) {
    if (VelnoraCpp::MobileAnalyticsManager* analytics = shared()->cpp->getMobileAnalyticsManager()) {
        // A null waypoint is allowed: the event is still sent, with its action type and no place.
        analytics->addMapAnalyticsEvent(
            waypoint ? WaypointHelper::convertFrom(*waypoint) : nullptr,
            static_cast<VelnoraCpp::MapAnalyticsActionType>(clampToInt32(actionType)));
    }
}

}  // namespace Velnora

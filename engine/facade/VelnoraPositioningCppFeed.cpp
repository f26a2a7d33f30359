// The facade's data feed from the host and its engine-to-host forwarding.

#include <cmath>
#include <exception>

#include "engine/core/Current.h"
#include "engine/core/KioskManager.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/gps/GpsCellularProcessingManager.h"
#include "engine/data-sources/assisted-positioning/models/AssistedPositioningEvent.h"
#include "engine/data-sources/assisted-positioning/models/CurrentLocationEvent.h"
#include "engine/data-sources/assisted-positioning/models/FloorSelectionEvent.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationResponse.h"
#include "engine/data-sources/ble-ad-hoc/models/BleAdHocProp.h"
#include "engine/data-sources/interfaces/IDataSourceEvents.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/swig-bridge/BleAdHocCallback.h"
#include "engine/swig-bridge/InertialSensorCallback.h"
#include "engine/swig-bridge/NearbyLocationChangeCallback.h"
#include "engine/swig-bridge/PositioningCallback.h"
#include "engine/swig-bridge/SelectNearbyEntityListCallback.h"
#include "engine/swig-bridge/WirelessCallback.h"
#include "engine/swig-bridge/ZoneChangeConfirmationCallback.h"
#include "engine/utils/data-structures/HashSet.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// A satellite fix the engine can use: finite coordinates on the globe and a finite accuracy. Anything
// else (a platform's "no fix" sentinel, corrupt recordings) would turn into NaN map positions downstream.
bool isUsableFix(const LatLng& position, float accuracy) {
    const double latitude = position.getLatitude();
    const double longitude = position.getLongitude();
    // Both ends of each range count as valid: latitude 90.0 or longitude -180.0 passes, while 90.1
    // or 180.5 is refused. Accuracy is tested for finiteness only, so its sign and size are left
    // to the intake.
    return std::isfinite(latitude) && std::isfinite(longitude) && std::isfinite(accuracy) &&
           latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
}

// Gives the intake samples that do not depend on the caller's vector, which is only borrowed for
// the call: each element is copied into its own shared object. An empty scan yields an empty list,
// not null, so a scan that found nothing is still passed on.
template <typename Sample>
std::shared_ptr<const std::vector<std::shared_ptr<Sample>>> deepCopy(const std::vector<Sample>& scan) {
    auto copy = std::make_shared<std::vector<std::shared_ptr<Sample>>>();
    copy->reserve(scan.size());
    for (const Sample& sample : scan) copy->push_back(std::make_shared<Sample>(sample));
    return copy;
}

}  // namespace

// Calls `feed(intake)` with the attached intake while holding the feed lock shared, so that a detach
// waits for this call to return; does nothing while being destroyed or without an intake.
#define VELNORA_FEED(intake, ...)                                 \
    do {                                                          \
        if (isBeingDestroyed() || !feedsAttached_.load()) return; \
        ReaderMutexLock feedLock(feedMutex_);                     \
        IDataSourceEvents* intake = data_source_events_;          \
        if (intake == nullptr) return;                            \
        __VA_ARGS__;                                              \
    } while (false)

// Stamps the sample with the clock at the moment of the call, then hands it to the overload below,
// which does the feeding.
void VelnoraPositioningCpp::addSensorData(Common::SensorType type, double sensorTime,
                                          const std::vector<float>& values, int32_t accuracy) {
    // Tested here as well as in the overload, so that an empty sample does not cost a clock read.
    if (values.empty()) return;
    addSensorData(type, sensorTime, values, accuracy, TimeHelper::unixTime_ms());
}

void VelnoraPositioningCpp::addSensorData(Common::SensorType type, double sensorTime,
                                          const std::vector<float>& values, int32_t accuracy,
                                          double arrivalTime_ms) {
    // An empty sample is dropped before the feed lock is touched.
    if (values.empty()) return;
    // The `SensorData` is built inside the macro, after its tests, so a sample that arrives
    // without an intake costs no copy of `values`. The macro returns from the enclosing method
    // when there is nothing to feed, so code placed after it would be skipped. The lock is shared:
    // several capture threads can be inside the intake at once, and nothing here puts their calls
    // in order.
    VELNORA_FEED(intake,
                 intake->addSensorData(SensorData(static_cast<Common::Device>(Current::device_type.load()),
                                                  type, sensorTime, arrivalTime_ms, values, accuracy)));
}

void VelnoraPositioningCpp::addGpsCellularData(const LatLng& position, float accuracy) {
    if (!isUsableFix(position, accuracy)) return;
    // The arrival time is taken here, before any wait for the feed lock or any holding of the fix.
    // The empty level later selects the intake's event without a level.
    feedFix(HeldFix{TimeHelper::unixTime_ms(), position, accuracy, std::nullopt});
}

void VelnoraPositioningCpp::addGpsCellularData(const LatLng& position, float accuracy, int32_t level) {
    if (!isUsableFix(position, accuracy)) return;
    feedFix(HeldFix{TimeHelper::unixTime_ms(), position, accuracy, level});
}

// Does not use `VELNORA_FEED`, because that macro drops data when no intake is attached, whereas a
// fix has to be kept for the next start.
void VelnoraPositioningCpp::feedFix(const HeldFix& fix) {
    if (isBeingDestroyed()) return;
    ReaderMutexLock feedLock(feedMutex_);
    // The flag is read under the lock here. A detach clears it before it takes the lock
    // exclusively, so during a detach the pointer can still be set while the flag is already
    // false; the fix is then held rather than given to an intake that is on its way out.
    IDataSourceEvents* intake = feedsAttached_.load() ? data_source_events_ : nullptr;
    if (intake == nullptr) {
        // Held under the feed lock, so an attach cannot come between the test and the hold.
        MutexLock lock(heldFixMutex_);
        // Overwrites an earlier held fix, so only the latest survives. The lock order is
        // `feedMutex_` first, then `heldFixMutex_`; code that needs both must keep to it.
        heldFix_ = fix;
        return;
    }
    // The coordinates go into a separate shared, immutable object, so the intake does not refer to
    // `fix`, which may be a temporary of the caller.
    auto position = std::make_shared<const LatLng>(fix.position);
    if (fix.level.has_value()) {
        intake->onGpsCellularDataEvent(fix.time_ms, std::move(position), fix.accuracy, *fix.level);
    } else {
        intake->onGpsCellularDataEvent(fix.time_ms, std::move(position), fix.accuracy);
    }
}

// Takes the held fix out, checks its age and sends it through `feedFix`, the same path as a live
// fix. It must run after the intake is attached; before that, `feedFix` would just hold the fix
// again.
void VelnoraPositioningCpp::deliverHeldFix() {
    std::optional<HeldFix> held;
    {
        MutexLock lock(heldFixMutex_);
        // Swapping with an empty optional clears the member, so a fix is taken out once, even if
        // it then proves too old. The lock ends with this block because `feedFix` takes
        // `feedMutex_` first and may then lock `heldFixMutex_` itself; calling it with this lock
        // held could deadlock.
        held.swap(heldFix_);
    }
    // A fix whose age equals the limit exactly is still delivered; an older one is discarded for
    // good.
    if (!held.has_value() ||
        TimeHelper::unixTime_ms() - held->time_ms > GpsCellularProcessingManager::kLatestFixMaxAge_ms) {
        return;
    }
    debugLog.d("%s delivering the location fix fed %.0f ms before location services started", kLogTag,
               TimeHelper::unixTime_ms() - held->time_ms);
    // The fix keeps its original `time_ms`, so the intake sees when it really arrived and not when
    // location services started.
    feedFix(*held);
}

void VelnoraPositioningCpp::addWifiData(const std::vector<WifiData>& scan) {
    // One time, that of the call, stands for the whole scan. Copying happens only once an intake
    // is known to be attached.
    VELNORA_FEED(intake, intake->onWifiDataEvent(deepCopy(scan), TimeHelper::unixTime_ms()));
}

void VelnoraPositioningCpp::addBleData(const std::vector<BleData>& scan) {
    VELNORA_FEED(intake, intake->onBleDataEvent(deepCopy(scan), TimeHelper::unixTime_ms()));
}

void VelnoraPositioningCpp::onWifiConnectivityUpdate(const WifiConnectivityState& state) {
    // The intake gets its own copy of the state, stamped with the time of the call, so the caller
    // may reuse `state` afterwards.
    VELNORA_FEED(intake, intake->onWifiConnectivityUpdate(std::make_shared<const WifiConnectivityState>(
                             state, TimeHelper::unixTime_ms())));
}

void VelnoraPositioningCpp::onBleAdHocDataReady(const BleAdHocProp& properties, const uint8_t* data,
                                                uint64_t length) {
    // A null `data` is passed on with length 0, so the intake never sees a null pointer with a
    // positive length. The bytes are not copied here. The log line sits inside the macro and so
    // appears only for data that reaches an intake.
    VELNORA_FEED(intake, debugLog.v("%s onBleAdHocDataReady", kLogTag);
                 intake->onBleAdHocDataReady(properties, data, data == nullptr ? 0 : length));
}

void VelnoraPositioningCpp::setAssistPosSelectedCurrentLocation(AssistPosInputType inputType,
                                                                std::shared_ptr<MercatorZone> zone) {
    // The event is a local that carries just the one part set here and is handed over before the
    // method returns. `zone` is moved only when an intake is attached, and a null zone is not
    // filtered out.
    VELNORA_FEED(intake, AssistedPositioningEvent event; event.setCurrentLocationEvent(
        std::make_shared<const CurrentLocationEvent>(inputType, std::move(zone)));
                 intake->onAssistedPositioningEvent(event));
}

void VelnoraPositioningCpp::setAssistPosSelectedFloorEvent(int32_t floorId) {
    VELNORA_FEED(intake, AssistedPositioningEvent event;
                 event.setFloorSelectionEvent(std::make_shared<const FloorSelectionEvent>(floorId));
                 intake->onAssistedPositioningEvent(event));
}

void VelnoraPositioningCpp::setAssistPosSelectedNearbyEntity(std::shared_ptr<EntityZone> entityZone) {
    // Same pattern as the other assisted-positioning inputs: the entity is moved straight into a
    // fresh event, and without an intake the selection is dropped, not kept for later.
    VELNORA_FEED(intake, AssistedPositioningEvent event; event.setSelectedNearbyEntity(std::move(entityZone));
                 intake->onAssistedPositioningEvent(event));
}

void VelnoraPositioningCpp::setAssistPosZoneChangeConfirmation(
    std::shared_ptr<ZoneChangeConfirmationResponse> response) {
    VELNORA_FEED(intake, AssistedPositioningEvent event;
                 event.setZoneChangeConfirmationResponse(std::move(response));
                 intake->onAssistedPositioningEvent(event));
}

// Unlike a location fix, this change is not remembered when no intake is attached, so an intake
// attached later does not learn of it from here.
void VelnoraPositioningCpp::onBackground() { VELNORA_FEED(intake, intake->onBackground()); }

void VelnoraPositioningCpp::onForeground() { VELNORA_FEED(intake, intake->onForeground()); }

#undef VELNORA_FEED

void VelnoraPositioningCpp::updateThrottleStatus(ThrottleMode mode) {
    if (isBeingDestroyed()) return;
    debugLog.v("%s updateThrottleStatus: %s", kLogTag, Common::getThrottleModeName(mode).c_str());
    // Read before the intake is given the new mode, so the comparison below is with the mode that
    // held before this call, even if the intake's handling stores the new one.
    const ThrottleMode previous = Current::getWifiThrottleMode();
    // Written out instead of using `VELNORA_FEED`, whose early return would skip the reliability
    // update below. The lock is released at the end of this block, so the later host callback does
    // not hold up a detach.
    if (feedsAttached_.load()) {
        ReaderMutexLock feedLock(feedMutex_);
        if (data_source_events_ != nullptr) data_source_events_->updateThrottleStatus(mode);
    }
    // The intake hears of every call, repeated modes included; the reliability mark and the report
    // follow only a change.
    if (previous == mode) return;
    switch (mode) {
        case SCANNING_UNAVAILABLE:
            Current::setReceivingUnreliableData();
            break;
        case THROTTLED:
        case UNTHROTTLED_SCANS:
        case UNTHROTTLED_SYSTEM:
            Current::setReceivingReliableData();
            break;
        // A mode not listed above changes no reliability mark and causes no report.
        default:
            return;
    }
    // Asked for after the mark is set, so the answer can take it into account. A move from
    // `THROTTLED` to `UNTHROTTLED_SCANS` sets the reliable mark again and still reports.
    onValidBlueDotStateChange(AlgorithmParams::getValidBlueDotErrorType());
}

// ---- Platform-sensing requests.

void VelnoraPositioningCpp::startListeningGpsCellular() {
    // Loaded once, so the pointer that is logged, tested and called is the same one even if the
    // host registers another meanwhile.
    WirelessCallback* wireless = wireless_callback_.load();
    debugLog.v("VelnoraStatus: startListeningGpsCellular. WirelessCallback: %s",
               wireless != nullptr ? "set" : "null");
    if (isBeingDestroyed() || wireless == nullptr) return;
    wireless->startListeningGpsCellular();
}

// Loads the callback once, so the pointer tested is the pointer called. The arguments are part of
// `call` and are evaluated only when a callback is registered: without one, nothing is moved,
// copied or converted. No lock is held during the host's code, which runs on the calling thread
// and can delay it.
#define VELNORA_FORWARD(member, call)                       \
    do {                                                    \
        if (isBeingDestroyed()) return;                     \
        if (auto* callback = member.load()) callback->call; \
    } while (false)

void VelnoraPositioningCpp::stopListeningGpsCellular() {
    VELNORA_FORWARD(wireless_callback_, stopListeningGpsCellular());
}
void VelnoraPositioningCpp::startListeningWifi() {
    VELNORA_FORWARD(wireless_callback_, startListeningWifi());
}
void VelnoraPositioningCpp::stopListeningWifi() { VELNORA_FORWARD(wireless_callback_, stopListeningWifi()); }
void VelnoraPositioningCpp::startListeningWifiConnectivity() {
    VELNORA_FORWARD(wireless_callback_, startListeningWifiConnectivity());
}
void VelnoraPositioningCpp::stopListeningWifiConnectivity() {
    VELNORA_FORWARD(wireless_callback_, stopListeningWifiConnectivity());
}
void VelnoraPositioningCpp::startListeningBle() { VELNORA_FORWARD(wireless_callback_, startListeningBle()); }
void VelnoraPositioningCpp::startListeningBle(const std::vector<std::string>& uuids) {
    // Passes a temporary copy, so nothing the host does with the list can reach the engine's own
    // `uuids`.
    VELNORA_FORWARD(wireless_callback_, startListeningBle(std::vector<std::string>(uuids)));
}
void VelnoraPositioningCpp::stopListeningBle() { VELNORA_FORWARD(wireless_callback_, stopListeningBle()); }
void VelnoraPositioningCpp::startListeningSensors() {
    VELNORA_FORWARD(inertial_sensor_callback_, startListening());
}
void VelnoraPositioningCpp::stopListeningSensors() {
    VELNORA_FORWARD(inertial_sensor_callback_, stopListening());
}
void VelnoraPositioningCpp::startAdvertisingBleAdHoc(const uint8_t* data, uint64_t length) {
    // The host's interface takes a mutable buffer; hand it a copy so the engine's payload stays intact.
    if (isBeingDestroyed() || data == nullptr) return;
    // The callback is tested before the payload is copied, so without a host no copy is made.
    // `payload` lives only until the call returns; a host that needs the bytes longer must copy
    // them.
    if (BleAdHocCallback* callback = ble_ad_hoc_callback_.load()) {
        std::vector<char> payload(reinterpret_cast<const char*>(data),
                                  reinterpret_cast<const char*>(data) + length);
        callback->startAdvertisingBleAdHoc(payload.data(), payload.size());
    }
}
void VelnoraPositioningCpp::stopAdvertisingBleAdHoc() {
    VELNORA_FORWARD(ble_ad_hoc_callback_, stopAdvertisingBleAdHoc());
}
void VelnoraPositioningCpp::startListeningBleAdHoc() {
    VELNORA_FORWARD(ble_ad_hoc_callback_, startListeningBleAdHoc());
}
void VelnoraPositioningCpp::stopListeningBleAdHoc() {
    VELNORA_FORWARD(ble_ad_hoc_callback_, stopListeningBleAdHoc());
}
void VelnoraPositioningCpp::requestZoneChangeConfirmation(
    std::shared_ptr<ZoneChangeConfirmationRequest> request) {
    // The request is moved, so the host's callback receives this method's share of the ownership.
    // A null request is not filtered out here.
    VELNORA_FORWARD(zone_change_confirmation_callback_, onZoneChangeConfirmationRequest(std::move(request)));
}
void VelnoraPositioningCpp::requestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) {
    VELNORA_FORWARD(select_nearby_entity_list_callback_, onSelectNearbyEntityList(std::move(list)));
}

// ---- Blue-dot events.

void VelnoraPositioningCpp::onPositionChange(std::shared_ptr<const IPosition> position) {
    if (isBeingDestroyed() || !position) return;
    // An exception derived from `std::exception`, whether from cloning, the kiosk manager or the
    // host's callback, is logged here and does not unwind into the engine thread that reported the
    // position.
    try {
        PositioningCallback* callback = positioning_callback_.load();
        // Mode 3 is kiosk. In every other mode the host receives a clone, not the engine's shared
        // position.
        if (Current::sdk_mode != 3) {
            if (callback != nullptr) callback->onPositionChange(Position::clone(position));
            return;
        }
        // In kiosk mode the computed position serves only as the trigger: each one that arrives
        // makes the host receive the fixed kiosk position once more. A missing manager and a
        // manager without a position both end in the error below, and the computed position is not
        // used as a substitute.
        std::shared_ptr<IPosition> kiosk = kiosk_manager_ ? kiosk_manager_->getPosition() : nullptr;
        if (!kiosk) {
            debugLog.e("%s Kiosk Mode enabled but no kiosk position is set", kLogTag);
            return;
        }
        if (callback != nullptr) callback->onPositionChange(Position::clonePtr(*kiosk));
    } catch (const std::exception& error) {
        debugLog.e("%s onPositionChange: error caught! %s", kLogTag, error.what());
    }
}

void VelnoraPositioningCpp::onPositionAnimationEvent(std::shared_ptr<const IPosition> position,
                                                     bool isFirstFrame) {
    // Animation frames follow the computed position, so in kiosk mode (3) they would move the dot
    // away from the fixed position that `onPositionChange` reports.
    if (isBeingDestroyed() || !position || Current::sdk_mode == 3) return;
    if (PositioningCallback* callback = positioning_callback_.load()) {
        callback->onPositionAnimationEvent(Position::clone(position), isFirstFrame);
    }
}

void VelnoraPositioningCpp::setPositionVisibility(bool visible) {
    // The mode is not tested here, so visibility changes reach the host in kiosk mode too, as do
    // the headings below.
    VELNORA_FORWARD(positioning_callback_, setPositionVisibility(visible));
}
void VelnoraPositioningCpp::onPhoneHeadingChange(float heading) {
    VELNORA_FORWARD(bearing_callback_, onPhoneHeadingChange(heading));
}
void VelnoraPositioningCpp::onPhoneHeadingAccuracyChange(Confidence confidence) {
    VELNORA_FORWARD(bearing_callback_, onPhoneHeadingAccuracyChange(confidence));
}
void VelnoraPositioningCpp::onUserHeadingChange(float heading) {
    VELNORA_FORWARD(bearing_callback_, onUserHeadingChange(heading));
}
void VelnoraPositioningCpp::onFusedUserHeadingChange(float heading) {
    VELNORA_FORWARD(bearing_callback_, onFusedUserHeadingChange(heading));
}

void VelnoraPositioningCpp::onValidBlueDotStateChange(ValidBlueDotErrorType type) {
    if (isBeingDestroyed()) return;
    // Logged before the callback is looked up, so a change leaves a trace even when no host
    // listens. Repeats are not filtered: the same type reported twice reaches the host twice.
    debugLog.v("%s onValidBlueDotStateChange: %s", kLogTag, Common::getValidBlueDotErrorType(type).c_str());
    if (ValidBlueDotCallback* callback = valid_blue_dot_callback_.load())
        callback->onValidBlueDotStateChange(type);
}

namespace {

// Collapses duplicates and does not promise the input's order: the ids 7, 7, 9 become a set of 7
// and 9. An empty list becomes an empty set, which is still forwarded.
HashSet<int32_t> toSet(const std::vector<int32_t>& ids) {
    HashSet<int32_t> set;
    for (int32_t id : ids) set.insert(id);
    return set;
}

}  // namespace

void VelnoraPositioningCpp::addNearbyProperties(const std::vector<int32_t>& propertyIds) {
    VELNORA_FORWARD(nearby_location_change_callback_, addNearbyProperties(toSet(propertyIds)));
}

void VelnoraPositioningCpp::removeNearbyProperties(const std::vector<int32_t>& propertyIds) {
    VELNORA_FORWARD(nearby_location_change_callback_, removeNearbyProperties(toSet(propertyIds)));
}

void VelnoraPositioningCpp::addNearbyBuildings(const std::vector<int32_t>& /*buildingIds*/) {}

void VelnoraPositioningCpp::removeNearbyBuildings(const std::vector<int32_t>& /*buildingIds*/) {}

#undef VELNORA_FORWARD

}  // namespace VelnoraCpp

/*
 * Records what the engine tells its host and keeps one flag for each kind of listening or
 * advertising the engine has switched on. Calls that carry results append to typed records, while
 * platform requests change a flag and add a line to `requests`. A walk feeder reads the flags
 * before each delivery, so the engine's own requests decide which samples reach it. Nothing here
 * calls back into the engine after registration.
 */
#include "tests/support/FacadeHost.h"

#include <algorithm>

#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp::TestSupport {

// The facade receives the address of this same object ten times, once for each interface. Callers
// in the replay scenario declare the host before the facade, so that it is destroyed after it.
void FacadeHost::registerWith(VelnoraPositioningCpp& facade) {
    facade.setInitializationCallback(this);
    facade.setPositioningCallback(this);
    facade.setBearingCallback(this);
    facade.setValidBlueDotCallback(this);
    facade.setWirelessCallback(this);
    facade.setInertialSensorCallback(this);
    facade.setBleAdHocCallback(this);
    facade.setNearbyLocationChangeCallback(this);
    facade.setZoneChangeConfirmationCallback(this);
    facade.setSelectNearbyEntityListCallback(this);
}

// The thread id is taken inside the callback, so it names the thread the engine reported on, not
// the test's thread. Success has no code of its own and is stored with 0.
void FacadeHost::onSuccess() { reports.add({"success", 0, std::this_thread::get_id()}); }
void FacadeHost::onStatusUpdate(SdkUpdateType update) {
    reports.add({"update", static_cast<int32_t>(update), std::this_thread::get_id()});
}
void FacadeHost::onFailure(SdkErrorType error) {
    reports.add({"failure", static_cast<int32_t>(error), std::this_thread::get_id()});
}

// The time is taken on arrival rather than read from the position; replayDifference later compares
// these times between two runs.
void FacadeHost::onPositionChange(std::shared_ptr<Position> position) {
    positions.add({std::move(position), TimeHelper::unixTime_ms()});
}
// Frames are kept without the begin flag, so a test sees their order but not which one started an
// animation.
void FacadeHost::onPositionAnimationEvent(std::shared_ptr<Position> position, bool /*animationBegins*/) {
    animationFrames.add(std::move(position));
}
void FacadeHost::setPositionVisibility(bool visible) { visibility.add(visible); }

void FacadeHost::onPhoneHeadingChange(float /*heading*/) {}
void FacadeHost::onPhoneHeadingAccuracyChange(Confidence /*confidence*/) {}
void FacadeHost::onUserHeadingChange(float heading) { userHeadings.add(heading); }
void FacadeHost::onFusedUserHeadingChange(float /*heading*/) {}

void FacadeHost::onValidBlueDotStateChange(ValidBlueDotErrorType type) { validity.add(type); }

// The flag is stored before the request is logged, so whoever finds the new line in `requests`
// does not read the flag's earlier value. The other start and stop methods keep this order.
void FacadeHost::startListeningGpsCellular() {
    gps.store(true);
    requests.add("startListeningGpsCellular");
}
void FacadeHost::startListeningWifi() {
    wifi.store(true);
    requests.add("startListeningWifi");
}
void FacadeHost::startListeningWifiConnectivity() {
    connectivity.store(true);
    requests.add("startListeningWifiConnectivity");
}
void FacadeHost::startListeningBle() {
    ble.store(true);
    requests.add("startListeningBle");
}
// Both BLE overloads set the same flag, and one stopListeningBle clears it however many starts
// came before. The log tells them apart: three UUIDs give "startListeningBle(3)", an empty list
// "startListeningBle(0)".
void FacadeHost::startListeningBle(std::vector<std::string> proximityUuids) {
    ble.store(true);
    requests.add("startListeningBle(" + std::to_string(proximityUuids.size()) + ")");
}
void FacadeHost::stopListeningGpsCellular() {
    gps.store(false);
    requests.add("stopListeningGpsCellular");
}
void FacadeHost::stopListeningWifi() {
    wifi.store(false);
    requests.add("stopListeningWifi");
}
void FacadeHost::stopListeningWifiConnectivity() {
    connectivity.store(false);
    requests.add("stopListeningWifiConnectivity");
}
void FacadeHost::stopListeningBle() {
    ble.store(false);
    requests.add("stopListeningBle");
}

// The inertial interface's method names don't mention sensors, so the logged line adds the word to
// keep it distinct from the wireless requests.
void FacadeHost::startListening() {
    sensors.store(true);
    requests.add("startListeningSensors");
}
void FacadeHost::stopListening() {
    sensors.store(false);
    requests.add("stopListeningSensors");
}
void FacadeHost::addSensorData(Common::SensorType /*type*/, double /*timestamp*/,
                               std::vector<float> /*values*/, int32_t /*accuracy*/) {}

// Only the length is kept, so the payload pointer is not needed after the call: 20 bytes are
// logged as "startAdvertisingBleAdHoc(20)".
void FacadeHost::startAdvertisingBleAdHoc(char* /*payload*/, size_t length) {
    advertising.store(true);
    requests.add("startAdvertisingBleAdHoc(" + std::to_string(length) + ")");
}
void FacadeHost::stopAdvertisingBleAdHoc() {
    advertising.store(false);
    requests.add("stopAdvertisingBleAdHoc");
}
void FacadeHost::startListeningBleAdHoc() {
    peerListening.store(true);
    requests.add("startListeningBleAdHoc");
}
void FacadeHost::stopListeningBleAdHoc() {
    peerListening.store(false);
    requests.add("stopListeningBleAdHoc");
}
void FacadeHost::onBleAdHocDataReady(BleAdHocProp /*properties*/, char* /*payload*/, size_t /*length*/) {}

namespace {

// A hash set has no dependable iteration order. Sorting makes the record comparable with a literal
// list: the ids 7 and 3 are recorded as 3, 7, and an empty set as an empty list.
std::vector<int32_t> sorted(const HashSet<int32_t>& ids) {
    std::vector<int32_t> list;
    for (int32_t id : ids) list.push_back(id);
    std::sort(list.begin(), list.end());
    return list;
}

}  // namespace

void FacadeHost::addNearbyProperties(HashSet<int32_t> propertyIds) { nearbyAdded.add(sorted(propertyIds)); }
void FacadeHost::removeNearbyProperties(HashSet<int32_t> propertyIds) {
    nearbyRemoved.add(sorted(propertyIds));
}

void FacadeHost::onZoneChangeConfirmationRequest(std::shared_ptr<ZoneChangeConfirmationRequest> request) {
    zoneChangeRequests.add(std::move(request));
}
void FacadeHost::onSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) {
    nearbyEntityRequests.add(std::move(list));
}

}  // namespace VelnoraCpp::TestSupport

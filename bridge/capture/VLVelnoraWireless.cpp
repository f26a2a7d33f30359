#include "bridge/capture/VLVelnoraWireless.h"

#include <optional>
#include <utility>

#include "bridge/converter/VLUUIDConverter.h"
#include "platform/UserDefaults.h"

namespace Velnora {

namespace {

std::vector<std::string> hyphenated(std::vector<std::string> uuids) {
    for (std::string& uuid : uuids) uuid = VLUUIDConverter::processUUIDIfRequired(uuid);
    return uuids;
}

}  // namespace

VLVelnoraWireless::VLVelnoraWireless() : core_(std::make_unique<VLWirelessCore>()) {}

VLVelnoraWireless::VLVelnoraWireless(const VLWirelessCore::Dependencies& dependencies)
    : core_(std::make_unique<VLWirelessCore>(dependencies)) {}

VLVelnoraWireless::~VLVelnoraWireless() = default;

void VLVelnoraWireless::startListeningGpsCellular() { core_->startLocationManager(); }

void VLVelnoraWireless::stopListeningGpsCellular() { core_->stopLocationManager(); }

void VLVelnoraWireless::startListeningWifi() {}

void VLVelnoraWireless::stopListeningWifi() {}

void VLVelnoraWireless::startListeningWifiConnectivity() { core_->startListeningWifi(); }

void VLVelnoraWireless::stopListeningWifiConnectivity() { core_->stopListeningWifi(); }

void VLVelnoraWireless::startListeningBle() {
    std::optional<std::vector<std::string>> stored =
        UserDefaults::standard().stringArrayForKey(kProximityUUIDsKey);
    if (!stored || stored->empty()) return;
    core_->startListeningBle(hyphenated(std::move(*stored)));
}

void VLVelnoraWireless::startListeningBle(std::vector<std::string> proximityUuids) {
    core_->startListeningBle(hyphenated(std::move(proximityUuids)));
}

void VLVelnoraWireless::stopListeningBle() { core_->stopListeningBle(); }

std::vector<std::string> VLVelnoraWireless::rangedUuids() const {
    std::vector<std::string> uuids;
    for (const BeaconRegion& region : core_->locationManager().regions()) uuids.push_back(region.identifier);
    return uuids;
}

void VLVelnoraWireless::enableBackgroundIndicator(bool flag) { core_->enableBackgroundIndicator(flag); }

std::shared_ptr<VLGPSLoc> VLVelnoraWireless::getLatestGpsLoc() const {
    return core_->locationManager().currentLoc();
}

VelnoraCpp::LatLng VLVelnoraWireless::getLatestGpsLocation() const {
    const std::shared_ptr<VLGPSLoc> fix = getLatestGpsLoc();
    return fix ? VelnoraCpp::LatLng(fix->latitude, fix->longitude) : VelnoraCpp::LatLng(0.0, 0.0);
}

void VLVelnoraWireless::addGpsCellularData(const VelnoraCpp::LatLng& /*position*/, float /*accuracy*/) {}

void VLVelnoraWireless::addGpsCellularData(const VelnoraCpp::LatLng& /*position*/, float /*accuracy*/,
                                           int /*level*/) {}

void VLVelnoraWireless::addWifiData(std::vector<VelnoraCpp::WifiData> /*scan*/) {}

void VLVelnoraWireless::addBleData(std::vector<VelnoraCpp::BleData> /*scan*/) {}

void VLVelnoraWireless::onWifiConnectivityUpdate(VelnoraCpp::WifiConnectivityState /*state*/) {}

void VLVelnoraWireless::updateThrottleStatus(VelnoraCpp::ThrottleMode /*mode*/) {}

}  // namespace Velnora

#include "bridge/capture/VLVelnoraWireless.h"

#include <utility>

#include "bridge/converter/VLUUIDConverter.h"

namespace Velnora {

void VLVelnoraWireless::startListeningGpsCellular() {
    std::lock_guard<std::mutex> lock(mutex_);
    listening_.gpsCellular = true;
}

void VLVelnoraWireless::startListeningWifi() {
    std::lock_guard<std::mutex> lock(mutex_);
    listening_.wifi = true;
}

void VLVelnoraWireless::startListeningWifiConnectivity() {
    std::lock_guard<std::mutex> lock(mutex_);
    listening_.wifiConnectivity = true;
}

void VLVelnoraWireless::startListeningBle() {
    std::lock_guard<std::mutex> lock(mutex_);
    listening_.ble = true;
    rangedUuids_.clear();
}

void VLVelnoraWireless::startListeningBle(std::vector<std::string> proximityUuids) {
    for (std::string& uuid : proximityUuids) uuid = VLUUIDConverter::processUUIDIfRequired(uuid);
    std::lock_guard<std::mutex> lock(mutex_);
    listening_.ble = true;
    rangedUuids_ = std::move(proximityUuids);
}

void VLVelnoraWireless::stopListeningGpsCellular() {
    std::lock_guard<std::mutex> lock(mutex_);
    listening_.gpsCellular = false;
}

void VLVelnoraWireless::stopListeningWifi() {
    std::lock_guard<std::mutex> lock(mutex_);
    listening_.wifi = false;
}

void VLVelnoraWireless::stopListeningWifiConnectivity() {
    std::lock_guard<std::mutex> lock(mutex_);
    listening_.wifiConnectivity = false;
}

void VLVelnoraWireless::stopListeningBle() {
    std::lock_guard<std::mutex> lock(mutex_);
    listening_.ble = false;
    rangedUuids_.clear();
}

void VLVelnoraWireless::enableBackgroundIndicator(bool flag) {
    std::lock_guard<std::mutex> lock(mutex_);
    backgroundIndicator_ = flag;
}

bool VLVelnoraWireless::backgroundIndicatorEnabled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return backgroundIndicator_;
}

std::shared_ptr<VLGPSLoc> VLVelnoraWireless::getLatestGpsLoc() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return latestFix_ ? std::make_shared<VLGPSLoc>(*latestFix_) : nullptr;
}

void VLVelnoraWireless::setLatestGpsLoc(const VLGPSLoc& fix) {
    std::lock_guard<std::mutex> lock(mutex_);
    latestFix_ = fix;
}

VLVelnoraWireless::Listening VLVelnoraWireless::listening() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return listening_;
}

std::vector<std::string> VLVelnoraWireless::rangedUuids() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rangedUuids_;
}

}  // namespace Velnora

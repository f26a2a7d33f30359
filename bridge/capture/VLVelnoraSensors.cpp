#include "bridge/capture/VLVelnoraSensors.h"

#include <utility>

namespace Velnora {

VLVelnoraSensors::VLVelnoraSensors() : core_(VLMotionCore::create(VLMotionCore::standInPlatform())) {}

VLVelnoraSensors::VLVelnoraSensors(std::shared_ptr<VLMotionCore> core) : core_(std::move(core)) {}

VLVelnoraSensors::~VLVelnoraSensors() { core_.reset(); }

void VLVelnoraSensors::startListening() {
    listening_ = true;
    if (core_) core_->startAllSensors();
}

void VLVelnoraSensors::stopListening() {
    listening_ = false;
    if (core_) core_->stopAllSensors();
}

std::vector<VelnoraCpp::Common::SensorType> VLVelnoraSensors::getMissedAvailability() const {
    return core_ ? core_->getMissedAvailability() : std::vector<VelnoraCpp::Common::SensorType>{};
}

}  // namespace Velnora

#include "bridge/capture/VLVelnoraSensors.h"

#include "platform/PlatformDevice.h"

namespace Velnora {

std::vector<VelnoraCpp::Common::SensorType> VLVelnoraSensors::getMissedAvailability() const {
    return PlatformDevice::current().missingMotionSensors();
}

}  // namespace Velnora

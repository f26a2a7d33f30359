#include "sdk/network/VLPositioningMeta.h"

#include "platform/PlatformDevice.h"

namespace Velnora {

const std::string& VLPositioningMeta::deviceId() {
    static const std::string value = PlatformDevice::current().identifierForVendor().value_or("NOID");
    return value;
}

}  // namespace Velnora

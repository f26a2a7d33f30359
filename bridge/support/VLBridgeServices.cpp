#include "bridge/support/VLBridgeServices.h"

#include <cstdarg>
#include <string>

#include "bridge/support/VLServiceSlot.h"
#include "engine/utils/helpers/StringHelper.h"

namespace Velnora {

void VLBridgeServices::install(std::shared_ptr<const VLBridgeServices> services) {
    VLServiceSlot<const VLBridgeServices>::install(std::move(services));
}

std::shared_ptr<const VLBridgeServices> VLBridgeServices::installed() {
    return VLServiceSlot<const VLBridgeServices>::installed();
}

void VLBridgeServices::objcP(int64_t l, const char* f, const char* format, ...) {
    const std::shared_ptr<const VLBridgeServices> services = installed();
    if (!services || !services->isLogEnabled(l)) return;
    va_list args;
    va_start(args, format);
    const std::string text = VelnoraCpp::StringHelper::vformat(format, args);
    va_end(args);
    services->log(l, f, text.c_str());
}

}  // namespace Velnora

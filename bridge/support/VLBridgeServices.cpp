/*
 * Keeps the process-wide services object in its VLServiceSlot and sends printf-style log lines to
 * it, dropping them while none is installed or the level is off.
 */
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

const VLBridgeServices* VLBridgeServices::current() {
    return VLServiceSlot<const VLBridgeServices>::current();
}

void VLBridgeServices::objcP(int64_t l, const char* f, const char* format, ...) {
    const VLBridgeServices* const services = current();
    // Tested before formatting, so a disabled level costs no text building.
    if (!services || !services->isLogEnabled(l)) return;
    va_list args;
    va_start(args, format);
    const std::string text = VelnoraCpp::StringHelper::vformat(format, args);
    va_end(args);
    // `text` dies when this function returns, so `log` must copy whatever it keeps.
    services->log(l, f, text.c_str());
}

}  // namespace Velnora

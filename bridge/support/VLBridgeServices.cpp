#include "bridge/support/VLBridgeServices.h"

#include <atomic>
#include <cstdarg>
#include <string>

#include "engine/utils/helpers/StringHelper.h"

namespace Velnora {

namespace {

std::atomic<std::shared_ptr<const VLBridgeServices>>& slot() {
    // Never destroyed, so bridge objects logging during static destruction find an empty slot, not a
    // destroyed one.
    static auto* const services = new std::atomic<std::shared_ptr<const VLBridgeServices>>();
    return *services;
}

}  // namespace

void VLBridgeServices::install(std::shared_ptr<const VLBridgeServices> services) {
    slot().store(std::move(services));
}

std::shared_ptr<const VLBridgeServices> VLBridgeServices::installed() { return slot().load(); }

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

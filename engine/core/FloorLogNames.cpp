#include "engine/core/FloorLogNames.h"

#include <atomic>

namespace VelnoraCpp {

namespace {

// Constant-initialised, so that an installation made while other objects are still being initialised
// at start-up is never overwritten.
constinit std::atomic<FloorLogNames::Function> installed{nullptr};

}  // namespace

void FloorLogNames::install(Function function) { installed.store(function); }

std::string FloorLogNames::name(int32_t floorId) {
    const Function function = installed.load();
    return function != nullptr ? function(floorId) : std::to_string(floorId);
}

}  // namespace VelnoraCpp

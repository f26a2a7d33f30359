#pragma once

// A building's current status as a 32-bit signed number. The content holds no status yet, so the only
// value in use is -1, "unknown".

#include <cstdint>

namespace Velnora {

enum class VelnoraBuildingCurrentStatus : int32_t {};

}  // namespace Velnora

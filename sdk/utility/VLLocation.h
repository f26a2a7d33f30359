#pragma once

// A map point offered to the host application: x and y in map metres and, when known, the floor.
// Immutable, so any thread may read it.

#include <cstdint>
#include <optional>

#include "platform/PlatformObject.h"

namespace Velnora {

class VLLocation : public PlatformObject {
  public:
    VLLocation(double x, double y, std::optional<int32_t> floorID) : x(x), y(y), floorID(floorID) {}

    const double x;
    const double y;
    const std::optional<int32_t> floorID;
};

}  // namespace Velnora

#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/models/MercatorTime.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// A fix as the intake broadcast it to its raw listeners.
struct RawGpsCellularFix {
    MercatorTime fix;
    std::optional<int32_t> ordinal;
};

// Receives every location fix the intake takes in, converted to map coordinates and untransformed, on the
// thread that delivered it.
class IRawGpsCellularListener : public virtual IBeingDestroyed {
  public:
    ~IRawGpsCellularListener() override = default;

    // The fix's map point, accuracy and time; `ordinal` is the floor's indoor-map ordinal for a platform
    // indoor fix, empty for an outdoor fix.
    virtual void onRawGpsCellular(const MercatorTime& fix, std::optional<int32_t> ordinal) = 0;
};

}  // namespace VelnoraCpp

#pragma once

// Conversion of the engine's colours into the bridge's. Class-level only and stateless; any thread.

#include <memory>

#include "bridge/data/VLColour.h"
#include "engine/dev-tools/visualization/models/Colour.h"

namespace Velnora {

class VLStyleTypeConverter {
  public:
    VLStyleTypeConverter() = delete;

    // A new colour from the engine colour's red, green, blue and alpha, each cut to its low 8 bits (the
    // engine holds 16-bit components whose values in use lie in 0 to 255); null for a null pointer.
    static std::shared_ptr<VLColour> convertFromColour(
        const std::shared_ptr<const VelnoraCpp::Colour>& colour);
};

}  // namespace Velnora

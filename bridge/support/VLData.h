#pragma once

// The bridge's immutable byte buffer: shared between holders, never changed once made. A null buffer
// means "no data"; an empty one is data of length 0.

#include <cstdint>
#include <memory>
#include <vector>

namespace Velnora {

using VLData = std::shared_ptr<const std::vector<uint8_t>>;

}  // namespace Velnora

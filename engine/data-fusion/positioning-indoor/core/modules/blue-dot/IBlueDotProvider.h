#pragma once

#include <memory>

namespace VelnoraCpp {

class Position;

// Gives the position that the blue dot shows now. The positioning controllers read it from their own
// threads, so implementations answer from any thread without blocking.
class IBlueDotProvider {
  public:
    IBlueDotProvider() = default;
    virtual ~IBlueDotProvider() = default;

    // The shown position, or null before the first one. The position is never changed after it is
    // handed out: a later position comes as a new object.
    virtual std::shared_ptr<Position> getBlueDotPosition() const = 0;
};

}  // namespace VelnoraCpp

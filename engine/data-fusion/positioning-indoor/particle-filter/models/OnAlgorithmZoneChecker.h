#pragma once

#include <memory>

namespace VelnoraCpp {

class IZone;

// Tells floor detection whether the particle filter is running: the zone of the current filter service,
// or null when there is no service or it has no zone yet. Implemented by the indoor positioning
// controller; called on the floor detector's queue.
class OnAlgorithmZoneChecker {
  public:
    virtual ~OnAlgorithmZoneChecker() = default;

    virtual std::shared_ptr<const IZone> getAlgorithmZone() const = 0;
};

}  // namespace VelnoraCpp

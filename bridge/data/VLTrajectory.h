#pragma once

// The user's successive positions, in order, as the developer plots receive them. Immutable once made;
// a reader gets a copy of the list.

#include <memory>
#include <vector>

#include "bridge/data/VLPosition.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLTrajectory : public PlatformObject {
  public:
    using Positions = std::vector<std::shared_ptr<VLPosition>>;

    VLTrajectory() = default;
    explicit VLTrajectory(Positions userPositions) : userPositions_(std::move(userPositions)) {}
    ~VLTrajectory() override = default;

    // A new trajectory holding the given positions, in order.
    static std::shared_ptr<VLTrajectory> initWithUserPositions(Positions userPositions) {
        return std::make_shared<VLTrajectory>(std::move(userPositions));
    }

    Positions userPositions() const { return userPositions_; }

  private:
    Positions userPositions_;
};

}  // namespace Velnora

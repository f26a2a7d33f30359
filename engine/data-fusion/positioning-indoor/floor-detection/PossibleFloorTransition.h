#pragma once

#include <cstdint>
#include <limits>
#include <memory>

namespace VelnoraCpp {

class Transition;

// One floor a barometric floor change may have reached: the floor, its weight among the candidates, the
// first and last map transition of the candidate's transition sequence (null when not known) and the
// distance from the user to the sequence's end node (real metres; the largest float when not known).
// A plain value.
class PossibleFloorTransition {
  public:
    PossibleFloorTransition() = default;
    PossibleFloorTransition(const PossibleFloorTransition&) = default;
    PossibleFloorTransition& operator=(const PossibleFloorTransition&) = default;
    virtual ~PossibleFloorTransition() = default;

    int32_t floorId = -1;
    float weight = 1.0f;
    std::shared_ptr<Transition> startTransition;
    std::shared_ptr<Transition> endTransition;
    float minDistToTransition = std::numeric_limits<float>::max();
};

}  // namespace VelnoraCpp

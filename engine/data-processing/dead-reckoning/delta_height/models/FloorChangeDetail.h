#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/core/TransitionType.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeType.h"
#include "engine/map-data/models/general/TransitionSequence.h"
#include "engine/utils/helpers/EnumCompare.h"
#include "engine/utils/helpers/EnumHash.h"
#include "engine/utils/math/Prob.h"

namespace VelnoraCpp {

// One candidate destination floor of a floor change: the floors' map ids and numbers, how likely each
// kind of transition carried the user there, the candidate's probability, and the chain of map
// transitions joining the two floors (complete when it has both a start and an end node). Copies are
// deep. Fields are read and written directly by producers and consumers.
class FloorChangeDetail {
  public:
    using TypeProbs = std::unordered_map<FloorChangeType, Prob, EnumHash, EnumCompare>;

    // All four ids −1, no type probabilities, probability 0, an empty sequence.
    FloorChangeDetail() = default;
    FloorChangeDetail(int32_t fromFloorId, int32_t fromFloorNumber, int32_t toFloorId, int32_t toFloorNumber,
                      Prob prob)
        : fromFloorId(fromFloorId),
          fromFloorNumber(fromFloorNumber),
          toFloorId(toFloorId),
          toFloorNumber(toFloorNumber),
          prob(prob) {}
    FloorChangeDetail(const FloorChangeDetail&) = default;
    FloorChangeDetail& operator=(const FloorChangeDetail&) = default;
    virtual ~FloorChangeDetail() = default;

    // The type with the largest probability; the first maximum met in the map's order wins ties.
    // STABILIZED for an empty map.
    FloorChangeType getMaximalTransitionType() const;

    // Map transition type to floor-change type: 20 stairs, 30 escalator, 40 elevator, 100 ramp; any
    // other value STABILIZED.
    static FloorChangeType getFloorChangeType(TransitionType type);
    // The inverse: stairs 20, escalator 30, elevator 40, ramp 100; anything else 0.
    static TransitionType getTransitionType(FloorChangeType type);

    int32_t fromFloorId = -1;
    int32_t fromFloorNumber = -1;
    int32_t toFloorId = -1;
    int32_t toFloorNumber = -1;
    TypeProbs typeProbs;
    Prob prob;
    TransitionSequence transitionSequence;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/core/models/Position.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/DeltaHeightType.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/RelativeHeightChangeSource.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"
#include "engine/utils/helpers/EnumCompare.h"
#include "engine/utils/helpers/EnumHash.h"

namespace VelnoraCpp {

// Weights of each kind of vertical transition (DeltaHeightType) for one floor.
using DeltaHeightTypeWeights = std::unordered_map<DeltaHeightType, float, EnumHash, EnumCompare>;
// Floor id to its transition-type weights; the key −1 stands for no identified floor.
using FloorDeltaHeightTypeWeights = std::unordered_map<int32_t, DeltaHeightTypeWeights>;

// Everything a validator needs for one possible floor change: which tracker measured it, the settled
// change, the transition-type weights per floor, and the user's positions closest to the change's start
// and end (either may be null). Built on the stack for one validation call.
class PossibleFloorChangeParams {
  public:
    PossibleFloorChangeParams(RelativeHeightChangeSource source, StableHeightChangeEvent event,
                              FloorDeltaHeightTypeWeights floorTypeWeights,
                              std::shared_ptr<Position> startPosition, std::shared_ptr<Position> endPosition)
        : source(source),
          event(event),
          floorTypeWeights(std::move(floorTypeWeights)),
          startPosition(std::move(startPosition)),
          endPosition(std::move(endPosition)) {}
    virtual ~PossibleFloorChangeParams() = default;

    RelativeHeightChangeSource source;
    StableHeightChangeEvent event;
    FloorDeltaHeightTypeWeights floorTypeWeights;
    std::shared_ptr<Position> startPosition;
    std::shared_ptr<Position> endPosition;
};

}  // namespace VelnoraCpp

#include "engine/data-fusion/positioning-indoor/particle-filter/WallPropagationFeasibilityChecker.h"

#include "engine/map-data/models/building/BuildingDataPos.h"

namespace VelnoraCpp {

bool WallPropagationFeasibilityChecker::isValid(const BuildingDataPos& data, int32_t floorId,
                                                const IMercator& from, const IMercator& to) {
    return data.hasLineOfSight(floorId, from, to, true, false) && data.isPointInValidHexLocation(floorId, to);
}

}  // namespace VelnoraCpp

/*
 * Looks up, overwrites and clears link costs in one flat table, each cost under a single key
 * packed from two ids.
 */
#include "engine/map-routing/DistanceMap.h"

namespace VelnoraCpp {

std::optional<float> DistanceMap::getAB(int a, int b) const {
    const float* cost = distances_.find(keyOf(a, b));
    if (cost == nullptr) return std::nullopt;
    return *cost;
}

void DistanceMap::addAB(int a, int b, float d) { *distances_.tryEmplace(keyOf(a, b)).first = d; }

void DistanceMap::clear() { distances_.clear(); }

}  // namespace VelnoraCpp

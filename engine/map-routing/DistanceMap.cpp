#include "engine/map-routing/DistanceMap.h"

namespace VelnoraCpp {

std::optional<float> DistanceMap::getAB(int a, int b) const {
    const auto from = distances_.find(a);
    if (from == distances_.end()) return std::nullopt;
    const auto to = from->second.find(b);
    if (to == from->second.end()) return std::nullopt;
    return to->second;
}

void DistanceMap::addAB(int a, int b, float d) { distances_[a][b] = d; }

void DistanceMap::clear() { distances_.clear(); }

}  // namespace VelnoraCpp

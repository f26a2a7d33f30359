/*
 * Answers per-floor queries on one event's cluster hits and positions from two separate maps, so a
 * floor can have hits and still no position.
 */
#include "engine/data-processing/beacon-proximity/models/BeaconPosition.h"

#include <algorithm>

namespace VelnoraCpp {

BeaconPosition::BeaconPosition(const ClusterHitMap& clusterHits, const PositionMap& positionsByFloor,
                               int buildingId)
    : clusterHits(clusterHits), positionsByFloor(positionsByFloor), buildingId(buildingId) {}

std::optional<BeaconPosition::ClusterHits> BeaconPosition::getClusterHitsByFloor(int floorId) const {
    const auto found = clusterHits.find(floorId);
    if (found == clusterHits.end()) return std::nullopt;
    return found->second;
}

std::shared_ptr<IMercatorTime> BeaconPosition::getPositionByFloor(int floorId) const {
    const auto found = positionsByFloor.find(floorId);
    return found == positionsByFloor.end() ? nullptr : found->second;
}

double BeaconPosition::getTimestamp_ms() const {
    // An entry may hold a null pointer, so the walk goes on to the first real position.
    for (const auto& [floorId, position] : positionsByFloor) {
        if (position != nullptr) return position->getTimestamp();
    }
    return 0.0;
}

int BeaconPosition::getMaxNumClusterHits() const {
    int maxHits = 0;
    for (const auto& [floorId, hits] : clusterHits) {
        // Compares every count instead of relying on the sort order; floors with counts 5, 2 and
        // 7, 1 give 7.
        for (const auto& [clusterId, count] : hits) maxHits = std::max(maxHits, count);
    }
    return maxHits;
}

}  // namespace VelnoraCpp

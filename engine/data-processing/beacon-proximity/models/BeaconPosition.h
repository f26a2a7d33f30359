#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/models/interfaces/IMercatorTime.h"

namespace VelnoraCpp {

// The beacon proximity of one smoothed BLE batch in one building: per floor, the fingerprint clusters in
// which the heard beacons were recorded with a hit count each, and the hit-weighted centroid of those
// clusters as a position with covariance.
//
// Every floor of the building's floor list has a hit vector (possibly empty), sorted by hits, highest
// first; only floors with at least one hit on a known cluster have a position, and all positions of one
// event carry the batch's timestamp. Built once by the beacon-proximity stage and shared read-only
// (shared pointer to const), so any thread may read it.
class BeaconPosition {
  public:
    // (cluster id, hit count) pairs of one floor.
    using ClusterHits = std::vector<std::pair<int, int>>;
    using ClusterHitMap = std::unordered_map<int, ClusterHits>;
    using PositionMap = std::unordered_map<int, std::shared_ptr<IMercatorTime>>;

    // Copies both maps (the positions are shared, not copied).
    BeaconPosition(const ClusterHitMap& clusterHits, const PositionMap& positionsByFloor, int buildingId);
    virtual ~BeaconPosition() = default;

    // Floor id -> (cluster id, hits), highest first.
    const ClusterHitMap& getClusterHits() const { return clusterHits; }
    // A copy of the floor's hit vector; empty optional when the floor has no entry.
    std::optional<ClusterHits> getClusterHitsByFloor(int floorId) const;
    // Floor id -> position.
    const PositionMap& getPositionsByFloor() const { return positionsByFloor; }
    // The floor's position; null when it has none.
    std::shared_ptr<IMercatorTime> getPositionByFloor(int floorId) const;

    int getBuildingId() const { return buildingId; }
    void setBuildingId(int id) { buildingId = id; }

    // The timestamp (Unix ms) of the first position in the map's iteration order (all positions carry
    // the same one); 0 without positions.
    double getTimestamp_ms() const;
    // The largest hit count over all floors and clusters; 0 without hits.
    int getMaxNumClusterHits() const;

  private:
    ClusterHitMap clusterHits;
    PositionMap positionsByFloor;
    int buildingId;
};

}  // namespace VelnoraCpp

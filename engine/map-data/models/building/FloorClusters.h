#pragma once

#include <cstdint>

#include "engine/map-data/models/general/Cluster.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class FloorClusters;
}  // namespace PositioningProto

namespace VelnoraCpp {

class IParentMercatorOffset;

// The fingerprint clusters of one floor of a building, by cluster id. It is the parent of its clusters:
// they take their ids and offsets from it, and it asks its own parent (the building's cluster collection)
// on every call, so that parent must outlive it.
//
// Built once from map data and read-only afterwards; any number of threads may read it.
class FloorClusters {
  public:
    // Builds the clusters of `message` under their keys (a repeated key keeps the later cluster). `parent`
    // (may be null) supplies property and building ids and the offsets; `floorId` is the floor's id.
    FloorClusters(const PositioningProto::FloorClusters& message, const IParentMercatorOffset* parent,
                  int32_t floorId);
    FloorClusters(const FloorClusters&) = delete;
    FloorClusters& operator=(const FloorClusters&) = delete;
    virtual ~FloorClusters() = default;

    // The parent's ids, -1 each without a parent.
    int32_t getPropertyId() const;
    int32_t getBuildingId() const;
    // This floor's id.
    int32_t getFloorId() const { return floorId_; }
    // The parent's offsets in map metres; -1.0 each without a parent.
    double getXOffset() const;
    double getYOffset() const;
    // The clusters by cluster id.
    const HashMap<int32_t, Cluster>& getClusterMap() const { return clusterMap_; }

  private:
    const IParentMercatorOffset* parent_;
    int32_t floorId_;
    HashMap<int32_t, Cluster> clusterMap_;
};

}  // namespace VelnoraCpp

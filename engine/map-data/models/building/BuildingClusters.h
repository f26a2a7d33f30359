#pragma once

#include <cstdint>

#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class BuildingClusters;
}  // namespace PositioningProto

namespace VelnoraCpp {

// The fingerprint clusters of one building, one floor collection per floor id.
//
// The collection is the parent of its floor collections: they (and through them every cluster) take the
// building's ids and offsets from it, so it must neither move nor die before them (it cannot be copied).
// Built once from map data and read-only afterwards; any number of threads may read it.
class BuildingClusters : public IParentMercatorOffset {
  public:
    // Reads ids, offsets and one floor collection per pair (a repeated floor id keeps the later one).
    explicit BuildingClusters(const PositioningProto::BuildingClusters& message);
    BuildingClusters(const BuildingClusters&) = delete;
    BuildingClusters& operator=(const BuildingClusters&) = delete;
    ~BuildingClusters() override = default;

    // The building's zone, as the message gives it; the collection belongs to no single floor (-1).
    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    // The map metres added to the clusters' local coordinates.
    double getXOffset() const override { return xOffset_; }
    double getYOffset() const override { return yOffset_; }

    // The floor collections by floor id.
    const HashMap<int32_t, FloorClusters>& getFloorClustersMap() const { return floorClustersMap_; }

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    double xOffset_;
    double yOffset_;
    HashMap<int32_t, FloorClusters> floorClustersMap_;
};

}  // namespace VelnoraCpp

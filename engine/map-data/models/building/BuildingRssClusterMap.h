#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/map-data/models/general/RssClusterMap.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class BuildingRssClusterMap;
class BuildingRssClusterMapFloors;
}  // namespace PositioningProto

namespace VelnoraCpp {

// The radio fingerprints of one building, one floor map per floor id.
//
// The collection is the parent of its floor maps and their prior maps (they take the building's ids from
// it), so it must neither move nor die before them (it cannot be copied). It carries no offsets (0.0).
// Built once from map data and read-only afterwards; any number of threads may read it.
class BuildingRssClusterMap : public IParentMercatorOffset {
  public:
    // Reads ids and one floor map per pair (a repeated floor id keeps the later one).
    explicit BuildingRssClusterMap(const PositioningProto::BuildingRssClusterMap& message);
    // The same from a message whose floor pairs are still serialised: each pair is parsed, turned into its
    // floor map and emptied in `message` before the next is parsed, so the parsed messages of one floor at
    // a time are alive. `parsed` is set to whether every pair read as it reads within the whole message;
    // when one does not, the collection is incomplete and the caller discards it.
    BuildingRssClusterMap(PositioningProto::BuildingRssClusterMapFloors& message, bool& parsed);
    // Whether `bytes` reads as a whole serialised PositioningProto::BuildingRssClusterMap, as a parse of
    // the whole message decides it, but parsed one floor pair at a time in place: the parsed messages of
    // a large mall's statistics are tens of megabytes.
    static bool parses(std::string_view bytes);
    BuildingRssClusterMap(const BuildingRssClusterMap&) = delete;
    BuildingRssClusterMap& operator=(const BuildingRssClusterMap&) = delete;
    ~BuildingRssClusterMap() override = default;

    // The building's zone, as the message gives it; the collection belongs to no single floor (-1).
    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }

    // The floor maps by floor id.
    const HashMap<int32_t, FloorRssClusterMap>& getFloorRssClusterMap() const { return floorRssClusterMap_; }
    // The fingerprints of transmitter `bssid` on floor `floorId`; null when the floor or the transmitter
    // has none.
    std::shared_ptr<RssClusterMap> getRssClusterMap(int32_t floorId, const std::string& bssid) const;

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    HashMap<int32_t, FloorRssClusterMap> floorRssClusterMap_;
};

}  // namespace VelnoraCpp

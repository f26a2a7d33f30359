#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/map-data/models/building/FloorRssClusterIndex.h"
#include "engine/map-data/models/building/FloorRssClusterPriorMap.h"
#include "engine/map-data/models/general/RssClusterMap.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"

namespace PositioningProto {
class FloorRssClusterMap;
}  // namespace PositioningProto

namespace VelnoraCpp {

class IParentMercatorOffset;
class RssData;

// The radio fingerprints of one floor: for every transmitter (by BSSID) its statistics per cluster, and
// the Wi-Fi and BLE cluster priors of the floor.
//
// The statistics of all transmitters are read into one set of records (RssClusterRecords), a run per
// transmitter in the walk order of the transmitter map: the transmitter maps' tables and the scoring
// index are views of it, so the numbers are held once.
//
// Built once from map data and read-only afterwards; any thread may read it. It is the parent of its
// transmitter maps and priors and must not move; its own parent (the building's RSS cluster collection)
// is not owned and must outlive it.
class FloorRssClusterMap : public IZone {
  public:
    // Builds the two prior maps (Wi-Fi with RSS type 1, BLE with 2; both with `parent` as their parent and
    // this floor id), then the transmitter maps under their BSSIDs. `parent` may be null (ids -1).
    FloorRssClusterMap(const PositioningProto::FloorRssClusterMap& message,
                       const IParentMercatorOffset* parent, int32_t floorId);
    FloorRssClusterMap(const FloorRssClusterMap&) = delete;
    FloorRssClusterMap& operator=(const FloorRssClusterMap&) = delete;
    ~FloorRssClusterMap() override = default;

    // The parent's ids, -1 each without a parent.
    int32_t getPropertyId() const override;
    int32_t getBuildingId() const override;
    // This floor's id.
    int32_t getFloorId() const override { return floorId_; }

    // The transmitter maps by BSSID.
    const HashMap<std::string, RssClusterMap>& getRssClusterMap() const { return rssClusterMap_; }
    // A new copy of the Wi-Fi prior map on every call; the copy shares the priors objects.
    std::shared_ptr<FloorRssClusterPriorMap> getWifiRssPriorMap() const;
    // A new copy of the BLE prior map on every call; the copy shares the priors objects.
    std::shared_ptr<FloorRssClusterPriorMap> getBleRssPriorMap() const;
    // The held prior map of `type` (Wi-Fi or BLE) itself, for readers that copy nothing per scan; null
    // for any other type. Valid as long as this floor map lives.
    const FloorRssClusterPriorMap* findRssPriorMap(Common::RssType type) const;
    // The ids of every cluster in which a transmitter of `scan` has a fingerprint on this floor (the
    // union over the scan's BSSIDs); null entries and unknown BSSIDs add nothing.
    HashSet<int32_t> getClusterIds(const std::vector<std::shared_ptr<RssData>>& scan) const;
    // The floor's fingerprints laid out for scoring, built with the map; valid as long as this floor map
    // lives.
    const FloorRssClusterIndex& getClusterIndex() const { return *clusterIndex_; }

  private:
    const IParentMercatorOffset* parent_;
    int32_t floorId_;
    HashMap<std::string, RssClusterMap> rssClusterMap_;
    FloorRssClusterPriorMap wifiRssPriorMap_;
    FloorRssClusterPriorMap bleRssPriorMap_;
    std::unique_ptr<const FloorRssClusterIndex> clusterIndex_;
};

}  // namespace VelnoraCpp

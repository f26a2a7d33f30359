#pragma once

#include <cstdint>
#include <string>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/map-data/models/general/RssCluster.h"
#include "engine/map-data/models/general/RssClusterTable.h"

namespace PositioningProto {
class RssClusterMap;
}  // namespace PositioningProto

namespace VelnoraCpp {

class FloorRssClusterMap;

// The fingerprint of one transmitter on one floor: its signal statistics in every cluster where it is
// heard, by cluster id. The BSSID is the key under which the floor map holds it.
//
// Built once from map data by its floor map and read-only afterwards; any thread may read it. It is the
// parent of its statistics and must not move; its own parent is not owned and must outlive it.
class RssClusterMap : public IZone {
  public:
    // The statistics of `message` under their cluster ids, for the transmitter `bssid`; `parent` may be
    // null (ids -1).
    RssClusterMap(const PositioningProto::RssClusterMap& message, const FloorRssClusterMap* parent,
                  std::string bssid);
    RssClusterMap(const RssClusterMap&) = delete;
    RssClusterMap& operator=(const RssClusterMap&) = delete;
    ~RssClusterMap() override = default;

    // The ids of the parent chain, -1 each without a parent.
    int32_t getPropertyId() const override;
    int32_t getBuildingId() const override;
    int32_t getFloorId() const override;

    // The transmitter's identifier, as the caller gave it.
    const std::string& getBssid() const { return bssid_; }
    // The statistics by cluster id.
    const RssClusterTable& getRssClusters() const { return rssClusters_; }

  private:
    // Lays its transmitters' statistics out in records of its own and binds each table to its run.
    friend class FloorRssClusterMap;

    const FloorRssClusterMap* parent_;
    std::string bssid_;
    RssClusterTable rssClusters_;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Common.h"
#include "engine/core/models/interfaces/IZone.h"

namespace PositioningProto {
class RssCluster;
}  // namespace PositioningProto

namespace VelnoraCpp {

class RssClusterMap;

// The received-signal statistics that one transmitter (access point or beacon) shows in one fingerprint
// cluster: mean (dBm) and variance (dB²). The transmitter is the parent map's BSSID.
//
// Made from map data by its RSS cluster map's table, on each request, and read-only afterwards; any
// thread may read it. The parent is not owned and must outlive it.
class RssCluster : public IZone {
  public:
    // The statistics of the cluster `clusterId` in `parent` (may be null: ids -1, empty BSSID).
    RssCluster(const PositioningProto::RssCluster& message, const RssClusterMap* parent, int32_t clusterId);
    // The same from the statistics' values, as a transmitter's table holds them.
    RssCluster(const RssClusterMap* parent, int32_t clusterId, Common::RssType rssType, float rssMean,
               float rssVar)
        : parent_(parent), clusterId_(clusterId), rssType_(rssType), rssMean_(rssMean), rssVar_(rssVar) {}
    RssCluster(const RssCluster&) = delete;
    RssCluster& operator=(const RssCluster&) = delete;
    ~RssCluster() override = default;

    // The ids of the parent chain, -1 each without a parent.
    int32_t getPropertyId() const override;
    int32_t getBuildingId() const override;
    int32_t getFloorId() const override;

    // The cluster the statistics belong to.
    int32_t getClusterId() const { return clusterId_; }
    // The parent's BSSID; the empty string without a parent.
    const std::string& getBssid() const;
    // 1 Wi-Fi, 2 BLE, 0 other.
    Common::RssType getRssType() const { return rssType_; }
    // The mean signal strength in the cluster, dBm.
    float getRssMean() const { return rssMean_; }
    // The variance of the signal strength in the cluster, dB².
    float getRssVar() const { return rssVar_; }

  private:
    const RssClusterMap* parent_;
    int32_t clusterId_;
    Common::RssType rssType_;
    float rssMean_;
    float rssVar_;
};

}  // namespace VelnoraCpp

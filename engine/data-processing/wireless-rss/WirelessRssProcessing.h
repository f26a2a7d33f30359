#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Common.h"
#include "engine/data-processing/wireless-rss/IRssSmoothBleListener.h"
#include "engine/data-processing/wireless-rss/IRssSmoothWifiListener.h"
#include "engine/data-processing/wireless-rss/models/RelevantClusterProbs.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/math/LogProb.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class FloorClusters;
class IDataProcessingListeners;
class IRssPositionListener;
class RssData;
class RssFloorPosition;
class RssParams;
class RssPositions;
class SingleFloorClusterProbResults;

// The fingerprint processor of one signal type (Wi-Fi or BLE). For every smoothed list of its type it
// keeps the transmitters that the building knows and that are strong enough (at least
// `min_active_rss_count` of them, else the list is skipped), scores the clusters of every floor, locates
// the user on each floor relative to the floor's best cluster, judges the floors relative to the
// building's best cluster, and hands the resulting RssPositions (per floor a position, a floor
// probability and cluster log penalties) to its position listener.
//
// Threads: the smoothed-list callbacks run on the smoothing stage's thread; they look up the building's
// positioning data (which may load it and block), copy the list and post the work on the processor's
// own queue, where everything else runs and where the listener is called. `building_id_` is the only
// member read off the queue, hence atomic. A developer heat map is drawn on a second queue.
// Lifecycle: `initializeBuilding` sets the building (again for a new one); the destructor unregisters,
// then lets the queued work finish, so no task runs on a destroyed processor.
class WirelessRssProcessing : public virtual ILogTag,
                              public virtual IRssSmoothWifiListener,
                              public virtual IRssSmoothBleListener {
  public:
    static constexpr char kLogTag[] = "WirelessRssProcessing:";

    // A processor of `type` (1 Wi-Fi, 2 BLE). `listeners` (the hub's registry) and `positionListener`
    // are borrowed and may be null; with `listeners` the processor registers for the smoothed lists of
    // its type.
    WirelessRssProcessing(Common::RssType type, IDataProcessingListeners* listeners,
                          IRssPositionListener* positionListener);
    // Marks the processor as being destroyed, unregisters from `listeners` and waits for the queued work.
    ~WirelessRssProcessing() override;

    WirelessRssProcessing(const WirelessRssProcessing&) = delete;
    WirelessRssProcessing& operator=(const WirelessRssProcessing&) = delete;

    std::string getLogTag() const override { return kLogTag; }
    bool isBeingDestroyed() const override { return being_destroyed_.load(); }

    // Restarts the queue and, on it, sets the building and reads its property from the building's
    // positioning data (loading it if needed). Lists arriving before that task has run use the old id.
    void initializeBuilding(int buildingId);
    // The building's RSS parameters are read afresh from the cached data by every computation; nothing
    // is kept.
    void initializeRssParams(const RssParams& rssParams);

    // A smoothed list; acted on only by a processor of the matching type while that type's fingerprint
    // positioning runs (AlgorithmParams::runWifiRss / runBleRss).
    void onRssSmoothWifi(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) override;
    void onRssSmoothBle(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) override;

    // On the caller's thread: drops an empty list or one that arrives while the building's positioning
    // data or description is missing; otherwise posts a copy of the list, the floor ids and `timestamp`
    // (Unix ms) to the queue.
    void processRssSmooth(Common::RssType type, const std::vector<std::shared_ptr<RssData>>& rss,
                          double timestamp);

    Common::RssType getRssType() const { return rss_type_; }
    // The building in force (-1 before the first initialisation task has run). Any thread.
    int getBuildingId() const { return building_id_.load(); }
    // Blocks until the work posted so far on the processing queue has run.
    void flush() { queue_.flush(); }

  private:
    using RawFloorResults = HashMap<int32_t, SingleFloorClusterProbResults>;

    void initializeBuildingTask(int buildingId);
    void processRssList(const std::vector<std::shared_ptr<RssData>>& rss,
                        const std::vector<int32_t>& floorIds, double timestamp);

    std::vector<std::shared_ptr<RssData>> getActiveRssList(
        const std::vector<std::shared_ptr<RssData>>& rss) const;
    std::vector<std::shared_ptr<RssData>> getActiveRssListPerFloor(
        int32_t floorId, const std::vector<std::shared_ptr<RssData>>& activeRss) const;

    void processRssClusterProbs(const RawFloorResults& perFloor);
    static std::pair<int32_t, LogProb> getBuildingMaxCluster(const RawFloorResults& perFloor);
    BuildingRelevantClusterMap convertRssClusterProbsToRelevantClusterMap(
        const RawFloorResults& perFloor) const;

    std::shared_ptr<SingleFloorClusterProbResults> getProcessedFloorResults_HorizontalPositioning(
        const SingleFloorClusterProbResults& raw) const;
    std::shared_ptr<SingleFloorClusterProbResults> addMaxAndNbhdClusters(
        const SingleFloorClusterProbResults& raw,
        const std::shared_ptr<SingleFloorClusterProbResults>& thresholded) const;
    std::shared_ptr<SingleFloorClusterProbResults> getProcessedFloorResults_VerticalPositioning(
        const SingleFloorClusterProbResults& raw, LogProb buildingMax) const;
    std::shared_ptr<FloorRelevantClusterMap> getFloorRelevantClusters(
        const SingleFloorClusterProbResults& horizontal, const SingleFloorClusterProbResults& vertical,
        LogProb buildingMax) const;
    static std::shared_ptr<RelevantClusterProbs> getRelevantClusterProbs(
        int32_t clusterId, const SingleFloorClusterProbResults& horizontal,
        const SingleFloorClusterProbResults& vertical, LogProb buildingMax);

    HashMap<int32_t, float> getFloorProbMap(const BuildingRelevantClusterMap& building) const;
    std::shared_ptr<RssPositions> getRssPositions(const BuildingRelevantClusterMap& building,
                                                  double timestamp) const;
    void populateClusterLogPenalties(int32_t floorId, RssFloorPosition& floorPosition,
                                     const FloorRelevantClusterMap& relevant) const;
    void plotRssClusterProbsHeatMap(const std::shared_ptr<const RssPositions>& positions);

    // The floor's clusters from the cached positioning data of the building in force; null when missing.
    std::shared_ptr<FloorClusters> floorClusters(int32_t floorId) const;
    const char* typeName() const;

    const Common::RssType rss_type_;
    IDataProcessingListeners* const listeners_;
    IRssPositionListener* const position_listener_;
    // Written and read on the queue only.
    int property_id_ = -1;
    std::atomic<int> building_id_{-1};
    // Reach of the best cluster's not-linked neighbours, real metres.
    const float nbhd_max_distance_m_ = 30.0F;
    const bool detailed_debug_ = false;
    std::atomic<bool> being_destroyed_{false};

    // Last, so that they are stopped and joined before the members their tasks use are destroyed.
    SerialExecutionQueue test_queue_;
    SerialExecutionQueue queue_;
};

}  // namespace VelnoraCpp

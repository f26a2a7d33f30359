#include "engine/data-processing/beacon-proximity/BeaconProximityProcessingManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/beacon-proximity/models/BeaconPosition.h"
#include "engine/data-processing/wireless-rss/RssCalcHelper.h"
#include "engine/data-processing/wireless-rss/RssConstants.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/dev-tools/visualization/HeatMapHelper.h"
#include "engine/dev-tools/visualization/models/HeatMapPlot.h"
#include "engine/map-data/models/building/BuildingBeaconInfos.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/general/BeaconInfo.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/RssCluster.h"
#include "engine/map-data/models/general/RssClusterMap.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TeardownTimer.h"

// Design: the main queue (the provider's) runs the start task and every batch; it alone reads and writes
// `buildingId` while started, so nothing is locked. `stop` stops that queue first, which waits for a
// running batch, and only then unregisters, so no batch runs after `stop` has returned. The plot tasks
// hold the shared event and read process-wide state only; the plot queue is a member, destroyed (and its
// worker joined) before the bases, so no plot task outlives the manager.

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kStartTaskTag[] = "123";
constexpr char kRssSmoothBleTaskTag[] = "4321";
constexpr char kHeatMapPlotTaskTag[] = "6543";
constexpr char kEllipsePlotTaskTag[] = "8551";

// Hits per cluster id of one floor. Counted wide and clamped on output: a batch cannot overflow them.
using HitCounts = std::unordered_map<int32_t, int64_t>;

// One floor of the building during a batch: its fingerprints, resolved once per batch, and its hits.
struct FloorTally {
    int32_t floorId = -1;
    std::shared_ptr<FloorRssClusterMap> rssMap;
    HitCounts hits;
};

// The extra hits of a reading `m` (dBm) at a cluster whose fingerprint mean is `clusterMean`, when a single
// beacon matches the reading: a base that grows by one per 10 dB above the noise floor, tripled within
// 5 dB of the fingerprint and doubled within 10 dB. `m` lies in [minRss, 0).
int64_t singleCandidateBonus(float m, float clusterMean, float minRss) {
    const auto reading = static_cast<int64_t>(std::trunc(m));
    const auto noiseFloor = static_cast<int64_t>(std::trunc(minRss));
    const int64_t base = std::llabs((reading - noiseFloor) / 10) + 1;
    const float d = std::fabs(m - clusterMean);
    if (d <= 5.0F) return 3 * base;
    if (d <= 10.0F) return 2 * base;
    return base;
}

// The floor's (cluster id, hits) pairs, highest first; equal counts by cluster id.
BeaconPosition::ClusterHits sortedHits(const HitCounts& counts) {
    BeaconPosition::ClusterHits sorted;
    sorted.reserve(counts.size());
    for (const auto& [clusterId, count] : counts) {
        const auto clamped = static_cast<int>(std::min<int64_t>(count, std::numeric_limits<int>::max()));
        sorted.emplace_back(clusterId, clamped);
    }
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return sorted;
}

// The hit-weighted mixture of the floor's known clusters; null without a known cluster with finite
// values.
std::shared_ptr<IMercatorTime> hitWeightedPosition(const BuildingDataPos& data, int32_t floorId,
                                                   const BeaconPosition::ClusterHits& hits,
                                                   double timestamp) {
    std::vector<std::pair<int32_t, float>> weights;
    weights.reserve(hits.size());
    for (const auto& [clusterId, count] : hits) weights.emplace_back(clusterId, static_cast<float>(count));
    return RssCalcHelper::weightedFloorPosition(weights, data.getFloorClusters(floorId), timestamp);
}

void plotHeatMap(const BeaconPosition& position) {
    const int32_t floorId = Current::floor_id.load();
    HeatMapPlot plot(floorId);
    const std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getCachedBuildingDataPos(position.getBuildingId());
    if (data == nullptr) return;
    const std::optional<BeaconPosition::ClusterHits> hits = position.getClusterHitsByFloor(floorId);
    if (!hits.has_value() || hits->empty()) return;
    int maxHits = 0;
    for (const auto& [clusterId, count] : *hits) maxHits = std::max(maxHits, count);
    if (maxHits <= 0) return;
    for (const auto& [clusterId, count] : *hits) {
        const std::shared_ptr<Cluster> cluster = data->getCluster(floorId, clusterId);
        if (cluster == nullptr) continue;
        const float score = static_cast<float>(count) / static_cast<float>(maxHits);
        const std::shared_ptr<const Colour> colour =
            HeatMapHelper::getColourFromScore(HeatMapHelper::BeaconProximityRegion, score, 0.5F);
        if (colour != nullptr) plot.addItem(cluster->getBoundary(), *colour);
    }
    const std::string json = plot.serialize();
    if (json.empty()) {
        debugLog.e("%s beacon heat map of floor %d is not writable",
                   BeaconProximityProcessingManager::kLogTag, floorId);
        return;
    }
    DeveloperManager::getInstance()->update("beacon_prox_heatmap", json);
}

void plotEllipse(const BeaconPosition& position) {
    const int32_t propertyId = Current::property_id.load();
    const int32_t buildingId = Current::building_id.load();
    const int32_t floorId = Current::floor_id.load();
    const std::shared_ptr<IMercatorTime> estimate = position.getPositionByFloor(floorId);
    if (estimate == nullptr) return;
    // The estimate's own variances and covariance, so that the plot draws the ellipse it has.
    const Position ellipse(propertyId, buildingId, floorId, estimate->getX(), estimate->getY(),
                           estimate->getZ(), estimate->getVarX(), estimate->getVarY(), estimate->getCovXY(),
                           estimate->getTimestamp());
    const std::string json = ellipse.serialize();
    if (json.empty()) return;
    DeveloperManager::getInstance()->update("beacon_prox_ellipse", json);
}

}  // namespace

BeaconProximityProcessingManager::BeaconProximityProcessingManager(
    IDataProcessingListeners* dataProcessingListeners)
    : SerialExecutionQueueProvider(kLogTag),
      dataProcessingListeners(dataProcessingListeners),
      plotQueue(std::string(kLogTag) + "Test") {
    getExecutor()->stopAndEmptyQueue(false);
    plotQueue.stopAndEmptyQueue(false);
}

BeaconProximityProcessingManager::~BeaconProximityProcessingManager() {
    beingDestroyed.store(true);
    debugLog.v("%s destructor", kLogTag);
    TeardownTimer timer(kLogTag);
    stop();
    timer.step("stop");
}

bool BeaconProximityProcessingManager::applyConfig(const DataProcessingConfig* config) {
    if (config != nullptr && config->isProcessBeaconProximity()) return start(config->getBuildingId());
    return stop();
}

bool BeaconProximityProcessingManager::start(int newBuildingId) {
    getExecutor()->start();
    const std::optional<bool> registered = getExecutor()->enqueueAndWait(
        kStartTaskTag, [this, newBuildingId] { return startTask(newBuildingId); });
    plotQueue.start();
    return registered.value_or(false);
}

bool BeaconProximityProcessingManager::startTask(int newBuildingId) {
    buildingId = newBuildingId;
    if (dataProcessingListeners == nullptr || dataProcessingListeners->isBeingDestroyed()) {
        debugLog.d("%s VelnoraStatus start FAILED due to null dataProcessing", kLogTag);
        return false;
    }
    dataProcessingListeners->registerSmoothBleListener(this);
    return true;
}

bool BeaconProximityProcessingManager::stop() {
    getExecutor()->stopAndEmptyQueue(false);
    if (dataProcessingListeners != nullptr && !dataProcessingListeners->isBeingDestroyed()) {
        dataProcessingListeners->unRegisterSmoothBleListener(this);
    }
    plotQueue.stopAndEmptyQueue(false);
    return true;
}

void BeaconProximityProcessingManager::onRssSmoothBle(const std::vector<std::shared_ptr<RssData>>& readings,
                                                      double timestamp) {
    if (!AlgorithmParams::runBeaconProximity() || readings.empty()) return;
    // A batch that arrives while stopping would only be refused (and logged) by the stopped queue.
    if (beingDestroyed.load() || !getExecutor()->isRunning()) return;
    getExecutor()->enqueueWork(
        kRssSmoothBleTaskTag,
        [this, readings, timestamp] {
            debugLog.d("%s onRssSmoothBle - NumBle: %d", kLogTag, static_cast<int>(readings.size()));
            processBeaconProximity(readings, timestamp);
        },
        SerialExecutionQueue::CRITICAL);
}

void BeaconProximityProcessingManager::processBeaconProximity(
    const std::vector<std::shared_ptr<RssData>>& readings, double timestamp) {
    if (!std::isfinite(timestamp)) {
        debugLog.e("%s batch without a finite timestamp dropped", kLogTag);
        return;
    }
    const std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
    if (data == nullptr) return;
    const std::shared_ptr<BuildingInfo> buildingInfo = data->getBuildingInfo();
    const std::shared_ptr<BuildingBeaconInfos> beaconInfos = data->getBuildingBeaconInfos();
    if (buildingInfo == nullptr || beaconInfos == nullptr) return;

    // The floors and their fingerprints, resolved once for the whole batch.
    std::vector<FloorTally> floors;
    floors.reserve(buildingInfo->getFloorInfoMap().size());
    for (const auto& [floorId, floorInfo] : buildingInfo->getFloorInfoMap()) {
        floors.push_back(FloorTally{floorId, data->getFloorRssClusterMap(floorId), {}});
    }

    const float minRss = RssConstants::BLE.min_rss_th;
    std::vector<const BeaconInfo*> candidates;
    for (const std::shared_ptr<RssData>& reading : readings) {
        const auto* ble = dynamic_cast<const BleData*>(reading.get());
        if (ble == nullptr) continue;
        const float m = ble->getRssMean();
        if (!std::isfinite(m) || m < minRss || m >= 0.0F) continue;

        const BuildingBeaconInfos::MajorMap* majors = beaconInfos->findMajors(ble->getProximityUUID());
        if (majors == nullptr) continue;
        const std::vector<std::shared_ptr<BeaconInfo>>* listed =
            BuildingBeaconInfos::findBeacons(*majors, ble->getMajor(), ble->getMinor());
        if (listed == nullptr) continue;
        const std::string& bssid = ble->getBssid();
        const bool byBssid = !bssid.empty() && beaconInfos->getBeaconInfoByBssid(bssid) != nullptr;
        candidates.clear();
        for (const std::shared_ptr<BeaconInfo>& info : *listed) {
            if (info != nullptr && (!byBssid || info->getBssid() == bssid)) candidates.push_back(info.get());
        }
        if (candidates.empty()) continue;
        const bool single = candidates.size() == 1;

        for (FloorTally& floor : floors) {
            if (floor.rssMap == nullptr) continue;
            // The floor's index holds each transmitter map's statistics as a run, in the map's walk order.
            const FloorRssClusterIndex& index = floor.rssMap->getClusterIndex();
            for (const BeaconInfo* candidate : candidates) {
                const uint32_t transmitter = index.findTransmitter(candidate->getBssid());
                for (const FloorRssClusterIndex::Recorded& recorded : index.getRecorded(transmitter)) {
                    const float mean = recorded.rssMean;
                    if (!(mean > minRss)) continue;
                    int64_t add = 1;
                    // A mean of +inf is infinitely far from the reading and gets the base bonus.
                    if (single) add += singleCandidateBonus(m, mean, minRss);
                    floor.hits[index.getClusterId(recorded.cluster)] += add;
                }
            }
        }
    }

    BeaconPosition::ClusterHitMap clusterHits;
    BeaconPosition::PositionMap positions;
    for (const FloorTally& floor : floors) {
        BeaconPosition::ClusterHits hits = sortedHits(floor.hits);
        if (!hits.empty()) {
            std::shared_ptr<IMercatorTime> position =
                hitWeightedPosition(*data, floor.floorId, hits, timestamp);
            if (position != nullptr) {
                debugLog.d(
                    "%s inOnRawBeaconUpdate: FloorId: %d -> NumVisibleClusters: %d (maxHits: %d) -> "
                    "BeaconEst_xy: (%.f, %.f)",
                    kLogTag, floor.floorId, static_cast<int>(hits.size()), hits.front().second,
                    position->getX(), position->getY());
                positions.emplace(floor.floorId, std::move(position));
            }
        }
        clusterHits.emplace(floor.floorId, std::move(hits));
    }

    const auto event = std::make_shared<const BeaconPosition>(clusterHits, positions, buildingId);
    notifyObservers(event);
    plotBleProximityHeatMap(event);
    plotBleProximityEllipse(event);
}

void BeaconProximityProcessingManager::notifyObservers(std::shared_ptr<const BeaconPosition> position) {
    broadcast([&position](OnBeaconProximityListener& listener) { listener.onBeaconProximity(position); });
}

void BeaconProximityProcessingManager::plotBleProximityHeatMap(
    std::shared_ptr<const BeaconPosition> position) {
    if (position == nullptr || !DeveloperParams::plot_beacon_proximity_heatmap) return;
    plotQueue.enqueueWork(
        kHeatMapPlotTaskTag, [position = std::move(position)] { plotHeatMap(*position); },
        SerialExecutionQueue::CRITICAL);
}

void BeaconProximityProcessingManager::plotBleProximityEllipse(
    std::shared_ptr<const BeaconPosition> position) {
    if (position == nullptr || !DeveloperParams::plot_beacon_proximity_ellipse) return;
    plotQueue.enqueueWork(
        kEllipsePlotTaskTag, [position = std::move(position)] { plotEllipse(*position); },
        SerialExecutionQueue::CRITICAL);
}

}  // namespace VelnoraCpp

/*
 * Turns one smoothed list of signal strengths into a position per floor, a probability for each
 * such floor and a log penalty per cluster. A list is filtered to known and strong transmitters,
 * scored floor by floor, and reduced along two paths: one compares clusters with the best of their
 * own floor and shapes the position, the other compares them with the best of the building and
 * weighs the floors. Both are joined into relevant clusters, from which the published result is
 * computed and handed to the position listener. `initializeBuilding` has to come first, since it
 * starts the work queue and sets the building id that the later steps use to look up map data.
 */
#include "engine/data-processing/wireless-rss/WirelessRssProcessing.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/core/params/RssCalcParams.h"
#include "engine/core/params/RssParams.h"
#include "engine/data-processing/wireless-rss/IRssPositionListener.h"
#include "engine/data-processing/wireless-rss/RssCalcHelper.h"
#include "engine/data-processing/wireless-rss/RssConstants.h"
#include "engine/data-processing/wireless-rss/models/ClusterProbResults.h"
#include "engine/data-processing/wireless-rss/models/FloorClusterIdProb.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/data-processing/wireless-rss/models/SingleFloorClusterProbResults.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/dev-tools/visualization/HeatMapHelper.h"
#include "engine/dev-tools/visualization/models/Colour.h"
#include "engine/dev-tools/visualization/models/HeatMapPlot.h"
#include "engine/map-data/models/building/BuildingAccessPointInfos.h"
#include "engine/map-data/models/building/BuildingClusters.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TeardownTimer.h"

// Design
//
// Every step after the hand-over from the smoothing stage runs on `queue_`, one list at a time, so the
// computation's intermediate results (which share their score entries, see SingleFloorClusterProbResults)
// are never seen by two threads. The smoothing thread only reads `building_id_` (atomic) and the map-data
// cache (locked by the cache itself), copies the list and posts; no lock of this class exists, so none is
// held across the blocking load of the building's data.
//
// Published results are immutable. The heat map task on `test_queue_` only reads a published result.
//
// Teardown: the destructor unregisters first, so the smoothing stage stops calling in, then stops both
// queues, waiting for the tasks they hold; the position listener is therefore never called after the
// destructor has returned.

namespace VelnoraCpp {

namespace {

constexpr char kInitializeTaskTag[] = "10";
constexpr char kProcessTaskTag[] = "20";
constexpr char kHeatMapTaskTag[] = "89";

using RssList = std::vector<std::shared_ptr<RssData>>;

// Entries of `rss` in the 2.4 GHz and in the 5 GHz band (nulls counted in neither).
std::pair<int, int> countBands(const RssList& rss) {
    int low = 0;
    int high = 0;
    for (const auto& r : rss) {
        if (r == nullptr) continue;
        (r->is5GHz() ? high : low) += 1;
    }
    return {low, high};
}

void logBands(const char* what, const char* typeName, const RssList& rss) {
    const auto [low, high] = countBands(rss);
    debugLog.d("%s %s (%s) => size: %d => [2.4GHz: %d, 5 GHz: %d]", WirelessRssProcessing::kLogTag, what,
               typeName, static_cast<int>(rss.size()), low, high);
}

// The cluster's scored entry in `results`, null when it has none; it lives as long as `results`.
const FloorClusterIdProb* scoreOf(const SingleFloorClusterProbResults& results, int32_t clusterId) {
    return results.getFloorResults().get(clusterId);
}

// Adds a new entry (floor, cluster, score) to `scores` unless it holds the cluster.
void addIfMissing(ClusterScoreMap& scores, int32_t floorId, int32_t clusterId, LogProb score) {
    if (scores.containsKey(clusterId)) return;
    scores.emplace(floorId, clusterId, score);
}

// The building-relative cluster table of `results`, when it has scores.
void logDetailed(int32_t floorId, const SingleFloorClusterProbResults& results, LogProb buildingMax) {
    if (results.getClusterProbResults() == nullptr) return;
    RssCalcHelper::debugLogClusterProbs_Detailed(floorId, *results.getClusterProbResults(), buildingMax,
                                                 WirelessRssProcessing::kLogTag);
}

// The platform part of the initialisation line.
const char* platformName() {
    switch (Current::device_type) {
        case Common::DEVICE_IOS:
            return "IOS -> ";
        case Common::DEVICE_ANDROID:
            switch (Current::getWifiThrottleMode()) {
                case THROTTLED:
                    return "THROTTLED -> ";
                case UNTHROTTLED_SCANS:
                    return "UNTHROTTLED_SCANS -> ";
                case UNTHROTTLED_SYSTEM:
                    return "UNTHROTTLED_SYSTEM -> ";
                default:
                    return "UNKNOWN_THROTTLE -> ";
            }
        default:
            return "UNKNOWN_OS -> ";
    }
}

}  // namespace

WirelessRssProcessing::WirelessRssProcessing(Common::RssType type, IDataProcessingListeners* listeners,
                                             IRssPositionListener* positionListener)
    : rss_type_(type),
      listeners_(listeners),
      position_listener_(positionListener),
      test_queue_(std::string(kLogTag) + "Test:"),
      queue_(kLogTag) {
    // Registration comes last, once both queues and the other members exist, because the smoothing
    // stage may call in from its own thread straight away. Without a usable bundle, or with a type
    // other than Wi-Fi and BLE, the processor is built but receives no lists.
    if (listeners_ == nullptr || listeners_->isBeingDestroyed()) return;
    if (rss_type_ == Common::RSS_WIFI) {
        listeners_->registerSmoothWifiListener(this);
    } else if (rss_type_ == Common::RSS_BLE) {
        listeners_->registerSmoothBleListener(this);
    }
}

WirelessRssProcessing::~WirelessRssProcessing() {
    TeardownTimer timer(kLogTag);
    // Set before unregistering, so a smoothing call that is already on its way in returns from
    // `processRssSmooth` without posting more work.
    being_destroyed_.store(true);
    if (listeners_ != nullptr && !listeners_->isBeingDestroyed()) {
        if (rss_type_ == Common::RSS_WIFI) {
            listeners_->unRegisterSmoothWifiListener(this);
        } else if (rss_type_ == Common::RSS_BLE) {
            listeners_->unRegisterSmoothBleListener(this);
        }
    }
    timer.step("unregistering");
    // `queue_` has to stop before `test_queue_`, because its tasks post heat maps there. In the
    // reverse order a list still being processed could post to a queue that has already been
    // stopped.
    queue_.stopAndFlush();
    timer.step("stopping queue_");
    test_queue_.stopAndFlush();
    timer.step("stopping test_queue_");
}

const char* WirelessRssProcessing::typeName() const {
    return rss_type_ == Common::RSS_WIFI ? "WIFI" : (rss_type_ == Common::RSS_BLE ? "BLE" : "UNKNOWN");
}

// Returns once the task is posted, before the building's data is there. Loading can block for a
// while, so it is kept off the caller's thread.
void WirelessRssProcessing::initializeBuilding(int buildingId) {
    debugLog.d("%s %s - initializeBuilding, building_id_: %d", kLogTag, typeName(), buildingId);
    queue_.start();
    queue_.enqueueWork(
        kInitializeTaskTag, [this, buildingId]() { initializeBuildingTask(buildingId); },
        SerialExecutionQueue::CRITICAL);
}

void WirelessRssProcessing::initializeBuildingTask(int buildingId) {
    // The id changes inside a task of `queue_`, so it cannot change in the middle of a list's
    // computation, which reads it several times. It is stored before the load, which may block, so
    // lists arriving meanwhile already look up the new building.
    building_id_.store(buildingId);
    const std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getOrDownloadBuildingDataPos(buildingId);
    if (data == nullptr) return;
    property_id_ = data->getPropertyId();
    const char* type = rss_type_ == Common::RSS_WIFI
                           ? "Type: WIFI -> "
                           : (rss_type_ == Common::RSS_BLE ? "Type: BLE -> " : "Type: UNKNOWN -> ");
    debugLog.v("%sOn Initialization -> %s%s", kLogTag, platformName(), type);
}

void WirelessRssProcessing::initializeRssParams(const RssParams& /*rssParams*/) {}

void WirelessRssProcessing::onRssSmoothWifi(const RssList& rss, double timestamp) {
    // Checked for each incoming list, so a change of the run switch takes effect with the next
    // list and a switched-off type costs no copy and no task.
    if (rss_type_ != Common::RSS_WIFI || !AlgorithmParams::runWifiRss()) return;
    processRssSmooth(rss_type_, rss, timestamp);
}

void WirelessRssProcessing::onRssSmoothBle(const RssList& rss, double timestamp) {
    if (rss_type_ != Common::RSS_BLE || !AlgorithmParams::runBleRss()) return;
    processRssSmooth(rss_type_, rss, timestamp);
}

void WirelessRssProcessing::processRssSmooth(Common::RssType type, const RssList& rss, double timestamp) {
    debugLog.v("%s (%s) processRssSmooth, rss_data_vector size: %d", kLogTag,
               type == Common::RSS_WIFI ? "WIFI" : "BLE", static_cast<int>(rss.size()));
    if (rss.empty() || being_destroyed_.load()) return;
    // May load the building's data: no lock of ours is held here.
    const std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getOrDownloadBuildingDataPos(building_id_.load());
    // Without building data there are no floors to score. The list is dropped rather than kept for
    // later, and the next one tries again.
    if (data == nullptr) return;
    const std::shared_ptr<BuildingInfo> info = data->getBuildingInfo();
    if (info == nullptr) return;
    // The capture copies the vector of shared pointers, not the `RssData` objects, so the task can
    // outlive the caller's vector. The floor ids are copied too, which fixes the floors to be
    // scored when the list is posted.
    queue_.enqueueWork(
        kProcessTaskTag,
        [this, list = rss, floorIds = info->getFloorIds(), timestamp]() {
            processRssList(list, floorIds, timestamp);
        },
        SerialExecutionQueue::CRITICAL);
}

void WirelessRssProcessing::processRssList(const RssList& rss, const std::vector<int32_t>& floorIds,
                                           double timestamp) {
    const EngineClock::time_point started = EngineClock::now();
    if (rss.empty() || rss.front() == nullptr) return;
    // The first entry decides the type for the whole list, so a list has to hold a single signal
    // type. The minimum count and the strength threshold are both chosen from it.
    const Common::RssType type = rss.front()->getRssType();
    const int minActive = RssConstants::getRssConstantParams(type).min_active_rss_count;
    const RssList active = getActiveRssList(rss);
    // The minimum applies to the building-wide list, before a floor drops its 5 GHz entries, so an
    // individual floor may be scored with fewer. If the minimum were 3, two usable transmitters
    // would end the run here and three would go on.
    if (static_cast<int>(active.size()) < minActive) {
        debugLog.d("%s processing skipped. activeRss has size: %d < %d (MIN)", kLogTag,
                   static_cast<int>(active.size()), minActive);
        return;
    }
    RawFloorResults kept;
    const int buildingId = building_id_.load();
    for (const int32_t floorId : floorIds) {
        const RssList floorActive = getActiveRssListPerFloor(floorId, active);
        std::shared_ptr<SingleFloorClusterProbResults> raw =
            RssCalcHelper::rssCalcFromRssParams(buildingId, floorId, timestamp, type, floorActive, kLogTag);
        // A floor without scores is left out entirely, so it takes no part in the search for the
        // building's best cluster and gets no position.
        if (raw != nullptr && raw->isPopulated()) kept.set(floorId, std::move(raw));
    }
    if (!kept.empty()) processRssClusterProbs(kept);
    // The listener is called synchronously inside `processRssClusterProbs`, so this time includes
    // whatever its receivers do with the result.
    const std::chrono::duration<double, std::milli> took = EngineClock::now() - started;
    debugLog.d("%s (after processing) onProcessRssSmooth (%s), size: %d, time(ms): %.2f", kLogTag,
               type == Common::RSS_WIFI ? "WIFI" : "BLE", static_cast<int>(rss.size()), took.count());
}

RssList WirelessRssProcessing::getActiveRssList(const RssList& rss) const {
    const std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getCachedBuildingDataPos(building_id_.load());
    // Any missing input gives an empty list, which the size check in `processRssList` then rejects
    // as long as the minimum is above 0.
    if (data == nullptr || data->getBuildingParams() == nullptr || rss.empty() || rss.front() == nullptr) {
        return {};
    }
    const std::shared_ptr<BuildingAccessPointInfos> infos = data->getBuildingAccessPointInfos();
    if (infos == nullptr) return {};
    const Common::RssType type = rss.front()->getRssType();
    const char* name = type == Common::RSS_WIFI ? "Wifi" : "Ble";
    const float minRss = RssConstants::getRssConstantParams(type).min_rss_th;

    // The two filters run one after the other, each into its own list, so the log lines below can
    // show how many entries each one removed. The known filter comes first: a transmitter absent
    // from the building's table is dropped however strong it is.
    RssList known;
    for (const auto& r : rss) {
        if (r != nullptr && infos->getAccessPointInfoMap().containsKey(r->getBssid())) known.push_back(r);
    }
    // The comparison is strict. With a threshold of -90, a mean of -90 is dropped and -89.5 is
    // kept.
    RssList strong;
    for (const auto& r : known) {
        // A NaN mean fails the comparison and so never counts.
        if (!r->getBssid().empty() && r->getRssMean() > minRss) strong.push_back(r);
    }
    logBands("observedRss", name, rss);
    logBands("activeRss (after knownRss filtering)", name, known);
    logBands("activeRss (after minRssMagnitude filtering)", name, strong);
    return strong;
}

// Narrows the building-wide list for one floor, since the use of 5 GHz is configured per floor.
// The same list can therefore give different transmitters on two floors. With two 5 GHz entries
// out of three, a floor that excludes the band is scored on one entry and a floor that includes it
// on three.
RssList WirelessRssProcessing::getActiveRssListPerFloor(int32_t floorId, const RssList& activeRss) const {
    const std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getCachedBuildingDataPos(building_id_.load());
    if (data == nullptr || data->getBuildingParams() == nullptr || activeRss.empty() ||
        activeRss.front() == nullptr) {
        return {};
    }
    const RssParams& params = data->getBuildingParams()->getRssParams();
    const Common::RssType type = activeRss.front()->getRssType();
    // Anything other than BLE takes the Wi-Fi parameters, including an unknown type.
    const RssCalcParams& calcParams =
        type == Common::RSS_BLE ? params.getBleParams() : params.getWifiParams();
    const bool use5GHz = calcParams.use5GHzForFloor(floorId);
    RssList floorActive;
    for (const auto& r : activeRss) {
        if (r == nullptr || r->getBssid().empty()) continue;
        if (r->is5GHz() && !use5GHz) continue;
        floorActive.push_back(r);
    }
    const auto [low, high] = countBands(floorActive);
    debugLog.d(
        "%s FloorId: %d => activeRss (after 5GHz (%s) filtering) (%s) => size: %d => [2.4GHz: %d, 5 GHz: %d]",
        kLogTag, floorId, use5GHz ? "INCLUDE" : "SKIP", type == Common::RSS_WIFI ? "Wifi" : "Ble",
        static_cast<int>(floorActive.size()), low, high);
    return floorActive;
}

void WirelessRssProcessing::processRssClusterProbs(const RawFloorResults& perFloor) {
    double timestamp = 0.0;
    // `processRssList` scores the floors of one list with the same timestamp, so the first entry
    // can speak for the others. The value stays 0 when there is no first entry.
    if (!perFloor.empty() && perFloor.begin()->second != nullptr) {
        timestamp = perFloor.begin()->second->getTimestamp();
    }
    // The order matters here: the positions need the relevant clusters of the whole building,
    // because a floor's probability is its share of the sum over the floors.
    const BuildingRelevantClusterMap building = convertRssClusterProbsToRelevantClusterMap(perFloor);
    const std::shared_ptr<const RssPositions> positions = getRssPositions(building, timestamp);
    if (positions != nullptr && !positions->empty() && position_listener_ != nullptr) {
        if (rss_type_ == Common::RSS_WIFI) {
            position_listener_->onRssWifiPositions(positions);
        } else if (rss_type_ == Common::RSS_BLE) {
            position_listener_->onRssBlePositions(positions);
        }
    }
    // Plotting comes after delivery, so it does not delay the listener. The result may be null or
    // have no position for the current floor here; the plotting method checks for both.
    if ((rss_type_ == Common::RSS_WIFI && DeveloperParams::plot_wifi_rss_heatmap) ||
        (rss_type_ == Common::RSS_BLE && DeveloperParams::plot_ble_rss_heatmap)) {
        plotRssClusterProbsHeatMap(positions);
    }
}

std::pair<int32_t, LogProb> WirelessRssProcessing::getBuildingMaxCluster(const RawFloorResults& perFloor) {
    // The start value makes a score count only when it is strictly above the floor constant; if
    // none is, the id stays -1. A tie keeps the floor met first: with floor bests of -2.0, -1.5
    // and -1.5, the second floor wins.
    std::pair<int32_t, LogProb> best{-1, LogProb(Constants::LOG_PROB_NEG_INF)};
    for (const auto& [floorId, results] : perFloor) {
        if (results == nullptr) continue;
        if (results->getMaxClusterLogProb() > best.second) {
            best = {results->getMaxClusterId(), results->getMaxClusterLogProb()};
        }
    }
    return best;
}

BuildingRelevantClusterMap WirelessRssProcessing::convertRssClusterProbsToRelevantClusterMap(
    const RawFloorResults& perFloor) const {
    BuildingRelevantClusterMap building;
    // Found before the loop because every floor's building-relative scores are measured against
    // it. Computing it while looping would measure the first floors against a maximum that was not
    // final.
    const auto [maxClusterId, buildingMax] = getBuildingMaxCluster(perFloor);
    building.max_cluster_id = maxClusterId;
    for (const auto& [floorId, raw] : perFloor) {
        if (raw == nullptr) continue;
        if (detailed_debug_) {
            debugLog.v("%s Raw results (before HORIZONTAL processing)", kLogTag);
            logDetailed(floorId, *raw, buildingMax);
        }
        // Both paths start from the same raw scores. The horizontal one selects and boosts
        // clusters within the floor, while the vertical one leaves the scores as they are, so
        // boosting has no influence on how floors compare with each other.
        const std::shared_ptr<SingleFloorClusterProbResults> horizontal =
            getProcessedFloorResults_HorizontalPositioning(*raw);
        const std::shared_ptr<SingleFloorClusterProbResults> vertical =
            getProcessedFloorResults_VerticalPositioning(*raw, buildingMax);
        // A floor needs both views. Lacking either, it is left out of the map and ends up without
        // a position or a probability.
        if (horizontal == nullptr || vertical == nullptr) {
            debugLog.v("%s relevant results for horizontal or vertical positioning is null", kLogTag);
            continue;
        }
        if (detailed_debug_) {
            debugLog.v("%s Relevant results (after HORIZONTAL processing)", kLogTag);
            logDetailed(floorId, *horizontal, buildingMax);
            debugLog.v("%s After VERTICAL processing (relevant_results_vertical)", kLogTag);
            logDetailed(floorId, *vertical, buildingMax);
        }
        std::shared_ptr<FloorRelevantClusterMap> floor =
            getFloorRelevantClusters(*horizontal, *vertical, buildingMax);
        if (floor != nullptr) building.set(floorId, std::move(floor));
    }
    return building;
}

// Looks in the cache only, so it does not start a download from the work queue. The result is null
// when the building is not cached, which is why callers check it.
std::shared_ptr<FloorClusters> WirelessRssProcessing::floorClusters(int32_t floorId) const {
    const std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getCachedBuildingDataPos(building_id_.load());
    return data == nullptr ? nullptr : data->getFloorClusters(floorId);
}

std::shared_ptr<SingleFloorClusterProbResults>
WirelessRssProcessing::getProcessedFloorResults_HorizontalPositioning(
    const SingleFloorClusterProbResults& raw) const {
    // The horizontal path works in a fixed order: apply the relative threshold, add back the best
    // cluster and its neighbours, estimate a position from that set, then boost clusters using the
    // estimate. A step that leaves nothing populated ends the path with null, and the floor is
    // then dropped.
    if (!raw.isPopulated()) return nullptr;
    const int32_t floorId = raw.getFloorId();
    std::shared_ptr<SingleFloorClusterProbResults> processed =
        RssCalcHelper::postProcessClusterProbResults(rss_type_, raw, kLogTag, building_id_.load(), floorId);
    if (processed == nullptr || !processed->isPopulated()) return nullptr;
    processed = addMaxAndNbhdClusters(raw, processed);
    if (processed == nullptr || !processed->isPopulated()) return nullptr;
    const std::shared_ptr<FloorClusters> clusters = floorClusters(floorId);
    if (clusters == nullptr) return processed;
    // This position is an intermediate estimate that feeds the boost and is not published. The
    // published one is computed later, in `getRssPositions`, from the relevant clusters.
    const std::shared_ptr<const IPosition> position = RssCalcHelper::getFloorRssPosition(
        *processed->getClusterProbResults(), clusters, processed->getTimestamp());
    // The boost is handed the thresholded set as well as the raw scores, and its outcome is read
    // from `*processed`, the object returned below.
    RssCalcHelper::boostRelevantClusters(raw, kLogTag, building_id_.load(), position, *processed,
                                         detailed_debug_);
    return processed;
}

std::shared_ptr<SingleFloorClusterProbResults> WirelessRssProcessing::addMaxAndNbhdClusters(
    const SingleFloorClusterProbResults& raw,
    const std::shared_ptr<SingleFloorClusterProbResults>& thresholded) const {
    const int32_t floorId = raw.getFloorId();
    const std::shared_ptr<FloorClusters> clusters = floorClusters(floorId);
    if (clusters == nullptr) return nullptr;
    if (thresholded == nullptr || thresholded->getClusterProbResults() == nullptr) {
        debugLog.d("%s thresholding leads to null ClusterProbResults", kLogTag);
        return nullptr;
    }
    // Additions go into this map and not into the thresholded result, but the score entries
    // already in it are shared, so an entry must not be changed through it.
    ClusterScoreMap scores = thresholded->getFloorResults();

    // The raw best cluster always stays.
    addIfMissing(scores, floorId, raw.getMaxClusterId(), raw.getMaxClusterLogProb());

    // The best cluster may be missing from the floor's map data. Its score has been added above
    // even so, but without its geometry and links no neighbour can be added.
    const std::shared_ptr<Cluster> best = clusters->getClusterMap().get(raw.getMaxClusterId());
    if (best != nullptr) {
        // Linked neighbours that the raw computation scored.
        for (const int32_t id : best->getLinkedNbhdClusters()) {
            if (scores.containsKey(id)) continue;
            // A neighbour comes in with its raw score, even though the threshold had removed it.
            // One that the raw computation did not score is left out, as there is no value to give
            // it.
            const FloorClusterIdProb* const score = scoreOf(raw, id);
            if (score != nullptr) addIfMissing(scores, floorId, id, score->getLogProb());
        }
        // Not-linked neighbours within reach (a distance equal to the reach counts as within).
        const double reach = static_cast<double>(nbhd_max_distance_m_) * Current::real_to_map_scf.load();
        for (const int32_t id : best->getNotLinkedNbhdClusters()) {
            if (scores.containsKey(id)) continue;
            const std::shared_ptr<Cluster> cluster = clusters->getClusterMap().get(id);
            if (cluster == nullptr) continue;
            // The cluster coordinates are in map units, which is why the reach was scaled from
            // metres. With a reach of 10 m and a factor of 2 the limit is 20 units, so a neighbour
            // offset by (12, 16) lies at exactly 20 and is kept.
            const double distance =
                std::hypot(cluster->getX() - best->getX(), cluster->getY() - best->getY());
            // Written as a negated comparison so that a NaN distance is rejected as well;
            // `distance > reach` would let it through.
            if (!(distance <= reach)) continue;
            const FloorClusterIdProb* const score = scoreOf(raw, id);
            if (score != nullptr) addIfMissing(scores, floorId, id, score->getLogProb());
        }
    }
    return std::make_shared<SingleFloorClusterProbResults>(
        floorId, std::make_shared<ClusterProbResults>(scores), raw.getTimestamp(), raw.getRssCalcType());
}

std::shared_ptr<SingleFloorClusterProbResults>
WirelessRssProcessing::getProcessedFloorResults_VerticalPositioning(const SingleFloorClusterProbResults& raw,
                                                                    LogProb buildingMax) const {
    if (!raw.isPopulated()) return nullptr;
    // The cut is the same for every floor because it is anchored to the building's best score.
    // Adding in the log domain corresponds to multiplying probabilities. If the constant were -5
    // and the building's best -1.5, the cut would lie at -6.5.
    std::shared_ptr<ClusterProbResults> vertical = RssCalcHelper::getRelevantClusters_AbsoluteTh(
        *raw.getClusterProbResults(), buildingMax + RssConstants::RELATIVE_LOG_TH_FOR_BUILDING);
    // A weak floor can lose all its clusters to the building-wide cut: with a cut of -6.5, a floor
    // whose best is -8 keeps none. Its best cluster is put back with its raw score, so the floor
    // still takes part with a small weight.
    if (!vertical->getFloorClusterIdProbs().containsKey(raw.getMaxClusterId())) {
        ClusterScoreMap scores = vertical->getFloorClusterIdProbs();
        addIfMissing(scores, raw.getFloorId(), raw.getMaxClusterId(), raw.getMaxClusterLogProb());
        vertical = std::make_shared<ClusterProbResults>(scores);
    }
    return std::make_shared<SingleFloorClusterProbResults>(raw.getFloorId(), vertical, raw.getTimestamp(),
                                                           raw.getRssCalcType());
}

std::shared_ptr<FloorRelevantClusterMap> WirelessRssProcessing::getFloorRelevantClusters(
    const SingleFloorClusterProbResults& horizontal, const SingleFloorClusterProbResults& vertical,
    LogProb buildingMax) const {
    if (floorClusters(horizontal.getFloorId()) == nullptr) return nullptr;
    auto relevant = std::make_shared<FloorRelevantClusterMap>();
    relevant->max_cluster_id = horizontal.getMaxClusterId();
    // The horizontal set decides which clusters are relevant. A cluster that passed just the
    // building-wide cut is not entered, while one found just in the horizontal set is entered
    // without a building-relative value being assigned.
    for (const auto& [clusterId, score] : horizontal.getFloorResults()) {
        if (score == nullptr || relevant->containsKey(clusterId)) continue;
        std::shared_ptr<RelevantClusterProbs> probs =
            getRelevantClusterProbs(clusterId, horizontal, vertical, buildingMax);
        if (probs != nullptr) relevant->set(clusterId, std::move(probs));
    }
    return relevant;
}

std::shared_ptr<RelevantClusterProbs> WirelessRssProcessing::getRelevantClusterProbs(
    int32_t clusterId, const SingleFloorClusterProbResults& horizontal,
    const SingleFloorClusterProbResults& vertical, LogProb buildingMax) {
    const FloorClusterIdProb* const h = scoreOf(horizontal, clusterId);
    const FloorClusterIdProb* const v = scoreOf(vertical, clusterId);
    // The two scores of a cluster are independent, and either may be missing; just a cluster with
    // neither gives null.
    if (h == nullptr && v == nullptr) return nullptr;
    auto probs = std::make_shared<RelevantClusterProbs>();
    // Both differences are at most 0 (the best scores are maxima of the same entries), so the
    // exponentials lie in [0, 1]; a score at the floor (-1e20) gives exactly 0.
    if (h != nullptr) {
        // Subtracting logs divides probabilities, so this is the ratio to the floor's best. A
        // score of -3.5 against a floor best of -1.5 gives exp(-2), about 0.135. If the building's
        // best is -0.5, the same score gives exp(-3), about 0.050, for the building-relative
        // value.
        probs->relative_floor_prob = (h->getLogProb() - horizontal.getMaxClusterLogProb()).toProb();
    }
    if (v != nullptr) probs->relative_building_prob = (v->getLogProb() - buildingMax).toProb();
    return probs;
}

// A floor's weight is the sum of building-relative value times the square root of the area over
// its clusters, divided by the sum over the floors. Take one floor with values 1.0 and 0.5 on
// areas 16 and 4, giving 4 + 1 = 5, and another with 0.25 on area 16, giving 1. The probabilities
// are 5/6, about 0.83, and 1/6, about 0.17.
HashMap<int32_t, float> WirelessRssProcessing::getFloorProbMap(
    const BuildingRelevantClusterMap& building) const {
    HashMap<int32_t, float> floorProbs;
    const std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getCachedBuildingDataPos(building_id_.load());
    const std::shared_ptr<BuildingClusters> buildingClusters =
        data == nullptr ? nullptr : data->getBuildingClusters();
    // An empty map is a valid answer: `getRssPositions` then gives its floors the probability 0
    // but still publishes their positions.
    if (buildingClusters == nullptr) return floorProbs;
    double total = 0.0;
    for (const auto& [floorId, relevant] : building) {
        if (relevant == nullptr) continue;
        const std::shared_ptr<FloorClusters> clusters = buildingClusters->getFloorClustersMap().get(floorId);
        if (clusters == nullptr) continue;
        double sum = 0.0;
        for (const auto& [clusterId, probs] : *relevant) {
            if (probs == nullptr) continue;
            const std::shared_ptr<Cluster> cluster = clusters->getClusterMap().get(clusterId);
            // A cluster that the map data no longer resolves has no area to weigh it with, so it
            // adds nothing to its floor.
            if (cluster == nullptr) continue;
            // Map data may carry a zero, negative or non-finite area: such a cluster carries no weight,
            // so no NaN reaches the floor probabilities.
            const double area = cluster->getArea();
            if (!(area > 0.0) || !std::isfinite(area)) continue;
            sum += probs->relative_building_prob.get() * std::sqrt(area);
        }
        floorProbs.set(floorId, std::make_shared<float>(static_cast<float>(sum)));
        total += sum;
    }
    // When no cluster carries weight the total is 0, and dividing would turn every entry into NaN.
    // The floors then keep the 0 they already have.
    if (total != 0.0 && std::isfinite(total)) {
        // The map holds shared pointers, so writing through `prob` updates the stored value in
        // place.
        for (auto& [floorId, prob] : floorProbs) *prob = static_cast<float>(*prob / total);
    }
    return floorProbs;
}

std::shared_ptr<RssPositions> WirelessRssProcessing::getRssPositions(
    const BuildingRelevantClusterMap& building, double timestamp) const {
    auto positions = std::make_shared<RssPositions>(timestamp);
    const HashMap<int32_t, float> floorProbs = getFloorProbMap(building);
    // Floors without a position are left out here although their weight was part of the total in
    // `getFloorProbMap`, so the published probabilities may add up to less than 1.
    for (const auto& [floorId, relevant] : building) {
        if (relevant == nullptr) continue;
        const std::shared_ptr<FloorClusters> clusters = floorClusters(floorId);
        std::shared_ptr<const IPosition> position =
            RssCalcHelper::getFloorRssPosition(*relevant, clusters, timestamp);
        if (position == nullptr) continue;
        // A floor that was skipped while weighing has no entry, so its position is published with
        // probability 0 instead of being dropped.
        const std::shared_ptr<float> floorProb = floorProbs.get(floorId);
        // Clamped: the float quotient of a floor holding all the mass may round a hair above 1.
        const double prob = floorProb == nullptr ? 0.0 : std::min(1.0, std::max(0.0, double{*floorProb}));
        auto floorPosition = std::make_shared<RssFloorPosition>(std::move(position), Prob(prob));
        // The penalties are filled in before the floor position enters the result, since the
        // result is treated as immutable once it has been handed out.
        populateClusterLogPenalties(floorId, *floorPosition, *relevant);
        positions->set(floorId, std::move(floorPosition));
    }
    return positions;
}

void WirelessRssProcessing::populateClusterLogPenalties(int32_t floorId, RssFloorPosition& floorPosition,
                                                        const FloorRelevantClusterMap& relevant) const {
    if (floorClusters(floorId) == nullptr) return;
    for (const auto& [clusterId, probs] : relevant) {
        // Takes the floor-relative value back to the log domain. A cluster equal to the floor's
        // best has the value 1 and so the penalty 0, and a value of about 0.135 gives about -2. An
        // entry without values gets the lowest score, so it stays in the table as practically
        // impossible.
        floorPosition.clusterLogPenalties[clusterId] =
            probs == nullptr ? LogProb(Constants::LOG_PROB_NEG_INF) : probs->relative_floor_prob.toLogProb();
    }
}

void WirelessRssProcessing::plotRssClusterProbsHeatMap(const std::shared_ptr<const RssPositions>& positions) {
    // The floor is read once and handed to the task, so the plot belongs to the floor that was
    // checked here even if the current floor changes before the task runs.
    const int32_t floorId = Current::floor_id.load();
    if (floorId <= 0 || positions == nullptr || positions->getRssPositionMap().get(floorId) == nullptr)
        return;
    const int buildingId = building_id_.load();
    const bool wifi = rss_type_ == Common::RSS_WIFI;
    // The task captures the result by shared pointer and the other values by copy, and does not
    // use this object. Drawing on a separate queue keeps `queue_` free for the next list.
    test_queue_.enqueueWork(
        kHeatMapTaskTag,
        [positions, floorId, buildingId, wifi]() {
            const std::shared_ptr<BuildingDataPos> data =
                MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
            const std::shared_ptr<RssFloorPosition> floor = positions->getRssPositionMap().get(floorId);
            // Checked again when the task runs, because the building may have left the cache since
            // the task was posted.
            if (data == nullptr || floor == nullptr || floor->clusterLogPenalties.empty()) return;
            // The largest penalty is needed before any cluster is coloured, hence a pass of its
            // own over the table.
            float maxPenalty = Constants::LOG_PROB_NEG_INF;
            for (const auto& [clusterId, penalty] : floor->clusterLogPenalties) {
                maxPenalty = std::max(maxPenalty, penalty.get());
            }
            const auto scheme = wifi ? HeatMapHelper::RssWifiRegion : HeatMapHelper::RssBleRegion;
            HeatMapPlot plot(floorId);
            for (const auto& [clusterId, penalty] : floor->clusterLogPenalties) {
                const std::shared_ptr<Cluster> cluster = data->getCluster(floorId, clusterId);
                if (cluster == nullptr) continue;
                // Scores are scaled so that the strongest cluster gets 1 and the others a fraction
                // of it. With penalties of -1 and -3 the scores are 1 and exp(-2), about 0.135. A
                // cluster for which no colour comes back is not drawn.
                const std::shared_ptr<const Colour> colour =
                    HeatMapHelper::getColourFromScore(scheme, std::exp(penalty.get() - maxPenalty), 0.5F);
                if (colour != nullptr) plot.addItem(cluster->getBoundary(), *colour);
            }
            const std::string json = plot.serialize();
            if (json.empty()) return;
            DeveloperManager::getInstance()->update(wifi ? "wifi_cluster_heatmap" : "ble_cluster_heatmap",
                                                    json);
        },
        SerialExecutionQueue::CRITICAL);
}

}  // namespace VelnoraCpp

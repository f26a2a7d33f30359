#include "engine/data-processing/wifi-connectivity/WifiConnectivityProcessingManager.h"

#include <chrono>
#include <cmath>
#include <cstddef>
#include <iomanip>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/wifi-connectivity/models/AccessPointHandOff.h"
#include "engine/data-processing/wifi-connectivity/models/ConnectedAccessPointInfo.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/models/building/BuildingAccessPointInfos.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/RssCluster.h"
#include "engine/map-data/models/general/RssClusterMap.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/math/GmmCalc.h"
#include "engine/utils/math/NormalDensity.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TeardownTimer.h"

// Design
//
// The reference connection (`lastConnection`) is the latest connected record of a known access point. A
// connected record of another access point within 15 s of it is a roam: its hand-off is computed from the
// reference, and then it becomes the reference itself, so that each roam is measured from the access
// point the phone actually left. The reference is a copy of the record taken before the hand-off is
// attached: a hand-off refers to two records without hand-offs, and records never form a chain or a
// cycle of shared pointers.
//
// Time: the roam window compares the difference of the two records' Unix millisecond times, taken in
// double precision; the timestamps themselves are never narrowed (a float holds a Unix time only to
// about two minutes).
//
// Hand-off model, per cluster k where the new access point was recorded: the included access points L
// (chosen by SSID, each 16-character BSSID prefix once), and for each b in L the product over the
// others o of Phi((mu_b - mu_o) / sqrt(var_b + var_o)); the new access point's share of the sum is its
// probability at k. The means and variances of L are gathered once per cluster into a flat array, so
// the |L|^2 products make no map look-ups. A factor whose argument is NaN (bad map values) is left
// out; a cluster whose share is not a finite number gets no probability, and a fit that is not finite
// gives no hand-off, so no NaN reaches a listener.
//
// Lifetime: `stop` stops the queue first, which discards the pending tasks and waits for the running
// one, and only then clears the reference, so no task can be using it.

namespace VelnoraCpp {

namespace {

constexpr char kStartTaskTag[] = "431";
constexpr char kConnectivityTaskTag[] = "534";
// Longest time between the reference connection and a roam that still gives a hand-off, ms.
constexpr double kMaxHandOffInterval_ms = 15000.0;
// BSSIDs that agree in this many leading characters count as one access point (the radios of one unit).
constexpr std::size_t kBssidPrefixLength = 16;
constexpr char kPlotChannel[] = "apEstimate";

// Whether the SSID rule keeps a transmitter whose record has network name `ssid`.
bool keepsBySsid(const std::string& bssid, const std::string& ssid, const std::string& prevBssid,
                 const std::string& curBssid, const std::string& prevSsid, const std::string& curSsid) {
    if (!prevSsid.empty() && !curSsid.empty()) {
        if (prevSsid == curSsid) return ssid == prevSsid;
        return ssid == prevSsid || ssid == curSsid;
    }
    if (!prevSsid.empty()) return ssid == prevSsid;
    if (!curSsid.empty()) return ssid == curSsid;
    return bssid == prevBssid || bssid == curBssid;
}

// Whether `bssid` holds the leading characters of a BSSID already in `included`.
bool sharesPrefix(const std::string& bssid, const std::vector<std::string>& included) {
    for (const std::string& other : included) {
        if (bssid.find(other.substr(0, kBssidPrefixLength)) != std::string::npos) return true;
    }
    return false;
}

// Whether every value of the estimate is finite and its variances are not negative.
bool isUsableFit(const IPointAccuracy& fit) {
    return std::isfinite(fit.getX()) && std::isfinite(fit.getY()) && std::isfinite(fit.getVarX()) &&
           std::isfinite(fit.getVarY()) && std::isfinite(fit.getCovXY()) && fit.getVarX() >= 0.0F &&
           fit.getVarY() >= 0.0F;
}

std::shared_ptr<BuildingDataPos> cachedPositioningData(int building) {
    return MapDataManager::getInstance()->getCachedBuildingDataPos(building);
}

}  // namespace

WifiConnectivityProcessingManager::WifiConnectivityProcessingManager(IDataSourceListeners* dataSources)
    : SerialExecutionQueueProvider(kLogTag),
      Observable<OnWifiConnectivityUpdateListener>(std::string()),
      dataSourceListeners(dataSources) {}

WifiConnectivityProcessingManager::~WifiConnectivityProcessingManager() {
    beingDestroyed.store(true);
    TeardownTimer timer(kLogTag);
    stop();
    timer.step("stop");
}

bool WifiConnectivityProcessingManager::applyConfig(const DataProcessingConfig* config) {
    if (config != nullptr && config->isProcessWifiConnectivity()) return start(config->getBuildingId());
    return stop();
}

bool WifiConnectivityProcessingManager::start(int building) {
    getExecutor()->start();
    const std::optional<bool> started = getExecutor()->enqueueAndWait(kStartTaskTag, [this, building] {
        buildingId = building;
        if (dataSourceListeners == nullptr || dataSourceListeners->isBeingDestroyed()) {
            debugLog.d("%s VelnoraStatus start FAILED due to null data_sources_", kLogTag);
            return false;
        }
        dataSourceListeners->registerWifiConnectivityListener(this);
        return true;
    });
    return started.value_or(false);
}

bool WifiConnectivityProcessingManager::stop() {
    // Waits for a running update task, so the reference below is no longer in use.
    getExecutor()->stopAndEmptyQueue(false);
    if (dataSourceListeners != nullptr && !dataSourceListeners->isBeingDestroyed()) {
        dataSourceListeners->unRegisterWifiConnectivityListener(this);
    }
    lastConnection.reset();
    return true;
}

void WifiConnectivityProcessingManager::onRawWifiConnectivity(
    std::shared_ptr<const WifiConnectivityState> state) {
    getExecutor()->enqueueWork(
        kConnectivityTaskTag, [this, state = std::move(state)] { processConnectivity(state); },
        SerialExecutionQueue::CRITICAL);
}

void WifiConnectivityProcessingManager::processConnectivity(
    const std::shared_ptr<const WifiConnectivityState>& state) {
    if (state == nullptr) return;
    const std::shared_ptr<BuildingDataPos> data = cachedPositioningData(buildingId);
    if (data == nullptr) return;
    const std::shared_ptr<BuildingAccessPointInfos> records = data->getBuildingAccessPointInfos();
    if (records == nullptr) return;
    debugLog.v("%s: onRawWifiConnectivity (%s - %s) - 1", kLogTag, state->getBssid().c_str(),
               state->getSsid().c_str());
    const std::shared_ptr<AccessPointInfo> record = records->getAccessPointInfoMap().get(state->getBssid());
    if (record == nullptr) return;

    auto capi = std::make_shared<ConnectedAccessPointInfo>(*state, *record, records);
    checkForHandOff(capi);
    notifyObservers_processed(capi);
}

void WifiConnectivityProcessingManager::checkForHandOff(
    const std::shared_ptr<ConnectedAccessPointInfo>& cur) {
    if (cur == nullptr || !cur->isConnected()) return;
    // The reference is the record as it is now, before any hand-off is attached to it.
    auto reference = std::make_shared<const ConnectedAccessPointInfo>(*cur);
    const std::shared_ptr<const ConnectedAccessPointInfo> previous = std::exchange(lastConnection, reference);
    if (previous == nullptr || previous->getBssid() == cur->getBssid()) return;
    // Not within the window (a NaN time included): too long ago for a hand-off.
    const double elapsed_ms = cur->getTimestamp() - previous->getTimestamp();
    if (!(elapsed_ms <= kMaxHandOffInterval_ms)) return;
    const int floor = Current::floor_id.load();
    if (floor <= 0) return;
    cur->setApHandOff(getAccessPointHandOff(floor, previous, reference));
}

std::shared_ptr<AccessPointHandOff> WifiConnectivityProcessingManager::getAccessPointHandOff(
    int floorId, const std::shared_ptr<const ConnectedAccessPointInfo>& prev,
    const std::shared_ptr<const ConnectedAccessPointInfo>& cur) const {
    if (prev == nullptr || cur == nullptr) return nullptr;
    const std::shared_ptr<BuildingDataPos> data = cachedPositioningData(buildingId);
    if (data == nullptr) return nullptr;
    const std::shared_ptr<FloorRssClusterMap> floorMap = data->getFloorRssClusterMap(floorId);
    const std::shared_ptr<FloorClusters> floorClusters = data->getFloorClusters(floorId);
    if (floorMap == nullptr || floorClusters == nullptr) return nullptr;
    debugLog.v("%s: getAccessPointHandOff", kLogTag);
    const EngineClock::time_point startTime = EngineClock::now();

    const std::shared_ptr<RssClusterMap> curEntry = floorMap->getRssClusterMap().get(cur->getBssid());
    if (curEntry == nullptr) return nullptr;
    const std::unordered_map<int, float> probs = getClusterHandOffProb(floorId, prev, cur);
    if (probs.empty()) return nullptr;

    std::vector<std::shared_ptr<IPointAccuracy>> samples;
    std::vector<float> weights;
    double totalWeight = 0.0;
    for (const auto& [clusterId, rssCluster] : curEntry->getRssClusters()) {
        const std::shared_ptr<Cluster> cluster = floorClusters->getClusterMap().get(clusterId);
        if (cluster == nullptr) continue;
        const auto found = probs.find(clusterId);
        const float weight = found == probs.end() ? 0.0F : found->second;
        samples.push_back(cluster);
        weights.push_back(weight);
        totalWeight += weight;
    }
    if (!(totalWeight > 0.0)) return nullptr;
    const std::shared_ptr<PointAccuracy> fit = GmmCalc::getGaussianFit(weights, samples);
    if (fit == nullptr) return nullptr;
    if (fit->getAccuracy() < minHandOffAccuracy) fit->setAccuracy(minHandOffAccuracy);
    if (!isUsableFit(*fit)) {
        debugLog.e("%s getAccessPointHandOff: the fit on floor %d is not finite; no hand-off", kLogTag,
                   floorId);
        return nullptr;
    }
    const std::chrono::duration<double, std::milli> took = EngineClock::now() - startTime;
    debugLog.v("%s: getAccessPointHandOff, dT_ms: %d", kLogTag, static_cast<int>(std::lround(took.count())));
    return std::make_shared<AccessPointHandOff>(floorId, prev, cur, fit);
}

std::unordered_map<int, float> WifiConnectivityProcessingManager::getClusterHandOffProb(
    int floorId, const std::shared_ptr<const ConnectedAccessPointInfo>& prev,
    const std::shared_ptr<const ConnectedAccessPointInfo>& cur) const {
    std::unordered_map<int, float> result;
    if (prev == nullptr || cur == nullptr) return result;
    const std::shared_ptr<BuildingDataPos> data = cachedPositioningData(buildingId);
    if (data == nullptr) return result;
    const std::shared_ptr<FloorRssClusterMap> floorMap = data->getFloorRssClusterMap(floorId);
    const std::shared_ptr<BuildingAccessPointInfos> records = data->getBuildingAccessPointInfos();
    if (floorMap == nullptr || records == nullptr) return result;
    debugLog.v("%s getClusterHandOffProb. ssid_1: %s, bssid_1: %s, ssid_2: %s, bssid_2: %s", kLogTag,
               prev->getSsid().c_str(), prev->getBssid().c_str(), cur->getSsid().c_str(),
               cur->getBssid().c_str());
    const HashMap<std::string, RssClusterMap>& transmitters = floorMap->getRssClusterMap();
    const std::shared_ptr<RssClusterMap> curEntry = transmitters.get(cur->getBssid());
    if (curEntry == nullptr) return result;

    struct Statistics {
        bool present = false;
        double mean = 0.0;
        double variance = 0.0;
    };
    std::vector<Statistics> statistics;
    for (const auto& [clusterId, rssCluster] : curEntry->getRssClusters()) {
        const std::vector<std::string> included =
            getHandOffIncludedBssidList(clusterId, prev->getBssid(), cur->getBssid(), prev->getSsid(),
                                        cur->getSsid(), *records, *floorMap);
        std::optional<std::size_t> curIndex;
        statistics.assign(included.size(), Statistics{});
        for (std::size_t i = 0; i < included.size(); ++i) {
            if (included[i] == cur->getBssid()) curIndex = i;
            const std::shared_ptr<RssClusterMap> entry = transmitters.get(included[i]);
            const std::shared_ptr<RssCluster> at =
                entry == nullptr ? nullptr : entry->getRssClusters().get(clusterId);
            if (at != nullptr) statistics[i] = {true, at->getRssMean(), at->getRssVar()};
        }
        if (!curIndex.has_value()) continue;

        double sum = 0.0;
        double curProb = 0.0;
        for (std::size_t b = 0; b < statistics.size(); ++b) {
            double p = 0.0;
            if (statistics[b].present) {
                p = 1.0;
                for (std::size_t o = 0; o < statistics.size(); ++o) {
                    if (o == b) continue;
                    const double z = (statistics[b].mean - statistics[o].mean) /
                                     std::sqrt(statistics[b].variance + statistics[o].variance);
                    if (std::isnan(z)) continue;
                    p *= normalCdf(z);
                }
            }
            if (b == *curIndex) curProb = p;
            sum += p;
        }
        const double share = curProb / sum;
        if (!std::isfinite(share)) continue;
        result[clusterId] = static_cast<float>(share);
    }

    std::ostringstream text;
    text << kLogTag << " clusterProbs, ";
    for (const auto& [clusterId, prob] : result) text << clusterId << " -> " << prob << "\n";
    debugLog.v("%s", text.str().c_str());
    return result;
}

std::vector<std::string> WifiConnectivityProcessingManager::getHandOffIncludedBssidList(
    int clusterId, const std::string& prevBssid, const std::string& curBssid, const std::string& prevSsid,
    const std::string& curSsid, const BuildingAccessPointInfos& records,
    const FloorRssClusterMap& floorMap) const {
    std::vector<std::string> included;
    for (const auto& [bssid, entry] : floorMap.getRssClusterMap()) {
        // An empty identifier names no access point, and as a prefix it would shut every other one out.
        if (bssid.empty() || entry == nullptr || !entry->getRssClusters().containsKey(clusterId)) continue;
        const std::shared_ptr<AccessPointInfo> record = records.getAccessPointInfoMap().get(bssid);
        const std::string ssid = record == nullptr ? std::string() : record->getSsid();
        if (!keepsBySsid(bssid, ssid, prevBssid, curBssid, prevSsid, curSsid)) continue;
        if (sharesPrefix(bssid, included)) continue;
        included.push_back(bssid);
    }
    return included;
}

bool WifiConnectivityProcessingManager::isApInBuilding(int building, const std::string& bssid) const {
    const std::shared_ptr<BuildingDataPos> data = cachedPositioningData(building);
    if (data == nullptr) return false;
    const std::shared_ptr<BuildingAccessPointInfos> records = data->getBuildingAccessPointInfos();
    return records != nullptr && records->getAccessPointInfoMap().containsKey(bssid);
}

void WifiConnectivityProcessingManager::notifyObservers_processed(
    const std::shared_ptr<const ConnectedAccessPointInfo>& capi) {
    broadcast(
        [&capi](OnWifiConnectivityUpdateListener& listener) { listener.onWifiConnectivityUpdate(capi); });
    debugLogWifiConnect(*capi);
    if (DeveloperParams::plot_wifi_connectivity) plotApConnectivity(*capi);
    if (AlgorithmParams::record_cpp_internal_state.load()) {
        CppInternalStateManager::getInstance()->addWifiConnectivity(capi);
    }
}

void WifiConnectivityProcessingManager::debugLogWifiConnect(const ConnectedAccessPointInfo& capi) const {
    if (!capi.isConnected()) return;
    std::ostringstream text;
    text << std::setprecision(8);
    text << kLogTag << " WifiConnectivity, "
         << "bssid: " << capi.getBssid() << ", "
         << "ssid: " << capi.getSsid() << ", "
         << "rss: " << capi.getRss() << ", "
         << "bId: " << capi.getBuildingId() << "\n";
    for (const auto& [floorId, placement] : capi.getFloorCovarMap()) {
        if (placement == nullptr) continue;
        text << "    fId: " << floorId << " -> p: " << placement->getFloorProbability() << "\n";
    }
    // Over-the-air text: an argument, never the format.
    debugLog.d("%s", text.str().c_str());
}

void WifiConnectivityProcessingManager::plotApConnectivity(const ConnectedAccessPointInfo& capi) const {
    const std::string json = capi.serialize();
    if (json.empty()) {
        debugLog.e("%s plotApConnectivity: the record has a value that is not finite; nothing plotted",
                   kLogTag);
        return;
    }
    DeveloperManager::getInstance()->update(kPlotChannel, json);
}

}  // namespace VelnoraCpp

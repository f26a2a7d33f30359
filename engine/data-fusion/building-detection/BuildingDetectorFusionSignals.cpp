// Building weights from the smoothed Wi-Fi and BLE scans, the connected access point, BLE peer positions
// and the platform's indoor fixes. Radio evidence counts only for buildings whose detection data know the
// transmitter, and each source can be switched off per building in its detection parameters.
//
// Everything here runs on the fusion's queue and reads the fusion's state without locks (see
// BuildingDetectorFusion.cpp).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/building-detection/BuildingDetectorFusion.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/building/BuildingAccessPointInfos.h"
#include "engine/map-data/models/building/BuildingBeaconInfos.h"
#include "engine/map-data/models/building/BuildingDataDetect.h"
#include "engine/map-data/models/general/AccessPointInfo.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// The Wi-Fi bounds of a building without a custom-fusion block, dBm.
constexpr float kDefaultWifiMinRss = -90.0F;
constexpr float kDefaultWifiMaxRss = -50.0F;
// The connected access point's weight when its signal is not weighed (any device but type 1).
constexpr float kWifiConnectWeight = 0.6F;
// Below this connection weight a property with several buildings learns nothing from the connection.
constexpr float kWifiConnectMinSharedWeight = 0.3F;
// Peer positions: the weight of the peer's building at close and at far range.
constexpr float kPeerCloseRangeWeight = 1.0F;
constexpr float kPeerFarRangeWeight = 0.8F;
constexpr int32_t kAndroidDeviceType = 1;

// The counts of one building's scan: used readings, the sums of their sigmoid weights and squared
// weights, and the readings per RSS bin (for the log only).
struct ScanCounts {
    int32_t used = 0;
    float sum = 0.0F;
    float sumOfSquares = 0.0F;
    std::array<int32_t, 4> bins{};

    // Q / (S + 1/n): below 1, and larger with more strong transmitters.
    float weight() const { return sumOfSquares / (sum + 1.0F / static_cast<float>(used)); }
};

// Counts the readings of `scan` that `known` accepts by BSSID. A reading goes into the first bin whose
// lower bound (`binFloors`, descending) it reaches, else into the last bin. Null readings and readings
// without a finite mean are skipped.
ScanCounts countScan(const std::vector<std::shared_ptr<RssData>>& scan,
                     const std::function<bool(const std::string&)>& known, const SigmoidParams& sigmoid,
                     const std::array<float, 3>& binFloors) {
    ScanCounts counts;
    for (const std::shared_ptr<RssData>& reading : scan) {
        if (reading == nullptr) continue;
        const float rss = reading->getRssMean();
        if (!std::isfinite(rss) || !known(reading->getBssid())) continue;
        const float s = MathCalc::GetSigmoidWeight(rss, sigmoid);
        ++counts.used;
        counts.sum += s;
        counts.sumOfSquares += s * s;
        size_t bin = 0;
        while (bin < binFloors.size() && rss < binFloors[bin]) ++bin;
        ++counts.bins[bin];
    }
    return counts;
}

// The lower bounds of the log's RSS bins, dBm, descending.
constexpr std::array<float, 3> kWifiBinFloors{-70.0F, -80.0F, -90.0F};
constexpr std::array<float, 3> kBleBinFloors{-80.0F, -90.0F, -100.0F};

// What one building heard of a scan, the building's weight from it, and whether it locks aggressively.
struct BuildingScan {
    ScanCounts counts;
    float weight = 0.0F;
    bool locks = false;
};

// One property's weighing of a scan: its entry, the best building with its weight and counts, and the
// locking buildings that heard something.
struct ScanWeighing {
    explicit ScanWeighing(int32_t propertyId) : entry(propertyId) {}
    PropertyBuildingWeights entry;
    float maxWeight = 0.0F;
    int32_t bestBuilding = -1;
    ScanCounts bestCounts;
    std::vector<int32_t> lockBuildings;
};

// Weighs the buildings of one property by what each heard (`hear(buildingId)`, empty for a building that
// does not take part): its weight for each building that heard something; the outside weight is 1 - the
// best building's weight (1 when none heard anything).
template <typename Hear>
ScanWeighing weighScan(int32_t propertyId, const std::unordered_set<int32_t>& buildingIds, Hear hear) {
    ScanWeighing weighing(propertyId);
    for (const int32_t buildingId : buildingIds) {
        const std::optional<BuildingScan> heard = hear(buildingId);
        if (!heard.has_value() || heard->counts.used == 0) continue;
        const float weight = heard->weight;
        weighing.entry.buildingWeights.emplace_back(buildingId, weight);
        if (weight > weighing.maxWeight) {
            weighing.maxWeight = weight;
            weighing.bestBuilding = buildingId;
            weighing.bestCounts = heard->counts;
        }
        if (heard->locks) weighing.lockBuildings.push_back(buildingId);
    }
    weighing.entry.propertyWeight = 1.0F - weighing.maxWeight;
    return weighing;
}

// The log line of one property's weighing of a scan of `scanSize` readings.
void logScan(const char* source, const char* countName, const std::array<const char*, 4>& binNames,
             const ScanWeighing& weighing, size_t scanSize) {
    const ScanCounts& counts = weighing.bestCounts;
    debugLog.v(
        "%s %s: %s (%d): %s: %d, NumConsidered: %d, %s: %d, %s: %d, %s: %d, %s: %d => pWeight: %.2f, "
        "bMaxWeight: %.2f",
        BuildingDetectorFusion::kLogTag, source, BuildingDetector::getName(weighing.bestBuilding).c_str(),
        weighing.bestBuilding, countName, static_cast<int>(scanSize), counts.used, binNames[0],
        counts.bins[0], binNames[1], counts.bins[1], binNames[2], counts.bins[2], binNames[3], counts.bins[3],
        1.0F - weighing.maxWeight, weighing.maxWeight);
}

}  // namespace

void BuildingDetectorFusion::recalculateSigmoidParamsWifi(int32_t buildingId) {
    const std::shared_ptr<BuildingParams> params = getBuildingParams(buildingId);
    if (params == nullptr) return;
    // A building without its own bounds uses the fixed defaults, never the bounds of the building weighed
    // before it.
    const BuildingDetectFusion* const custom = params->getBuildingDetectParams().getCustomFusion();
    float minRss = custom != nullptr ? custom->getIndoorMinWifiRss() : kDefaultWifiMinRss;
    float maxRss = custom != nullptr ? custom->getIndoorMaxWifiRss() : kDefaultWifiMaxRss;
    if (!std::isfinite(minRss) || !std::isfinite(maxRss) || !(maxRss > minRss)) {
        debugLog.e("%s building %d: indoor Wi-Fi bounds %.1f to %.1f unusable, defaults used", kLogTag,
                   buildingId, minRss, maxRss);
        minRss = kDefaultWifiMinRss;
        maxRss = kDefaultWifiMaxRss;
    }
    if (maxRss == wifiMaxRss_ && minRss == wifiMinRss_) return;
    wifiMinRss_ = minRss;
    wifiMaxRss_ = maxRss;
    wifiSigmoidParams_ = MathCalc::getSigmoidParameters(minRss, maxRss, 0.01F, 0.99F);
}

float BuildingDetectorFusion::wifiWeightInBuilding(int32_t buildingId, float strength, int32_t knownHeard) {
    if (knownHeard < kMinKnownWifiToStay || !std::isfinite(strength)) return strength;
    std::deque<float>& heardInside = wifiStrengthInside_[buildingId];
    if (buildingId == curBuildingId_) {
        heardInside.push_back(strength);
        if (heardInside.size() > kInsideStrengthScans) heardInside.pop_front();
    }
    if (heardInside.size() < kMinInsideStrengthScans) return strength;
    std::vector<float> sorted(heardInside.begin(), heardInside.end());
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    const float typical = std::max(*middle, kMinInsideStrength);
    return std::min(1.0F, strength / typical);
}

std::vector<PropertyBuildingWeights> BuildingDetectorFusion::getWeightsByWifi(
    const std::vector<std::shared_ptr<RssData>>& scan) {
    std::vector<PropertyBuildingWeights> result;
    for (const auto& [propertyId, buildingIds] : nearbyPropertyBuildings_) {
        ScanWeighing weighing = weighScan(propertyId, buildingIds, [this, &scan](int32_t buildingId) {
            std::optional<BuildingScan> heard;
            const std::shared_ptr<BuildingDataDetect> detect = buildingDataDetects_.get(buildingId);
            const std::shared_ptr<BuildingParams> params = getBuildingParams(buildingId);
            const std::shared_ptr<BuildingAccessPointInfos> accessPoints =
                detect != nullptr ? detect->getAccessPointInfos() : nullptr;
            if (params == nullptr || accessPoints == nullptr ||
                !params->getBuildingDetectParams().runSmoothWifi()) {
                return heard;
            }
            recalculateSigmoidParamsWifi(buildingId);
            const HashMap<std::string, AccessPointInfo>& known = accessPoints->getAccessPointInfoMap();
            const auto placed = [&known](const std::string& bssid) {
                const std::shared_ptr<AccessPointInfo> accessPoint = known.get(bssid);
                return accessPoint != nullptr && !accessPoint->getFloorCovarMap().empty();
            };
            const ScanCounts counts = countScan(scan, placed, wifiSigmoidParams_, kWifiBinFloors);
            heard = BuildingScan{counts, wifiWeightInBuilding(buildingId, counts.weight(), counts.used),
                                 params->getBuildingDetectParams().aggressivelyLockToBuilding()};
            return heard;
        });
        if (weighing.lockBuildings.size() == 1) {
            debugLog.v("%s Aggresive lock by wifi", kLogTag);
            weighing.entry.buildingWeights.assign(1, BuildingWeight(weighing.lockBuildings.front(), 1.0F));
            weighing.entry.propertyWeight = 0.0F;
        } else if (weighing.bestCounts.used >= kMinKnownWifiToStay) {
            // A scan that hears enough of a building's own access points to position by is no evidence
            // that the user left it: however weak those readings, the outside weighs at most as much as
            // that building. Leaving is for the satellite fixes and the user's own position to tell.
            weighing.entry.propertyWeight = std::min(weighing.entry.propertyWeight, weighing.maxWeight);
        }
        logScan("wifiRss", "NumWifi", {"(0,-70]", "(-70,-80]", "(-80,-90)", "(-90,-140)"}, weighing,
                scan.size());
        result.push_back(std::move(weighing.entry));
    }
    return result;
}

std::vector<PropertyBuildingWeights> BuildingDetectorFusion::getWeightsByBle(
    const std::vector<std::shared_ptr<RssData>>& scan) {
    std::vector<PropertyBuildingWeights> result;
    for (const auto& [propertyId, buildingIds] : nearbyPropertyBuildings_) {
        ScanWeighing weighing = weighScan(propertyId, buildingIds, [this, &scan](int32_t buildingId) {
            std::optional<BuildingScan> heard;
            const std::shared_ptr<BuildingParams> params = getBuildingParams(buildingId);
            if (params == nullptr || !params->getBuildingDetectParams().runSmoothBle()) return heard;
            const std::shared_ptr<BuildingBeaconInfos> beacons =
                buildingDataDetects_.get(buildingId)->getBeaconInfos();
            if (beacons == nullptr) {
                debugLog.d("%s Skipped nearby building_id: %d -> due to missing beaconInfos", kLogTag,
                           buildingId);
                return heard;
            }
            const HashMap<std::string, BeaconInfo>& known = beacons->getBeaconMapByBssid();
            const auto placed = [&known](const std::string& bssid) { return known.containsKey(bssid); };
            const ScanCounts counts = countScan(scan, placed, bleSigmoidParams_, kBleBinFloors);
            heard = BuildingScan{counts, counts.weight(), false};
            return heard;
        });
        logScan("bleRss", "NumBle", {"(0,-80]", "(-80,-90]", "(-90,-100)", "(-100,-140)"}, weighing,
                scan.size());
        result.push_back(std::move(weighing.entry));
    }
    return result;
}

std::vector<PropertyBuildingWeights> BuildingDetectorFusion::getWeightsByWifiConnect(
    const WifiConnectivityState& state) {
    std::vector<PropertyBuildingWeights> result;
    if (!state.isConnected()) return result;
    // The last weight computed, carried across the properties and buildings of this call.
    float weight = kWifiConnectWeight;
    bool anyFound = false;
    for (const auto& [propertyId, buildingIds] : nearbyPropertyBuildings_) {
        PropertyBuildingWeights entry(propertyId);
        float maxWeight = 0.0F;
        bool found = false;
        for (const int32_t buildingId : buildingIds) {
            const std::shared_ptr<BuildingDataDetect> detect = buildingDataDetects_.get(buildingId);
            const std::shared_ptr<BuildingParams> params = getBuildingParams(buildingId);
            const std::shared_ptr<BuildingAccessPointInfos> accessPoints =
                detect != nullptr ? detect->getAccessPointInfos() : nullptr;
            if (params == nullptr || !params->getBuildingDetectParams().runWifiConnectivity() ||
                accessPoints == nullptr) {
                continue;
            }
            float buildingWeight = 0.0F;
            const std::shared_ptr<AccessPointInfo> accessPoint =
                accessPoints->getAccessPointInfoMap().get(state.getBssid());
            if (accessPoint != nullptr && !accessPoint->getFloorCovarMap().empty()) {
                found = true;
                if (Current::device_type == kAndroidDeviceType) {
                    recalculateSigmoidParamsWifi(buildingId);
                    weight =
                        MathCalc::GetSigmoidWeight(static_cast<float>(state.getRss()), wifiSigmoidParams_);
                }
                buildingWeight = weight;
                maxWeight = std::max(maxWeight, buildingWeight);
            }
            entry.buildingWeights.emplace_back(buildingId, buildingWeight);
        }
        entry.propertyWeight = 1.0F - maxWeight;
        // A weak connection says nothing about which of several buildings the user is in.
        if (entry.buildingWeights.size() > 1 && weight < kWifiConnectMinSharedWeight) found = false;
        anyFound = anyFound || found;
        if (found) {
            const std::shared_ptr<PropertyInfo> property =
                MapDataManager::getInstance()->getPropertyInfo(propertyId);
            debugLog.d("%s WifiConnect: %s (%d): Ssid: %s (%s), Rss: %.2f => pWeight: %.2f, bMaxWeight: %.2f",
                       kLogTag, property != nullptr ? property->getName().c_str() : "", propertyId,
                       state.getSsid().c_str(), state.getBssid().c_str(), static_cast<double>(state.getRss()),
                       entry.propertyWeight, maxWeight);
        }
        result.push_back(std::move(entry));
    }
    if (!anyFound) result.clear();
    return result;
}

std::vector<PropertyBuildingWeights> BuildingDetectorFusion::getWeightsByBleAdHoc(
    const IPosition& peerPosition, bool closeRange) {
    std::vector<PropertyBuildingWeights> result;
    const int32_t peerBuilding = peerPosition.getBuildingId();
    const float peerWeight = closeRange ? kPeerCloseRangeWeight : kPeerFarRangeWeight;
    for (const auto& [propertyId, buildingIds] : nearbyPropertyBuildings_) {
        PropertyBuildingWeights entry(propertyId);
        float maxWeight = 0.0F;
        for (const int32_t buildingId : buildingIds) {
            const float weight = buildingId == peerBuilding ? peerWeight : 0.0F;
            entry.buildingWeights.emplace_back(buildingId, weight);
            maxWeight = std::max(maxWeight, weight);
        }
        entry.propertyWeight = 1.0F - maxWeight;
        result.push_back(std::move(entry));
    }
    return result;
}

std::vector<PropertyBuildingWeights> BuildingDetectorFusion::getWeightsByBeaconProximity(
    const BeaconPosition& /*position*/) {
    return {};
}

std::vector<PropertyBuildingWeights> BuildingDetectorFusion::getWeightByImdfPosition(const IPosition& fix) {
    bool anyRunsImdf = false;
    for (const auto& [propertyId, buildingIds] : nearbyPropertyBuildings_) {
        for (const int32_t buildingId : buildingIds) {
            const std::shared_ptr<BuildingParams> params = getBuildingParams(buildingId);
            anyRunsImdf = anyRunsImdf || (params != nullptr && params->getBuildingDetectParams().runImdf());
        }
    }
    if (!anyRunsImdf) return {};
    if (!std::isfinite(fix.getX()) || !std::isfinite(fix.getY())) {
        debugLog.d("%s onCoreLocationEstimateIOS: fix without a finite point: not weighed", kLogTag);
        return {};
    }

    const int32_t propertyId = fix.getPropertyId();
    const int32_t buildingId = fix.getBuildingId();
    PropertyBuildingWeights entry(propertyId);
    if (buildingId >= 1) {
        entry.buildingWeights.emplace_back(buildingId, 1.0F);
        entry.propertyWeight = 0.0F;
        debugLog.v("%s onCoreLocationEstimateIOS: In Building: %s (%d): weight = 1.0F", kLogTag,
                   getName(buildingId).c_str(), buildingId);
        return {entry};
    }
    entry.propertyWeight = 1.0F;
    const std::shared_ptr<PropertyInfo> property = MapDataManager::getInstance()->getPropertyInfo(propertyId);
    debugLog.v("%s onCoreLocationEstimateIOS: On Property: %s (%d): weight = 1.0F", kLogTag,
               property != nullptr ? property->getName().c_str() : "", propertyId);
    if (property != nullptr && property->getBuildingInfoMap().size() == 1) {
        checkAndApplyAggressivelyLockToBuilding(entry, *property, {property->getDefaultBuildingId()}, fix,
                                                "IMDF", nearbyTransitionZones_);
    }
    return {entry};
}

}  // namespace VelnoraCpp

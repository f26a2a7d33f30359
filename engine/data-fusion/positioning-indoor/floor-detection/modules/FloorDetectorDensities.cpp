// The radio floor densities of FloorDetector: how probable each floor of the building is, given one
// smoothed scan and the building's access-point statistics.
//
// Both densities are functions of the scan and of the map data at the time of the call. They accept any
// scan: a reading that is missing or whose mean RSS is not a finite number is left out (it would break
// the ordering of the strongest readings and carries no signal), and in the maximum-likelihood density a
// BSSID repeated within one scan counts once, so that one access point never votes twice. A floor prior
// of 0 (how the map data stores a missing or unreadable one) counts as missing.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/building/BuildingAccessPointInfos.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/math/LogProb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

using FloorHits = std::vector<std::pair<std::shared_ptr<RssData>, std::unordered_map<int32_t, float>>>;

// The building's access-point statistics from the cached positioning data; null when either is missing.
std::shared_ptr<BuildingAccessPointInfos> accessPointInfosOf(int32_t buildingId) {
    // A null result makes both densities return an empty map, so a building whose positioning data
    // is not cached gives no floor estimate.
    const std::shared_ptr<BuildingDataPos> building =
        MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
    return building == nullptr ? nullptr : building->getBuildingAccessPointInfos();
}

// Whether a reading carries a signal at all: present, with a finite mean RSS.
bool hasSignal(const std::shared_ptr<RssData>& reading) {
    return reading != nullptr && std::isfinite(reading->getRssMean());
}

// The natural log of a probability, with the log-probability floor for 0.
float logOf(double probability) { return Prob(probability).toLogProb().get(); }

// The prior of `floorId` when it is usable (present and above 0), else null.
const Prob* usablePrior(const HashMap<int32_t, Prob>& priors, int32_t floorId) {
    // `findEntry` points at the stored shared pointer, so an absent key and a key with a null
    // value need separate checks. Testing for "not above 0" also refuses a NaN prior.
    const std::shared_ptr<Prob>* entry = priors.findEntry(floorId);
    if (entry == nullptr || *entry == nullptr || !((*entry)->get() > 0.0)) return nullptr;
    return entry->get();
}

double valueOf(const Prob& prob) { return prob.get(); }
// Together with the overload for Prob, this lets `appendFloors` print both a FloorProbMap and the
// plain float maps of the per-reading trace.
float valueOf(float value) { return value; }

// "(short name, value), " for each floor of `values`, in ascending floor id.
template <typename Map>
void appendFloors(std::ostringstream& text, const Map& values) {
    std::map<int32_t, typename Map::mapped_type> ordered(values.begin(), values.end());
    for (const auto& [floorId, value] : ordered) {
        text << "(" << FloorDetector::getFloorShortName(floorId) << ", " << valueOf(value) << "), ";
    }
}

}  // namespace

FloorProbMap FloorDetector::calcDensityFromRssDataByMaximumLikelihood(
    const std::vector<std::shared_ptr<RssData>>& rss, float minRssTh, bool ignoreAggregatePenalty) const {
    FloorProbMap result;
    // The first reading alone decides which radio the whole scan counts as, so a null one ends the
    // call. Later null readings are just skipped.
    if (rss.empty() || rss.front() == nullptr) return result;
    const bool isWifi = rss.front()->getRssType() == Common::RSS_WIFI;
    debugLog.v(
        "FloorDetector: calcDensityFromRssDataByMaximumLikelihood (%s). size: %d. min_rss_th: %.1f, "
        "skip_aggregate_penalties: %s",
        isWifi ? "Wifi" : "Ble", static_cast<int>(rss.size()), minRssTh, ignoreAggregatePenalty ? "T" : "F");

    const std::shared_ptr<BuildingAccessPointInfos> infos = accessPointInfosOf(bId);
    if (infos == nullptr) return result;
    const HashMap<std::string, AccessPointInfo>& infoMap = infos->getAccessPointInfoMap();

    // The usable readings with their access points, each BSSID once, and the candidate floors: the union
    // of their floor maps.
    std::vector<std::pair<std::shared_ptr<RssData>, const AccessPointInfo*>> usable;
    std::unordered_set<std::string> used;
    std::map<int32_t, float> scores;
    for (const std::shared_ptr<RssData>& reading : rss) {
        if (!hasSignal(reading) || reading->getRssMean() < minRssTh) continue;
        const std::shared_ptr<AccessPointInfo>* info = infoMap.findEntry(reading->getBssid());
        // The insert stands last, so a reading that fails an earlier test does not block a later
        // one with the same BSSID. Among several that pass, the first in scan order is kept, not
        // the strongest.
        if (info == nullptr || *info == nullptr || !used.insert(reading->getBssid()).second) continue;
        usable.emplace_back(reading, info->get());
        for (const auto& [floorId, covar] : (*info)->getFloorCovarMap()) scores.emplace(floorId, 0.0f);
    }
    // Past this point `usable` holds at least one reading, so the division by `numReadings` below
    // cannot be by 0.
    if (scores.empty()) return result;

    FloorHits hits;
    for (const auto& [reading, info] : usable) {
        std::unordered_map<int32_t, float> perFloor;
        for (auto& [floorId, score] : scores) {
            const std::shared_ptr<AccessPointCovar>* covar = info->getFloorCovarMap().findEntry(floorId);
            // A floor unknown to this access point still gets the lowest score. Adding nothing
            // would count as a probability of 1 and favour exactly the floors without statistics.
            const float logProb = covar == nullptr || *covar == nullptr
                                      ? MIN_AP_FLOOR_LOG_PROB
                                      : logOf((*covar)->getFloorProbability());
            // The limits bound how far one access point can move a floor, so a single very low
            // probability cannot rule the floor out by itself.
            const float clipped = std::clamp(logProb, MIN_AP_FLOOR_LOG_PROB, MAX_AP_FLOOR_LOG_PROB);
            score += clipped;
            if (detailedDebug) perFloor.emplace(floorId, std::exp(clipped));
        }
        if (detailedDebug) hits.emplace_back(reading, std::move(perFloor));
    }
    const float numReadings = static_cast<float>(usable.size());

    const HashMap<int32_t, Prob>& aggregate =
        isWifi ? infos->getAggregateFloorProbsWifi() : infos->getAggregateFloorProbsBle();
    if (!ignoreAggregatePenalty) {
        // The correction applies to all candidate floors or to none, since correcting only some
        // would shift them against the others. The check also makes the unchecked dereference in
        // the loop below valid.
        const bool allFound = std::all_of(scores.begin(), scores.end(), [&aggregate](const auto& entry) {
            return usablePrior(aggregate, entry.first) != nullptr;
        });
        if (!allFound) {
            debugLog.v(
                "FloorDetector: calcDensityFromRssDataByMaximumLikelihood => FLOOR PROBABILITY NOT FOUND, no "
                "penalty applied");
        } else {
            // With four readings the factor is 1 and the log prior is subtracted once, which lifts
            // floors with a small prior. With two it is 0 and the priors have no effect. With one
            // it is -0.5, so half the log prior is added.
            const float factor = numReadings / 2.0f - 1.0f;
            for (auto& [floorId, score] : scores) {
                score -= factor * logOf(usablePrior(aggregate, floorId)->get());
            }
        }
    }

    std::vector<float> logScores;
    logScores.reserve(scores.size());
    for (auto& [floorId, score] : scores) {
        score /= numReadings;
        logScores.push_back(score);
    }
    // Subtracting the log of the summed probabilities before `exp` makes the results add up to 1:
    // scores of log 0.6 and log 0.2 have the sum log 0.8 and come out as 0.75 and 0.25.
    const float logSum = MathCalc::getLogProbSumFromLogProbs(logScores, Constants::LOG_PROB_NEG_INF);
    if (logSum > Constants::LOG_PROB_NEG_INF) {
        for (const auto& [floorId, score] : scores) result.emplace(floorId, Prob(std::exp(score - logSum)));
    }

    if (detailedDebug) {
        // Every floor of the table, a missing or unusable prior as 0 (traced as not found).
        FloorProbMap priors;
        for (const auto& [floorId, prior] : aggregate) {
            const Prob* usable = usablePrior(aggregate, floorId);
            priors.emplace(floorId, usable != nullptr ? *usable : Prob(0.0));
        }
        processDebugLogBssidFloorHits(isWifi, ignoreAggregatePenalty, priors, hits, result);
    }
    return result;
}

// Multiplies a floor's share of all hits by the weighted mean of its probabilities, then
// normalises. Example: access point A gives floors 1 and 2 0.8 and 0.2 (weight 0.6), B knows just
// floor 1 with 0.5 (weight 1). Floor 1 has 2 of 3 hits and a mean of 0.6125, floor 2 has 1 of 3
// and 0.075. The products 0.408 and 0.025 become 0.94 and 0.06.
FloorProbMap FloorDetector::calcDensityRssData(const std::vector<std::shared_ptr<RssData>>& rss,
                                               int32_t minTopAps, float minRssTh) const {
    FloorProbMap result;
    const std::shared_ptr<BuildingAccessPointInfos> infos = accessPointInfosOf(bId);
    if (infos == nullptr) return result;
    const HashMap<std::string, AccessPointInfo>& infoMap = infos->getAccessPointInfoMap();

    std::vector<std::shared_ptr<RssData>> ordered;
    ordered.reserve(rss.size());
    std::copy_if(rss.begin(), rss.end(), std::back_inserter(ordered), hasSignal);
    // The loop below stops at the first reading that is too weak, which is right only because the
    // readings after it are no stronger.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a->getRssMean() > b->getRssMean(); });

    std::ostringstream trace;
    trace.precision(2);
    if (detailedDebug) {
        trace << "FloorDetector: "
              << "calcDensityRssData (minRss: " << minRssTh << ", min_num_top_aps " << minTopAps << "): \n";
    }
    std::map<int32_t, int32_t> floorHits;
    int32_t totalHits = 0;
    std::vector<std::pair<const AccessPointInfo*, float>> weights;
    std::unordered_set<std::string> weighed;
    float weightSum = 0.0f;
    int32_t accepted = 1;
    for (const std::shared_ptr<RssData>& reading : ordered) {
        // `accepted` starts at 1 and runs one ahead of the readings taken. With `minTopAps` 3, the
        // first three readings with statistics count even below `minRssTh`; after that, the first
        // weaker one ends the loop.
        if (accepted > minTopAps && reading->getRssMean() < minRssTh) break;
        const std::shared_ptr<AccessPointInfo>* entry = infoMap.findEntry(reading->getBssid());
        if (entry == nullptr || *entry == nullptr) continue;
        const AccessPointInfo& info = **entry;
        float largest = 0.0f;
        float smallest = 1.0f;
        bool anyStatistic = false;
        if (detailedDebug) trace << reading->getBssid() << " (" << reading->getRssMean() << ") -> { ";
        for (const auto& [floorId, covar] : info.getFloorCovarMap()) {
            if (covar == nullptr) continue;
            const float probability = static_cast<float>(covar->getFloorProbability());
            largest = std::max(largest, probability);
            smallest = std::min(smallest, probability);
            ++floorHits[floorId];
            ++totalHits;
            anyStatistic = true;
            if (detailedDebug) trace << "(" << getFloorShortName(floorId) << ", " << probability << "), ";
        }
        if (!anyStatistic) {
            if (detailedDebug) trace << " } -> skipped\n";
            continue;
        }
        // The weight is how well the access point separates floors: 0.7 and 0.2 weigh 0.5, equal
        // probabilities weigh 0. A single floor offers no spread to measure and gets full weight.
        const float weight = info.getFloorCovarMap().size() < 2 ? 1.0f : largest - smallest;
        if (detailedDebug) trace << " } -> pDiff: " << weight << "\n";
        // A repeated BSSID adds its hits and raises `accepted` again, but its weight goes in once,
        // so `weightSum` stays the sum of the stored weights.
        if (weighed.insert(reading->getBssid()).second) {
            weights.emplace_back(&info, weight);
            weightSum += weight;
        }
        ++accepted;
    }
    // Nothing matched, or the weights add up to 0, and the division by `weightSum` below would
    // have no valid divisor.
    if (totalHits == 0 || !(weightSum > 0.0f)) return result;

    std::map<int32_t, float> densities;
    float densitySum = 0.0f;
    for (const auto& [floorId, hits] : floorHits) {
        float weighted = 0.0f;
        for (const auto& [info, weight] : weights) {
            const std::shared_ptr<AccessPointCovar>* covar = info->getFloorCovarMap().findEntry(floorId);
            // The floor gains nothing here while the access point's weight stays in `weightSum`,
            // so a missing statistic pulls the floor's mean down.
            if (covar == nullptr || *covar == nullptr) continue;
            weighted += weight / weightSum * static_cast<float>((*covar)->getFloorProbability());
        }
        const float density = static_cast<float>(hits) / static_cast<float>(totalHits) * weighted;
        densities.emplace(floorId, density);
        densitySum += density;
    }
    if (!(densitySum > 0.0f)) return result;
    for (const auto& [floorId, density] : densities) result.emplace(floorId, Prob(density / densitySum));

    if (detailedDebug) {
        trace << "\n"
              << "totfloor_hits: " << totalHits << "\n"
              << "floor_hits: { ";
        for (const auto& [floorId, hits] : floorHits) {
            trace << "(" << getFloorShortName(floorId) << ", " << hits << "), ";
        }
        trace << "\n"
              << "FloorDetector: result -> { ";
        appendFloors(trace, result);
        trace << " } \n ";
        debugLog.v("%s", trace.str().c_str());
    }
    return result;
}

void FloorDetector::processDebugLogBssidFloorHits(
    bool isWifi, bool ignoreAggregatePenalty, const FloorProbMap& aggregateFloorProbs,
    const std::vector<std::pair<std::shared_ptr<RssData>, std::unordered_map<int32_t, float>>>& hits,
    const FloorProbMap& result) const {
    const char* const radio = isWifi ? "Wifi" : "Ble";
    if (ignoreAggregatePenalty) {
        debugLog.v("FloorDetector: %s aggregateFloorProb skipped => Building Params", radio);
    } else {
        const std::map<int32_t, Prob> priors(aggregateFloorProbs.begin(), aggregateFloorProbs.end());
        for (const auto& [floorId, prior] : priors) {
            if (prior.get() > 0.0) {
                debugLog.v("FloorDetector: %s aggregateFloorProb for floorId = %d (%s) => prob = %.3F", radio,
                           floorId, getFloorShortName(floorId).c_str(), prior.get());
            } else {
                debugLog.v("FloorDetector: %s aggregateFloorProb for floorId = %d (%s), no probability found",
                           radio, floorId, getFloorShortName(floorId).c_str());
            }
        }
    }

    const std::string smooth = isWifi ? "SmoothWifi" : "SmoothBle";
    FloorHits strongestFirst;
    // The sort works on a filtered copy, so the caller's `hits` keep their scan order.
    std::copy_if(hits.begin(), hits.end(), std::back_inserter(strongestFirst),
                 [](const auto& hit) { return hasSignal(hit.first); });
    std::stable_sort(strongestFirst.begin(), strongestFirst.end(), [](const auto& a, const auto& b) {
        return a.first->getRssMean() > b.first->getRssMean();
    });
    std::ostringstream readings;
    readings.precision(3);
    readings << "FloorDetector: " << smooth << "\n";
    for (const auto& [reading, perFloor] : strongestFirst) {
        readings << reading->getBssid() << " (" << reading->getRssMean() << ") -> { ";
        appendFloors(readings, perFloor);
        readings << " } \n ";
    }
    // Passed through "%s" because a percent sign inside the text would otherwise be read as a
    // format directive.
    debugLog.v("%s", readings.str().c_str());

    std::ostringstream results;
    results.precision(3);
    results << "\n"
            << "FloorDetector: " << smooth << " ApInfoResults -> { ";
    appendFloors(results, result);
    results << " } \n ";
    debugLog.v("%s", results.str().c_str());
}

}  // namespace VelnoraCpp

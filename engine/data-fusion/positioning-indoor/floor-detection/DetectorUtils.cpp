/*
 * Turns buffered items into one probability per id in two stages: each source's items are summed
 * per id and divided by that source's total, then these shares are scaled by the source weights,
 * added up and divided by the grand total. Because the stages are separate, a caller can keep a
 * source's shares and redo only the combination. Trimming by age changes the buffers in place, so
 * it has to run before the shares are computed.
 */
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Adds `value` to the entry of `id`, appending one when there is none. The lists are short (the floors
// or buildings one source names), so a linear search in a flat list is cheaper than a hash table rebuilt
// on every fusion.
inline void addTo(DetectorUtils::IdShares& sums, int32_t id, float value) {
    for (DetectorUtils::IdShare& entry : sums) {
        if (entry.id == id) {
            entry.share += value;
            return;
        }
    }
    sums.push_back({id, value});
}

// A weight that can take part in a sum of probabilities: finite and above 0, else 0.
float usable(float weight) { return std::isfinite(weight) && weight > 0.0f ? weight : 0.0f; }

// A source without an entry in the map weighs 0, the same as one with an unusable weight.
float sourceWeight(const DataSourceWeightMap& weights, DataSources source) {
    const auto it = weights.find(source);
    return it == weights.end() ? 0.0f : usable(it->second);
}

}  // namespace

std::string DetectorUtils::debugDataSources(DataSources source) {
    // Indexed by the numeric value of the source, so the order here has to follow the DataSources
    // values; anything outside 0 to 16 gives "UNKNOWN".
    static constexpr std::array<const char*, 17> kNames = {
        "NONE",
        "BAROMETER",
        "BEACON_PROXIMITY",
        "BLE_AD_HOC_CLOSE_RANGE",
        "BLE_AD_HOC_FAR_RANGE",
        "BLE_RSS_DATA",
        "BLE_RSS_POSITIONS",
        "Building-to-Building",
        "Indoor-to-Outdoor",
        "Outdoor-to-Indoor",
        "GPS",
        "USER_INPUT",
        "USER_INPUT_INIT_NOT_RELIABLE",
        "WIFI_CONNECTIVITY",
        "WIFI_RSS_POSITIONS",
        "WIFI_RSS_DATA",
        "IMDF_WIFI_POSITION",
    };
    const auto index = static_cast<int32_t>(source);
    if (index < 0 || index >= static_cast<int32_t>(kNames.size())) return "UNKNOWN";
    return kNames[static_cast<size_t>(index)];
}

std::string DetectorUtils::debugIdName(const LocStateIdNameFcn& idName, int32_t id) {
    std::string name = idName ? idName(id) : std::string();
    return name.empty() ? std::to_string(id) : name;
}

// Items (2, 0.9), (3, 0.3), (2, 0.3) as id and weight total 1.5 and give shares of 0.8 for id 2
// and 0.2 for id 3. Dividing by the total means a source with many items has no more say than one
// with a single item; only the source weight sets its influence.
void DetectorUtils::calcSourceShares(const CircularBuffer<IntTimeWeight>& buffer, IdShares& shares) {
    shares.clear();
    float total = 0.0f;
    for (const IntTimeWeight& item : buffer) {
        const float itemWeight = usable(item.getWeight());
        addTo(shares, item.getId(), itemWeight);
        total += itemWeight;
    }
    // A buffer without any weight holds no evidence; leaving it out keeps the other sources' evidence
    // (it cannot be normalised, and it must not silence them).
    if (!(total > 0.0f)) {
        shares.clear();
        return;
    }
    for (IdShare& entry : shares) entry.share /= total;
}

LocStateProbMap DetectorUtils::combineSourceShares(const std::vector<SourceSharesRef>& sources,
                                                   const DataSourceWeightMap& weights, bool detailedDebug,
                                                   const std::string& logTag,
                                                   const LocStateIdNameFcn& idName) {
    IdShares fused;
    fused.reserve(8);
    float grandTotal = 0.0f;
    // Made only when asked for: a stream costs more to build than the fusion itself.
    std::optional<std::ostringstream> trace;
    if (detailedDebug) {
        trace.emplace();
        *trace << std::setprecision(2);
        if (!logTag.empty()) *trace << logTag << " ";
        *trace << "ProbMap: \n";
    }
    for (const SourceSharesRef& source : sources) {
        const float weight = sourceWeight(weights, source.source);
        if (trace) {
            *trace << debugDataSources(source.source) << "(w: " << weight << ")"
                   << ": ";
            if (source.shares->empty()) *trace << "(no weight, left out)";
        }
        for (const IdShare& entry : *source.shares) {
            // With source A of weight 2 sharing 0.8 to id 2 and 0.2 to id 3, and source B of
            // weight 1 sharing 1.0 to id 3, the sums are 1.6 and 1.4 of 3.0, so about 0.53 and
            // 0.47. A source of weight 0 still enters its ids, which then show up with probability
            // 0 unless another source supports them.
            addTo(fused, entry.id, entry.share * weight);
            grandTotal += entry.share * weight;
            if (trace) *trace << "(" << debugIdName(idName, entry.id) << " -> " << entry.share << "). ";
        }
        if (trace) *trace << "\n";
    }

    LocStateProbMap result;
    // Without any usable weight, or when the sum overflows to infinity, the map stays empty
    // instead of holding NaN; the states take an empty map as no change. The trace is dropped in
    // that case.
    if (!(grandTotal > 0.0f) || !std::isfinite(grandTotal)) return result;
    result.reserve(fused.size());
    if (trace) *trace << "\n Result:";
    for (const IdShare& entry : fused) {
        // The share and the grand total are summed in different orders, so rounding could push the
        // quotient slightly above 1.
        const float prob = std::min(1.0f, entry.share / grandTotal);
        result.emplace(entry.id, Prob(prob));
        if (trace) *trace << "(" << debugIdName(idName, entry.id) << " -> " << prob << "). ";
    }
    if (trace) debugLog.v("%s", trace->str().c_str());
    return result;
}

LocStateProbMap DetectorUtils::calcProbMap(const DataSourceBuffers& buffers,
                                           const DataSourceWeightMap& weights, bool detailedDebug,
                                           const std::string& logTag, const LocStateIdNameFcn& idName) {
    // Sized once and never grown, because `sources` keeps pointers to its elements and a
    // reallocation would leave them dangling. Skipped empty buffers just leave unused entries at
    // the end.
    std::vector<IdShares> shares(buffers.size());
    std::vector<SourceSharesRef> sources;
    sources.reserve(buffers.size());
    size_t next = 0;
    for (const auto& [source, buffer] : buffers) {
        if (buffer.empty()) continue;
        calcSourceShares(buffer, shares[next]);
        sources.push_back({source, &shares[next]});
        ++next;
    }
    return combineSourceShares(sources, weights, detailedDebug, logTag, idName);
}

double DetectorUtils::filterOutOldValuesByTime(DataSourceBuffers& buffers, float window_ms, double now_ms) {
    double oldest = 0.0;
    bool any = false;
    for (auto& [source, buffer] : buffers) {
        buffer.filterOutOldValuesByTime(static_cast<double>(window_ms), now_ms);
        if (buffer.empty()) continue;
        const double front = buffer.front().getTimestamp();
        // The front item stands for its buffer, as items are kept oldest first. `any` is needed
        // because `oldest` starts at 0: fronts of 5000 and 3000 give 3000, whereas a plain minimum
        // would stay at 0.
        if (!any || front < oldest) oldest = front;
        any = true;
    }
    return oldest;
}

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/IDataSourceWeights.h"
#include "engine/utils/data-structures/CircularBuffer.h"
#include "engine/utils/data-types/IntTimeWeight.h"
#include "engine/utils/math/Prob.h"

namespace VelnoraCpp {

// The evidence of the detectors: per source, the (id, time, weight) items it reported, oldest first.
using DataSourceBuffers = std::map<DataSources, CircularBuffer<IntTimeWeight>>;
// A fused probability per location state id (a floor id or a building id).
using LocStateProbMap = std::unordered_map<int32_t, Prob>;
// The display text of a location state id, for log lines; an empty text prints the id in decimal.
using LocStateIdNameFcn = std::function<std::string(int32_t)>;

// Helpers shared by the detectors and the particle filter service. Static operations only.
class DetectorUtils {
  public:
    DetectorUtils() = delete;

    // The display name of a data source: the enumerator's name, with "Building-to-Building",
    // "Indoor-to-Outdoor" and "Outdoor-to-Indoor" for the three transitions; "UNKNOWN" outside 0 to 16.
    static std::string debugDataSources(DataSources source);

    // One id's share of a source's evidence.
    struct IdShare {
        int32_t id;
        float share;
    };
    // A source's shares, in the order its ids first appear in its buffer.
    using IdShares = std::vector<IdShare>;
    struct SourceSharesRef {
        DataSources source;
        const IdShares* shares;
    };

    // The fused probability of every id over the buffers as they stand: each non-empty buffer's items are
    // normalised into shares per id, weighted by its source's weight (0 when absent, negative or not
    // finite), summed, and divided by the sum of the weights used. A buffer whose items all weigh 0 adds
    // nothing (the other sources keep their evidence). Empty when no source with a weight above 0 has
    // evidence. With `detailedDebug` the shares and the result are written at verbose level, the ids named
    // by `idName`. Single precision throughout.
    static LocStateProbMap calcProbMap(const DataSourceBuffers& buffers, const DataSourceWeightMap& weights,
                                       bool detailedDebug, const std::string& logTag,
                                       const LocStateIdNameFcn& idName);
    // The two steps of calcProbMap, for callers that keep each source's shares while its buffer stays
    // unchanged: a buffer's normalised weight per id (empty when its items weigh 0 in total), and the
    // fusion of the non-empty buffers' shares, given in the buffers' order.
    static void calcSourceShares(const CircularBuffer<IntTimeWeight>& buffer, IdShares& shares);
    static LocStateProbMap combineSourceShares(const std::vector<SourceSharesRef>& sources,
                                               const DataSourceWeightMap& weights, bool detailedDebug,
                                               const std::string& logTag, const LocStateIdNameFcn& idName);

    // Removes from the front of every buffer each item older than `window_ms` at `now_ms` (an item exactly
    // as old as the window stays), and returns the smallest timestamp among the remaining oldest items of
    // the non-empty buffers, or 0 when every buffer is empty. Times in Unix milliseconds.
    static double filterOutOldValuesByTime(DataSourceBuffers& buffers, float window_ms, double now_ms);

    // The text of `id` for log lines: `idName`'s text, or the id in decimal when it is empty or unset.
    static std::string debugIdName(const LocStateIdNameFcn& idName, int32_t id);
};

}  // namespace VelnoraCpp

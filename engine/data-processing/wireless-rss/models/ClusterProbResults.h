#pragma once

#include <cstdint>

#include "engine/data-processing/wireless-rss/models/ClusterScoreMap.h"
#include "engine/data-processing/wireless-rss/models/FloorClusterIdProb.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

// The cluster scores of one computation for one floor, by cluster id, with the best score and the
// log-sum of the scores computed once at construction. The map is a copy that shares its entries with
// the map it was built from; the derived numbers are not refreshed when an entry changes later.
class ClusterProbResults {
  public:
    // Copies the map (entries shared); null entries are skipped in the derived numbers. For an empty map
    // the maximum is -1e20 and the shifted log-sum is minus infinity.
    explicit ClusterProbResults(const ClusterScoreMap& floorClusterIdProbs);
    // The same, taking over a map that its builder no longer needs instead of copying it.
    explicit ClusterProbResults(ClusterScoreMap&& floorClusterIdProbs);
    // The same, for a builder that already knows the largest score of the map (-1e20 for an empty map), so
    // that only the log-sum walks the map.
    ClusterProbResults(ClusterScoreMap&& floorClusterIdProbs, LogProb maxClusterLogProb);
    ClusterProbResults(const ClusterProbResults&) = default;
    ClusterProbResults& operator=(const ClusterProbResults&) = default;
    virtual ~ClusterProbResults() = default;

    // Cluster id to shared score entry.
    const ClusterScoreMap& getFloorClusterIdProbs() const { return floorClusterIdProbs; }
    // ln Σ exp(logProb − maxClusterLogProb), so that exp(this + max) is the total probability.
    float getLogSumExpShiftedLogProb() const { return logSumExpShiftedLogProb; }
    // The largest score; -1e20 when there is none.
    LogProb getMaxClusterLogProb() const { return maxClusterLogProb; }

  private:
    // Finds the maximum, then the shifted log-sum, skipping null entries.
    void initDerived();
    // The shifted log-sum by maxClusterLogProb, skipping null entries.
    void initLogSum();

    ClusterScoreMap floorClusterIdProbs;
    float logSumExpShiftedLogProb;
    LogProb maxClusterLogProb;
};

}  // namespace VelnoraCpp

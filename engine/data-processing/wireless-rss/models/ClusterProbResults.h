#pragma once

#include <cstdint>

#include "engine/data-processing/wireless-rss/models/ClusterScoreMap.h"
#include "engine/data-processing/wireless-rss/models/FloorClusterIdProb.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

// The cluster scores of one computation for one floor, by cluster id, with the best score found once at
// construction. The map is a copy that shares its entries with the map it was built from; the best score
// is not refreshed when an entry changes later.
class ClusterProbResults {
  public:
    // Copies the map (entries shared); null entries are skipped in the best score, which is -1e20 for an
    // empty map.
    explicit ClusterProbResults(const ClusterScoreMap& floorClusterIdProbs);
    // The same, taking over a map that its builder no longer needs instead of copying it.
    explicit ClusterProbResults(ClusterScoreMap&& floorClusterIdProbs);
    // The same, for a builder that already knows the largest score of the map (-1e20 for an empty map), so
    // that nothing walks the map.
    ClusterProbResults(ClusterScoreMap&& floorClusterIdProbs, LogProb maxClusterLogProb);
    ClusterProbResults(const ClusterProbResults&) = default;
    ClusterProbResults& operator=(const ClusterProbResults&) = default;
    virtual ~ClusterProbResults() = default;

    // Cluster id to shared score entry.
    const ClusterScoreMap& getFloorClusterIdProbs() const { return floorClusterIdProbs; }
    // ln Σ exp(logProb − maxClusterLogProb) over the non-null entries, added in the map's walk order, so
    // that exp(this + max) is the total probability; minus infinity for a map without such entries. Each
    // call walks the map and reads the entries as they are then.
    float getLogSumExpShiftedLogProb() const;
    // The largest score; -1e20 when there is none.
    LogProb getMaxClusterLogProb() const { return maxClusterLogProb; }

  private:
    // The largest score of the non-null entries.
    void initMax();

    ClusterScoreMap floorClusterIdProbs;
    LogProb maxClusterLogProb;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/data-processing/wireless-rss/RssConstants.h"
#include "engine/data-processing/wireless-rss/models/ClusterProbResults.h"
#include "engine/data-processing/wireless-rss/models/ClusterScoreMap.h"
#include "engine/data-processing/wireless-rss/models/FloorClusterIdProb.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

// One floor's cluster scores with the time of the signal list they come from (Unix ms), the calculator
// that produced the raw scores and the best cluster, found once at construction (among equal best
// scores the first in the map's order). Copies share the scores.
class SingleFloorClusterProbResults {
  public:
    // `clusterProbResults` may be null (then nothing is populated and the best cluster is -1).
    SingleFloorClusterProbResults(int32_t floorId, std::shared_ptr<ClusterProbResults> clusterProbResults,
                                  double timestamp, RssConstants::Type rssCalcType);
    SingleFloorClusterProbResults(const SingleFloorClusterProbResults&) = default;
    SingleFloorClusterProbResults& operator=(const SingleFloorClusterProbResults&) = default;
    virtual ~SingleFloorClusterProbResults() = default;

    // The map returned by getFloorResults when there are no scores.
    static const ClusterScoreMap emptyHashmap;

    int32_t getFloorId() const { return floorId; }
    // Time of the signal list, Unix ms.
    double getTimestamp() const { return timestamp; }
    const std::shared_ptr<ClusterProbResults>& getClusterProbResults() const { return clusterProbResults; }
    RssConstants::Type getRssCalcType() const { return rssCalcType; }
    // Id of the best cluster, -1 when there is none.
    int32_t getMaxClusterId() const { return maxClusterId; }
    // Score of the best cluster, -1e20 when there is none.
    LogProb getMaxClusterLogProb() const { return maxClusterLogProb; }
    // The pair (best cluster id, its score).
    std::pair<int32_t, LogProb> getMaxCluster() const { return {maxClusterId, maxClusterLogProb}; }
    // That of the scores, 0 without scores.
    float getLogSumExpShiftedLogProb() const;
    // The score map, or emptyHashmap without scores.
    const ClusterScoreMap& getFloorResults() const;
    // Scores present and not empty.
    bool isPopulated() const;

  private:
    // Takes every entry whose score is strictly greater than the best so far.
    void initMaxClusterId();

    int32_t floorId;
    double timestamp;
    std::shared_ptr<ClusterProbResults> clusterProbResults;
    RssConstants::Type rssCalcType;
    int32_t maxClusterId = -1;
    LogProb maxClusterLogProb;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/models/interfaces/IPosition.h"
#include "engine/utils/math/LogProb.h"
#include "engine/utils/math/Prob.h"

namespace VelnoraCpp {

class IMercator;

// The fingerprint result of one floor: the floor's signal position, the probability that the user is on
// the floor, and the log penalty of a point in each relevant cluster. Filled by its producer before it
// is published, read-only afterwards; any thread may read it.
class RssFloorPosition {
  public:
    // An empty penalty map; the producer fills it before publishing.
    RssFloorPosition(std::shared_ptr<const IPosition> rssPosition, Prob floorProb);
    RssFloorPosition(const RssFloorPosition&) = default;
    RssFloorPosition& operator=(const RssFloorPosition&) = default;
    virtual ~RssFloorPosition() = default;

    // The floor id of rssPosition, -1 without a position.
    int32_t getFloorId() const;

    // The penalty of the cluster at the point (the cluster that holds it, else the nearest one of the
    // current building and this floor); MIN_RSS_NOT_FOUND_LOG_PROB (ln 0.00001) when no cluster is found
    // or the cluster carries no penalty. Called once per particle: allocates nothing; any thread.
    LogProb getLogPenalty(const IMercator& point) const;

    // Cluster id to log penalty.
    std::unordered_map<int32_t, LogProb> clusterLogPenalties;
    // Weighted position of the floor's relevant clusters (zone, accuracy, time).
    std::shared_ptr<const IPosition> rssPosition;
    // Probability that the user is on this floor.
    Prob floorProb;
};

}  // namespace VelnoraCpp

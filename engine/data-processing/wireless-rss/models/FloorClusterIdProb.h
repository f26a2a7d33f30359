#pragma once

#include <cstdint>

#include "engine/utils/math/LogProb.h"
#include "engine/utils/math/Prob.h"

namespace VelnoraCpp {

// The score of one fingerprint cluster of one floor: a natural-log probability, where
// Constants::LOG_PROB_NEG_INF (-1e20) stands for probability 0. Held by the score maps of one computation
// (ClusterScoreMap), which share it, so that several result objects see the same entry; only the
// computation that owns the entries changes them (no lock).
class FloorClusterIdProb {
  public:
    // The cluster with probability 0.
    FloorClusterIdProb(int32_t floorId, int32_t clusterId) : floorId(floorId), clusterId(clusterId) {}
    FloorClusterIdProb(int32_t floorId, int32_t clusterId, LogProb logProb)
        : floorId(floorId), clusterId(clusterId), logProb(logProb) {}
    FloorClusterIdProb(const FloorClusterIdProb&) = default;
    FloorClusterIdProb& operator=(const FloorClusterIdProb&) = default;
    virtual ~FloorClusterIdProb() = default;

    int32_t getFloorId() const { return floorId; }
    int32_t getClusterId() const { return clusterId; }
    LogProb getLogProb() const { return logProb; }
    void setLogProb(LogProb value) { logProb = value; }

    // exp(logProb), or exactly 0 when the score is at the floor -1e20.
    Prob getProb() const;
    double getProbDbl() const;
    // Stores ln p, or -1e20 when p is 0.
    void setProbDbl(Prob p);

  private:
    int32_t floorId;
    int32_t clusterId;
    LogProb logProb;
};

}  // namespace VelnoraCpp

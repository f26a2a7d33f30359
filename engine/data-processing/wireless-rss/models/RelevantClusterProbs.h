#pragma once

#include <cstdint>

#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/math/Prob.h"

namespace VelnoraCpp {

// How relevant one fingerprint cluster is after a computation of the fingerprint processor: its
// probability relative to the best cluster of its own floor (after the horizontal pass that locates the
// user on the floor) and relative to the best cluster of the whole building (after the vertical pass that
// judges the floor). Both are 0 unless set. A plain value built on the processor's queue; held through
// shared pointers in the maps below.
struct RelevantClusterProbs {
    // exp(score - best score of the floor) after the horizontal pass; 0 when the pass dropped the cluster.
    Prob relative_floor_prob;
    // exp(score - best score of the building) after the vertical pass; 0 when the pass dropped the cluster.
    Prob relative_building_prob;
};

// The relevant clusters of one floor: cluster id to its relevance, with the floor's best cluster after the
// horizontal pass (-1 when none).
class FloorRelevantClusterMap : public HashMap<int32_t, RelevantClusterProbs> {
  public:
    int32_t max_cluster_id = -1;
};

// The relevant clusters of a building: floor id to the floor's relevant clusters, with the building's best
// cluster over all floors' raw scores (-1 when none).
class BuildingRelevantClusterMap : public HashMap<int32_t, FloorRelevantClusterMap> {
  public:
    int32_t max_cluster_id = -1;
};

}  // namespace VelnoraCpp

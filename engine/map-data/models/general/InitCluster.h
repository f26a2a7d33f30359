#pragma once

#include "engine/map-data/models/general/Cluster.h"

namespace VelnoraCpp {

// The form in which the floor collections build their clusters; held as shared pointers to Cluster.
class InitCluster : public Cluster {
  public:
    using Cluster::Cluster;
};

}  // namespace VelnoraCpp

#pragma once

#include "engine/map-data/models/general/RssCluster.h"

namespace VelnoraCpp {

// The form in which the RSS cluster maps build their statistics; held as shared pointers to RssCluster.
class InitRssCluster : public RssCluster {
  public:
    using RssCluster::RssCluster;
};

}  // namespace VelnoraCpp

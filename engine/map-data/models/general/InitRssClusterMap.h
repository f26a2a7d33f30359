#pragma once

#include "engine/map-data/models/general/RssClusterMap.h"

namespace VelnoraCpp {

// The form in which the floor RSS maps build their transmitter maps; held as shared pointers to
// RssClusterMap.
class InitRssClusterMap : public RssClusterMap {
  public:
    using RssClusterMap::RssClusterMap;
};

}  // namespace VelnoraCpp

#pragma once

#include "engine/map-data/models/building/HeatMapItem.h"

namespace VelnoraCpp {

// The builder form of HeatMapItem that the floor heat maps create; same constructor, nothing added.
class InitHeatMapItem : public HeatMapItem {
  public:
    using HeatMapItem::HeatMapItem;
};

}  // namespace VelnoraCpp

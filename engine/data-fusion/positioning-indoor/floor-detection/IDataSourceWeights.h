#pragma once

#include <unordered_map>

#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"
#include "engine/utils/helpers/EnumHash.h"

namespace VelnoraCpp {

// The weight of each evidence source in a detector's fusion; a source without an entry weighs 0.
using DataSourceWeightMap = std::unordered_map<DataSources, float, EnumHash>;

// Implemented by the floor and building detectors; their buffers read it at every fusion.
class IDataSourceWeights {
  public:
    virtual ~IDataSourceWeights() = default;

    virtual const DataSourceWeightMap& getDataSourceWeights() const = 0;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <vector>

#include "engine/data-fusion/building-detection/BuildingWeight.h"

namespace VelnoraCpp {

// The evidence of one source for one property: the weight of being on the property outside all of its
// buildings, and a weight per building in the order the source produced them. A plain copyable value;
// the fields are read and written directly.
class PropertyBuildingWeights {
  public:
    // The property with outside weight 0 and no building weights.
    explicit PropertyBuildingWeights(int32_t propertyId) : propertyId(propertyId) {}

    int32_t propertyId;
    float propertyWeight = 0.0F;
    std::vector<BuildingWeight> buildingWeights;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The weight one evidence source gives to one building of a property. A plain value; the fields are read
// and written directly.
class BuildingWeight {
  public:
    BuildingWeight(int32_t buildingId, float weight) : buildingId(buildingId), weight(weight) {}

    int32_t buildingId;
    float weight;
};

}  // namespace VelnoraCpp

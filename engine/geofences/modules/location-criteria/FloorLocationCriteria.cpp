#include "engine/geofences/modules/location-criteria/FloorLocationCriteria.h"

namespace VelnoraCpp {

FloorLocationCriteria::Builder::Builder(int32_t floorId)
    : LocationCriteriaBuilder(std::make_shared<FloorLocationCriteria>(floorId)) {}

}  // namespace VelnoraCpp

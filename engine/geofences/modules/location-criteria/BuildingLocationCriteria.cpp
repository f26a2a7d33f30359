#include "engine/geofences/modules/location-criteria/BuildingLocationCriteria.h"

namespace VelnoraCpp {

BuildingLocationCriteria::Builder::Builder(int32_t buildingId)
    : LocationCriteriaBuilder(std::make_shared<BuildingLocationCriteria>(buildingId)) {}

}  // namespace VelnoraCpp

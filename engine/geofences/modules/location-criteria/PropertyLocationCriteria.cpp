#include "engine/geofences/modules/location-criteria/PropertyLocationCriteria.h"

namespace VelnoraCpp {

PropertyLocationCriteria::Builder::Builder(int32_t propertyId)
    : LocationCriteriaBuilder(std::make_shared<PropertyLocationCriteria>(propertyId)) {}

}  // namespace VelnoraCpp

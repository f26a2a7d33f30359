#include "engine/geofences/modules/location-criteria/PoiVicinityLocationCriteria.h"

#include <algorithm>

namespace VelnoraCpp {

PoiVicinityLocationCriteria::Builder::Builder()
    : LocationCriteriaBuilder(std::make_shared<PoiVicinityLocationCriteria>()) {}

PoiVicinityLocationCriteria::Builder& PoiVicinityLocationCriteria::Builder::setActivationDistanceTh(
    float distance_m) {
    criteria_->activationDistance_m_ = distance_m;
    return *this;
}

PoiVicinityLocationCriteria::Builder& PoiVicinityLocationCriteria::Builder::addEntityZone(
    const EntityZone& entityZone) {
    std::vector<EntityZone>& zones = criteria_->entityZones_;
    if (std::find(zones.begin(), zones.end(), entityZone) == zones.end()) zones.push_back(entityZone);
    return *this;
}

}  // namespace VelnoraCpp

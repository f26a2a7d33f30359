#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"

#include <algorithm>
#include <cmath>

namespace VelnoraCpp {

void SelectNearbyEntityList::insert(const EntityZone& entityZone, float distance) {
    entityZoneDistances_.emplace_back(entityZone, distance);
}

void SelectNearbyEntityList::sortByDistance() {
    // A plain `<` is no strict weak order once a distance is NaN (broken map geometry), and std::sort may
    // then run past the range; NaN distances are ordered as the largest instead.
    std::sort(entityZoneDistances_.begin(), entityZoneDistances_.end(),
              [](const EntityZoneDistance& a, const EntityZoneDistance& b) {
                  const float da = a.getDistance();
                  const float db = b.getDistance();
                  if (std::isnan(db)) return !std::isnan(da);
                  return da < db;
              });
}

}  // namespace VelnoraCpp

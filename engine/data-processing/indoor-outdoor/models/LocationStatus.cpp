/*
 * Builds location statuses and their start locations, and names the states. The shorter
 * constructors all end in the four-argument one, which stores its values unchecked.
 */
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"

namespace VelnoraCpp {

namespace {

// The property id is tested first, so a building id alone never counts: (0, 7) gives
// OUTSIDE_PROPERTY, (12, -1) INSIDE_PROPERTY and (12, 7) INSIDE_BUILDING.
LocationState stateFromIds(int32_t propertyId, int32_t buildingId) {
    if (propertyId <= 0) return OUTSIDE_PROPERTY;
    return buildingId > 0 ? INSIDE_BUILDING : INSIDE_PROPERTY;
}

}  // namespace

LocationStatus::LocationStatus() : LocationStatus(-1, -1, OUTSIDE_PROPERTY, 0.0f) {}

LocationStatus::LocationStatus(int32_t propertyId, int32_t buildingId)
    : LocationStatus(propertyId, buildingId, stateFromIds(propertyId, buildingId), 0.0f) {}

// The given state wins over the ids: (-1, -1, INSIDE_BUILDING) is kept as it is.
LocationStatus::LocationStatus(int32_t propertyId, int32_t buildingId, LocationState state)
    : LocationStatus(propertyId, buildingId, state, 0.0f) {}

LocationStatus::LocationStatus(int32_t propertyId, int32_t buildingId, LocationState state,
                               float buildingProb)
    : propertyId_(propertyId), buildingId_(buildingId), locationState_(state), buildingProb_(buildingProb) {}

std::string LocationStatus::getLocationStateName(LocationState state) {
    switch (state) {
        case OUTSIDE_PROPERTY:
            return "OUTSIDE_PROPERTY";
        case INSIDE_PROPERTY:
            return "INSIDE_PROPERTY";
        case INSIDE_BUILDING:
            return "INSIDE_BUILDING";
        // Also catches numbers outside the enum, so each input yields a name.
        default:
            return "UNDETERMINED";
    }
}

LocationStatus::InitLoc::InitLoc(DataSources dataSource, int32_t floorId, const IPointAccuracy& location)
    : data_source(dataSource), floor_id(floorId), location(PointAccuracy::clone(location)) {}

}  // namespace VelnoraCpp

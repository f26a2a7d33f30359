#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"

namespace VelnoraCpp {

// Where the user is at venue level.
enum LocationState : int32_t {
    UNDETERMINED = -1,
    OUTSIDE_PROPERTY = 0,
    INSIDE_PROPERTY = 1,
    INSIDE_BUILDING = 2,
};

// The venue-level location event: property and building identifiers, the location state, the probability
// of the building decision and, when the user has just been placed in a building, the location at which
// positioning should start. Broadcast as a shared pointer to a constant value; once broadcast it is never
// changed, so it crosses threads without a lock. Copies share the same init location.
class LocationStatus {
  public:
    class InitLoc;

    // Property and building -1, OUTSIDE_PROPERTY, probability 0, no init location.
    LocationStatus();
    // The state derived from the identifiers: OUTSIDE_PROPERTY for a property id of 0 or less, else
    // INSIDE_BUILDING for a building id above 0, else INSIDE_PROPERTY. Probability 0.
    LocationStatus(int32_t propertyId, int32_t buildingId);
    LocationStatus(int32_t propertyId, int32_t buildingId, LocationState state);
    LocationStatus(int32_t propertyId, int32_t buildingId, LocationState state, float buildingProb);
    // Copies the four values and shares the init location.
    LocationStatus(const LocationStatus&) = default;
    LocationStatus& operator=(const LocationStatus&) = default;
    virtual ~LocationStatus() = default;

    int32_t getPropertyId() const { return propertyId_; }
    void setPropertyId(int32_t propertyId) { propertyId_ = propertyId; }
    int32_t getBuildingId() const { return buildingId_; }
    void setBuildingId(int32_t buildingId) { buildingId_ = buildingId; }
    LocationState getLocationState() const { return locationState_; }
    void setLocationState(LocationState state) { locationState_ = state; }
    // Probability of the building decision.
    float getBuildingProb() const { return buildingProb_; }
    void setBuildingProb(float buildingProb) { buildingProb_ = buildingProb; }

    // "OUTSIDE_PROPERTY", "INSIDE_PROPERTY", "INSIDE_BUILDING"; "UNDETERMINED" for -1 and any other value.
    static std::string getLocationStateName(LocationState state);

    // Where positioning should start; null unless the building detection attached one after making the
    // status. Read and written directly.
    std::shared_ptr<const InitLoc> init_loc;

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    LocationState locationState_;
    float buildingProb_;
};

// The location at which positioning should start: the evidence source that placed the user, the floor
// and the map point with its accuracy. An immutable value shared between statuses and their receivers.
class LocationStatus::InitLoc {
  public:
    // The location is a copy of `location` (x, y, z and the accuracy as they are).
    InitLoc(DataSources dataSource, int32_t floorId, const IPointAccuracy& location);
    virtual ~InitLoc() = default;

    // The detector input that placed the user; passed on without interpretation.
    const DataSources data_source;
    // The floor to start on.
    const int32_t floor_id;
    // The map point (map metres) and accuracy (map metres squared) to start from.
    const PointAccuracy location;
};

}  // namespace VelnoraCpp

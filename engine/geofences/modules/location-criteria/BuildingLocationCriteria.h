#pragma once

#include <cstdint>
#include <memory>

#include "engine/geofences/modules/location-criteria/ILocationCriteria.h"

namespace VelnoraCpp {

// A location criterion that fires when the user enters or leaves one building.
class BuildingLocationCriteria : public ILocationCriteria {
  public:
    // Makes the criterion for one building and sets its direction and delay.
    class Builder : public LocationCriteriaBuilder<BuildingLocationCriteria, Builder> {
      public:
        explicit Builder(int32_t buildingId);
    };

    explicit BuildingLocationCriteria(int32_t buildingId) : buildingId_(buildingId) {}

    LocationTriggerType getTriggerType() const override { return LocationTriggerType::BUILDING; }
    // The watched building.
    int32_t getBuildingId() const { return buildingId_; }

  private:
    const int32_t buildingId_;
};

}  // namespace VelnoraCpp

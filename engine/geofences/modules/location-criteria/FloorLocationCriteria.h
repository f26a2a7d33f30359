#pragma once

#include <cstdint>
#include <memory>

#include "engine/geofences/modules/location-criteria/ILocationCriteria.h"

namespace VelnoraCpp {

// A location criterion that fires when the user enters or leaves one floor.
class FloorLocationCriteria : public ILocationCriteria {
  public:
    // Makes the criterion for one floor and sets its direction and delay.
    class Builder : public LocationCriteriaBuilder<FloorLocationCriteria, Builder> {
      public:
        explicit Builder(int32_t floorId);
    };

    explicit FloorLocationCriteria(int32_t floorId) : floorId_(floorId) {}

    LocationTriggerType getTriggerType() const override { return LocationTriggerType::FLOOR; }
    // The watched floor.
    int32_t getFloorId() const { return floorId_; }

  private:
    const int32_t floorId_;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <memory>

#include "engine/geofences/modules/location-criteria/ILocationCriteria.h"

namespace VelnoraCpp {

// A location criterion that fires when the user enters or leaves one property.
class PropertyLocationCriteria : public ILocationCriteria {
  public:
    // Makes the criterion for one property and sets its direction and delay.
    class Builder : public LocationCriteriaBuilder<PropertyLocationCriteria, Builder> {
      public:
        explicit Builder(int32_t propertyId);
    };

    explicit PropertyLocationCriteria(int32_t propertyId) : propertyId_(propertyId) {}

    LocationTriggerType getTriggerType() const override { return LocationTriggerType::PROPERTY; }
    // The watched property.
    int32_t getPropertyId() const { return propertyId_; }

  private:
    const int32_t propertyId_;
};

}  // namespace VelnoraCpp

#pragma once

#include <memory>
#include <vector>

#include "engine/core/models/EntityZone.h"
#include "engine/geofences/modules/location-criteria/ILocationCriteria.h"

namespace VelnoraCpp {

// A location criterion that fires when the user comes near any of a list of map entities (on enter), or
// has moved away from all of them (on exit).
class PoiVicinityLocationCriteria : public ILocationCriteria {
  public:
    // Makes an empty criterion (no entities, activation distance 0) and fills it.
    class Builder : public LocationCriteriaBuilder<PoiVicinityLocationCriteria, Builder> {
      public:
        Builder();
        // Sets the activation distance, real metres.
        Builder& setActivationDistanceTh(float distance_m);
        // Adds an entity; one already present (all four ids equal) is not added again.
        Builder& addEntityZone(const EntityZone& entityZone);
    };

    PoiVicinityLocationCriteria() = default;

    LocationTriggerType getTriggerType() const override { return LocationTriggerType::POI_VICINITY; }
    // Real metres.
    float getActivationDistanceTh() const { return activationDistance_m_; }
    // The entities, in the order they were added.
    const std::vector<EntityZone>& getEntityZones() const { return entityZones_; }

  private:
    float activationDistance_m_ = 0.0F;
    std::vector<EntityZone> entityZones_;
};

}  // namespace VelnoraCpp

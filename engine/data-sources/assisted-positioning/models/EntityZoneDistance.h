#pragma once

#include "engine/core/models/EntityZone.h"

namespace VelnoraCpp {

// One entry of a nearby-entity list: a map entity's zone and its distance from the user's position in
// real-world metres. A plain value.
class EntityZoneDistance {
  public:
    // The entity's zone and its distance in real metres.
    EntityZoneDistance(const EntityZone& entityZone, float distance);
    EntityZoneDistance(const EntityZoneDistance&) = default;
    EntityZoneDistance& operator=(const EntityZoneDistance&) = default;
    virtual ~EntityZoneDistance() = default;

    // The entity's zone and id.
    const EntityZone& getEntityZone() const { return entityZone_; }
    // Distance from the position, real metres.
    float getDistance() const { return distance_; }

  private:
    EntityZone entityZone_;
    float distance_;
};

}  // namespace VelnoraCpp

#pragma once

// A map entity near the user (as its entity zone) with its distance from the user, one entry of the
// engine's nearby-entity list, to which a holder may attach the search entity of the same entity. The
// zone and the distance are fixed at creation; the attached search entity is read and replaced
// atomically, so any thread may use it.

#include <memory>
#include <utility>

#include "bridge/data/VLEntityZone.h"
#include "bridge/data/VLSearchEntity.h"
#include "platform/AtomicSharedPtr.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class EntityZoneDistance : public PlatformObject {
  public:
    EntityZoneDistance(std::shared_ptr<VLEntityZone> zone, double distance)
        : zone_(std::move(zone)), distance_(distance) {}
    ~EntityZoneDistance() override = default;

    // Keeps the entity zone and the distance (real metres, as the nearby-entity list gives it); no
    // search entity attached.
    static std::shared_ptr<EntityZoneDistance> initWithZone_distance(std::shared_ptr<VLEntityZone> zone,
                                                                     double distance);

    const std::shared_ptr<VLEntityZone>& getZone() const { return zone_; }
    double getDistance() const { return distance_; }
    // Replaces the attached search entity (null detaches it).
    void setEntity(std::shared_ptr<VLSearchEntity> entity) { entity_.store(std::move(entity)); }
    // The attached search entity, or null.
    std::shared_ptr<VLSearchEntity> getEntity() const { return entity_.load(); }

  private:
    const std::shared_ptr<VLEntityZone> zone_;
    const double distance_;
    AtomicSharedPtr<VLSearchEntity> entity_;
};

}  // namespace Velnora

/*
 * Creates the shared entry by moving the caller's zone reference into it; a null zone is kept as
 * given.
 */
#include "bridge/data/EntityZoneDistance.h"

namespace Velnora {

std::shared_ptr<EntityZoneDistance> EntityZoneDistance::initWithZone_distance(
    std::shared_ptr<VLEntityZone> zone, double distance) {
    return std::make_shared<EntityZoneDistance>(std::move(zone), distance);
}

}  // namespace Velnora

/*
 * Copies the zone and keeps the distance as given, NaN included.
 */
#include "engine/data-sources/assisted-positioning/models/EntityZoneDistance.h"

namespace VelnoraCpp {

EntityZoneDistance::EntityZoneDistance(const EntityZone& entityZone, float distance)
    : entityZone_(entityZone), distance_(distance) {}

}  // namespace VelnoraCpp

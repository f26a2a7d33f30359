/*
 * Turns a building's entity message into a map of shared entities. The property id comes from the
 * message, not the pair, and is set before the loop uses it.
 */
#include "engine/map-data/models/building/BuildingEntities.h"

#include "engine/map-data/models/general/InitEntity.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

BuildingEntities::BuildingEntities(const PositioningProto::BuildingEntities& message)
    : propertyId_(message.propertyid()), buildingId_(message.buildingid()) {
    for (const PositioningProto::KeyValuePair_Int32_Entity& pair : message.entitymap()) {
        entityMap_.set(pair.key(), std::make_shared<InitEntity>(pair.value(), propertyId_, pair.key()));
    }
}

}  // namespace VelnoraCpp

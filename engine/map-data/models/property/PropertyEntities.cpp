/*
 * Turns the key-value pairs of the property entity message into a lookup map of InitEntity
 * objects, each built from the pair's value, the property id and the pair's key.
 */
#include "engine/map-data/models/property/PropertyEntities.h"

#include "engine/map-data/models/general/InitEntity.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

PropertyEntities::PropertyEntities(const PositioningProto::PropertyEntities& message)
    : propertyId_(message.propertyid()) {
    for (const PositioningProto::KeyValuePair_Int32_Entity& pair : message.entitymap()) {
        entityMap_.set(pair.key(), std::make_shared<InitEntity>(pair.value(), propertyId_, pair.key()));
    }
}

}  // namespace VelnoraCpp

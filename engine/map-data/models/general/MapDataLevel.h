#pragma once

#include <cstdint>
#include <memory>

namespace VelnoraCpp {

class Entity;

// The level of a venue's map data that an element belongs to, as the messages' data type gives it
// (see Common::convertMapDataType), and the look-up that every map element uses for its entity.
namespace MapDataLevel {

inline constexpr int32_t kUnknown = 0;
inline constexpr int32_t kProperty = 1;
inline constexpr int32_t kBuilding = 2;

// The entity `entityId` of an element of that level, from the map data held in memory: the property's
// entities for a property element, the entities of the building's display part for a building element.
// Null for an unknown level, data not in memory or no such entity. Never loads.
std::shared_ptr<Entity> findHeldEntity(int32_t mapDataType, int32_t propertyId, int32_t buildingId,
                                       int32_t entityId);

}  // namespace MapDataLevel
}  // namespace VelnoraCpp

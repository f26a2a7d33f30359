#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

class Entity;
class MercatorZone;

// The zone of a map entity (a store, a room, a landmark): property, building and floor identifiers and
// the entity id. The JSON form is {"pId":..,"bId":..,"fId":..,"eId":..}.
//
// The look-ups find the entity in the map data: in the building's display data when the property,
// building and floor ids are all present (greater than 0), else in the property's data. They run on the
// caller's thread and may block it while the map-data manager loads data, so they must not be called
// under a lock that the map data's loading needs (an observable's broadcast, the manager's own queue).
// The look-ups and the constructor from an entity are defined with the map data (engine/map-data/), so
// a caller of them links velnora_map_data.
class EntityZone : public IZone, public JSONBase {
  public:
    EntityZone(int32_t propertyId, int32_t buildingId, int32_t floorId, int32_t entityId);
    // The entity's zone and entity id.
    explicit EntityZone(const Entity& entity);
    EntityZone(const EntityZone&) = default;
    EntityZone& operator=(const EntityZone&) = default;
    ~EntityZone() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }
    int32_t getEntityId() const { return entityId_; }

    // True when all four identifiers are equal.
    bool operator==(const EntityZone& other) const;
    bool operator!=(const EntityZone& other) const { return !(*this == other); }
    // Zone equality with any other zone (the three identifiers only).
    using IZone::operator==;
    using IZone::operator!=;

    // The map entity, or null when its data or the entity is not there.
    std::shared_ptr<Entity> getEntity() const;
    // The entity's representative map point with its zone (see the entity's location), or null when the
    // entity, or its geometry, is not there.
    std::shared_ptr<MercatorZone> getLocation() const;
    // Ids of landmarks near the entity (see the map data's landmark look-up); empty when the data is not
    // there.
    std::vector<int32_t> getNearbyLandmarkEntityIds() const;

    // Reads "pId", "bId", "fId", "eId"; false, and the value unchanged, unless all four are JSON integers
    // within the signed 32-bit range.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes the value as one JSON object.
    bool serializeToWriter(Writer* writer) const override;

    // Hash for unordered containers: with the identifiers sign-extended to 64 bits,
    // (P xor B xor F xor (E << 1)) >> 1 (logical shift).
    struct Hash {
        uint64_t operator()(const EntityZone& zone) const;
    };
    // Equality for unordered containers: all four identifiers.
    struct Compare {
        bool operator()(const EntityZone& a, const EntityZone& b) const { return a == b; }
    };

  private:
    // True when the entity is looked up in the building's display data rather than the property's data.
    bool isBuildingEntity() const;

    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    int32_t entityId_;
};

}  // namespace VelnoraCpp

#pragma once

// A venue entity named by its identifiers, with an optional display name: what a campaign promotes, what
// a trigger's location rule watches and what the creative screen shows on the map. The grouped search
// reads the four ids, an absent one standing for -1.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "bridge/data/VLMapEntity.h"
#include "sdk/models/JsonField.h"

namespace Velnora {

/// A plain value; every field is optional and none is validated (0 and negative ids are kept). A
/// `buildingId` of -1 marks an entity of the property itself. JSON keys are the field names; a wrong
/// JSON type (a string id, a fractional id) fails the decoding, missing keys and nulls leave fields absent.
struct HomeEntity {
    std::optional<std::string> name;
    std::optional<int64_t> propertyId;
    std::optional<int64_t> buildingId;
    std::optional<int64_t> floorId;
    std::optional<int64_t> entityId;

    /// A home entity as the host builds it: property, building and entity always present.
    static HomeEntity make(std::optional<std::string> name, int64_t propertyId, int64_t buildingId,
                           std::optional<int64_t> floorId, int64_t entityId) {
        return HomeEntity{std::move(name), propertyId, buildingId, floorId, entityId};
    }

    /// The map entity of the loaded map data that this names: entity `entityId` of property `propertyId`
    /// when `buildingId` is -1, else of building `buildingId`. Null when an id is missing or the map data
    /// is not loaded or lacks the entity. A new object on every call, owned by the caller.
    std::shared_ptr<VLMapEntity> mapEntity() const {
        if (!propertyId || !buildingId || !entityId) return nullptr;
        if (*buildingId == -1) return VLMapEntity::initWithPropertyId_entityId(*propertyId, *entityId);
        return VLMapEntity::initWithBuildingId_entityId(*buildingId, *entityId);
    }

    /// The JSON keys in decoding and encoding order.
    static constexpr auto jsonFields() {
        return std::tuple{
            jsonField("name", &HomeEntity::name), jsonField("propertyId", &HomeEntity::propertyId),
            jsonField("buildingId", &HomeEntity::buildingId), jsonField("floorId", &HomeEntity::floorId),
            jsonField("entityId", &HomeEntity::entityId)};
    }

    bool operator==(const HomeEntity&) const = default;
};

}  // namespace Velnora

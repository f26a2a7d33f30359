#pragma once

// The SDK's content readings of a map entity view: the venue content's record of the same entity, and
// from it everything a host needs to label and style the entity on its map (name, text and icon flags,
// icon image addresses, anchors, rotations, size), plus two printable descriptions and two factories.
// Each reading is computed on the caller's thread from the entity's content slot or, while the slot is
// empty, from the content manager's current data; without content each answers a fixed default. A
// record once found is kept in the entity's slot for the entity's life, so a later refresh of the
// property's content does not replace it. Any thread: the slot is read and replaced atomically, and when
// two threads fill it at once the last write stays.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/calc/VLMercatorZone.h"
#include "bridge/converter/VLEnumConverter.h"
#include "bridge/data/VLMapEntity.h"
#include "bridge/data/VLSearchEntity.h"
#include "sdk/content/CMSEntityInfo.h"

namespace Velnora {

// Kinds of map entity, for the host's own use.
enum class MapEntityType { Property, PropertyEntity, Building, BuildingEntity, Unknown };

// Ways of combining point-of-interest filters, for the host's own use.
enum class POIFilterType { Union, Intersection };

class VLMapEntityExtension {
  public:
    // The map entity of a property (data type property: `propertyId`, `entityId`) or of a building (data
    // type building: `buildingId`, `entityId`; `propertyId` is not used), as the bridge creates it from
    // the held map data; null for another data type, or when the bridge finds no data or no such entity
    // (it logs that).
    static std::shared_ptr<VLMapEntity> initWithDataType_propertyId_buildingId_entityId(VLDataType dataType,
                                                                                        int64_t propertyId,
                                                                                        int64_t buildingId,
                                                                                        int64_t entityId);
    // As above with the property, building and entity ids of the search entity's content record (-1
    // each when it has none).
    static std::shared_ptr<VLMapEntity> initWithDataType_searchEntity(VLDataType dataType,
                                                                      const VLSearchEntity& searchEntity);

    // The record in the entity's content slot; while the slot holds none, the content manager's record,
    // which is then written to the slot (also when there is none): the property's own record when the
    // building id and the entity id are both negative, else a building record for a property-level
    // entity, a store record for a building-level one, none for another level.
    static std::shared_ptr<CMSEntityInfo> entityInfo(const VLMapEntity& self);

    // The content's short name when not empty, else its long name; "" without content.
    static std::string name(const VLMapEntity& self);
    // The same as `name`.
    static std::string nameEnglish(const VLMapEntity& self);
    // Whether `name` is not empty; `isSearchable` is the same.
    static bool hasText(const VLMapEntity& self);
    static bool isSearchable(const VLMapEntity& self);
    // The content defines no category for a map entity: always "".
    static std::string categoryUid(const VLMapEntity& self);
    // Always empty.
    static std::vector<int64_t> searchItemIds(const VLMapEntity& self);

    // The content's label flag; absent without content.
    static std::optional<bool> useText(const VLMapEntity& self);
    // Where the label is anchored (never null): the content's text location projected to Mercator with
    // the record's property, building and floor ids; without that location the entity's centroid (0, 0
    // without one) with the record's ids; without content the centroid with the engine entity's ids. z
    // is 0. An id outside the signed 32-bit range is written as -1 (not set), with a warning line.
    static std::shared_ptr<VLMercatorZone> textLocation(const VLMapEntity& self);
    // 360 minus the content's label rotation (degrees, not wrapped); 360 without content.
    static float textRotation(const VLMapEntity& self);
    // The content's free-rotation setting; true without content.
    static bool freeRotation(const VLMapEntity& self);

    // Whether `iconImageId` is not empty.
    static bool hasIcon(const VLMapEntity& self);
    // The content's icon image id, image base address, light and dark icon ids; "" when absent or
    // without content.
    static std::string iconImageId(const VLMapEntity& self);
    static std::string iconImageBaseUrl(const VLMapEntity& self);
    static std::string iconImageLight(const VLMapEntity& self);
    static std::string iconImageDark(const VLMapEntity& self);
    // The content's icon flag; absent without content.
    static std::optional<bool> useIcon(const VLMapEntity& self);
    // `iconImageBaseUrl` followed directly by `iconImageId`; absent when either is "".
    static std::optional<std::string> iconImageUrl(const VLMapEntity& self);
    // Where the icon is anchored: as `textLocation`, from the content's icon location.
    static std::shared_ptr<VLMercatorZone> iconLocation(const VLMapEntity& self);
    // The content's icon size; 5 without content.
    static float iconSize(const VLMapEntity& self);
    // 360 minus the content's icon rotation (degrees, not wrapped); absent without content or without
    // an icon rotation in it.
    static std::optional<float> iconRotation(const VLMapEntity& self);

    // "[eId:12 - fId:3 - bId:7]" for entity 12 on floor 3 of building 7 (the entity's own description).
    static std::string description(const VLMapEntity& self);
    // ":- Entity 12 = P:5, B:7, F:3" for entity 12 of property 5, building 7, floor 3.
    static std::string textDescription(const VLMapEntity& self);
};

}  // namespace Velnora

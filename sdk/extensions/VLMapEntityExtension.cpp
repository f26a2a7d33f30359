/*
 * Answers a host's labelling and styling questions about a map entity from its content record. The
 * content readings go through entityInfo, which takes the record from the entity's slot or looks
 * it up and stores it there, so even a reading of a const entity may write that slot. contentField
 * and contentText serve the optional members, while anchor builds the label and icon positions
 * from the record, the engine entity or both. Until a record is found, each content reading
 * repeats the lookup.
 */
#include "sdk/extensions/VLMapEntityExtension.h"

#include <optional>

#include "bridge/calc/VLMercator.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "sdk/content/CMSManager.h"
#include "sdk/search/VLSearchEntityExtension.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

constexpr float kFullTurn_deg = 360.0f;
constexpr float kDefaultIconSize = 5.0f;

// `id` as a zone id; -1 (not set), with a warning line, when it does not fit the zone's 32 bits. The
// low 32 bits of such an id would name some other place, so they are never used.
int32_t zoneId(int64_t id, const char* idName, const VLMapEntity& self, const char* member) {
    // For example 4294967301 (2^32 + 5) gives -1 here, whereas a plain cast would give 5, the id
    // of another place.
    if (const std::optional<int32_t> narrow = VLIdentifierRange::narrow(id)) return *narrow;
    VLPrint::p(VLPrint::Level::warning, __FILE__, member, __LINE__,
               "%s %lld of entity %lld is beyond 32 bits; the anchor zone takes -1 instead", idName,
               static_cast<long long>(id), static_cast<long long>(self.entityId()));
    return -1;
}

// The anchor of the label or the icon: `location` (longitude, latitude) of the content record `info`,
// else the engine centroid; the record's ids when there is a record, else the engine entity's.
std::shared_ptr<VLMercatorZone> anchor(const VLMapEntity& self, const std::shared_ptr<CMSEntityInfo>& info,
                                       const std::optional<CMSEntityInfo::Location>& location,
                                       const char* member) {
    double x = 0.0;
    double y = 0.0;
    if (info && location) {
        // The pair holds longitude first but the projection takes latitude first, hence second
        // before first: a location (10.0, 50.0) is passed as 50.0, 10.0.
        const auto point = VLMercator::initWithLat_lng(location->second, location->first);
        x = point->x();
        y = point->y();
    } else if (const auto centroid = self.centroid()) {
        x = centroid->x();
        y = centroid->y();
    }
    // The ids depend on the record alone, not on which point was used above, so a record without a
    // location combines its own ids with the engine's centroid.
    const int64_t propertyId = info ? info->propertyId() : self.propertyId();
    const int64_t buildingId = info ? info->buildingId() : self.buildingId();
    const int64_t floorId = info ? info->floorId() : self.floorId();
    return VLMercatorZone::initWithPropertyId_buildingId_floorId_x_y_z(
        zoneId(propertyId, "propertyId", self, member), zoneId(buildingId, "buildingId", self, member),
        zoneId(floorId, "floorId", self, member), x, y, 0.0);
}

// The content record's optional member `field`; absent without content.
template <typename T>
std::optional<T> contentField(const VLMapEntity& self, std::optional<T> (CMSEntityInfo::*field)() const) {
    // One call fetches the record, and the pointer to member then picks the reading, so the
    // callers below need no null check of their own.
    const auto info = VLMapEntityExtension::entityInfo(self);
    return info ? ((*info).*field)() : std::nullopt;
}

// The content record's optional text `field`; "" when absent or without content.
std::string contentText(const VLMapEntity& self, std::optional<std::string> (CMSEntityInfo::*field)() const) {
    return contentField(self, field).value_or("");
}

}  // namespace

std::shared_ptr<VLMapEntity> VLMapEntityExtension::initWithDataType_propertyId_buildingId_entityId(
    VLDataType dataType, int64_t propertyId, int64_t buildingId, int64_t entityId) {
    // The data type decides which id pair is used; the other id is ignored, even if it is set.
    switch (dataType) {
        case VLDataType::property:
            return VLMapEntity::initWithPropertyId_entityId(propertyId, entityId);
        case VLDataType::building:
            return VLMapEntity::initWithBuildingId_entityId(buildingId, entityId);
        default:
            return nullptr;
    }
}

std::shared_ptr<VLMapEntity> VLMapEntityExtension::initWithDataType_searchEntity(
    VLDataType dataType, const VLSearchEntity& searchEntity) {
    // Search entity ids are passed on unchecked, so an entity without a content record asks the
    // bridge for ids of -1.
    return initWithDataType_propertyId_buildingId_entityId(
        dataType, VLSearchEntityExtension::entityPropertyId(searchEntity),
        VLSearchEntityExtension::entityBuildingId(searchEntity),
        VLSearchEntityExtension::entityIdentifier(searchEntity));
}

std::shared_ptr<CMSEntityInfo> VLMapEntityExtension::entityInfo(const VLMapEntity& self) {
    // The cast gives null both for an empty slot and for an object of another type; in either case
    // the lookup below runs and its result replaces what the slot held.
    if (auto attached = std::dynamic_pointer_cast<CMSEntityInfo>(self.getCMSEntityInfo())) return attached;
    std::shared_ptr<CMSEntityInfo> found;
    // This test comes before the data type because such an entity stands for the property itself.
    // Both ids must be negative: with building -1 and entity 12 the data type decides instead.
    if (self.buildingId() < 0 && self.entityId() < 0) {
        found = CMSManager::shared()->getPropertyInfo(self.propertyId());
    } else if (self.dataType() == static_cast<int64_t>(VLDataType::property)) {
        found = CMSManager::getEntityForProperty(self.propertyId(), self.entityId());
    } else if (self.dataType() == static_cast<int64_t>(VLDataType::building)) {
        found = CMSManager::getEntityForBuilding(self.propertyId(), self.buildingId(), self.entityId());
    }
    // Written also when nothing is found: an empty slot stays empty and is looked up again next time.
    self.setCMSEntityInfo(found);
    // The local result is returned rather than the slot read again, so the caller gets the record
    // found here even if another thread has replaced the slot in between.
    return found;
}

std::string VLMapEntityExtension::name(const VLMapEntity& self) {
    const auto info = entityInfo(self);
    if (!info) return {};
    std::string shortName = info->shortName();
    // Only an empty short name falls back to the long one, which may itself be empty; hasText and
    // isSearchable are then false.
    return shortName.empty() ? info->longName() : shortName;
}

std::string VLMapEntityExtension::nameEnglish(const VLMapEntity& self) { return name(self); }

bool VLMapEntityExtension::hasText(const VLMapEntity& self) { return !name(self).empty(); }

bool VLMapEntityExtension::isSearchable(const VLMapEntity& self) { return hasText(self); }

std::string VLMapEntityExtension::categoryUid(const VLMapEntity&) { return {}; }

std::vector<int64_t> VLMapEntityExtension::searchItemIds(const VLMapEntity&) { return {}; }

std::optional<bool> VLMapEntityExtension::useText(const VLMapEntity& self) {
    return contentField(self, &CMSEntityInfo::useText);
}

std::shared_ptr<VLMercatorZone> VLMapEntityExtension::textLocation(const VLMapEntity& self) {
    // The record is fetched once and used for both the location and the ids, so the two cannot
    // come from different records.
    const auto info = entityInfo(self);
    return anchor(self, info, info ? info->textLocation() : std::nullopt, "textLocation");
}

float VLMapEntityExtension::textRotation(const VLMapEntity& self) {
    const auto info = entityInfo(self);
    // Reverses the direction of the turn: 90 becomes 270 and 0 becomes 360. As nothing is wrapped,
    // -30 becomes 390, so callers must accept values outside 0 to 360.
    return info ? kFullTurn_deg - info->textRotation() : kFullTurn_deg;
}

bool VLMapEntityExtension::freeRotation(const VLMapEntity& self) {
    const auto info = entityInfo(self);
    // The fallback applies only when there is no record; a record's own value is passed on as it
    // is.
    return info ? info->freeRotation() : true;
}

bool VLMapEntityExtension::hasIcon(const VLMapEntity& self) { return !iconImageId(self).empty(); }

std::string VLMapEntityExtension::iconImageId(const VLMapEntity& self) {
    return contentText(self, &CMSEntityInfo::iconImage);
}

std::string VLMapEntityExtension::iconImageBaseUrl(const VLMapEntity& self) {
    return contentText(self, &CMSEntityInfo::imageBaseUrl);
}

std::string VLMapEntityExtension::iconImageLight(const VLMapEntity& self) {
    return contentText(self, &CMSEntityInfo::iconLight);
}

std::string VLMapEntityExtension::iconImageDark(const VLMapEntity& self) {
    return contentText(self, &CMSEntityInfo::iconDark);
}

std::optional<bool> VLMapEntityExtension::useIcon(const VLMapEntity& self) {
    return contentField(self, &CMSEntityInfo::useIcon);
}

std::optional<std::string> VLMapEntityExtension::iconImageUrl(const VLMapEntity& self) {
    std::string imageId = iconImageId(self);
    // Both parts are required, and the id is tested first, so the base address is not read for an
    // entity without an icon.
    if (imageId.empty()) return std::nullopt;
    std::string baseUrl = iconImageBaseUrl(self);
    if (baseUrl.empty()) return std::nullopt;
    // No separator is added, so a base address "icons/" with id "a1" gives "icons/a1", while
    // "icons" gives "iconsa1".
    return baseUrl + imageId;
}

std::shared_ptr<VLMercatorZone> VLMapEntityExtension::iconLocation(const VLMapEntity& self) {
    const auto info = entityInfo(self);
    // Uses the same fallbacks as the label; the last argument only names this reading in the
    // warning about an id that does not fit.
    return anchor(self, info, info ? info->iconLocation() : std::nullopt, "iconLocation");
}

float VLMapEntityExtension::iconSize(const VLMapEntity& self) {
    const auto info = entityInfo(self);
    return info ? info->iconSize() : kDefaultIconSize;
}

std::optional<float> VLMapEntityExtension::iconRotation(const VLMapEntity& self) {
    const std::optional<float> rotation = contentField(self, &CMSEntityInfo::iconRotation);
    // Unlike textRotation there is no default of 360 here: a missing rotation stays absent, so a
    // host can tell it from a stored 0, which gives 360.
    if (!rotation) return std::nullopt;
    return kFullTurn_deg - *rotation;
}

std::string VLMapEntityExtension::description(const VLMapEntity& self) { return self.description(); }

std::string VLMapEntityExtension::textDescription(const VLMapEntity& self) {
    // Prints the engine entity's own ids at full width without consulting the content, so they can
    // differ from the ids in an anchor.
    return ":- Entity " + std::to_string(self.entityId()) + " = P:" + std::to_string(self.propertyId()) +
           ", B:" + std::to_string(self.buildingId()) + ", F:" + std::to_string(self.floorId());
}

}  // namespace Velnora

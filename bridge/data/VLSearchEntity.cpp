#include "bridge/data/VLSearchEntity.h"

#include <cinttypes>
#include <memory>
#include <utility>

#include "bridge/converter/VLPositionTypeConverter.h"
#include "bridge/support/BridgeCMSManagerSearch.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/support/VLSearchEntityContent.h"
#include "bridge/utils/VLCachedMapData.h"
#include "bridge/utils/VLIdText.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"

namespace Velnora {

namespace {

constexpr int64_t kError = 3;

}  // namespace

VLSearchEntity::VLSearchEntity(Key, std::shared_ptr<VelnoraSearchEntity> searchEntity,
                               std::shared_ptr<VelnoraCpp::Entity> entity,
                               std::shared_ptr<CMSEntityInfo> record)
    : searchEntity_(std::move(searchEntity)),
      content_(searchEntity_.get()),
      engineEntity_(std::move(entity)),
      cmsEntityInfo_(std::move(record)) {}

VLSearchEntity::VLSearchEntity(VelnoraSearchEntity& held, std::shared_ptr<VelnoraCpp::Entity> entity,
                               std::shared_ptr<CMSEntityInfo> record)
    : content_(&held), engineEntity_(std::move(entity)), cmsEntityInfo_(std::move(record)) {}

VLSearchEntity::~VLSearchEntity() { delete holderSlots_.load(std::memory_order_acquire); }

VLSearchEntity::HolderSlots& VLSearchEntity::holderSlots() {
    HolderSlots* slots = holderSlots_.load(std::memory_order_acquire);
    if (slots) return *slots;
    auto made = std::make_unique<HolderSlots>();
    // Another thread may make them at the same time: the first one stored is kept by every thread.
    if (holderSlots_.compare_exchange_strong(slots, made.get(), std::memory_order_acq_rel,
                                             std::memory_order_acquire))
        return *made.release();
    return *slots;
}

std::shared_ptr<VLSearchEntity> VLSearchEntity::initWithSearchEntity(
    std::shared_ptr<VelnoraSearchEntity> searchEntity) {
    if (!searchEntity) return nullptr;
    return std::make_shared<VLSearchEntity>(Key(), std::move(searchEntity), nullptr);
}

std::shared_ptr<VLSearchEntity> VLSearchEntity::initWithPropertyId_searchEntityId(int64_t propertyId,
                                                                                  int64_t searchEntityId) {
    static constexpr char kFunction[] = "-[VLSearchEntity initWithPropertyId:searchEntityId:]";
    const auto property = VLCachedMapData::propertyOrLog(propertyId, kFunction);
    if (!property) return nullptr;
    const std::optional<int32_t> entityId = VLIdentifierRange::narrow(searchEntityId);
    const auto content = BridgeCMSManagerSearch::installed();
    return joined(kFunction,
                  content ? content->getSearchEntityForProperty(propertyId, searchEntityId) : nullptr,
                  entityId ? property->getEntity(*entityId) : nullptr);
}

std::shared_ptr<VLSearchEntity> VLSearchEntity::initWithBuildingId_searchEntityId(int64_t buildingId,
                                                                                  int64_t searchEntityId) {
    static constexpr char kFunction[] = "-[VLSearchEntity initWithBuildingId:searchEntityId:]";
    const auto building = VLCachedMapData::buildingUiOrLog(buildingId, kFunction);
    if (!building) return nullptr;
    const auto entities = building->getBuildingEntities();
    const auto content = BridgeCMSManagerSearch::installed();
    return joined(
        kFunction,
        content ? content->getSearchEntityForBuilding(building->getPropertyId(), buildingId, searchEntityId)
                : nullptr,
        engineEntityOf(entities.get(), searchEntityId));
}

std::shared_ptr<VelnoraCpp::Entity> VLSearchEntity::engineEntityOf(
    const VelnoraCpp::BuildingEntities* entities, int64_t entityId) {
    const std::optional<int32_t> id = VLIdentifierRange::narrow(entityId);
    return id && entities ? entities->getEntity(*id) : nullptr;
}

std::shared_ptr<VLSearchEntity> VLSearchEntity::joined(const char* function,
                                                       std::shared_ptr<VelnoraSearchEntity> searchEntity,
                                                       std::shared_ptr<VelnoraCpp::Entity> entity) {
    if (!searchEntity) {
        VLBridgeServices::objcP(kError, function, "%s", "no search entity from the content");
        return nullptr;
    }
    return std::make_shared<VLSearchEntity>(Key(), std::move(searchEntity), std::move(entity));
}

std::shared_ptr<VLMercatorZone> VLSearchEntity::entityLocation() const {
    if (!engineEntity_) return nullptr;
    return VLPositionTypeConverter::convertFromMercatorZonePtr(engineEntity_->getLocation());
}

std::shared_ptr<VLMercator> VLSearchEntity::getCentroid(int64_t entityIndex) const {
    static constexpr char kFunction[] = "-[VLSearchEntity getCentroid:]";
    const auto building = VLCachedMapData::buildingUi(content_->buildingId());
    if (!building) {
        VLBridgeServices::objcP(kError, kFunction, "Cannot get BuildingData. Check buildingId: %" PRId64,
                                content_->buildingId());
        return nullptr;
    }
    const auto entity = engineEntityOf(building->getBuildingEntities().get(), entityIndex);
    const auto polygon = entity ? entity->getPolygon() : nullptr;
    if (!polygon) {
        VLBridgeServices::objcP(kError, kFunction, "Cannot find polygonInfo from EntityIdx: %" PRId64,
                                entityIndex);
        return nullptr;
    }
    const VelnoraCpp::Mercator& centroid = polygon->getCentroid();
    return VLMercator::initWithX_y_z(centroid.getX(), centroid.getY(), centroid.getZ());
}

std::vector<std::shared_ptr<VLZoneLabel>> VLSearchEntity::zoneLabels() const {
    const auto content = VLSearchEntityContent::installed();
    return content ? content->zoneLabelArray(*this) : std::vector<std::shared_ptr<VLZoneLabel>>{};
}

std::shared_ptr<VLSearchEntity> VLSearchEntity::uniqueSearchEntityClone(int64_t /*entityId*/) const {
    return initWithSearchEntity(content_->copy());
}

std::optional<std::string> VLSearchEntity::searchkeyword() const {
    const HolderSlots* slots = holderSlots_.load(std::memory_order_acquire);
    const auto keyword = slots ? slots->searchkeyword.load() : nullptr;
    if (!keyword) return std::nullopt;
    return *keyword;
}

void VLSearchEntity::setSearchkeyword(std::optional<std::string> keyword) {
    holderSlots().searchkeyword.store(keyword ? std::make_shared<const std::string>(std::move(*keyword))
                                              : nullptr);
}

std::shared_ptr<VLZoneLabel> VLSearchEntity::searchZoneLabel() const {
    const HolderSlots* slots = holderSlots_.load(std::memory_order_acquire);
    return slots ? slots->searchZoneLabel.load() : nullptr;
}

void VLSearchEntity::setSearchZoneLabel(std::shared_ptr<VLZoneLabel> label) {
    holderSlots().searchZoneLabel.store(std::move(label));
}

std::shared_ptr<VLEntityZone> VLSearchEntity::searchEntityZone() const {
    const HolderSlots* slots = holderSlots_.load(std::memory_order_acquire);
    return slots ? slots->searchEntityZone.load() : nullptr;
}

void VLSearchEntity::setSearchEntityZone(std::shared_ptr<VLEntityZone> zone) {
    holderSlots().searchEntityZone.store(std::move(zone));
}

std::string VLSearchEntity::name() const {
    const auto content = VLSearchEntityContent::installed();
    return content ? content->entityName(*this) : std::string();
}

std::string VLSearchEntity::categoryName() const {
    const auto content = VLSearchEntityContent::installed();
    return content ? content->entityCategoryName(*this) : std::string();
}

std::shared_ptr<VLMercator> VLSearchEntity::location() const {
    if (const auto point = entityLocation())
        return VLMercator::initWithX_y_z(point->x(), point->y(), point->z());
    return getCentroid(identifier());
}

std::vector<std::shared_ptr<VLEntityZone>> VLSearchEntity::entityZones() const {
    const auto content = VLSearchEntityContent::installed();
    return content ? content->entityZoneArray(*this) : std::vector<std::shared_ptr<VLEntityZone>>{};
}

int64_t VLSearchEntity::identifier() const {
    const auto content = VLSearchEntityContent::installed();
    return content ? content->entityIdentifier(*this) : content_->entityId();
}

std::string VLSearchEntity::idString() const {
    return VLIdText::joined({propertyId(), buildingId(), floorId(), identifier()});
}

}  // namespace Velnora

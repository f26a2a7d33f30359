#include "sdk/search/VLSearchEntityExtension.h"

#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include "sdk/content/CMSManager.h"

namespace Velnora {

namespace {

constexpr int64_t kPropertyLevel = 1;
constexpr int64_t kBuildingLevel = 2;

// One id of the entity's content record, or -1 without a record.
int64_t recordIdOf(const VLSearchEntity& self, int64_t (CMSEntityInfo::*id)() const) {
    const auto info = VLSearchEntityExtension::entityInfo(self);
    return info ? ((*info).*id)() : -1;
}

}  // namespace

std::shared_ptr<CMSEntityInfo> VLSearchEntityExtension::entityInfo(const VLSearchEntity& self) {
    if (auto cached = self.getCMSEntity()) return cached;
    std::shared_ptr<CMSEntityInfo> found;
    if (self.dataType() == kPropertyLevel) {
        found = CMSManager::getEntityForProperty(self.propertyId(), self.searchEntityId());
    } else if (self.dataType() == kBuildingLevel) {
        found = CMSManager::getEntityForBuilding(self.propertyId(), self.buildingId(), self.searchEntityId());
    }
    // The slots are atomic caches of the entity, which is always made non-const (through its shared
    // pointer factories), so writing them through a const reference is sound.
    if (found) const_cast<VLSearchEntity&>(self).setCMSEntity(found);
    return found;
}

void VLSearchEntityExtension::attachEntityInfos(
    const std::vector<std::shared_ptr<VLSearchEntity>>& entities) {
    // Each level's records are read once here: the property's as a copy of its map, a building's as
    // its shared snapshot of the stores. A building's entities mostly come in ascending id order, as
    // the content lists them, so the store after the last one found is tried before a search.
    using StoreMap = std::map<int64_t, std::shared_ptr<CMSStoreInfo>>;
    struct Stores {
        std::shared_ptr<const StoreMap> map;
        StoreMap::const_iterator next;
    };
    std::map<int64_t, std::map<int64_t, std::shared_ptr<CMSBuildingInfo>>> propertyRecords;
    std::map<std::pair<int64_t, int64_t>, Stores> buildingRecords;
    const auto manager = CMSManager::shared();
    for (const auto& entity : entities) {
        if (!entity || entity->getCMSEntity()) continue;
        std::shared_ptr<CMSEntityInfo> found;
        if (entity->dataType() == kPropertyLevel) {
            auto [records, added] = propertyRecords.try_emplace(entity->propertyId());
            if (added) {
                if (const auto property = manager->getPropertyInfo(entity->propertyId()))
                    records->second = property->buildingEntityMap();
            }
            const auto it = records->second.find(entity->searchEntityId());
            if (it != records->second.end()) found = it->second;
        } else if (entity->dataType() == kBuildingLevel) {
            auto [records, added] = buildingRecords.try_emplace({entity->propertyId(), entity->buildingId()});
            Stores& stores = records->second;
            if (added) {
                if (const auto building =
                        manager->getBuildingInfo(entity->propertyId(), entity->buildingId(), std::nullopt))
                    stores.map = building->entityMapSnapshot();
                if (stores.map) stores.next = stores.map->begin();
            }
            if (stores.map) {
                const int64_t id = entity->searchEntityId();
                auto it = stores.next != stores.map->end() && stores.next->first == id ? stores.next
                                                                                       : stores.map->find(id);
                if (it != stores.map->end()) {
                    found = it->second;
                    stores.next = std::next(it);
                }
            }
        }
        if (found) entity->setCMSEntity(found);
    }
}

std::string VLSearchEntityExtension::entityName(const VLSearchEntity& self) {
    const auto info = entityInfo(self);
    return info ? info->longName() : entityNameEnglish(self);
}

std::string VLSearchEntityExtension::nickName(const VLSearchEntity& self) {
    const auto info = entityInfo(self);
    return info ? info->shortName() : "";
}

std::string VLSearchEntityExtension::entityNameEnglish(const VLSearchEntity& self) {
    const auto info = entityInfo(self);
    return info ? info->englishName() : "";
}

int64_t VLSearchEntityExtension::entityIdentifier(const VLSearchEntity& self) {
    return recordIdOf(self, &CMSEntityInfo::entityId);
}

int64_t VLSearchEntityExtension::entityPropertyId(const VLSearchEntity& self) {
    return recordIdOf(self, &CMSEntityInfo::propertyId);
}

int64_t VLSearchEntityExtension::entityBuildingId(const VLSearchEntity& self) {
    return recordIdOf(self, &CMSEntityInfo::buildingId);
}

std::vector<std::string> VLSearchEntityExtension::keywords(const VLSearchEntity& self) {
    std::vector<std::string> words{nickName(self)};
    if (const auto info = entityInfo(self)) {
        for (auto& keyword : info->keywords()) words.push_back(std::move(keyword));
    }
    return words;
}

std::string VLSearchEntityExtension::logoImageBaseUrl(const VLSearchEntity& self) {
    const auto info = entityInfo(self);
    return info ? info->imageBaseUrl().value_or("") : "";
}

std::string VLSearchEntityExtension::logoImageUid(const VLSearchEntity& self) {
    const auto info = entityInfo(self);
    return info ? info->iconImage().value_or("") : "";
}

std::shared_ptr<VLEntityZone> VLSearchEntityExtension::entityZone(const VLSearchEntity& self) {
    return std::make_shared<VLEntityZone>(self.propertyId(), self.buildingId(), self.floorId(),
                                          self.searchEntityId(), self.dataType());
}

std::shared_ptr<VLZoneLabel> VLSearchEntityExtension::zoneLabel(const VLSearchEntity& self) {
    std::string longName = entityName(self);
    if (!self.searchZoneLabel()) {
        const_cast<VLSearchEntity&>(self).setSearchZoneLabel(std::make_shared<VLZoneLabel>(
            self.propertyId(), self.buildingId(), self.floorId(), std::move(longName), nickName(self)));
    }
    return self.searchZoneLabel();
}

std::string VLSearchEntityExtension::buildingName(const VLSearchEntity& self) {
    if (self.buildingId() < 0) return "";
    const auto building =
        CMSManager::shared()->getBuildingInfo(self.propertyId(), self.buildingId(), std::nullopt);
    return building ? building->longName() : "";
}

bool VLSearchEntityExtension::isFavorite(const VLSearchEntity& self) {
    const auto info = entityInfo(self);
    return info && CMSManager::isFavorite(*info, true);
}

bool VLSearchEntityExtension::inRecents(const VLSearchEntity& self, bool forSearch) {
    const auto info = entityInfo(self);
    return info && CMSManager::inRecents(*info, info->englishName(), forSearch);
}

}  // namespace Velnora

#include "sdk/content/ContentSearchEntity.h"

#include <algorithm>
#include <cinttypes>

#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

std::vector<std::shared_ptr<CMSEntityInfo>> withoutNull(
    std::vector<std::shared_ptr<CMSEntityInfo>> entities) {
    std::erase(entities, nullptr);
    return entities;
}

// The name the place takes: the one given, else the long name of its last record, else none.
ContentSearchEntity::Labels named(ContentSearchEntity::Labels labels,
                                  const std::vector<std::shared_ptr<CMSEntityInfo>>& entities) {
    if (!labels.name) {
        for (const auto& entity : entities) {
            if (entity) labels.name = entity->longName();
        }
    }
    return labels;
}

}  // namespace

ContentSearchEntity::ContentSearchEntity(int64_t mapDataType, Ids ids, std::optional<std::string> name,
                                         std::vector<std::shared_ptr<CMSEntityInfo>> entities)
    : ContentSearchEntity(mapDataType, ids, Labels{std::move(name), std::nullopt, std::nullopt},
                          std::move(entities)) {}

ContentSearchEntity::ContentSearchEntity(int64_t mapDataType, Ids ids, Labels labels,
                                         std::vector<std::shared_ptr<CMSEntityInfo>> entities)
    : mapDataType_(mapDataType),
      ids_(ids),
      labels_(named(std::move(labels), entities)),
      entities_(withoutNull(std::move(entities))) {}

const ContentSearchEntity::Members& ContentSearchEntity::members() const {
    // Made on first read: most records (every one of a list) are never asked for them.
    std::call_once(membersMade_, [this] {
        for (const auto& entity : entities_) {
            members_.entityIds.push_back(entity->entityId());
            members_.entityZones.push_back(
                std::make_shared<VLEntityZone>(entity->propertyId(), entity->buildingId(), entity->floorId(),
                                               entity->entityId(), mapDataType_));
            members_.zoneLabels.push_back(
                std::make_shared<VLZoneLabel>(entity->propertyId(), entity->buildingId(), entity->floorId(),
                                              entity->longName(), entity->shortName()));
        }
    });
    return members_;
}

std::shared_ptr<VelnoraSearchEntity> ContentSearchEntity::copy() const {
    switch (mapDataType_) {
        case 1:
            return std::make_shared<PropertySearchEntity>(ids_);
        case 2:
            return std::make_shared<BuildingSearchEntity>(ids_);
        default:
            return std::make_shared<ContentSearchEntity>(0, Ids{.floorId = ids_.floorId});
    }
}

std::vector<std::string> ContentSearchEntity::searchKeywords() const {
    std::vector<std::string> words;
    for (std::string word : {labels_.name.value_or(""), categoryName()}) {
        if (!word.empty()) words.push_back(std::move(word));
    }
    std::string listed;
    for (const auto& word : words) listed += word + ",";
    VLPrint::p(VLPrint::Level::debug, __FILE__, "searchKeywords()", __LINE__,
               "Keywords for %" PRId64 " are %s", ids_.entityId, listed.c_str());
    return words;
}

}  // namespace Velnora

#pragma once

// The search entity behind one searchable place of the venue's content, as the content manager makes
// it: its four ids, its level of map data, its name and the content records it stands for, with one entity
// id, one zone and one zone label per record. Complete when made and immutable afterwards (the ids, zones
// and labels are made once, on first read), so it may be shared between threads; any thread.
// PropertySearchEntity and BuildingSearchEntity fix the level.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/support/VelnoraSearchEntity.h"
#include "sdk/content/CMSEntityInfo.h"

namespace Velnora {

class ContentSearchEntity : public VelnoraSearchEntity {
  public:
    struct Ids {
        int64_t propertyId = -1;
        int64_t buildingId = -1;
        int64_t floorId = -1;
        int64_t entityId = -1;
    };

    // What the content says of the place: its name, the name of the group it stands for (a set of places
    // that share one long name), and the id of its logo image.
    struct Labels {
        std::optional<std::string> name;
        std::optional<std::string> entityGroupId;
        std::optional<std::string> logoImageUid;
    };

    // A search entity of level `mapDataType` (1 property, 2 building, 0 none) with the given ids, name and
    // content records (null records are dropped). Each record adds its entity id, a zone of its ids at
    // `mapDataType` and a zone label of its ids with its long and short names; without a name given, the
    // name is the last record's long name.
    ContentSearchEntity(int64_t mapDataType, Ids ids, std::optional<std::string> name = std::nullopt,
                        std::vector<std::shared_ptr<CMSEntityInfo>> entities = {});
    ContentSearchEntity(int64_t mapDataType, Ids ids, Labels labels,
                        std::vector<std::shared_ptr<CMSEntityInfo>> entities);
    ~ContentSearchEntity() override = default;

    int64_t propertyId() const override { return ids_.propertyId; }
    int64_t buildingId() const override { return ids_.buildingId; }
    int64_t floorId() const override { return ids_.floorId; }
    int64_t entityId() const override { return ids_.entityId; }
    int64_t mapDataType() const override { return mapDataType_; }
    std::shared_ptr<VelnoraSearchEntity> copy() const override;

    // The content's name of the place; absent when the content does not know it.
    const std::optional<std::string>& name() const { return labels_.name; }
    // The group's name for a search entity of a group of places; absent for one place.
    const std::optional<std::string>& entityGroupId() const { return labels_.entityGroupId; }
    // The id of the place's logo image; absent when the content gave none.
    const std::optional<std::string>& logoImageUid() const { return labels_.logoImageUid; }
    // The content records of the place, in the order they were added.
    const std::vector<std::shared_ptr<CMSEntityInfo>>& entities() const { return entities_; }
    // Fields the content does not fill: category name and uid, icon image id ("") and a search-entity id
    // of its own (-1).
    std::string categoryName() const { return {}; }
    std::string categoryUid() const { return {}; }
    std::string iconImageId() const { return {}; }
    int64_t searchEntityId() const { return -1; }

    // One entry per record; the zones and labels are made from the records on the first read of any of
    // the three and kept.
    std::vector<int64_t> getEntityIds() const override { return members().entityIds; }
    std::vector<std::shared_ptr<VLEntityZone>> getEntityZones() const override {
        return members().entityZones;
    }
    std::vector<std::shared_ptr<VLZoneLabel>> getZoneLabels() const override { return members().zoneLabels; }
    // The words the place is found by: its name, then its category name, each when not empty. Writes a
    // debug line "Keywords for <entity id> are <word>,<word>,".
    std::vector<std::string> searchKeywords() const;

  private:
    const int64_t mapDataType_;
    const Ids ids_;
    const Labels labels_;
    const std::vector<std::shared_ptr<CMSEntityInfo>> entities_;
    struct Members {
        std::vector<int64_t> entityIds;
        std::vector<std::shared_ptr<VLEntityZone>> entityZones;
        std::vector<std::shared_ptr<VLZoneLabel>> zoneLabels;
    };
    const Members& members() const;

    // Written once, under `membersMade_`, then only read.
    mutable std::once_flag membersMade_;
    mutable Members members_;
};

// A search entity of a property's own map data (level 1).
class PropertySearchEntity : public ContentSearchEntity {
  public:
    explicit PropertySearchEntity(Ids ids, std::optional<std::string> name = std::nullopt,
                                  std::vector<std::shared_ptr<CMSEntityInfo>> entities = {})
        : ContentSearchEntity(1, ids, std::move(name), std::move(entities)) {}
    PropertySearchEntity(Ids ids, Labels labels, std::vector<std::shared_ptr<CMSEntityInfo>> entities)
        : ContentSearchEntity(1, ids, std::move(labels), std::move(entities)) {}
};

// A search entity of a building's map data (level 2).
class BuildingSearchEntity : public ContentSearchEntity {
  public:
    explicit BuildingSearchEntity(Ids ids, std::optional<std::string> name = std::nullopt,
                                  std::vector<std::shared_ptr<CMSEntityInfo>> entities = {})
        : ContentSearchEntity(2, ids, std::move(name), std::move(entities)) {}
    BuildingSearchEntity(Ids ids, Labels labels, std::vector<std::shared_ptr<CMSEntityInfo>> entities)
        : ContentSearchEntity(2, ids, std::move(labels), std::move(entities)) {}
};

}  // namespace Velnora

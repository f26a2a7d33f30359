#pragma once

// The search entity behind one searchable place of the venue's content, as the content manager makes
// it: its four ids, its level of map data, its name and the content records it stands for, with one entity
// id, one zone and one zone label per record. Every field but the level may be read and written from any
// thread (the ids atomically, the rest under the record's lock); a reading answers the current value.
// PropertySearchEntity and BuildingSearchEntity fix the level.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/support/VelnoraSearchEntity.h"
#include "engine/utils/tools/Mutex.h"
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

    // A search entity of level `mapDataType` (1 property, 2 building, 0 none) with the given ids and name,
    // then `addEntities(entities, mapDataType)` (null records are dropped); a name given wins over the
    // records' names.
    ContentSearchEntity(int64_t mapDataType, Ids ids, std::optional<std::string> name = std::nullopt,
                        std::vector<std::shared_ptr<CMSEntityInfo>> entities = {});
    ContentSearchEntity(int64_t mapDataType, Ids ids, Labels labels,
                        std::vector<std::shared_ptr<CMSEntityInfo>> entities);
    // A search entity of the place of record `entity` (none when null), labelled by the record: its name
    // is the record's long name and its logo the record's icon address ("" without one), read from the
    // record, which its producer filled before handing it on, instead of copied, until a label is set.
    ContentSearchEntity(int64_t mapDataType, Ids ids, std::shared_ptr<CMSEntityInfo> entity);
    ~ContentSearchEntity() override = default;

    int64_t propertyId() const override { return propertyId_.load(); }
    void setPropertyId(int64_t id) { propertyId_.store(id); }
    int64_t buildingId() const override { return buildingId_.load(); }
    void setBuildingId(int64_t id) { buildingId_.store(id); }
    int64_t floorId() const override { return floorId_.load(); }
    void setFloorId(int64_t id) { floorId_.store(id); }
    int64_t entityId() const override { return entityId_.load(); }
    void setEntityId(int64_t id) { entityId_.store(id); }
    int64_t mapDataType() const override { return mapDataType_; }
    std::shared_ptr<VelnoraSearchEntity> copy() const override;

    // The content's name of the place; absent when the content does not know it.
    std::optional<std::string> name() const;
    void setName(std::optional<std::string> name);
    // The group's name for a search entity of a group of places; absent for one place.
    std::optional<std::string> entityGroupId() const;
    void setEntityGroupId(std::optional<std::string> id);
    // The id of the place's logo image; absent when the content gave none.
    std::optional<std::string> logoImageUid() const;
    void setLogoImageUid(std::optional<std::string> uid);
    // The content records of the place, in the order they were added.
    std::vector<std::shared_ptr<CMSEntityInfo>> entities() const;
    // Fields the content does not fill: category name and uid, icon image id ("" until written) and a
    // search-entity id of its own (-1 until written).
    std::string categoryName() const;
    void setCategoryName(std::string name);
    std::string categoryUid() const;
    void setCategoryUid(std::string uid);
    std::string iconImageId() const;
    void setIconImageId(std::string id);
    int64_t searchEntityId() const { return searchEntityId_.load(); }
    void setSearchEntityId(int64_t id) { searchEntityId_.store(id); }

    // One entry per record added (and per id added), in order. The zones and labels of the records are
    // made on the first read or change of any of the three lists.
    std::vector<int64_t> getEntityIds() const override;
    std::vector<std::shared_ptr<VLEntityZone>> getEntityZones() const override;
    std::vector<std::shared_ptr<VLZoneLabel>> getZoneLabels() const override;
    void setEntityIds(std::vector<int64_t> ids);
    void setEntityZones(std::vector<std::shared_ptr<VLEntityZone>> zones);
    void setZoneLabels(std::vector<std::shared_ptr<VLZoneLabel>> labels);
    // Appends `id` to the entity ids.
    void addEntityId(int64_t id);
    // Adds `entity` (null is ignored): the name becomes its long name, and its entity id, a zone of its
    // ids at `mapDataType` and a zone label of its ids with its long and short names are appended.
    void addEntity(std::shared_ptr<CMSEntityInfo> entity, int64_t mapDataType);
    // addEntity for each of `entities`, in order.
    void addEntities(const std::vector<std::shared_ptr<CMSEntityInfo>>& entities, int64_t mapDataType);

    // The words the place is found by: its name, then its category name, each when not empty. Writes a
    // debug line "Keywords for <entity id> are <word>,<word>,".
    std::vector<std::string> searchKeywords() const;

  private:
    struct Added {
        std::shared_ptr<CMSEntityInfo> entity;
        int64_t mapDataType = 0;
    };
    // The records added, in order. Most search entities hold one record, which is kept in place rather
    // than in a list of its own; the records added after it are in `more`.
    struct AddedRecords {
        Added first;  // a null record while none was added
        std::vector<Added> more;

        bool empty() const { return !first.entity; }
        std::size_t size() const { return empty() ? 0 : 1 + more.size(); }
        const Added& back() const { return more.empty() ? first : more.back(); }
        // Appends `added`, whose record is not null.
        void push_back(Added added);
        // `visit(added)` for each record added, in order.
        template <typename Visit>
        void forEach(Visit visit) const {
            if (empty()) return;
            visit(first);
            for (const Added& added : more) visit(added);
        }
    };
    struct Members {
        std::vector<int64_t> entityIds;
        std::vector<std::shared_ptr<VLEntityZone>> entityZones;
        std::vector<std::shared_ptr<VLZoneLabel>> zoneLabels;
    };
    // The fields the content does not fill.
    struct Unfilled {
        std::string categoryName;
        std::string categoryUid;
        std::string iconImageId;
    };
    // The three lists, made from `added_` when they are not yet.
    Members& members() const VL_REQUIRES(mutex_);
    // The labels to write: made when there are none, and filled with the record's when they are read
    // from the record.
    Labels& ownedLabels() VL_REQUIRES(mutex_);
    // The unfilled fields, made on their first write.
    Unfilled& unfilled() VL_REQUIRES(mutex_);

    const int64_t mapDataType_;
    std::atomic<int64_t> propertyId_;
    std::atomic<int64_t> buildingId_;
    std::atomic<int64_t> floorId_;
    std::atomic<int64_t> entityId_;
    std::atomic<int64_t> searchEntityId_{-1};
    // `mutex_` guards the members below it.
    mutable VelnoraCpp::Mutex mutex_;
    // Null while every label is absent or they are read from the record.
    std::unique_ptr<Labels> labels_ VL_GUARDED_BY(mutex_);
    // True while the name and the logo are the one record's, read from it (`labels_` holds neither).
    bool recordLabels_ VL_GUARDED_BY(mutex_) = false;
    AddedRecords added_ VL_GUARDED_BY(mutex_);
    // Made on first use, as most search entities (every one of a list) are never asked for them or never
    // have them written: null until then.
    mutable std::unique_ptr<Members> members_ VL_GUARDED_BY(mutex_);
    std::unique_ptr<Unfilled> unfilled_ VL_GUARDED_BY(mutex_);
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
    BuildingSearchEntity(Ids ids, std::shared_ptr<CMSEntityInfo> entity)
        : ContentSearchEntity(2, ids, std::move(entity)) {}

    // The search entity of the building's store `store` of entity id `entityId`: the store's floor id,
    // labelled by the store (named after its long name, with its icon address, "" without, as logo) and
    // the store as its one record. A bare one of the ids (floor id -1, no name, no record) for a null
    // store.
    static std::shared_ptr<BuildingSearchEntity> ofStore(int64_t propertyId, int64_t buildingId,
                                                         int64_t entityId,
                                                         std::shared_ptr<CMSEntityInfo> store);
};

}  // namespace Velnora

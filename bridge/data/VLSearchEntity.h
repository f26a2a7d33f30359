#pragma once

// One searchable place of the venue's content (a store, a service, a room, an entrance), joined to the
// engine's map entity of the same id when the engine holds that map data. It can be the start or a stop
// of a route request; the waypoint conversion routes to its entity zones. Its name, category, identifier,
// entity zones and zone labels come from the content layer (VLSearchEntityContent).
//
// The content search entity and the engine entity never change after construction; the engine entity
// keeps that map entity alive and is not updated by a later reload. The four read-write slots are read
// and replaced atomically, so any thread may use them; nothing else is locked. The holder's three slots
// are made on the first write of one of them (most entities of a list never have them written).

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/calc/VLMercatorZone.h"
#include "bridge/data/Searchable.h"
#include "bridge/data/VLEntityZone.h"
#include "bridge/support/VelnoraSearchEntity.h"
#include "platform/AtomicSharedPtr.h"

namespace VelnoraCpp {
class BuildingEntities;
class Entity;
}  // namespace VelnoraCpp

namespace Velnora {

class CMSEntityInfo;
class VLZoneLabel;

class VLSearchEntity : public Searchable {
  public:
    ~VLSearchEntity() override;

    // A search entity around `searchEntity`, without an engine entity; null for a null argument.
    static std::shared_ptr<VLSearchEntity> initWithSearchEntity(
        std::shared_ptr<VelnoraSearchEntity> searchEntity);
    // The property-level entity `searchEntityId` of the property, joined to the engine entity when the
    // property's map data holds it. Null, with an error line, when the property's map data is not in
    // memory or the content gives no search entity.
    static std::shared_ptr<VLSearchEntity> initWithPropertyId_searchEntityId(int64_t propertyId,
                                                                             int64_t searchEntityId);
    // The building-level counterpart; the property id is the building data's.
    static std::shared_ptr<VLSearchEntity> initWithBuildingId_searchEntityId(int64_t buildingId,
                                                                             int64_t searchEntityId);
    // The content search entity; never null.
    std::shared_ptr<VelnoraSearchEntity> searchEntity() const {
        return searchEntity_ ? searchEntity_ : heldSearchEntity();
    }
    int64_t searchEntityId() const { return content_->entityId(); }
    // The content's map data type: 1 property level, 2 building level, 0 none.
    int64_t dataType() const { return content_->mapDataType(); }

    // The engine entity's location; null without an engine entity or when it has none.
    std::shared_ptr<VLMercatorZone> entityLocation() const;
    // A new point at the centroid of the polygon of the entity `entityIndex` in the building of this
    // search entity; null, with an error line, when the building data is not in memory or the entity or
    // its polygon is missing.
    std::shared_ptr<VLMercator> getCentroid(int64_t entityIndex) const;
    // The content's zone labels of the place.
    std::vector<std::shared_ptr<VLZoneLabel>> zoneLabels() const;
    // A new search entity around a copy of `searchEntity` (same ids, no engine entity); `entityId` is not
    // used.
    std::shared_ptr<VLSearchEntity> uniqueSearchEntityClone(int64_t entityId) const;

    // The content entity slot, filled by the content layer on first use.
    std::shared_ptr<CMSEntityInfo> getCMSEntity() const { return cmsEntityInfo_.load(); }
    // Whether the slot holds a content entity (getCMSEntity() != nullptr, without copying it).
    bool hasCMSEntity() const { return !cmsEntityInfo_.isNull(); }
    void setCMSEntity(std::shared_ptr<CMSEntityInfo> info) { cmsEntityInfo_.store(std::move(info)); }
    // Slots the holder may fill; absent until then.
    std::optional<std::string> searchkeyword() const;
    void setSearchkeyword(std::optional<std::string> keyword);
    std::shared_ptr<VLZoneLabel> searchZoneLabel() const;
    void setSearchZoneLabel(std::shared_ptr<VLZoneLabel> label);
    std::shared_ptr<VLEntityZone> searchEntityZone() const;
    void setSearchEntityZone(std::shared_ptr<VLEntityZone> zone);

    // Searchable. The ids are the content search entity's. The category lists, category uid, match word
    // and locations have no answer of the bridge's own: empty.
    int64_t propertyId() const override { return content_->propertyId(); }
    int64_t buildingId() const override { return content_->buildingId(); }
    int64_t floorId() const override { return content_->floorId(); }
    std::string name() const override;
    std::string categoryName() const override;
    // The engine entity's location as a point when there is one, else getCentroid(identifier()).
    std::shared_ptr<VLMercator> location() const override;
    std::vector<std::string> categoryTags() const override { return {}; }
    std::string categoryUid() const override { return {}; }
    std::vector<std::string> categoryTagUids() const override { return {}; }
    std::vector<std::shared_ptr<VLMercatorZone>> locations() const override { return {}; }
    std::string matchWord() const override { return {}; }
    bool isSearchEntity() const override { return true; }
    std::vector<std::shared_ptr<VLEntityZone>> entityZones() const override;
    int64_t identifier() const override;
    // "propertyId:buildingId:floorId:identifier".
    std::string idString() const override;

  private:
    // Lets the factories, and only them, make an entity in one allocation with std::make_shared.
    struct Key {
        explicit Key() = default;
    };

  public:
    // For the factories above (`Key` is theirs alone).
    VLSearchEntity(Key, std::shared_ptr<VelnoraSearchEntity> searchEntity,
                   std::shared_ptr<VelnoraCpp::Entity> entity,
                   std::shared_ptr<CMSEntityInfo> record = nullptr);

  protected:
    // For a subclass that holds its content search entity `held` as a member and is made by
    // std::make_shared: only the member's address is kept (the member is made after this), and `record`
    // fills the content entity slot. The subclass shares `held` through heldSearchEntity().
    VLSearchEntity(VelnoraSearchEntity& held, std::shared_ptr<VelnoraCpp::Entity> entity,
                   std::shared_ptr<CMSEntityInfo> record);
    // The held content search entity, owned with this entity; only a subclass that holds one answers
    // (this class holds none: null).
    virtual std::shared_ptr<VelnoraSearchEntity> heldSearchEntity() const { return nullptr; }
    // The content search entity, held or shared.
    VelnoraSearchEntity* content() const { return content_; }
    // The entity of id `entityId` in a building's engine entities; null when `entities` is null or has no
    // entity of that id (none past the 32-bit ids).
    static std::shared_ptr<VelnoraCpp::Entity> engineEntityOf(const VelnoraCpp::BuildingEntities* entities,
                                                              int64_t entityId);

  private:
    // A new search entity of the two, or null with an error line of `function` when the content gave no
    // search entity.
    static std::shared_ptr<VLSearchEntity> joined(const char* function,
                                                  std::shared_ptr<VelnoraSearchEntity> searchEntity,
                                                  std::shared_ptr<VelnoraCpp::Entity> entity);

    // The slots only a holder fills.
    struct HolderSlots {
        AtomicSharedPtr<const std::string> searchkeyword;
        AtomicSharedPtr<VLZoneLabel> searchZoneLabel;
        AtomicSharedPtr<VLEntityZone> searchEntityZone;
    };
    // The holder's slots, made now when they are not yet (by one thread; the others use that one's).
    HolderSlots& holderSlots();

    // The content search entity when it is shared on its own; null when a subclass holds it.
    const std::shared_ptr<VelnoraSearchEntity> searchEntity_;
    // The content search entity, shared or held; never null.
    VelnoraSearchEntity* const content_;
    const std::shared_ptr<VelnoraCpp::Entity> engineEntity_;
    AtomicSharedPtr<CMSEntityInfo> cmsEntityInfo_;
    // Null until a holder writes one of its slots; owned, and never replaced once made.
    std::atomic<HolderSlots*> holderSlots_{nullptr};
};

}  // namespace Velnora

#pragma once

// The SDK's members of a search entity that come from the venue content: its content record, found
// through the content manager by the entity's level and ids and kept in the entity's slot once found,
// and the names, identifier, keywords, logo, zone, building name, favourite and recents answers read
// from it. Without a content record each answers as said: "", -1, false or a bare value. Any thread;
// nothing but the found record and the first zone label is cached.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLEntityZone.h"
#include "bridge/data/VLSearchEntity.h"
#include "bridge/data/VLZoneLabel.h"
#include "sdk/content/CMSEntityInfo.h"

namespace Velnora {

class VLSearchEntityExtension {
  public:
    // The cached content record, else the one the content manager holds for the entity: the property
    // entity for level 1, the building's store for level 2, none for another level. A found record is
    // kept in the entity's slot; an absent one is looked up again on the next call.
    static std::shared_ptr<CMSEntityInfo> entityInfo(const VLSearchEntity& self);
    // entityInfo for each of `entities` (null ones skipped), with one read of the content manager's
    // records per property and building instead of one per entity.
    static void attachEntityInfos(const std::vector<std::shared_ptr<VLSearchEntity>>& entities);

    // The record's long name, else "".
    static std::string entityName(const VLSearchEntity& self);
    // The record's short name, else "".
    static std::string nickName(const VLSearchEntity& self);
    static std::string entityNameEnglish(const VLSearchEntity& self);
    // The record's entity id, else -1.
    static int64_t entityIdentifier(const VLSearchEntity& self);
    // The record's property id and building id, else -1 each.
    static int64_t entityPropertyId(const VLSearchEntity& self);
    static int64_t entityBuildingId(const VLSearchEntity& self);
    // The nickname first (also when it is ""), then the record's keywords.
    static std::vector<std::string> keywords(const VLSearchEntity& self);
    // The record's image base address and logo image id; "" when absent.
    static std::string logoImageBaseUrl(const VLSearchEntity& self);
    static std::string logoImageUid(const VLSearchEntity& self);
    // A new zone of the entity's property, building and floor ids, its search-entity id and its level.
    static std::shared_ptr<VLEntityZone> entityZone(const VLSearchEntity& self);
    // The entity's zone label, made once from its ids, its content name and its short name ("" without a
    // record) and kept in the entity's slot; later content changes do not rebuild it.
    static std::shared_ptr<VLZoneLabel> zoneLabel(const VLSearchEntity& self);
    // The long name of the entity's building in the content; "" for a building id below 0 (without
    // asking the content) or a building the content does not hold.
    static std::string buildingName(const VLSearchEntity& self);
    // The content manager's answers for the record, both by its English name; false without a record.
    static bool isFavorite(const VLSearchEntity& self);
    static bool inRecents(const VLSearchEntity& self, bool forSearch);
};

}  // namespace Velnora

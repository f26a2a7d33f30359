#pragma once

// The SDK's members of a search entity that come from the venue content: its content record, found
// through the content manager by the entity's level and ids and kept in the entity's slot once found,
// and the names, category, keywords, tags, logo, hours, links, zone, building name, favourite and
// recents answers read from it. Without a content record each answers as said: "", -1, false, empty or
// absent. Any thread; nothing but the found record and the first zone label is cached.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLEntityZone.h"
#include "bridge/data/VLSearchEntity.h"
#include "bridge/data/VLZoneLabel.h"
#include "sdk/content/CMSEntityInfo.h"
#include "sdk/content/DailyBusinessHours.h"
#include "sdk/content/SocialMedium.h"
#include "sdk/content/WeeklyBusinessHours.h"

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
    // The record's floor id, else -1; its floor names, else "".
    static int64_t entityFloorId(const VLSearchEntity& self);
    static std::string floorName(const VLSearchEntity& self);
    static std::string floorNameShort(const VLSearchEntity& self);
    // The record's category name, else ""; its sub-category names, else none.
    static std::string categoryName(const VLSearchEntity& self);
    static std::vector<std::string> subcategoryNames(const VLSearchEntity& self);
    // The id of the record's category; "" when it has none.
    static std::string categoryUID(const VLSearchEntity& self);
    // The ids of the record's sub-categories, in order; none without.
    static std::vector<std::string> subcategoryUids(const VLSearchEntity& self);
    // The record's cover image ids, and the first of them ("" when there is none).
    static std::vector<std::string> coverImages(const VLSearchEntity& self);
    static std::string coverImageId(const VLSearchEntity& self);
    // The record's opening periods (none when absent) and its week of hours (absent without periods).
    static std::vector<std::shared_ptr<VLDailyBusinessHour>> dailyHours(const VLSearchEntity& self);
    static std::shared_ptr<WeeklyBusinessHours> businessHours(const VLSearchEntity& self);
    // The record's description, phone number and website; absent without a record.
    static std::optional<std::string> entityDescription(const VLSearchEntity& self);
    static std::optional<std::string> phoneNumber(const VLSearchEntity& self);
    static std::optional<std::string> website(const VLSearchEntity& self);
    // The record's non-empty social links by medium.
    static std::map<SocialMedium, std::string> socialLinks(const VLSearchEntity& self);
    // The opening state now: the record's own week of hours asked with no time-zone name when it has
    // one; else the property's (level 1) or the building's (level 2) hint; else a record that is not
    // valid, with day -1. Never null.
    static std::shared_ptr<DailyBusinessHours> timeHint(const VLSearchEntity& self);
    // The content entity ids the entity's search-entity record stands for.
    static std::vector<int64_t> entityIds(const VLSearchEntity& self);

    // The nickname first (also when it is ""), then the record's keywords.
    static std::vector<std::string> keywords(const VLSearchEntity& self);
    // The keywords and sub-category names that are not blank, and the category name unless blank or
    // already listed, lower-cased without duplicates, in no defined order.
    static std::vector<std::string> tags(const VLSearchEntity& self);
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
    // The centroid of the polygon of the entity's content entity in its building (VLSearchEntity's
    // getCentroid of entityIdentifier); null when the building data or the polygon is missing.
    static std::shared_ptr<VLMercator> centroid(const VLSearchEntity& self);
    // "name = (p:1, b:2, f:3, e:4 | x: 1.5, y: 2.0)", the point being the entity's location; " | no
    // location)" ends the text when it has none.
    static std::string description(const VLSearchEntity& self);

    // The content manager's answers and changes for the record, all by its English name; nothing
    // happens, and the answer is false, without a record.
    static bool isFavorite(const VLSearchEntity& self);
    static void addToFavorites(const VLSearchEntity& self);
    static void removeFromFavorites(const VLSearchEntity& self);
    static void toggleFavorite(const VLSearchEntity& self);
    static bool inRecents(const VLSearchEntity& self, bool forSearch);
    static void addToRecents(const VLSearchEntity& self, bool isSearch);
    // The latest date (Unix milliseconds) at which the entity was recorded among its property's recents
    // (search ones only with `forSearch`), by its entity id or by its English name in its building;
    // absent without a record or an entry.
    static std::optional<double> mostRecent(const VLSearchEntity& self, bool forSearch);
};

}  // namespace Velnora

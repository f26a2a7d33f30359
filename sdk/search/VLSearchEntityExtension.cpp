/*
 * Reads a search entity's names, ids, images, hours and history from the content record behind it,
 * and changes its favorite and recent entries. Methods that need the record go through entityInfo,
 * which takes it from the slot in the entity or else looks it up by data type and ids and fills
 * the slot. A lookup that finds nothing is not remembered, so the next read tries again.
 * attachEntityInfos fills the slots of a whole list and belongs before reads that walk the list.
 * Without a record the id readers give -1 and the favorite and recent writers do nothing.
 */
#include "sdk/search/VLSearchEntityExtension.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

#include "sdk/content/CMSManager.h"
#include "sdk/objects/BuildingInfo.h"
#include "sdk/objects/PropertyInfo.h"
#include "sdk/search/SearchText.h"

namespace Velnora {

namespace {

// The two values of dataType() that lead to a record; an entity of another type gets no lookup and
// reads as having none.
constexpr int64_t kPropertyLevel = 1;
constexpr int64_t kBuildingLevel = 2;

// One id of the entity's content record, or -1 without a record.
int64_t recordIdOf(const VLSearchEntity& self, int64_t (CMSEntityInfo::*id)() const) {
    // The getter comes in as a member pointer, so the id readers differ only in the one they name
    // and share the -1 fallback.
    const auto info = VLSearchEntityExtension::entityInfo(self);
    return info ? ((*info).*id)() : -1;
}

// `read(record)` of the entity's content record, or `fallback` without a record.
template <typename Read, typename Value>
std::invoke_result_t<Read, const CMSEntityInfo&> fromRecord(const VLSearchEntity& self, Read read,
                                                            Value fallback) {
    // The local pointer keeps the record alive while `read` runs. The readers passed in below
    // return values, so nothing refers into the record once the pointer is gone.
    const auto info = VLSearchEntityExtension::entityInfo(self);
    if (!info) return fallback;
    return read(*info);
}

// `text` (UTF-8) without its leading and trailing white space and line breaks.
std::string trimmed(const std::string& text) {
    // Must be a named variable: SearchText::trimmed returns a view into it, which encode still
    // reads on the next line.
    const std::u32string codePoints = SearchText::decode(text);
    return SearchText::encode(SearchText::trimmed(codePoints, SearchText::Trim::WhiteSpaceAndNewlines));
}

// The shortest decimal text that reads back as `value`, a whole number written with ".0".
std::string shortestDecimal(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // The "n" in the set catches "inf" and "nan", and the "e" an exponent, so these get no suffix.
    // The value 12 is printed as "12" and becomes "12.0"; 0.5 stays as it is.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

std::shared_ptr<CMSEntityInfo> VLSearchEntityExtension::entityInfo(const VLSearchEntity& self) {
    // A filled slot is returned without comparing it with the content, so the record stays the one
    // first found until something sets the slot again.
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
    // `next` points into `map` and has a meaning only while `map` is not null; holding the
    // snapshot here keeps the iterator valid through the whole pass.
    struct Stores {
        std::shared_ptr<const StoreMap> map;
        StoreMap::const_iterator next;
    };
    // Content that is not found leaves an empty entry behind, so a hundred entities of an unloaded
    // property cost one question to the manager, not a hundred.
    std::map<int64_t, std::map<int64_t, std::shared_ptr<CMSBuildingInfo>>> propertyRecords;
    std::map<std::pair<int64_t, int64_t>, Stores> buildingRecords;
    const auto manager = CMSManager::shared();
    for (const auto& entity : entities) {
        // Entities with a filled slot are left alone, so calling this again for the same list adds
        // only what is still lacking.
        if (!entity || entity->hasCMSEntity()) continue;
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
                // The first guess is the store with the lowest id, which fits a list in ascending
                // order.
                if (stores.map) stores.next = stores.map->begin();
            }
            if (stores.map) {
                const int64_t id = entity->searchEntityId();
                // The end test comes first because the end iterator must not be dereferenced. With
                // stores 10, 20, 30, the ids 10, 20, 30 each hit the guess; asking for 10 after 30
                // finds `next` at the end and goes through find.
                auto it = stores.next != stores.map->end() && stores.next->first == id ? stores.next
                                                                                       : stores.map->find(id);
                if (it != stores.map->end()) {
                    found = it->second;
                    stores.next = std::next(it);
                }
            }
        }
        // A miss leaves the slot empty, so entityInfo still makes its own attempt later.
        if (found) entity->setCMSEntity(found);
    }
}

// A record's long name is returned even if it is empty; the English name is not tried then.
// Without a record entityNameEnglish looks once more and gives "" if there still is none.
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

// This is the id the content gives the place, as against searchEntityId(), the key by which the
// record is found. Callers must not swap the two.
int64_t VLSearchEntityExtension::entityIdentifier(const VLSearchEntity& self) {
    return recordIdOf(self, &CMSEntityInfo::entityId);
}

int64_t VLSearchEntityExtension::entityPropertyId(const VLSearchEntity& self) {
    return recordIdOf(self, &CMSEntityInfo::propertyId);
}

int64_t VLSearchEntityExtension::entityBuildingId(const VLSearchEntity& self) {
    return recordIdOf(self, &CMSEntityInfo::buildingId);
}

int64_t VLSearchEntityExtension::entityFloorId(const VLSearchEntity& self) {
    return recordIdOf(self, &CMSEntityInfo::floorId);
}

std::string VLSearchEntityExtension::floorName(const VLSearchEntity& self) {
    return fromRecord(
        self, [](const CMSEntityInfo& info) { return info.floorName(); }, std::string());
}

std::string VLSearchEntityExtension::floorNameShort(const VLSearchEntity& self) {
    return fromRecord(
        self, [](const CMSEntityInfo& info) { return info.floorNameShort(); }, std::string());
}

std::string VLSearchEntityExtension::categoryName(const VLSearchEntity& self) {
    return fromRecord(
        self, [](const CMSEntityInfo& info) { return info.categoryName(); }, std::string());
}

std::vector<std::string> VLSearchEntityExtension::subcategoryNames(const VLSearchEntity& self) {
    return fromRecord(
        self, [](const CMSEntityInfo& info) { return info.subCategoryNames(); }, std::vector<std::string>());
}

std::string VLSearchEntityExtension::categoryUID(const VLSearchEntity& self) {
    return fromRecord(
        self,
        [](const CMSEntityInfo& info) {
            // A record may have no category, which then reads as "", just like a missing record.
            const auto category = info.category();
            return category ? category->id : std::string();
        },
        std::string());
}

std::vector<std::string> VLSearchEntityExtension::subcategoryUids(const VLSearchEntity& self) {
    return fromRecord(
        self,
        [](const CMSEntityInfo& info) {
            std::vector<std::string> uids;
            // value_or gives the loop a vector of its own that lives until the loop ends; absent
            // sub-categories count as none.
            for (const auto& category : info.subCategories().value_or(std::vector<CMSCategoryInfo>{}))
                uids.push_back(category.id);
            return uids;
        },
        std::vector<std::string>());
}

std::vector<std::string> VLSearchEntityExtension::coverImages(const VLSearchEntity& self) {
    return fromRecord(
        self, [](const CMSEntityInfo& info) { return info.coverImages(); }, std::vector<std::string>());
}

std::string VLSearchEntityExtension::coverImageId(const VLSearchEntity& self) {
    const auto images = coverImages(self);
    return images.empty() ? std::string() : images.front();
}

std::vector<std::shared_ptr<VLDailyBusinessHour>> VLSearchEntityExtension::dailyHours(
    const VLSearchEntity& self) {
    return fromRecord(
        self,
        [](const CMSEntityInfo& info) { return info.getOpeningHours().value_or(CMSEntityInfo::Periods{}); },
        CMSEntityInfo::Periods());
}

std::shared_ptr<WeeklyBusinessHours> VLSearchEntityExtension::businessHours(const VLSearchEntity& self) {
    return fromRecord(
        self, [](const CMSEntityInfo& info) { return info.getBusinessHours(); },
        std::shared_ptr<WeeklyBusinessHours>());
}

std::optional<std::string> VLSearchEntityExtension::entityDescription(const VLSearchEntity& self) {
    return fromRecord(
        self, [](const CMSEntityInfo& info) { return info.descriptionText(); }, std::optional<std::string>());
}

std::optional<std::string> VLSearchEntityExtension::phoneNumber(const VLSearchEntity& self) {
    return fromRecord(
        self, [](const CMSEntityInfo& info) { return info.phoneNumber(); }, std::optional<std::string>());
}

std::optional<std::string> VLSearchEntityExtension::website(const VLSearchEntity& self) {
    return fromRecord(
        self, [](const CMSEntityInfo& info) { return info.website(); }, std::optional<std::string>());
}

std::map<SocialMedium, std::string> VLSearchEntityExtension::socialLinks(const VLSearchEntity& self) {
    std::map<SocialMedium, std::string> links;
    const auto info = entityInfo(self);
    if (!info) return links;
    const std::pair<SocialMedium, std::string> all[] = {{SocialMedium::Twitter, info->twitterLink()},
                                                        {SocialMedium::Facebook, info->facebookLink()},
                                                        {SocialMedium::Instagram, info->instagramLink()}};
    for (const auto& [medium, link] : all) {
        // Empty links are left out, so a medium found in the map has a link to open.
        if (!link.empty()) links.emplace(medium, link);
    }
    return links;
}

std::shared_ptr<DailyBusinessHours> VLSearchEntityExtension::timeHint(const VLSearchEntity& self) {
    // The entity's own week settles the matter: its hint is returned as it comes, and the wider
    // hours below are consulted only when the entity has no week at all.
    if (const auto week = businessHours(self)) return week->getTimeHint(std::nullopt);
    if (self.dataType() == kPropertyLevel) {
        if (const auto property = PropertyInfo::make(self.propertyId())) {
            // Unlike the entity's own hint, a null one here does not end the method but falls
            // through to the last line.
            if (const auto week = property->getBusinessHours()) {
                if (auto hint = week->getTimeHint(std::nullopt)) return hint;
            }
        }
    } else if (self.dataType() == kBuildingLevel) {
        if (const auto property = PropertyInfo::make(self.propertyId())) {
            for (const auto& building : property->getBuildingInfos()) {
                if (building && building->getBuildingId() == self.buildingId()) {
                    if (auto hint = building->timeHint()) return hint;
                    // Only the building with the entity's id may answer; if it has no hint, the
                    // remaining buildings are not asked.
                    break;
                }
            }
        }
    }
    // Stands in when no hours were found, so this path hands the caller an object rather than
    // null.
    return std::make_shared<DailyBusinessHours>(-1);
}

std::vector<int64_t> VLSearchEntityExtension::entityIds(const VLSearchEntity& self) {
    return self.searchEntity()->getEntityIds();
}

std::vector<std::string> VLSearchEntityExtension::tags(const VLSearchEntity& self) {
    std::vector<std::string> tags;
    for (auto& keyword : keywords(self)) {
        // Trimming serves only as the test for blank words; what is kept is the keyword with its
        // own spacing. This also drops the empty nickname that keywords may put first.
        if (!trimmed(keyword).empty()) tags.push_back(std::move(keyword));
    }
    for (auto& name : subcategoryNames(self)) {
        if (!trimmed(name).empty()) tags.push_back(std::move(name));
    }
    const std::string category = categoryName(self);
    const std::string bare = trimmed(category);
    // Compares the trimmed name, as the set below would count " Food " and "Food" as two tags. The
    // comparison is case-sensitive, and differences in case are settled by the lower-casing that
    // follows.
    if (!bare.empty() && std::find(tags.begin(), tags.end(), bare) == tags.end()) tags.push_back(category);
    // Merges tags that differ only in case and sorts them by their bytes, so the order of the
    // sources is lost. Keywords "Coffee" and " ", sub-category "coffee" and category "Bar" give
    // "bar", "coffee".
    std::set<std::string> distinct;
    for (const auto& tag : tags) distinct.insert(SearchText::lowerCased(tag));
    return {distinct.begin(), distinct.end()};
}

std::vector<std::string> VLSearchEntityExtension::keywords(const VLSearchEntity& self) {
    // The nickname always takes the first place, "" without a record, so the result is never empty
    // and its size does not tell whether there are keywords.
    std::vector<std::string> words{nickName(self)};
    if (const auto info = entityInfo(self)) {
        for (auto& keyword : info->keywords()) words.push_back(std::move(keyword));
    }
    return words;
}

std::string VLSearchEntityExtension::logoImageBaseUrl(const VLSearchEntity& self) {
    const auto info = entityInfo(self);
    // An absent address and a missing record both become "", which the logo search in
    // SearchablesData takes as the sign to go on to the next child.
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
    // The label is built on the first call and kept in the entity with the names as they read at
    // that moment. The write through the const reference rests on the same ground as the one in
    // entityInfo.
    if (!self.searchZoneLabel()) {
        const_cast<VLSearchEntity&>(self).setSearchZoneLabel(std::make_shared<VLZoneLabel>(
            self.propertyId(), self.buildingId(), self.floorId(), std::move(longName), nickName(self)));
    }
    return self.searchZoneLabel();
}

std::string VLSearchEntityExtension::buildingName(const VLSearchEntity& self) {
    // A negative id means the entity lies in no building, so the manager is not asked.
    if (self.buildingId() < 0) return "";
    const auto building =
        CMSManager::shared()->getBuildingInfo(self.propertyId(), self.buildingId(), std::nullopt);
    return building ? building->longName() : "";
}

std::shared_ptr<VLMercator> VLSearchEntityExtension::centroid(const VLSearchEntity& self) {
    // Asks by the content's entity id, not by searchEntityId(); without a record that is -1.
    return self.getCentroid(entityIdentifier(self));
}

std::string VLSearchEntityExtension::description(const VLSearchEntity& self) {
    // The bracket opened here is closed by whichever branch runs below. A place at x 12.5, y 3
    // reads "Cafe = (p:5, b:7, f:2, e:31 | x: 12.5, y: 3.0)".
    std::string text = entityName(self) + " = (p:" + std::to_string(self.propertyId()) +
                       ", b:" + std::to_string(self.buildingId()) + ", f:" + std::to_string(self.floorId()) +
                       ", e:" + std::to_string(entityIdentifier(self));
    if (const auto point = self.location()) {
        text += " | x: " + shortestDecimal(point->x()) + ", y: " + shortestDecimal(point->y()) + ")";
    } else {
        text += " | no location)";
    }
    return text;
}

bool VLSearchEntityExtension::isFavorite(const VLSearchEntity& self) {
    const auto info = entityInfo(self);
    return info && CMSManager::isFavorite(*info, true);
}

void VLSearchEntityExtension::addToFavorites(const VLSearchEntity& self) {
    if (const auto info = entityInfo(self)) CMSManager::addToFavorites(*info, true);
}

void VLSearchEntityExtension::removeFromFavorites(const VLSearchEntity& self) {
    if (const auto info = entityInfo(self)) CMSManager::removeFromFavorites(*info, true);
}

void VLSearchEntityExtension::toggleFavorite(const VLSearchEntity& self) {
    // Without a record isFavorite is false and the call goes to addToFavorites, which does
    // nothing, so such an entity stays unmarked.
    if (isFavorite(self)) {
        removeFromFavorites(self);
    } else {
        addToFavorites(self);
    }
}

void VLSearchEntityExtension::addToRecents(const VLSearchEntity& self, bool isSearch) {
    if (const auto info = entityInfo(self)) CMSManager::addToRecents(*info, true, isSearch);
}

std::optional<double> VLSearchEntityExtension::mostRecent(const VLSearchEntity& self, bool forSearch) {
    const auto info = entityInfo(self);
    if (!info) return std::nullopt;
    // An entry recorded by name (as `addToRecents` records) carries entity id 0 and the English name, so
    // it counts for the entity when the name and the building are the entity's.
    const std::string englishName = info->englishName();
    const auto isOfEntity = [&](const RecentEntityDO& recent) {
        if (recent.entityId == self.searchEntityId()) return true;
        // The test for an empty name matters: without it, an entity lacking an English name would
        // match every unnamed entry of its building.
        return !englishName.empty() && recent.englishName == englishName &&
               recent.buildingId == info->buildingId();
    };
    std::optional<double> latest;
    // Only the recents of the record's property are read, and they are gone through in full, so
    // the result does not depend on the order they come in.
    for (const auto& recent : CMSManager::fetchRecents(info->propertyId())) {
        if (!isOfEntity(recent) || (forSearch && !recent.isSearch) || !recent.dateCreated) continue;
        // The date is known to be present, as undated entries were skipped above. With dates 100
        // and 200 from searches and 300 from elsewhere, the result is 200 for `forSearch` and 300
        // otherwise.
        if (!latest || *recent.dateCreated > *latest) latest = recent.dateCreated;
    }
    return latest;
}

bool VLSearchEntityExtension::inRecents(const VLSearchEntity& self, bool forSearch) {
    const auto info = entityInfo(self);
    // Passes the English name along with the record and leaves the matching to the manager, so the
    // matching rule in mostRecent does not apply here.
    return info && CMSManager::inRecents(*info, info->englishName(), forSearch);
}

}  // namespace Velnora

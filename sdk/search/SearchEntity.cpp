/*
 * Answers for a named group of entities by walking its members on each call and caching nothing.
 * Many readers go through the helpers below, which take the first non-empty value, join the
 * members' lists or collect one value per member; some read through a temporary
 * VLSearchEntitySearchFace, others through VLSearchEntityExtension. The member list is const and
 * has its nulls removed at construction, so loops walk it without a lock and dereference without a
 * check. Only the match word pair needs the mutex, while the ids and the level sit in atomic
 * values.
 */
#include "sdk/search/SearchEntity.h"

#include <algorithm>
#include <set>
#include <utility>

#include "sdk/objects/PropertyInfo.h"
#include "sdk/search/CategoryTreeSource.h"
#include "sdk/search/VLSearchEntityExtension.h"
#include "sdk/search/VLSearchEntitySearchFace.h"

namespace Velnora {

namespace {

// Every later loop dereferences members unchecked, so this filter must run before the list is
// stored. The order of the remaining members is kept, which the "first member" readers depend on.
SearchEntity::Entities withoutNull(SearchEntity::Entities entities) {
    entities.erase(std::remove(entities.begin(), entities.end(), nullptr), entities.end());
    return entities;
}

// The first non-empty `read(face)` over the members' faces; absent when there is none.
template <typename Read>
std::optional<std::string> firstNonEmpty(const SearchEntity::Entities& entities, Read read) {
    // Stops at the first hit, so later members are not read. With the values "", "A", "B" the
    // result is "A".
    for (const auto& entity : entities) {
        std::string value = read(VLSearchEntitySearchFace(entity));
        if (!value.empty()) return value;
    }
    return std::nullopt;
}

// The lists `read(face)` of the members, concatenated.
template <typename Read>
std::vector<std::string> concatenated(const SearchEntity::Entities& entities, Read read) {
    std::vector<std::string> all;
    for (const auto& entity : entities) {
        // `read` must return its list by value: the face is a temporary that is gone once the loop
        // starts, and moving the strings out is harmless only because the list belongs to this
        // loop.
        for (auto& value : read(VLSearchEntitySearchFace(entity))) all.push_back(std::move(value));
    }
    return all;
}

// `read(member)` of each member, in member order.
std::vector<std::string> eachMember(const SearchEntity::Entities& entities,
                                    std::string (*read)(const VLSearchEntity&)) {
    std::vector<std::string> values;
    values.reserve(entities.size());
    // Empty values stay in, so index i of the result belongs to member i of the group.
    for (const auto& entity : entities) values.push_back(read(*entity));
    return values;
}

}  // namespace

// The ids are stored as present values even when they are -1, so groupPropertyId() is absent only
// after a setter has cleared it. propertyId() and buildingId() return -1 in both cases.
SearchEntity::SearchEntity(std::string groupName, VLDataType mapDataType, int64_t propertyId,
                           int64_t buildingId, Entities entities)
    : groupName_(std::move(groupName)),
      entities_(withoutNull(std::move(entities))),
      groupPropertyId_(std::optional<int64_t>(propertyId)),
      groupBuildingId_(std::optional<int64_t>(buildingId)),
      mapDataType_(mapDataType) {}

// Changes only half of the pair. A caller that changes type and word together should use
// setMatchWord, or a reader may see the new type beside the old word.
void SearchEntity::setMatchedBy(SearchableItemType type) {
    VelnoraCpp::MutexLock hold(mutex_);
    matchedBy_ = type;
}

void SearchEntity::setMatchingWord(std::string word) {
    VelnoraCpp::MutexLock hold(mutex_);
    matchingWord_ = std::move(word);
}

// Copies both values under one lock, so the type and the word come from the same moment.
// matchedBy() and matchingWord() are built on this.
SearchMatchWord SearchEntity::matchWord() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return {matchedBy_, matchingWord_};
}

void SearchEntity::setMatchWord(SearchMatchWord match) {
    VelnoraCpp::MutexLock hold(mutex_);
    matchedBy_ = match.first;
    matchingWord_ = std::move(match.second);
}

// A linear scan in member order, so the earlier member wins when two share an id.
std::shared_ptr<VLSearchEntity> SearchEntity::getEntityWith(int64_t entityId) const {
    for (const auto& entity : entities_) {
        if (VLSearchEntityExtension::entityIdentifier(*entity) == entityId) return entity;
    }
    return nullptr;
}

bool SearchEntity::isFavorite() const {
    return std::any_of(entities_.begin(), entities_.end(),
                       [](const auto& entity) { return VLSearchEntityExtension::isFavorite(*entity); });
}

bool SearchEntity::inRecents(bool forSearch) const {
    return std::any_of(entities_.begin(), entities_.end(), [forSearch](const auto& entity) {
        return VLSearchEntityExtension::inRecents(*entity, forSearch);
    });
}

std::string SearchEntity::categoryName() const {
    return firstNonEmpty(entities_, [](const auto& face) { return face.categoryName(); }).value_or("");
}

std::string SearchEntity::categoryUid() const {
    return firstNonEmpty(entities_, [](const auto& face) { return face.categoryUid(); }).value_or("");
}

// Looks at the first member only: if its building name is empty, the result is empty even when a
// later member has one.
std::string SearchEntity::buildingName() const {
    return entities_.empty() ? "" : VLSearchEntityExtension::buildingName(*entities_.front());
}

// Members without a location are skipped, so positions here need not line up with entities(). The
// same holds for entityZones() and zoneLabels().
std::vector<std::shared_ptr<VLMercatorZone>> SearchEntity::locations() const {
    std::vector<std::shared_ptr<VLMercatorZone>> all;
    for (const auto& entity : entities_) {
        if (auto location = entity->entityLocation()) all.push_back(std::move(location));
    }
    return all;
}

std::vector<std::shared_ptr<VLEntityZone>> SearchEntity::entityZones() const {
    std::vector<std::shared_ptr<VLEntityZone>> all;
    for (const auto& entity : entities_) {
        if (auto zone = VLSearchEntityExtension::entityZone(*entity)) all.push_back(std::move(zone));
    }
    return all;
}

std::vector<std::string> SearchEntity::subcategoryUids() const {
    return concatenated(entities_, [](const auto& face) { return face.subcategoryUids(); });
}

std::vector<std::string> SearchEntity::logoImageBaseUrls() const {
    return eachMember(entities_, &VLSearchEntityExtension::logoImageBaseUrl);
}

std::optional<std::string> SearchEntity::logoImageBaseUrl() const {
    // An absent address is turned into "" so that firstNonEmpty passes over it; the caller then
    // gets nullopt, not "", when no member has one.
    return firstNonEmpty(entities_, [](const auto& face) { return face.imageBaseUrlString().value_or(""); });
}

std::vector<std::string> SearchEntity::logoImageUIDs() const {
    return eachMember(entities_, &VLSearchEntityExtension::logoImageUid);
}

std::optional<std::string> SearchEntity::logoImageUID() const {
    return firstNonEmpty(entities_, [](const auto& face) { return face.imageIdString().value_or(""); });
}

std::vector<std::string> SearchEntity::categoryNames() const {
    std::vector<std::string> names;
    for (const auto& entity : entities_) {
        // A member without a content record adds nothing, but one whose record has an empty
        // category name still adds "".
        if (const auto info = VLSearchEntityExtension::entityInfo(*entity))
            names.push_back(info->categoryName());
    }
    return names;
}

std::vector<std::optional<std::string>> SearchEntity::categoryUids() const {
    const auto uids = eachMember(entities_, &VLSearchEntityExtension::categoryUID);
    // Each string is wrapped in an optional that is always present; a missing uid shows as "", not
    // as nullopt.
    return {uids.begin(), uids.end()};
}

std::vector<std::string> SearchEntity::subCategoryNames() const {
    const auto names = concatenated(entities_, [](const auto& face) { return face.categoryTags(); });
    // The set removes duplicates and, as a side effect, sorts the names; member order is lost.
    const std::set<std::string> distinct(names.begin(), names.end());
    return {distinct.begin(), distinct.end()};
}

std::vector<std::shared_ptr<VLZoneLabel>> SearchEntity::zoneLabels() const {
    std::vector<std::shared_ptr<VLZoneLabel>> labels;
    for (const auto& entity : entities_) {
        if (auto label = VLSearchEntityExtension::zoneLabel(*entity)) labels.push_back(std::move(label));
    }
    return labels;
}

// With sub-categories "Cafe" and "Bar", a category "Coffee" and a root "Food" that lists the
// group's uid as a child, the result is "Bar", "Cafe", "Food", "Coffee".
std::vector<std::string> SearchEntity::categoryTags() const {
    std::vector<std::string> tags = subCategoryNames();
    const std::string uid = categoryUid();
    // Without a tree for the property the root name is simply left out.
    if (const auto tree = CategoryTreeSource::tree(propertyId())) {
        for (const auto& root : tree->roots()) {
            if (!root) continue;
            const auto children = root->childrenUids();
            if (std::find(children.begin(), children.end(), uid) != children.end()) {
                tags.push_back(root->categoryName());
                // Stops at the first matching root, so at most one root name is added.
                break;
            }
        }
    }
    tags.push_back(categoryName());
    return tags;
}

std::vector<std::string> SearchEntity::keywords() const {
    return concatenated(entities_, [](const auto& face) { return face.keywords(); });
}

// The id test also rejects the -1 that stands for a missing building.
bool SearchEntity::isBuilding() const { return mapDataType() == VLDataType::property && buildingId() > 0; }

bool SearchEntity::isMultiBuilding() const {
    if (entities_.empty()) return false;
    // Uses the first member's own property id, not the group's, which a setter can change.
    const auto property = PropertyInfo::make(entities_.front()->propertyId());
    return property && property->getBuildingInfos().size() > 1;
}

std::optional<std::string> SearchEntity::imageBaseUrlString() const { return logoImageBaseUrl(); }

std::optional<std::string> SearchEntity::imageIdString() const { return logoImageUID(); }

}  // namespace Velnora

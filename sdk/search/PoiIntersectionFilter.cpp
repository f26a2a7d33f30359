/*
 * Matches an item against lists of buildings, floors and categories held in one immutable
 * snapshot. Setters and adders go through `update`, which publishes a changed copy, while getters
 * and `matchFound` take the current snapshot through `lists` and read it without the lock.
 */
#include "sdk/search/PoiIntersectionFilter.h"

#include <algorithm>
#include <utility>

namespace Velnora {

namespace {

template <typename T>
bool contains(const std::vector<T>& values, const T& value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// A group of entities has no floor of its own (-1), so it is on a listed floor when one of its members
// is; otherwise no floor condition could ever hold for a property's groups.
bool onListedFloor(const ISearchable& searchable, const std::vector<int64_t>& floorIds) {
    // The item's own floor is tried first, which spares building the member list when it matches.
    if (contains(floorIds, searchable.floorId())) return true;
    const auto members = searchable.entities();
    // With floor 4 listed, a group on floor -1 whose members are on floors 3 and 4 passes through
    // the second member.
    return std::any_of(members.begin(), members.end(), [&floorIds](const auto& member) {
        return member && contains(floorIds, member->floorId());
    });
}

}  // namespace

PoiIntersectionFilter::PoiIntersectionFilter(std::vector<int64_t> buildings, std::vector<int64_t> floors,
                                             std::vector<std::string> categories)
    : lists_(std::make_shared<const Lists>(
          Lists{std::move(buildings), std::move(floors), std::move(categories)})) {}

std::shared_ptr<PoiIntersectionFilter> PoiIntersectionFilter::Builder() {
    return std::shared_ptr<PoiIntersectionFilter>(new PoiIntersectionFilter());
}

std::shared_ptr<const PoiIntersectionFilter::Lists> PoiIntersectionFilter::lists() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return lists_;
}

// The lock is held from the copy to the swap. Were it released between them, two threads adding a
// value at once could start from the same lists and one addition would be lost. `change` runs
// under the lock, so it must not call back into this term.
template <typename Change>
void PoiIntersectionFilter::update(Change change) {
    VelnoraCpp::MutexLock hold(mutex_);
    auto changed = std::make_shared<Lists>(*lists_);
    change(*changed);
    lists_ = std::move(changed);
}

std::vector<int64_t> PoiIntersectionFilter::buildingIds() const { return lists()->buildingIds; }

void PoiIntersectionFilter::setBuildingIds(std::vector<int64_t> ids) {
    // Capturing `ids` by reference is sound because `update` runs the change before it returns.
    update([&ids](Lists& lists) { lists.buildingIds = std::move(ids); });
}

std::vector<int64_t> PoiIntersectionFilter::floorIds() const { return lists()->floorIds; }

void PoiIntersectionFilter::setFloorIds(std::vector<int64_t> ids) {
    update([&ids](Lists& lists) { lists.floorIds = std::move(ids); });
}

std::vector<std::string> PoiIntersectionFilter::categoryIds() const { return lists()->categoryIds; }

void PoiIntersectionFilter::setCategoryIds(std::vector<std::string> ids) {
    update([&ids](Lists& lists) { lists.categoryIds = std::move(ids); });
}

PoiIntersectionFilter& PoiIntersectionFilter::addBuilding(int64_t id) {
    update([id](Lists& lists) { lists.buildingIds.push_back(id); });
    return *this;
}

PoiIntersectionFilter& PoiIntersectionFilter::addFloor(int64_t id) {
    update([id](Lists& lists) { lists.floorIds.push_back(id); });
    return *this;
}

PoiIntersectionFilter& PoiIntersectionFilter::addCategory(std::string id) {
    update([&id](Lists& lists) { lists.categoryIds.push_back(std::move(id)); });
    return *this;
}

// Locking the weak pointer yields null for a term without a shared owner, where `shared_from_this`
// would throw.
std::shared_ptr<PoiIntersectionFilter> PoiIntersectionFilter::build() { return weak_from_this().lock(); }

bool PoiIntersectionFilter::matchFound(const ISearchable& searchable) const {
    // One snapshot serves all three conditions, so a concurrent setter cannot mix old buildings
    // with new floors.
    const auto taken = lists();
    if (!taken->buildingIds.empty() && !contains(taken->buildingIds, searchable.buildingId())) return false;
    if (!taken->floorIds.empty() && !onListedFloor(searchable, taken->floorIds)) return false;
    // With buildings 1 and 2, no floors and category "a" listed, an item in building 2 with
    // category "b" goes on to its sub-categories and matches if "a" is among them; one in building
    // 3 has already failed.
    if (taken->categoryIds.empty() || contains(taken->categoryIds, searchable.categoryUid())) return true;
    const auto subcategories = searchable.subcategoryUids();
    return std::any_of(subcategories.begin(), subcategories.end(),
                       [&taken](const std::string& uid) { return contains(taken->categoryIds, uid); });
}

}  // namespace Velnora

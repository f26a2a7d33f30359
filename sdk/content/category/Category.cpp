/*
 * Stores a category's ids and links side by side and answers relation questions from one or the
 * other. `isParentOf` and `isChildOf` go by the id lists, while the ancestor and descendant tests
 * follow the weak links, so they find nothing until categories are linked. Getters copy under the
 * lock, and the relation tests then work on those copies with the lock released. `addParent` and
 * `addChild` update ids and links together, whereas the setters replace one of the two.
 */
#include "sdk/content/category/Category.h"

#include <algorithm>
#include <utility>

namespace Velnora {

namespace {

// Whether a category with `id` is among `links`, or among their own links one level further (`next`).
template <class Next>
bool withinTwoLevels(const std::vector<std::shared_ptr<iCategory>>& links, const std::string& id, Next next) {
    // The depth is fixed, so links that form a circle cannot make this run on. With A linked to B,
    // B to C and C to D, a search from A finds B and C but not D.
    for (const auto& linked : links) {
        if (linked->id() == id) return true;
        for (const auto& further : next(*linked)) {
            if (further->id() == id) return true;
        }
    }
    return false;
}

}  // namespace

Category::Category(std::string id, std::string name, iCategoryType type)
    : id_(std::move(id)), name_(std::move(name)), type_(type) {}

// The body writes guarded fields without the lock, since no other thread can reach an object still
// under construction.
Category::Category(std::string id, std::string name, iCategoryType type, std::vector<std::string> children,
                   const std::string& imageId, const std::string& imageBaseUrl, int64_t sortOrder)
    : Category(std::move(id), std::move(name), type) {
    children_ = std::move(children);
    sortOrder_ = sortOrder;
    // The two parts are joined with no separator: "img/" and "a1" give "img/a1", but "img" and
    // "a1" give "imga1".
    if (!imageId.empty() && !imageBaseUrl.empty()) iconUrl_ = imageBaseUrl + imageId;
}

// A missing image id or base becomes "", which leaves the icon address empty. Parent ids also
// start empty here; they come later through `setParents` or `addParent`.
Category::Category(const CMSCategory& category, int64_t sortOrder)
    : Category(category.categoryUid(), category.name(),
               category.isRoot() ? iCategoryType::Root : iCategoryType::Branch, category.childrenUids(),
               category.imageId().value_or(""), category.imageBaseUrl().value_or(""), sortOrder) {}

// Returned by value: a reference would still be read after the lock is released, while
// `setIconUrl` may be changing the text.
std::string Category::iconUrl() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return iconUrl_;
}

void Category::setIconUrl(std::string iconUrl) {
    VelnoraCpp::MutexLock hold(mutex_);
    iconUrl_ = std::move(iconUrl);
}

int64_t Category::sortOrder() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return sortOrder_;
}

void Category::setSortOrder(int64_t sortOrder) {
    VelnoraCpp::MutexLock hold(mutex_);
    sortOrder_ = sortOrder;
}

std::vector<std::string> Category::parents() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return parents_;
}

void Category::setParents(std::vector<std::string> parents) {
    VelnoraCpp::MutexLock hold(mutex_);
    parents_ = std::move(parents);
}

std::vector<std::string> Category::children() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return children_;
}

void Category::setChildren(std::vector<std::string> children) {
    VelnoraCpp::MutexLock hold(mutex_);
    children_ = std::move(children);
}

// A null entry becomes an empty weak link, which `alive` later drops.
Category::Links Category::links(const std::vector<std::shared_ptr<iCategory>>& categories) {
    return Links(categories.begin(), categories.end());
}

// The new links are built before locking. After the swap `replaced` holds the old ones, and as it
// was declared before `hold` it is destroyed after the unlock, so the lock covers the swap alone.
void Category::setParentCategories(const std::vector<std::shared_ptr<iCategory>>& categories) {
    Links replaced = links(categories);
    VelnoraCpp::MutexLock hold(mutex_);
    parentCategories_.swap(replaced);
}

void Category::setChildCategories(const std::vector<std::shared_ptr<iCategory>>& categories) {
    Links replaced = links(categories);
    VelnoraCpp::MutexLock hold(mutex_);
    childCategories_.swap(replaced);
}

std::shared_ptr<CategoryNode> Category::categoryNode() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return categoryNode_.lock();
}

void Category::setCategoryNode(const std::shared_ptr<CategoryNode>& node) {
    VelnoraCpp::MutexLock hold(mutex_);
    categoryNode_ = node;
}

// Callers hold the lock that guards `links`. Each `lock()` tests and takes ownership in one step,
// so a returned category stays alive as long as the caller keeps the result. Order is kept, and
// the result may be shorter than `links`.
std::vector<std::shared_ptr<iCategory>> Category::alive(const Links& links) {
    std::vector<std::shared_ptr<iCategory>> result;
    result.reserve(links.size());
    for (const auto& link : links) {
        if (auto category = link.lock()) result.push_back(std::move(category));
    }
    return result;
}

std::vector<std::shared_ptr<iCategory>> Category::getParentCategories() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return alive(parentCategories_);
}

std::vector<std::shared_ptr<iCategory>> Category::getChildCategories() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return alive(childCategories_);
}

// Ids alone decide, so this can be true for a category that was never linked or no longer exists
// as a link.
bool Category::isParentOf(const iCategory& category) const {
    const auto ids = children();
    return std::find(ids.begin(), ids.end(), category.id()) != ids.end();
}

bool Category::isChildOf(const iCategory& category) const {
    const auto ids = parents();
    return std::find(ids.begin(), ids.end(), category.id()) != ids.end();
}

// `getChildCategories` returns a copy and unlocks before any linked category is asked for its own
// links, so this category's lock is not held while another's is taken.
bool Category::isAncestorOf(const iCategory& category) const {
    return withinTwoLevels(getChildCategories(), category.id(),
                           [](const iCategory& linked) { return linked.getChildCategories(); });
}

bool Category::isDescendantOf(const iCategory& category) const {
    return withinTwoLevels(getParentCategories(), category.id(),
                           [](const iCategory& linked) { return linked.getParentCategories(); });
}

namespace {

// Adds `category` to the ids and the links unless it is there already: a category made from a record
// already lists its children's ids, and the tree builder links them again.
void addLinked(std::vector<std::string>& ids, std::vector<std::weak_ptr<iCategory>>& links,
               const std::shared_ptr<iCategory>& category) {
    // Ids and links are checked separately because either may be present alone. With ids {"a"} and
    // no links, adding "a" leaves the ids as they are and appends one link.
    if (std::find(ids.begin(), ids.end(), category->id()) == ids.end()) ids.push_back(category->id());
    const bool linked = std::any_of(links.begin(), links.end(), [&](const std::weak_ptr<iCategory>& link) {
        const std::shared_ptr<iCategory> other = link.lock();
        // An expired link counts as no match, so a new category with the same id can be linked
        // after the earlier one is gone.
        return other && other->id() == category->id();
    });
    if (!linked) links.push_back(category);
}

}  // namespace

// Links one direction only; for both sides to see each other, the parent also needs `addChild`
// with this category.
void Category::addParent(const std::shared_ptr<iCategory>& category) {
    if (!category) return;
    VelnoraCpp::MutexLock hold(mutex_);
    addLinked(parents_, parentCategories_, category);
}

void Category::addChild(const std::shared_ptr<iCategory>& category) {
    if (!category) return;
    VelnoraCpp::MutexLock hold(mutex_);
    addLinked(children_, childCategories_, category);
}

}  // namespace Velnora

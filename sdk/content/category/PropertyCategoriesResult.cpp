/*
 * Answers category queries from a graph and a node tree that are each fetched once and then kept.
 * Every query starts from `tree()`, finds its category by a linear scan, and follows that
 * category's own links for relatives. The kept list holds the categories strongly, which keeps the
 * weak links between them resolvable. Name searches add a second cache of lower-cased names that
 * runs parallel to the kept list.
 */
#include "sdk/content/category/PropertyCategoriesResult.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <utility>

#include "platform/PlatformLocale.h"
#include "sdk/content/CMSManager.h"

namespace Velnora {

namespace {

// `links` of each category, then the same links of each of those.
template <class Links>
PoiCategoriesResult::Categories twoLevels(const std::shared_ptr<iCategory>& start, Links links) {
    if (!start) return {};
    PoiCategoriesResult::Categories result = links(*start);
    // The loop walks a copy because inserting into `result` may reallocate it and invalidate its
    // iterators. If a and b are both linked to c, the answer is a, b, c, c.
    const PoiCategoriesResult::Categories first = result;
    for (const auto& category : first) {
        const auto further = links(*category);
        result.insert(result.end(), further.begin(), further.end());
    }
    return result;
}

const auto kChildren = [](const iCategory& category) { return category.getChildCategories(); };
const auto kParents = [](const iCategory& category) { return category.getParentCategories(); };

}  // namespace

PoiCategoriesResult::Categories PropertyCategoriesResult::tree() {
    VelnoraCpp::MutexLock hold(mutex_);
    // An empty list is kept too, so a property without a tree is not looked up again. The lock
    // spans the lookup, so threads arriving together cause only one.
    if (!tree_) {
        const auto categoryTree = CMSManager::shared()->getPropertyCategoryTree(propertyId_);
        tree_ = categoryTree ? categoryTree->tree() : Categories{};
    }
    return *tree_;
}

std::shared_ptr<CategoryNode> PropertyCategoriesResult::treeNode() {
    VelnoraCpp::MutexLock hold(mutex_);
    // The outer optional records that the lookup was done, even when the kept pointer is null.
    if (!treeNode_) {
        const auto categoryTree = CMSManager::shared()->getPropertyCategoryTree(propertyId_);
        treeNode_ = categoryTree ? categoryTree->treeNode() : nullptr;
    }
    return *treeNode_;
}

void PropertyCategoriesResult::setTree(Categories tree) {
    VelnoraCpp::MutexLock hold(mutex_);
    tree_ = std::move(tree);
    // The names must go with the old list: `findByName` compares only locale and count, so a new
    // list of equal length would otherwise be searched by the old names.
    foldedNames_.clear();
    foldedLocale_.clear();
}

PoiCategoriesResult::Categories PropertyCategoriesResult::getRootCategories() {
    Categories roots;
    for (const auto& category : tree()) {
        if (category->type() == iCategoryType::Root) roots.push_back(category);
    }
    // Stable, so equal sort orders keep the graph's order: A(2), B(1), C(2) become B, A, C. Only
    // the local list is reordered.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const auto& a, const auto& b) { return a->sortOrder() < b->sortOrder(); });
    return roots;
}

std::shared_ptr<iCategory> PropertyCategoriesResult::findById(const std::string& uuid) {
    for (const auto& category : tree()) {
        if (category->id() == uuid) return category;
    }
    return nullptr;
}

PoiCategoriesResult::Categories PropertyCategoriesResult::findByName(const std::string& name) {
    if (name.empty()) return {};
    // `tree()` locks `mutex_` itself, so it has to run before this method takes the lock.
    const Categories all = tree();
    const std::string localeId = PlatformLocale::currentIdentifier();
    const icu::Locale locale(localeId.c_str());
    icu::UnicodeString sought = icu::UnicodeString::fromUTF8(name);
    // Both sides must be folded under the same locale, as the rules differ: Turkish lower-cases
    // "I" to a dotless letter, English to "i".
    sought.toLower(locale);
    Categories found;
    VelnoraCpp::MutexLock hold(mutex_);
    if (foldedLocale_ != localeId || foldedNames_.size() != all.size()) {
        foldedNames_.clear();
        foldedNames_.reserve(all.size());
        for (const auto& category : all)
            foldedNames_.push_back(icu::UnicodeString::fromUTF8(category->name()).toLower(locale));
        foldedLocale_ = localeId;
    }
    for (size_t i = 0; i < all.size(); ++i) {
        // Index i refers to the same category in both lists. A match at position 0 counts, so
        // "caf" finds "Cafeteria".
        if (foldedNames_[i].indexOf(sought) >= 0) found.push_back(all[i]);
    }
    return found;
}

// An unknown id and a category without living linked children both give an empty list.
PoiCategoriesResult::Categories PropertyCategoriesResult::getChildCategories(const std::string& uuid) {
    const auto category = findById(uuid);
    return category ? category->getChildCategories() : Categories{};
}

// An unknown id reaches `twoLevels` as null and gives an empty list.
PoiCategoriesResult::Categories PropertyCategoriesResult::getDescendantCategories(const std::string& uuid) {
    return twoLevels(findById(uuid), kChildren);
}

PoiCategoriesResult::Categories PropertyCategoriesResult::getParentCategories(const std::string& uuid) {
    const auto category = findById(uuid);
    return category ? category->getParentCategories() : Categories{};
}

PoiCategoriesResult::Categories PropertyCategoriesResult::getAncestorCategories(const std::string& uuid) {
    return twoLevels(findById(uuid), kParents);
}

}  // namespace Velnora

#include "sdk/content/CMSContentExtraction.h"

#include <algorithm>
#include <cinttypes>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "sdk/content/CMSManager.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

using Texts = std::map<std::string, std::string>;
using OptionalTexts = Entity::OptionalTexts;

// The two languages every lookup of one extraction uses.
struct Languages {
    std::string user = CMSManager::getLanguageCode();
    std::string fallback = CMSManager::getDefaultLanguageCode();
};

// The value under `key`, or null.
template <class Map>
const typename Map::mapped_type* find(const Map& map, const std::string& key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// The user-language member, else the default-language member, else null. A present member counts even
// when its value is null; the default language is then not tried.
template <class Map>
const typename Map::mapped_type* pick(const Map& map, const Languages& languages) {
    if (const auto* value = find(map, languages.user)) return value;
    return find(map, languages.fallback);
}

// Plain lookup of a map of texts: user language, default language, else "".
std::string plainText(const Texts& map, const Languages& languages) {
    const std::string* text = pick(map, languages);
    return text ? *text : std::string();
}

// Lookup in a map whose values may be null: "" when nothing is found or the value found is null.
std::string textOrEmpty(const std::optional<OptionalTexts>& map, const Languages& languages) {
    if (!map) return {};
    const std::optional<std::string>* text = pick(*map, languages);
    return text && *text ? **text : std::string();
}

// An icon's image id: "" when nothing is found, no value when the value found is null.
std::optional<std::string> imageId(const std::optional<OptionalTexts>& map, const Languages& languages) {
    if (!map) return std::string();
    const std::optional<std::string>* text = pick(*map, languages);
    return text ? *text : std::string();
}

// The first and the last number of a style's location, 0 for a missing one.
CMSEntityInfo::Location point(const std::optional<std::vector<double>>& location) {
    if (!location || location->empty()) return {0.0, 0.0};
    return {location->front(), location->back()};
}

CMSCategoryInfo categoryInfo(const CategoryInfo& category) {
    return CMSCategoryInfo(category.id, category.name);
}

void fillCategories(CMSStoreInfo& store, const Entity& entity, const Languages& languages) {
    store.setCategoryName(entity.category ? plainText(entity.category->name, languages) : std::string());
    if (entity.category) store.setCategory(categoryInfo(*entity.category));
    if (!entity.subCategories) return;
    std::vector<CMSCategoryInfo> subCategories;
    std::vector<std::string> userNames;
    std::vector<std::string> fallbackNames;
    for (const CategoryInfo& sub : *entity.subCategories) {
        subCategories.push_back(categoryInfo(sub));
        if (const std::string* name = find(sub.name, languages.user)) userNames.push_back(*name);
        if (const std::string* name = find(sub.name, languages.fallback)) fallbackNames.push_back(*name);
    }
    store.setSubCategories(std::move(subCategories));
    store.setSubCategoryNames(userNames.empty() ? std::move(fallbackNames) : std::move(userNames));
}

void fillStyles(CMSStoreInfo& store, const Entity& entity, const Languages& languages) {
    if (entity.textStyle) {
        if (const StyleInformation* text = pick(*entity.textStyle, languages)) {
            if (text->location) store.setTextLocation(point(text->location));
            store.setTextRotation(text->rotation.value_or(0.0f));
        }
    }
    if (entity.iconStyle) {
        if (const StyleInformation* icon = pick(*entity.iconStyle, languages)) {
            store.setIconId(icon->iconId.value_or(std::string()));
            store.setIconSize(icon->size.value_or(0.0f));
            if (icon->rotation) store.setIconRotation(icon->rotation);
            store.setIconLocation(point(icon->location));
        }
    }
    if (entity.style) {
        if (const StyleOption* option = pick(*entity.style, languages)) {
            store.setUseIcon(option->useIcon.value_or(false));
            store.setUseText(option->useText.value_or(true));
        }
    }
}

std::vector<std::string> coverImages(const Entity& entity, const Languages& languages) {
    std::vector<std::string> images;
    if (!entity.coverImages) return images;
    const auto* list = pick(*entity.coverImages, languages);
    if (!list || !*list) return images;
    for (const std::optional<std::string>& image : **list) {
        if (image) images.push_back(*image);
    }
    return images;
}

std::shared_ptr<CMSStoreInfo> store(const EntitiesResponse& data, const Entity& entity,
                                    const Languages& languages) {
    auto store =
        std::make_shared<CMSStoreInfo>(entity.entityId, entity.propertyId, entity.buildingId, entity.floorId);
    store->setSyncId(data.syncId);
    const std::string* englishName = find(entity.longName, languages.fallback);
    store->setEnglishName(englishName ? *englishName : std::string());
    store->setLongName(plainText(entity.longName, languages));
    store->setShortName(textOrEmpty(entity.shortName, languages));
    store->setDescriptionText(textOrEmpty(entity.description, languages));
    store->setWebsite(textOrEmpty(entity.website, languages));
    store->setPhoneNumber(entity.phoneNumber.value_or(std::string()));
    if (entity.keywords) {
        const auto& keywords = entity.keywords->keysAndValues();
        if (const std::string* text = pick(keywords, languages))
            store->setKeywords(CMSEntityInfo::splitKeywords(*text));
    }
    fillCategories(*store, entity, languages);
    store->setSocialMedia(entity.socialMedia);
    store->setImageBaseUrl(data.imageBaseUrl);
    store->setIconImage(imageId(entity.iconImage, languages));
    store->setIconLight(imageId(entity.iconLight, languages));
    store->setIconDark(imageId(entity.iconDark, languages));
    fillStyles(*store, entity, languages);
    store->setCoverImages(coverImages(entity, languages));
    if (entity.openingHours) {
        std::vector<PeriodInfo> periods;
        for (const auto& [key, list] : *entity.openingHours) {
            if (list) periods.insert(periods.end(), list->begin(), list->end());
        }
        if (!periods.empty()) store->setBusinessHours(std::move(periods));
    }
    return store;
}

// Orders `categories` by ascending sort order, keeping their order among equal ones. Each category's
// order is read once (reading it takes the category's lock), not once per comparison.
void sortBySortOrder(CMSCategoryTree::Categories& categories) {
    std::vector<std::pair<int64_t, std::size_t>> keys;
    keys.reserve(categories.size());
    for (std::size_t index = 0; index < categories.size(); ++index)
        keys.emplace_back(categories[index]->sortOrder(), index);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    CMSCategoryTree::Categories sorted;
    sorted.reserve(categories.size());
    for (const auto& key : keys) sorted.push_back(std::move(categories[key.second]));
    categories = std::move(sorted);
}

// Fills `tree` from a category reply (a property's or the global one, which share their keys).
template <class Reply>
std::shared_ptr<CMSCategoryTree> fillCategoryTree(std::shared_ptr<CMSCategoryTree> tree, const Reply& data,
                                                  const std::optional<std::string>& imageBaseUrl) {
    const Languages languages;
    tree->setSyncId(data.syncId);
    tree->setImageBaseUrl(imageBaseUrl);

    std::vector<std::string> rootIds;
    rootIds.reserve(data.roots.size());
    for (const PropertyCategory& root : data.roots) rootIds.push_back(root.categoryId);
    const std::unordered_set<std::string> rootSet(rootIds.begin(), rootIds.end());

    CMSCategoryTree::Categories all;
    // The first kept category of each id: a child id names the first match, as a scan in reply order would.
    std::unordered_map<std::string, std::shared_ptr<CMSCategory>> firstById;
    firstById.reserve(data.categories.size());
    all.reserve(data.categories.size());
    for (const PropertyCategory& entry : data.categories) {
        if (entry.name.empty() || entry.categoryId.empty()) continue;
        if (!find(entry.name, languages.user) && !find(entry.name, languages.fallback)) continue;
        const std::string* nameKey = find(entry.name, languages.fallback);
        auto category =
            std::make_shared<CMSCategory>(entry.categoryId, plainText(entry.name, languages),
                                          nameKey ? *nameKey : std::string(), imageBaseUrl, entry.iconImage);
        category->setChildrenUids(entry.subCategories.value_or(std::vector<std::string>()));
        category->setIsRoot(rootSet.count(entry.categoryId) > 0);
        firstById.emplace(entry.categoryId, category);
        all.push_back(std::move(category));
    }

    // A child listed by several parents ends with the values of the last parent processed.
    for (const auto& parent : all) {
        const std::vector<std::string> children = parent->childrenUids();
        for (std::size_t index = 0; index < children.size(); ++index) {
            const auto found = firstById.find(children[index]);
            if (found == firstById.end()) continue;
            const std::shared_ptr<CMSCategory>& child = found->second;
            child->setParentCategory(parent);
            child->setRootImageId(parent->imageId());
            child->setSortOrder(static_cast<int64_t>(index) + 1);
        }
    }

    CMSCategoryTree::Categories roots;
    CMSCategoryTree::Categories branches;
    std::unordered_map<std::string, std::shared_ptr<CMSCategory>> firstRootById;
    for (const auto& category : all) {
        if (category->isRoot()) {
            firstRootById.emplace(category->categoryUid(), category);
            roots.push_back(category);
        } else {
            branches.push_back(category);
        }
    }
    for (std::size_t position = 0; position < rootIds.size(); ++position) {
        const auto found = firstRootById.find(rootIds[position]);
        if (found != firstRootById.end()) found->second->setSortOrder(static_cast<int64_t>(position));
    }
    // Ascending sort order; a stable sort keeps reply order among equal orders.
    sortBySortOrder(roots);
    sortBySortOrder(branches);
    tree->setRoots(std::move(roots));
    tree->setCategories(std::move(branches));
    return tree;
}

}  // namespace

std::shared_ptr<CMSCategoryTree> CMSContentExtraction::buildCategoryTree(
    int64_t propertyId, const PropertyCategoriesResponse& data) {
    return fillCategoryTree(std::make_shared<CMSCategoryTree>(propertyId), data, data.imageBaseUrl);
}

std::shared_ptr<CMSCategoryTree> CMSContentExtraction::buildGlobalCategoryTree(
    const GlobalCategoriesResponse2& data) {
    VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__,
               "Global Categories Process: Found GlobalCategoriesResponse2 for global categories");
    return fillCategoryTree(std::make_shared<CMSCategoryTree>(), data,
                            std::optional<std::string>(data.imageBaseUrl));
}

void CMSContentExtraction::extractPropertyCategories(int64_t propertyId,
                                                     const PropertyCategoriesResponse& data,
                                                     const TreeCallback& callback) {
    std::shared_ptr<CMSCategoryTree> tree = buildCategoryTree(propertyId, data);
    CMSManager::shared()->setPropertyCategoryTree(propertyId, tree);
    if (callback) callback(tree);
}

std::vector<std::shared_ptr<CMSStoreInfo>> CMSContentExtraction::buildStores(const EntitiesResponse& data) {
    const Languages languages;
    std::vector<std::shared_ptr<CMSStoreInfo>> stores;
    if (!data.entities) return stores;
    stores.reserve(data.entities->size());
    for (const Entity& entity : *data.entities) stores.push_back(store(data, entity, languages));
    return stores;
}

void CMSContentExtraction::extractBuildingData(int64_t propertyId, int64_t buildingId,
                                               const EntitiesResponse& data, const FlagCallback& callback) {
    if (!data.entities) {
        if (callback) callback(false);
        return;
    }
    CMSManager::shared()->addStores(propertyId, buildingId, buildStores(data));
    VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__,
               "Building Data Extraction: [%" PRId64 "|%" PRId64 "]. completed.", propertyId, buildingId);
    if (callback) callback(true);
}

}  // namespace Velnora

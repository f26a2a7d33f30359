#include "sdk/content/CMSContentExtraction.h"

#include <algorithm>
#include <cinttypes>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/content/CMSManager.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

using Texts = std::map<std::string, std::string>;
using OptionalTexts = Entity::OptionalTexts;

// No position.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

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

// The first position given for each id, in one open-addressed table of hashes, positions and ids: no
// node per id, and a look-up compares texts only on equal hashes. The ids are not copied and must
// outlive the index.
class FirstPositions {
  public:
    // An index for up to `capacity` ids.
    explicit FirstPositions(std::size_t capacity) {
        std::size_t size = 16;
        while (size < 2 * capacity) size *= 2;
        slots_.resize(size);
    }

    // The first position given for `id`: `position` when the id is new.
    std::size_t add(std::string_view id, std::size_t position) {
        const std::size_t hash = std::hash<std::string_view>()(id);
        Slot& slot = slotOf(id, hash);
        if (slot.position == kNone) slot = Slot{hash, position, id};
        return slot.position;
    }

    // The first position given for `id`, or kNone.
    std::size_t find(std::string_view id) const {
        return const_cast<FirstPositions*>(this)->slotOf(id, std::hash<std::string_view>()(id)).position;
    }

  private:
    struct Slot {
        std::size_t hash = 0;
        std::size_t position = kNone;
        std::string_view id;
    };

    // The slot of `id`, else the empty slot where it goes (the table stays at most half full).
    Slot& slotOf(std::string_view id, std::size_t hash) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.position == kNone || (slot.hash == hash && slot.id == id)) return slot;
        }
    }

    std::vector<Slot> slots_;
};

// Fills `tree` from a category reply (a property's or the global one, which share their keys).
//
// The links are worked out on positions in the reply before any category record is made, so that each
// record is made once with its final values and no record's lock is taken to read back what was just
// written. The outcome is that of the plain procedure: keep the categories named in the user or the
// default language that have an id; for each kept category in reply order, give each child it lists (the
// first kept category of that id) it as parent, its current image id as inherited image id (also as the
// child's image id while the child has none) and its position in the list, from 1, as sort order; then
// give the first category of each root id its position in the root list as sort order (the last
// position when an id is listed twice); then sort roots and branches stably by sort order.
template <class Reply>
std::shared_ptr<CMSCategoryTree> fillCategoryTree(std::shared_ptr<CMSCategoryTree> tree, const Reply& data,
                                                  const std::optional<std::string>& imageBaseUrl) {
    const Languages languages;
    tree->setSyncId(data.syncId);
    tree->setImageBaseUrl(imageBaseUrl);

    // One entry per kept category, in reply order. Image ids point at a reply member (an empty optional
    // when absent), so following a parent's image id copies no text.
    struct Kept {
        const PropertyCategory* entry;
        const std::string* name;
        const std::string* nameKey;
        std::size_t first;  // the first kept category of the same id
        std::size_t parent = kNone;
        const std::optional<std::string>* imageId;
        const std::optional<std::string>* rootImageId = nullptr;  // null while no parent set one
        int64_t sortOrder = -1;
    };
    std::vector<Kept> kept;
    kept.reserve(data.categories.size());
    // The first kept category of each id: a child id names the first match, as a scan in reply order would.
    FirstPositions firstById(data.categories.size());
    for (const PropertyCategory& entry : data.categories) {
        if (entry.name.empty() || entry.categoryId.empty()) continue;
        const std::string* userName = find(entry.name, languages.user);
        const std::string* nameKey =
            languages.user == languages.fallback ? userName : find(entry.name, languages.fallback);
        if (!userName && !nameKey) continue;
        const std::size_t first = firstById.add(entry.categoryId, kept.size());
        kept.push_back({&entry, userName ? userName : nameKey, nameKey, first, kNone, &entry.iconImage});
    }

    // Roots are known by id: every kept category of a root id is a root.
    std::vector<bool> rootId(kept.size(), false);
    for (const PropertyCategory& root : data.roots) {
        const std::size_t found = firstById.find(root.categoryId);
        if (found != kNone) rootId[found] = true;
    }

    // A child listed by several parents ends with the values of the last parent processed.
    int64_t maxOrder = -1;
    for (std::size_t parent = 0; parent < kept.size(); ++parent) {
        const auto& children = kept[parent].entry->subCategories;
        if (!children) continue;
        for (std::size_t index = 0; index < children->size(); ++index) {
            const std::size_t found = firstById.find((*children)[index]);
            if (found == kNone) continue;
            Kept& child = kept[found];
            child.parent = parent;
            child.rootImageId = kept[parent].imageId;
            if (!*child.imageId) child.imageId = kept[parent].imageId;
            child.sortOrder = static_cast<int64_t>(index) + 1;
            maxOrder = std::max(maxOrder, child.sortOrder);
        }
    }
    for (std::size_t position = 0; position < data.roots.size(); ++position) {
        const std::size_t found = firstById.find(data.roots[position].categoryId);
        if (found == kNone) continue;
        kept[found].sortOrder = static_cast<int64_t>(position);
        maxOrder = std::max(maxOrder, kept[found].sortOrder);
    }

    CMSCategoryTree::Categories all;
    all.reserve(kept.size());
    // Each record is made with its final values at once, its texts copied straight from the reply: no
    // write of a new record takes its lock.
    const std::string noNameKey;
    const std::vector<std::string> noChildren;
    for (const Kept& k : kept) {
        all.push_back(std::make_shared<CMSCategory>(
            k.entry->categoryId, *k.name, k.nameKey ? *k.nameKey : noNameKey, imageBaseUrl, *k.imageId,
            k.entry->subCategories ? *k.entry->subCategories : noChildren, rootId[k.first], k.sortOrder));
    }
    for (std::size_t index = 0; index < kept.size(); ++index) {
        // The image id is already final: a parent's image id reached it only while it had none, and then
        // the last one given is absent too.
        const Kept& k = kept[index];
        if (k.parent != kNone) all[index]->setParentCategory(all[k.parent], *k.rootImageId);
    }

    // Ascending sort order, reply order among equal orders (the order of a stable sort), by counting: every
    // order is -1 or a position in one of the reply's lists, so there are few distinct ones.
    std::vector<std::size_t> roots;
    std::vector<std::size_t> branches;
    for (std::size_t index = 0; index < kept.size(); ++index)
        (rootId[kept[index].first] ? roots : branches).push_back(index);
    const auto sorted = [&](const std::vector<std::size_t>& positions) {
        // starts[o + 1]: where the first category of order o goes.
        std::vector<std::size_t> starts(static_cast<std::size_t>(maxOrder) + 3, 0);
        for (const std::size_t position : positions)
            ++starts[static_cast<std::size_t>(kept[position].sortOrder + 2)];
        for (std::size_t order = 1; order < starts.size(); ++order) starts[order] += starts[order - 1];
        CMSCategoryTree::Categories categories(positions.size());
        for (const std::size_t position : positions)
            categories[starts[static_cast<std::size_t>(kept[position].sortOrder + 1)]++] =
                std::move(all[position]);
        return categories;
    };
    tree->setRoots(sorted(roots));
    tree->setCategories(sorted(branches));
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

// The orchestrator's search look-ups: the searchable entities of a property, read from the map data the
// engine holds in memory for the property and each of its buildings, as a flat list, grouped by name,
// through the searchable interfaces, one by id, by offline text search and by point-of-interest filter.
//
// Every call rebuilds its list: the loaded map data may change between calls, and nothing here is told
// when it does. A list is sorted once on names read once per item (a name is read from the venue
// content at every reading).

#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/data/VLBuildingData.h"
#include "bridge/data/VLBuildingSearchEntities.h"
#include "bridge/data/VLPropertyData.h"
#include "bridge/data/VLPropertySearchEntities.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/objects/BuildingInfo.h"
#include "sdk/objects/PropertyInfo.h"
#include "sdk/search/SearchEngineV2.h"
#include "sdk/search/VLSearchEntitiesExtension.h"
#include "sdk/search/VLSearchEntitySearchFace.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

// The parsed map data of a loaded property, null when the engine does not hold it: what the property
// controller's cache answers. (A loaded building's is the orchestrator's buildingData.)
std::shared_ptr<VLPropertyData> cachedPropertyData(int64_t propertyId) {
    return VLPropertyData::initWithPropertyId(propertyId);
}

// The first eight bytes of `name` as a big-endian number, zeros past its end: a smaller prefix means a
// smaller name in byte order, and equal prefixes leave the order to the rest of the names.
uint64_t namePrefix(std::string_view name) {
    uint64_t prefix = 0;
    for (std::size_t i = 0; i < sizeof prefix; ++i)
        prefix = prefix << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
    return prefix;
}

// The items `readLevel` gives for the property level, then for each building of the property in its
// order that `buildingData` gives, without those `nameOf` names empty, sorted by that name (byte order
// of the UTF-8 texts, which is code-point order). Empty for a property the engine has no information
// for.
template <typename Items, typename BuildingData, typename ReadLevel, typename NameOf>
Items collectSortedByName(int64_t propertyId, BuildingData buildingData, ReadLevel readLevel, NameOf nameOf) {
    const auto property = PropertyInfo::make(propertyId);
    if (!property) return {};
    // The named items, in list order, and their names, read once and written one after another in
    // `text` (the i-th ends at ends[i]): one list is moved in at a time, each item kept only when its name
    // is not empty.
    Items kept;
    std::string text;
    std::vector<std::size_t> ends;
    const auto keepNamed = [&](Items more) {
        const std::size_t needed = kept.size() + more.size();
        if (needed > kept.capacity()) {
            const std::size_t capacity = std::max(needed, 2 * kept.capacity());
            kept.reserve(capacity);
            ends.reserve(capacity);
        }
        for (auto& item : more) {
            if (!item) continue;
            const std::string name = nameOf(*item);
            if (name.empty()) continue;
            kept.push_back(std::move(item));
            text += name;
            ends.push_back(text.size());
        }
    };
    if (const auto data = cachedPropertyData(propertyId))
        if (const auto list = data->searchEntities()) keepNamed(readLevel(*list));
    for (const auto& building : property->getBuildingInfos()) {
        if (!building) continue;
        if (const auto data = buildingData(building->getBuildingId()))
            if (const auto list = data->searchEntities()) keepNamed(readLevel(*list));
    }

    // The items are sorted as small keys (the name's first bytes as a number and the item's index): a
    // step moves 16 bytes instead of a name and an item, and most comparisons are of two numbers. Every
    // comparison answers as that of the two names, so equal names end in the order a sort of the
    // (name, item) pairs would give.
    const auto nameAt = [&text, &ends](std::size_t i) {
        const std::size_t begin = i ? ends[i - 1] : 0;
        return std::string_view(text).substr(begin, ends[i] - begin);
    };
    struct Key {
        uint64_t prefix;
        std::size_t index;
    };
    std::vector<Key> order;
    order.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) order.push_back({namePrefix(nameAt(i)), i});
    std::sort(order.begin(), order.end(), [&nameAt](const Key& a, const Key& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : nameAt(a.index) < nameAt(b.index);
    });
    // The items put in that order in place: kept[i] becomes the item of order[i]. Each cycle of the
    // permutation is walked once; a filled place is marked by its key pointing at itself.
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start].index == start) continue;
        auto first = std::move(kept[start]);
        std::size_t at = start;
        while (order[at].index != start) {
            const std::size_t from = order[at].index;
            kept[at] = std::move(kept[from]);
            order[at].index = at;
            at = from;
        }
        kept[at] = std::move(first);
        order[at].index = at;
    }
    return kept;
}

// The items of `from` seen as `To` (each an upcast of its element, or `make` of it).
template <typename To, typename From, typename Make>
std::vector<std::shared_ptr<To>> viewAs(const std::vector<From>& from, Make make) {
    std::vector<std::shared_ptr<To>> to;
    to.reserve(from.size());
    for (const auto& item : from) to.push_back(make(item));
    return to;
}

// The entity `entityId` of the loaded property's own list, or of the loaded building's; null when the data,
// the list or the entity is missing (at once for a building id of 0 or less).
std::shared_ptr<VLSearchEntity> getPropertyEntity(int64_t propertyId, int64_t entityId) {
    const auto data = cachedPropertyData(propertyId);
    const auto list = data ? data->searchEntities() : nullptr;
    return list ? VLSearchEntitiesExtension::searchEntity(*list, entityId) : nullptr;
}

std::shared_ptr<VLSearchEntity> getBuildingEntity(VelnoraCoreSyncApi& api, int64_t buildingId,
                                                  int64_t entityId) {
    if (buildingId <= 0) return nullptr;
    const auto data = api.buildingData(buildingId);
    const auto list = data ? data->searchEntities() : nullptr;
    return list ? VLSearchEntitiesExtension::searchEntity(*list, entityId) : nullptr;
}

}  // namespace

VelnoraCoreSyncApi::SearchEntities VelnoraCoreSyncApi::getSearchEntities(int64_t propertyId) {
    return collectSortedByName<SearchEntities>(
        propertyId, [this](int64_t id) { return buildingData(id); },
        [](const auto& list) { return VLSearchEntitiesExtension::searchEntities(list); },
        [](const VLSearchEntity& entity) { return entity.name(); });
}

VelnoraCoreSyncApi::SearchEntityGroups VelnoraCoreSyncApi::getSearchEntitiesGrouped(int64_t propertyId) {
    return collectSortedByName<SearchEntityGroups>(
        propertyId, [this](int64_t id) { return buildingData(id); },
        [](const auto& list) { return VLSearchEntitiesExtension::searchEntitiesGrouped(list); },
        [](const SearchEntity& group) { return group.groupName(); });
}

std::vector<std::shared_ptr<Searchable>> VelnoraCoreSyncApi::getSearchables(int64_t propertyId) {
    return viewAs<Searchable>(getSearchEntities(propertyId),
                              [](const std::shared_ptr<VLSearchEntity>& e) { return e; });
}

std::vector<std::shared_ptr<CMSSearchable>> VelnoraCoreSyncApi::getCMSSearchables(int64_t propertyId) {
    return viewAs<CMSSearchable>(getSearchEntities(propertyId), [](const std::shared_ptr<VLSearchEntity>& e) {
        return std::make_shared<VLSearchEntitySearchFace>(e);
    });
}

VelnoraCoreSyncApi::ISearchables VelnoraCoreSyncApi::getCMSearchEntitiesGrouped(int64_t propertyId) {
    return viewAs<ISearchable>(getSearchEntitiesGrouped(propertyId),
                               [](const std::shared_ptr<SearchEntity>& group) { return group; });
}

std::shared_ptr<VLSearchEntity> VelnoraCoreSyncApi::getEntity(int64_t propertyId, int64_t buildingId,
                                                              int64_t entityId) {
    VLPrint::p(VLPrint::Level::verbose, __FILE__, __func__, __LINE__,
               "getEntity - propertyId: %" PRId64 ", buildingId: %" PRId64 ", entityId: %" PRId64, propertyId,
               buildingId, entityId);
    if (buildingId > 0) {
        if (auto entity = getBuildingEntity(*this, buildingId, entityId)) return entity;
        VLPrint::p(VLPrint::Level::warning, __FILE__, __func__, __LINE__,
                   "getEntity request propertyId: %" PRId64 ", buildingId: %" PRId64 ", entityId: %" PRId64
                   " not found in building. Checking property-level instead",
                   propertyId, buildingId, entityId);
    }
    return getPropertyEntity(propertyId, entityId);
}

VelnoraCoreSyncApi::ISearchables VelnoraCoreSyncApi::filterAndSortSearchables(
    const ISearchables& searchEntityGroups, const std::string& inputString) {
    return SearchEngineV2::filterAndSortSearchables(inputString, searchEntityGroups);
}

VelnoraCoreSyncApi::ISearchables VelnoraCoreSyncApi::findEntityByName(const std::string& name,
                                                                      int64_t propertyId) {
    return filterAndSortSearchables(
        viewAs<ISearchable>(getCMSSearchables(propertyId),
                            [](const std::shared_ptr<CMSSearchable>& s) { return s; }),
        name);
}

void VelnoraCoreSyncApi::searchPOIs(std::shared_ptr<PoiFilter> filter, int64_t propertyId,
                                    SearchPOIsCompletion completion) {
    // The task keeps this object alive until it has run.
    DispatchQueue::global(DispatchQos::UserInitiated)
        .async([self = shared_from_this(), filter = std::move(filter), propertyId,
                completion = std::move(completion)]() mutable {
            ISearchables kept;
            if (filter) {
                for (auto& item : self->getCMSearchEntitiesGrouped(propertyId))
                    if (filter->includePoi(*item)) kept.push_back(std::move(item));
            }
            DispatchQueue::main().async(
                [completion = std::move(completion), kept = std::move(kept)]() mutable {
                    if (completion) completion(std::move(kept));
                });
        });
}

}  // namespace Velnora

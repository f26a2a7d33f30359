// Search entities of a building of 5,000 named stores, from the loaded map data and the venue content:
// - SearchEntities: the orchestrator's flat list of the property's search entities (`getSearchEntities`),
//   rebuilt at every call, against the least any such answer costs: one new shared entity per content
//   record of the property (its buildings, then the building's stores), holding the record and the name
//   read once from it, sorted by name. Ours also joins each entity to the engine's map entity, goes
//   through the bridge's content look-ups and drops the unnamed.
// - BuildingEntity: one store's search entity by entity id from the building's content list. Ours looks
//   the store up and makes its one search entity; the reference is the plain scan, making every store's
//   search entity and taking the first of that id.
// - GroupSummary: the summaries a search reads of a group of 50 stores (category tags with the category
//   tree's root, category name and uid, logo, building name, keywords), computed afresh from the members
//   at every read, against the same answers cached once in the group and copied out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bridge/support/BridgeCMSManagerSearch.h"
#include "bridge/support/VLBridgeContent.h"
#include "bridge/support/VLSearchEntityContent.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/content/BridgeCMSManager.h"
#include "sdk/content/CMSBuildingInfo.h"
#include "sdk/content/CMSManager.h"
#include "sdk/content/CMSPropertyInfo.h"
#include "sdk/content/CMSStoreInfo.h"
#include "sdk/content/ContentSearchEntities.h"
#include "sdk/search/BridgeSearchEntityContent.h"
#include "sdk/search/CategoryTreeSource.h"
#include "sdk/search/SearchEntity.h"
#include "sdk/search/VLSearchEntityExtension.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace Velnora;

constexpr int kProperty = 5;
constexpr int kBuilding = 12;
constexpr int kFloor = 121;
constexpr int kStores = 5000;
constexpr int kCategories = 40;
constexpr int kGroupMembers = 50;

// Random lower- and upper-case names of 4 to 12 letters, the same at every run.
std::vector<std::string> storeNames() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(4, 12);
    std::uniform_int_distribution<int> letter(0, 51);
    std::vector<std::string> names;
    for (int i = 0; i < kStores; ++i) {
        std::string name;
        for (int n = length(random); n > 0; --n) {
            const int l = letter(random);
            name.push_back(static_cast<char>(l < 26 ? 'a' + l : 'A' + (l - 26)));
        }
        names.push_back(std::move(name));
    }
    return names;
}

// Property 5 with building 12 in the engine's memory, and content naming 5,000 stores of the building.
// Made once for the process.
const std::vector<std::string>& installVenue() {
    static const std::vector<std::string> names = [] {
        using namespace VelnoraCpp::TestSupport;
        resetMapData();
        VenueBuilder venue{kProperty};
        venue.boundary(rect(-100.0, -100.0, 200.0, 200.0));
        venue.building(kBuilding)
            .name("Tower")
            .outline(rect(0.0, 0.0, 100.0, 60.0))
            .floor(1)
            .pathway(rect(0.0, 0.0, 100.0, 60.0), {{5.0, 50.0}, {95.0, 50.0}});
        installVenueBuilding(venue, kBuilding);

        BridgeCMSManager::install();
        BridgeSearchEntityContent::install();
        auto property = std::make_shared<CMSPropertyInfo>(50, kProperty);
        auto tower = std::make_shared<CMSBuildingInfo>(120, kProperty, kBuilding, -1);
        tower->setLongName("Tower");
        std::vector<std::string> all = storeNames();
        for (int i = 0; i < kStores; ++i) {
            auto store = std::make_shared<CMSStoreInfo>(10000 + i, kProperty, kBuilding, kFloor);
            store->setLongName(all[static_cast<size_t>(i)]);
            store->setCategory(CMSCategoryInfo("cat-" + std::to_string(i % kCategories), {}));
            store->setCategoryName("Category " + std::to_string(i % kCategories));
            store->setSubCategories(std::vector<CMSCategoryInfo>{{"sub-" + std::to_string(i % 7), {}}});
            store->setSubCategoryNames({"Sub " + std::to_string(i % 7)});
            store->setKeywords({"word", all[static_cast<size_t>(i)]});
            store->setImageBaseUrl(i % 10 == 9 ? "https://img.example/" : "");
            tower->addStoreInfo(store);
        }
        property->addBuildingInfo(tower);
        CMSManager::shared()->addProperty(property);
        // A tree of 20 roots, the last one holding every store category.
        auto tree = std::make_shared<CMSCategoryTree>(kProperty);
        CMSCategoryTree::Categories roots;
        for (int r = 0; r < 20; ++r) {
            auto root =
                std::make_shared<CMSCategory>("root-" + std::to_string(r), "Root " + std::to_string(r));
            std::vector<std::string> children;
            for (int c = 0; c < kCategories; ++c)
                children.push_back((r == 19 ? "cat-" : "other-") + std::to_string(c));
            root->setChildrenUids(children);
            roots.push_back(root);
        }
        tree->setRoots(roots);
        CategoryTreeSource::install([tree](int64_t) { return tree; });
        all.push_back("Tower");
        return all;
    }();
    return names;
}

void SearchEntities_Ours(benchmark::State& state) {
    installVenue();
    VelnoraCoreSyncApi& api = *VelnoraCoreSyncApi::shared();
    if (api.getSearchEntities(kProperty).size() != kStores + 1) {
        state.SkipWithError("the venue's entities are not all listed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(api.getSearchEntities(kProperty));
}
BENCHMARK(SearchEntities_Ours)->Unit(benchmark::kMicrosecond);

// An answer of the least shape: a shared entity holding its content record and the record's name.
struct NamedRecord {
    std::shared_ptr<CMSEntityInfo> record;
    std::string name;
};

void SearchEntities_RefSortNamedRecords(benchmark::State& state) {
    installVenue();
    const auto property = CMSManager::shared()->getPropertyInfo(kProperty);
    const auto building = CMSManager::shared()->getBuildingInfo(kProperty, kBuilding, std::nullopt);
    if (property->allEntities().size() + building->entityMapSnapshot()->size() != kStores + 1) {
        state.SkipWithError("the venue's records are not all there");
        return;
    }
    for (auto _ : state) {
        std::vector<std::shared_ptr<NamedRecord>> entities;
        const auto buildings = property->allEntities();
        const auto stores = building->entityMapSnapshot();
        entities.reserve(buildings.size() + stores->size());
        const auto add = [&entities](std::shared_ptr<CMSEntityInfo> record) {
            std::string name = record->longName();
            entities.push_back(
                std::make_shared<NamedRecord>(NamedRecord{std::move(record), std::move(name)}));
        };
        for (const auto& record : buildings) add(record);
        for (const auto& [id, record] : *stores) add(record);
        std::sort(entities.begin(), entities.end(),
                  [](const auto& a, const auto& b) { return a->name < b->name; });
        benchmark::DoNotOptimize(entities);
    }
}
BENCHMARK(SearchEntities_RefSortNamedRecords)->Unit(benchmark::kMicrosecond);

ContentBuildingSearchEntities& buildingList() {
    static ContentBuildingSearchEntities list(kProperty, kBuilding);
    return list;
}

constexpr int64_t kWanted = 10000 + kStores / 2;

void BuildingEntity_Ours(benchmark::State& state) {
    installVenue();
    const auto& list = buildingList();
    const auto found = list.getEntity(kWanted);
    if (!found || found->searchEntityId() != kWanted) {
        state.SkipWithError("the store is not found");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(list.getEntity(kWanted));
}
BENCHMARK(BuildingEntity_Ours)->Unit(benchmark::kMicrosecond);

void BuildingEntity_RefScanAll(benchmark::State& state) {
    installVenue();
    const auto& list = buildingList();
    for (auto _ : state) {
        std::shared_ptr<VLSearchEntity> found;
        for (auto& entity : list.getSearchEntities()) {
            if (entity->searchEntityId() == kWanted) {
                found = std::move(entity);
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BuildingEntity_RefScanAll)->Unit(benchmark::kMicrosecond);

// A group of the first 50 stores, each carrying its content record.
const SearchEntity& group() {
    static const auto made = [] {
        installVenue();
        SearchEntity::Entities members;
        for (int i = 0; i < kGroupMembers; ++i) members.push_back(buildingList().getEntity(10000 + i));
        VLSearchEntityExtension::attachEntityInfos(members);
        return std::make_shared<SearchEntity>("Group", VLDataType::building, kProperty, kBuilding, members);
    }();
    return *made;
}

struct Summary {
    std::vector<std::string> categoryTags;
    std::string categoryName;
    std::string categoryUid;
    std::optional<std::string> logo;
    std::string buildingName;
    std::vector<std::string> keywords;
};

Summary summaryOf(const SearchEntity& g) {
    return {g.categoryTags(),       g.categoryName(), g.categoryUid(),
            g.imageBaseUrlString(), g.buildingName(), g.keywords()};
}

void GroupSummary_Ours(benchmark::State& state) {
    const SearchEntity& g = group();
    if (summaryOf(g).categoryTags.size() != 9u) {
        state.SkipWithError(
            "the group's category tags are not the 7 sub-categories, the root and the category");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(summaryOf(g));
}
BENCHMARK(GroupSummary_Ours)->Unit(benchmark::kMicrosecond);

void GroupSummary_RefCached(benchmark::State& state) {
    const Summary cached = summaryOf(group());
    for (auto _ : state) {
        Summary copy = cached;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(GroupSummary_RefCached)->Unit(benchmark::kMicrosecond);

}  // namespace

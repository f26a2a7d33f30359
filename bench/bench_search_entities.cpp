// The orchestrator's flat list of a property's search entities (`getSearchEntities`), rebuilt at every
// call from the loaded map data and the venue content, over a building of 5,000 named stores, against the
// least any such answer costs: `std::sort` of a copy of the same 5,000 names.
//
// Ours makes a search entity per store, reads each name once from the content, drops the unnamed and
// sorts; the reference only sorts texts it already holds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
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
#include "sdk/search/BridgeSearchEntityContent.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace Velnora;

constexpr int kProperty = 5;
constexpr int kBuilding = 12;
constexpr int kFloor = 121;
constexpr int kStores = 5000;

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
            tower->addStoreInfo(store);
        }
        property->addBuildingInfo(tower);
        CMSManager::shared()->addProperty(property);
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

void SearchEntities_RefSortNames(benchmark::State& state) {
    const std::vector<std::string>& names = installVenue();
    for (auto _ : state) {
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted);
    }
}
BENCHMARK(SearchEntities_RefSortNames)->Unit(benchmark::kMicrosecond);

}  // namespace

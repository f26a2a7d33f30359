// The alert manager's routing queries and the campaign reader, each against a plain reference:
//  - NodeBlacklistRoute: the 500 nodes of a route checked one by one with checkRoutingNodeBlacklist
//    (half of them blocked), against std::unordered_map::find under a std::shared_mutex holding the same
//    node-to-alert lists (a hit copies the list, as ours does).
//  - NodeBlacklistSnapshot: the snapshot of 9,999 blocked nodes that routing takes before planning,
//    against copying the same node ids into a std::unordered_set under the same kind of lock.
//  - CampaignRead: PropertyTriggers::deserialize of 200 campaigns x 5 triggers (a building location and
//    a behaviour each), against a RapidJSON parse of the same text alone (and, to tell the parse from the
//    reading, against the engine's own parse, JSONBase::initDocument, which ours starts with), with the
//    engine's log as a host's SDK sets it by default (the verbose lines of every trigger off).
// The blocked nodes are those of one pathway per floor of a synthetic building of 101 floors.

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <rapidjson/document.h>

#include "bench/SettingsSandbox.h"
#include "engine/triggers/models/PropertyTriggers.h"
#include "engine/triggers/modules/AlertManager.h"
#include "engine/triggers/modules/TriggerManager.h"
#include "engine/utils/helpers/JSONBase.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace VelnoraCpp;
using TestSupport::FloorBuilder;
using TestSupport::rect;
using TestSupport::XY;

constexpr int kProperty = 1;
constexpr int kBuilding = 1;
constexpr int kFloors = 101;
constexpr int kNodesPerFloor = 99;
constexpr int kBlockedNodes = kFloors * kNodesPerFloor;
constexpr int kRouteNodes = 500;

// The map data of a building whose every floor has one pathway with 99 nodes, and an alert manager whose
// one alert blocks every pathway (every node).
struct BlockedVenue {
    BlockedVenue() {
        TestSupport::resetMapData();
        auto venue = std::make_unique<TestSupport::VenueBuilder>(kProperty);
        TestSupport::addStandardProperty(*venue);
        auto& building = venue->building(kBuilding);
        building.name("Lattice").outline(rect(0.0, 0.0, 200.0, 200.0)).origin({0.0, 0.0}).version(1);
        building.floorHeight(4.5).defaultFloor(0);
        // A floor holds at most 99 nodes: 101 floors with one pathway of 99 nodes each.
        std::string zones;
        for (int n = 0; n < kFloors; ++n) {
            std::vector<XY> nodes;
            for (int k = 0; k < kNodesPerFloor; ++k)
                nodes.push_back({1.0 + 2.0 * (k % 10), 1.0 + 2.0 * (k / 10)});
            FloorBuilder& floor = building.floor(n);
            floor.pathway(rect(0.0, 0.0, 200.0, 200.0), nodes, "Hall");
            zones += std::string(n > 0 ? "," : "") + "[1,1," + std::to_string(floor.floorId()) + "," +
                     std::to_string(floor.lastEntityId()) + "]";
        }
        TestSupport::installVenueBuilding(*venue, kBuilding);
        alerts.addAlert(R"({"propertyId":1,"_id":"closed","actionPayload":{"modifiedLocations":[)"
                        R"({"modification":"BLOCKED","locations":{"entityZones":[)" +
                        zones + "]}}]}}");
        const auto snapshot = alerts.getInstantaneousNodeBlacklistByBuilding(kProperty);
        const auto blocked = snapshot ? snapshot->get(kBuilding) : nullptr;
        if (blocked != nullptr) blockedIds.assign(blocked->begin(), blocked->end());
        for (const int node : blockedIds) reference[node] = {"closed"};
        // A route: every other node blocked.
        const int firstFree = 1 << 24;
        for (int i = 0; i < kRouteNodes; ++i) {
            route.push_back(i % 2 == 0 && i / 2 < static_cast<int>(blockedIds.size()) ? blockedIds[i / 2]
                                                                                      : firstFree + i);
        }
    }

    AlertManager alerts{nullptr};
    std::vector<int> blockedIds;
    std::vector<int> route;
    std::unordered_map<int, std::vector<std::string>> reference;
    mutable std::shared_mutex referenceMutex;
};

BlockedVenue& blockedVenue() {
    static BlockedVenue venue;
    return venue;
}

void NodeBlacklistRouteOurs(benchmark::State& state) {
    BlockedVenue& venue = blockedVenue();
    if (venue.blockedIds.size() != kBlockedNodes) state.SkipWithError("the venue's nodes are not blocked");
    for (auto _ : state) {
        size_t hits = 0;
        for (const int node : venue.route) {
            const auto alerts = venue.alerts.checkRoutingNodeBlacklist(kProperty, kBuilding, node);
            hits += alerts != nullptr ? alerts->size() : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
}

void NodeBlacklistRouteRef(benchmark::State& state) {
    BlockedVenue& venue = blockedVenue();
    for (auto _ : state) {
        size_t hits = 0;
        for (const int node : venue.route) {
            std::shared_lock lock(venue.referenceMutex);
            const auto found = venue.reference.find(node);
            if (found == venue.reference.end()) continue;
            const auto copy = std::make_shared<std::vector<std::string>>(found->second);
            hits += copy->size();
        }
        benchmark::DoNotOptimize(hits);
    }
}

void NodeBlacklistSnapshotOurs(benchmark::State& state) {
    BlockedVenue& venue = blockedVenue();
    for (auto _ : state)
        benchmark::DoNotOptimize(venue.alerts.getInstantaneousNodeBlacklistByBuilding(kProperty));
}

void NodeBlacklistSnapshotRef(benchmark::State& state) {
    BlockedVenue& venue = blockedVenue();
    for (auto _ : state) {
        std::shared_lock lock(venue.referenceMutex);
        auto nodes = std::make_shared<std::unordered_set<int>>();
        for (const auto& [node, alerts] : venue.reference) nodes->insert(node);
        benchmark::DoNotOptimize(nodes);
    }
}

// 200 campaigns of 5 triggers each.
std::string campaignText() {
    std::string text = "[";
    for (int c = 0; c < 200; ++c) {
        text +=
            std::string(c > 0 ? "," : "") + R"({"_id":"campaign-)" + std::to_string(c) + R"(","triggers":[)";
        for (int t = 0; t < 5; ++t) {
            text +=
                std::string(t > 0 ? "," : "") + R"({"_id":"t-)" + std::to_string(c) + "-" +
                std::to_string(t) +
                R"(","location":{"activationZone":"BUILDING","direction":"ON_ENTER",)"
                R"("activationDelay":{"amount":1.5,"ignore":true},"entities":[{"propertyId":5,"buildingId":)" +
                std::to_string(10 + t) + R"(,"floorId":3,"entityId":)" + std::to_string(100 + c) +
                R"(}]},"behaviour":{"keywordList":["Coffee","Shoes","Books"],"userVisitsMin":1,"userVisitsMax":4}})";
        }
        text += "]}";
    }
    return text + "]";
}

void CampaignReadOurs(benchmark::State& state) {
    const Velnora::bench::HostLog log;
    static TriggerManager manager(nullptr);
    const std::string text = campaignText();
    for (auto _ : state) {
        PropertyTriggers triggers(5, TRIGGER_DATA_TYPE_CAMPAIGN, &manager, &manager);
        if (!triggers.deserialize(text) || triggers.getTriggerMap().size() != 1000) {
            state.SkipWithError("the campaigns did not read");
        }
        benchmark::DoNotOptimize(triggers.getTriggerMap().size());
    }
}

void CampaignReadRef(benchmark::State& state) {
    const std::string text = campaignText();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(document.IsArray());
    }
}

// The engine's own parse of the same text (the first step of ours), to tell the parse from the reading.
void CampaignReadEngineParse(benchmark::State& state) {
    const std::string text = campaignText();
    for (auto _ : state) {
        rapidjson::Document document;
        benchmark::DoNotOptimize(JSONBase::initDocument(text, document));
    }
}

}  // namespace

BENCHMARK(NodeBlacklistRouteOurs)->Name("NodeBlacklistRoute_Ours");
BENCHMARK(NodeBlacklistRouteRef)->Name("NodeBlacklistRoute_RefSharedMutexUnorderedMap");
BENCHMARK(NodeBlacklistSnapshotOurs)->Name("NodeBlacklistSnapshot_Ours");
BENCHMARK(NodeBlacklistSnapshotRef)->Name("NodeBlacklistSnapshot_RefSharedMutexUnorderedSet");
BENCHMARK(CampaignReadOurs)->Name("CampaignRead_Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(CampaignReadRef)->Name("CampaignRead_RefRapidJsonParse")->Unit(benchmark::kMillisecond);
BENCHMARK(CampaignReadEngineParse)->Name("CampaignRead_RefEngineParse")->Unit(benchmark::kMillisecond);

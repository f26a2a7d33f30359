// The bridge's list views over held map data, at 10,000 items.
//
// MapEntities: `mapEntities` of a building's entities (one VLMapEntity per entry of the engine's entity
// map) against iterating the same engine map and wrapping each entity in a bare shared holder
// (RefWrap).
// MapPolygons: `mapPolygons` of a property's polygons (one VLMapPolygon per entry of the polygon map,
// each polygon a square) against the same bare wrapping of each polygon (RefWrap).
// Both sides build and release the whole list on every iteration.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/data/VLBuildingEntities.h"
#include "bridge/data/VLMapEntity.h"
#include "bridge/data/VLMapPolygon.h"
#include "bridge/data/VLPropertyPolygons.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/property/PropertyPolygons.h"
#include "engine/proto/PositioningProto.pb.h"

namespace {

using namespace Velnora;

constexpr int kItems = 10000;
constexpr int32_t kPropertyId = 4;
constexpr int32_t kBuildingId = 41;
constexpr int32_t kFloorId = 410;

std::shared_ptr<VelnoraCpp::BuildingEntities> buildingEntities() {
    static const auto built = [] {
        PositioningProto::BuildingEntities message;
        message.set_propertyid(kPropertyId);
        message.set_buildingid(kBuildingId);
        for (int id = 1; id <= kItems; ++id) {
            auto* pair = message.add_entitymap();
            pair->set_key(id);
            PositioningProto::Entity* entity = pair->mutable_value();
            entity->set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
            entity->set_buildingid(kBuildingId);
            entity->set_floorid(kFloorId);
            entity->set_polygonid(id);
            entity->set_entitytype(300);
        }
        return std::make_shared<VelnoraCpp::BuildingEntities>(message);
    }();
    return built;
}

std::shared_ptr<VelnoraCpp::PropertyPolygons> propertyPolygons() {
    static const auto built = [] {
        PositioningProto::PropertyPolygons message;
        message.set_propertyid(kPropertyId);
        for (int id = 1; id <= kItems; ++id) {
            auto* pair = message.add_polygonmap();
            pair->set_key(id);
            PositioningProto::MapPolygon* polygon = pair->mutable_value();
            polygon->set_datatype(PositioningProto::MAP_DATA_TYPE_PROPERTY);
            polygon->set_entityid(id);
            const float x = static_cast<float>(id % 100) * 3.0f;
            const float y = static_cast<float>(id / 100) * 3.0f;
            for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 2.0f}, {0.0f, 2.0f}}) {
                auto* vertex = polygon->add_boundarylocal();
                vertex->set_x(x + dx);
                vertex->set_y(y + dy);
            }
        }
        return std::make_shared<VelnoraCpp::PropertyPolygons>(message, nullptr);
    }();
    return built;
}

// The least a view of one item can be: a shared holder of the engine's own element.
template <typename Item>
struct Held {
    explicit Held(std::shared_ptr<Item> held) : item(std::move(held)) {}
    std::shared_ptr<Item> item;
};

template <typename Item, typename Map>
std::vector<std::shared_ptr<Held<Item>>> wrapEach(const Map& map) {
    std::vector<std::shared_ptr<Held<Item>>> wrapped;
    wrapped.reserve(map.size());
    for (const auto& entry : map) {
        if (entry.second) wrapped.push_back(std::make_shared<Held<Item>>(entry.second));
    }
    return wrapped;
}

void MapEntities_Ours(benchmark::State& state) {
    const VLBuildingEntities view(buildingEntities());
    for (auto _ : state) {
        auto entities = view.mapEntities();
        benchmark::DoNotOptimize(entities.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(MapEntities_Ours);

void MapEntities_RefWrap(benchmark::State& state) {
    const auto engine = buildingEntities();
    for (auto _ : state) {
        auto entities = wrapEach<VelnoraCpp::Entity>(engine->getEntityMap());
        benchmark::DoNotOptimize(entities.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(MapEntities_RefWrap);

void MapPolygons_Ours(benchmark::State& state) {
    const VLPropertyPolygons view(propertyPolygons());
    for (auto _ : state) {
        auto polygons = view.mapPolygons();
        benchmark::DoNotOptimize(polygons.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(MapPolygons_Ours);

void MapPolygons_RefWrap(benchmark::State& state) {
    const auto engine = propertyPolygons();
    for (auto _ : state) {
        auto polygons = wrapEach<VelnoraCpp::MapPolygon>(engine->getPolygonMap());
        benchmark::DoNotOptimize(polygons.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(MapPolygons_RefWrap);

}  // namespace

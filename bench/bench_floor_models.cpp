// Building one floor's models from the stored message bytes: the floor's polygon collection (boundary and
// 360 entity polygons: 300 rooms of six corners and 60 walls), its 450 routing nodes with their links, and
// the floor's spatial grid (origin at the boundary's centroid, 5 m cells) filled with the nodes and the
// entity polygons, as a building's display data does it. The reference is the bare ParseFromArray of the
// same two byte strings, the least any reader of the messages pays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/map-data/models/general/SpatialGrid.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/HashMap.h"

namespace {

using namespace VelnoraCpp;

// Builds a synthetic floor as protobuf messages, serialises it once into two byte strings and
// gives both benchmarks those same strings. The engine-side run parses them, turns the polygon
// message into a floor collection and the node message into a map of nodes, then feeds both into a
// grid placed at the boundary's centroid, so the collection has to exist before the grid. The
// reference run stops after the parse. Nodes and polygon collection share one floor id, and both
// sit at the same building offset.
constexpr int32_t kFloorId = 3;

// Corners form the ring in the order of the calls. The first corner is not repeated at the end, so
// a room has six points, not seven.
void addPoint(PositioningProto::MapPolygon* polygon, float x, float y) {
    PositioningProto::LocalPoint* point = polygon->add_boundarylocal();
    point->set_x(x);
    point->set_y(y);
}

// A floor of 200 x 150 m in local coordinates of a building at (5000, 8000).
struct FloorBytes {
    std::string polygons;
    std::string nodes;
    // Counts entity polygons only, without the boundary: 300 rooms + 60 walls = 360. The
    // engine-side run compares the grid's answer with it.
    size_t polygonCount = 0;

    FloorBytes() {
        PositioningProto::FloorPolygons floor;
        floor.set_floornumber(1);
        PositioningProto::KeyValuePair_Int32_MapPolygon* boundary = floor.add_boundarymap();
        // Key 1 is also the parent boundary id that the rooms name and the key the engine-side run
        // looks up, so the three have to change together.
        boundary->set_key(1);
        PositioningProto::MapPolygon* outline = boundary->mutable_value();
        outline->set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
        for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {200.0f, 0.0f}, {200.0f, 150.0f}, {0.0f, 150.0f}}) {
            addPoint(outline, x, y);
        }
        // Incremented before each use and carried on from rooms to walls, so no key repeats: rooms
        // get 101 to 400, walls 401 to 460, and the entity ids run from 10101 to 10460.
        int32_t id = 100;
        // Rooms: 20 x 15 of 9 x 9 m with a notched corner (six corners).
        for (int i = 0; i < 20; ++i) {
            for (int j = 0; j < 15; ++j) {
                PositioningProto::KeyValuePair_Int32_MapPolygon* pair = floor.add_polygonmap();
                pair->set_key(++id);
                PositioningProto::MapPolygon* room = pair->mutable_value();
                room->set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
                room->set_entityid(id + 10000);
                room->set_parentboundarypolygonid(1);
                // A pitch of 10 m with 9 m rooms leaves 1 m between neighbours. The last column, i
                // = 19, spans 190.5 to 199.5 and stays inside the 200 m outline.
                const float x = 10.0f * i + 0.5f;
                const float y = 10.0f * j + 0.5f;
                addPoint(room, x, y);
                addPoint(room, x + 9.0f, y);
                addPoint(room, x + 9.0f, y + 6.0f);
                addPoint(room, x + 6.0f, y + 6.0f);
                addPoint(room, x + 6.0f, y + 9.0f);
                addPoint(room, x, y + 9.0f);
            }
        }
        // Walls: thin rectangles along the corridors, 20 m long.
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 6; ++j) {
                PositioningProto::KeyValuePair_Int32_MapPolygon* pair = floor.add_polygonmap();
                pair->set_key(++id);
                PositioningProto::MapPolygon* wall = pair->mutable_value();
                wall->set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
                wall->set_entityid(id + 10000);
                // Ten walls end to end cross the full 200 m. The six lines lie at y = 10, 35, 60,
                // 85, 110 and 135.
                const float x = 20.0f * i;
                const float y = 25.0f * j + 10.0f;
                addPoint(wall, x, y);
                addPoint(wall, x + 20.0f, y);
                addPoint(wall, x + 20.0f, y + 0.2f);
                addPoint(wall, x, y + 0.2f);
            }
        }
        polygonCount = static_cast<size_t>(floor.polygonmap_size());
        floor.SerializeToString(&polygons);

        PositioningProto::BuildingNodes building;
        building.set_propertyid(1);
        building.set_buildingid(2);
        building.set_xoffset(5000.0);
        building.set_yoffset(8000.0);
        // Corridor nodes: 15 rows of 30, each linked to its neighbours in the row.
        for (int j = 0; j < 15; ++j) {
            for (int k = 0; k < 30; ++k) {
                // Ids run from 1 to 450 without gaps; j = 2, k = 0 gives 61.
                const int32_t nodeId = j * 30 + k + 1;
                PositioningProto::KeyValuePair_Int32_Node* pair = building.add_nodemap();
                pair->set_key(nodeId);
                PositioningProto::Node* node = pair->mutable_value();
                node->set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
                node->set_floorid(kFloorId);
                node->set_entityid(9000 + j);
                node->set_xlocal(static_cast<float>(k) * 6.6f + 1.0f);
                node->set_ylocal(static_cast<float>(j) * 10.0f);
                for (const int32_t neighbour : {nodeId - 1, nodeId + 1}) {
                    // Row j holds the ids j * 30 + 1 to j * 30 + 30. For j = 1, node 31 tries 30
                    // and 32 and drops 30, which belongs to the row before. Row ends thus get one
                    // link, the other nodes two.
                    if (neighbour < j * 30 + 1 || neighbour > j * 30 + 30) continue;
                    PositioningProto::KeyValuePair_Int32_Single* link = node->add_linkednodes();
                    link->set_key(neighbour);
                    link->set_value(6.6f);
                }
            }
        }
        building.SerializeToString(&nodes);
    }
};

// The static is built on the first call. Both benchmarks call this before their loop, so making
// the bytes is not timed.
const FloorBytes& floorBytes() {
    static const FloorBytes bytes;
    return bytes;
}

void FloorModelsOurs(benchmark::State& state) {
    const FloorBytes& bytes = floorBytes();
    const ParentMercatorOffset building(1, 2, -1, 5000.0, 8000.0);
    size_t cells = 0;
    for (auto _ : state) {
        PositioningProto::FloorPolygons polygonsMessage;
        PositioningProto::BuildingNodes nodesMessage;
        if (!polygonsMessage.ParseFromArray(bytes.polygons.data(), static_cast<int>(bytes.polygons.size())) ||
            !nodesMessage.ParseFromArray(bytes.nodes.data(), static_cast<int>(bytes.nodes.size()))) {
            state.SkipWithError("parse failed");
            return;
        }
        const FloorPolygons floor(polygonsMessage, building, kFloorId, nullptr, nullptr);
        // Declared before the node map and therefore destroyed after it, because each node is
        // given this object's address.
        ParentMercatorOffset nodeParent(1, 2, -1, nodesMessage.xoffset(), nodesMessage.yoffset());
        HashMap<int32_t, Node> nodes;
        for (const PositioningProto::KeyValuePair_Int32_Node& pair : nodesMessage.nodemap()) {
            nodes.set(pair.key(), std::make_shared<Node>(pair.value(), &nodeParent, pair.key()));
        }
        const std::shared_ptr<MapPolygon> boundary = floor.getBoundaryMap().get(1);
        SpatialGrid grid(boundary->getCentroid(), 5.0f);
        for (const auto& [id, node] : nodes) grid.insertNode(*node);
        for (const auto& [id, polygon] : floor.getPolygonMap()) grid.insertMapPolygon(*polygon);
        // The box spans the whole floor in map coordinates, 5000 + 200 by 8000 + 150, so the ids
        // of all entity polygons are expected in the result.
        cells = grid.getCell(BoundingBox(5000.0, 5200.0, 8000.0, 8150.0), 0.0f)->getPolygonIds().size();
        benchmark::DoNotOptimize(grid);
    }
    // Tests the count left by the last iteration, outside the timed loop.
    if (cells != bytes.polygonCount) state.SkipWithError("the grid lost polygons");
}

void FloorModelsRefParseFromArray(benchmark::State& state) {
    const FloorBytes& bytes = floorBytes();
    for (auto _ : state) {
        // Fresh messages in each iteration, as in the engine-side run, so both pay for the same
        // allocation and release.
        PositioningProto::FloorPolygons polygonsMessage;
        PositioningProto::BuildingNodes nodesMessage;
        const bool parsed =
            polygonsMessage.ParseFromArray(bytes.polygons.data(), static_cast<int>(bytes.polygons.size())) &&
            nodesMessage.ParseFromArray(bytes.nodes.data(), static_cast<int>(bytes.nodes.size()));
        benchmark::DoNotOptimize(parsed);
        benchmark::DoNotOptimize(polygonsMessage);
        benchmark::DoNotOptimize(nodesMessage);
    }
}

BENCHMARK(FloorModelsOurs)->Name("FloorModelsFromBytes_Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(FloorModelsRefParseFromArray)
    ->Name("FloorModelsFromBytes_RefParseFromArray")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// A building's collections (entities, entrances, nodes, polygons, transitions, points, polylines) and its
// spatial grids are built from map data that a server we do not control supplies. The first byte picks
// the message, modulo 8:
//   0 entities, 1 entrances, 2 nodes, 3 polygons, 4 transitions, 5 points, 6 polylines: the rest is parsed
//     as that message, the collection is built and every getter and look-up is run;
//   7 a whole building: the rest is split into the entity, entrance, node, polygon and cluster messages,
//     each preceded by two little-endian length bytes (fewer bytes when the input ends first); the
//     collections are built as the building data builds them, with the pathway holes and the spatial
//     grids, and the grids are queried.
// Nothing may crash; the sanitizers catch any fault on the way. The builders log to standard output: run
// libFuzzer with -close_fd_mask=1 to keep it quiet.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingSpatialGrid.h"
#include "engine/map-data/models/building/InitBuildingClusters.h"
#include "engine/map-data/models/building/InitBuildingEntities.h"
#include "engine/map-data/models/building/InitBuildingEntrances.h"
#include "engine/map-data/models/building/InitBuildingNodes.h"
#include "engine/map-data/models/building/InitBuildingPoints.h"
#include "engine/map-data/models/building/InitBuildingPolygons.h"
#include "engine/map-data/models/building/InitBuildingPolylines.h"
#include "engine/map-data/models/building/InitBuildingTransitions.h"
#include "engine/proto/PositioningProto.pb.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace VelnoraCpp;
using fuzz::consume;
using fuzz::FuzzInput;

void readParent(const IParentMercatorOffset& parent) {
    consume(parent.getPropertyId(), parent.getBuildingId(), parent.getFloorId(), parent.getXOffset(),
            parent.getYOffset());
}

void runEntities(const BuildingEntities& entities) {
    consume(entities.getPropertyId(), entities.getBuildingId());
    for (const auto& [id, entity] : entities.getEntityMap()) {
        // The id next to a held one, wrapping at the largest id (identifiers come from the input).
        const auto next = static_cast<int32_t>(static_cast<uint32_t>(id) + 1U);
        consume(entities.getEntity(id) == entity, entities.getEntity(next) != nullptr);
        if (entity != nullptr)
            consume(entity->getEntityType(), entity->isPathway(), entity->isBoundaryType());
    }
}

void runEntrances(const BuildingEntrances& entrances) {
    consume(entrances.getPropertyId(), entrances.getBuildingId());
    for (const auto& [id, entrance] : entrances.getEntranceMap()) {
        if (entrance == nullptr) continue;
        const std::shared_ptr<BuildingEntrance> found =
            entrances.getBuildingEntrance(entrance->getEntityId());
        consume(found != nullptr && found->getEntityId() == entrance->getEntityId());
        consume(entrances.getBuildingEntrance(id) != nullptr, entrance->getX(), entrance->getFloorId());
    }
}

void runNodes(const BuildingNodes& nodes) {
    readParent(nodes);
    for (const auto& [id, node] : nodes.getNodeMap()) {
        consume(nodes.getNode(id) == node);
        if (node != nullptr) consume(node->getX(), node->getY(), node->getFloorId(), node->getBuildingId());
    }
}

void runPolygons(BuildingPolygons& polygons, const std::shared_ptr<BuildingEntities>& entities) {
    readParent(polygons);
    polygons.populateHoles(entities);
    consume(polygons.getBuildingBoundary() != nullptr);
    if (polygons.getBuildingBoundary() != nullptr) {
        consume(polygons.getBuildingBoundary()->getCentroid().getX(),
                static_cast<double>(polygons.getBuildingBoundary()->getBoundary().size()));
    }
    for (const auto& [floorId, floor] : polygons.getFloorPolygonsMap()) {
        if (floor == nullptr) continue;
        for (const auto* map : {&floor->getPolygonMap(), &floor->getBoundaryMap()}) {
            for (const auto& [id, polygon] : *map) {
                const std::shared_ptr<MapPolygon> onFloor = polygons.getPolygon(floorId, id);
                consume(onFloor != nullptr, polygons.getPolygon(id) != nullptr);
                if (polygon != nullptr) consume(static_cast<double>(polygon->getHoles().size()));
            }
        }
        consume(polygons.getPolygon(floorId, -1) != nullptr);
    }
}

void runTransitions(const BuildingTransitions& transitions) {
    consume(transitions.getPropertyId(), transitions.getBuildingId());
    for (const auto& [id, transition] : transitions.getTransitions()) {
        if (transition == nullptr) continue;
        const int32_t start = transition->getStartNodeId();
        const int32_t end = transition->getEndNodeId();
        const std::shared_ptr<Transition> forward = transitions.getTransition(start, end);
        const std::shared_ptr<Transition> backward = transitions.getTransition(end, start);
        consume(forward != nullptr, backward != nullptr);
        if (forward != nullptr) consume(forward->getStartNodeId() == start || forward->isReversible());
    }
}

void runPoints(const BuildingPoints& points) {
    readParent(points);
    for (const auto& [floorId, floor] : points.getFloorPoints()) {
        if (floor == nullptr) continue;
        readParent(*floor);
        for (const auto& [id, point] : floor->getPoints()) {
            if (point != nullptr) consume(point->getX(), point->getY());
        }
    }
}

void runPolylines(const BuildingPolylines& polylines) {
    readParent(polylines);
    for (const auto& [floorId, floor] : polylines.getFloorLines()) {
        if (floor == nullptr) continue;
        readParent(*floor);
        consume(static_cast<double>(floor->getPolylines().size()));
    }
}

template <typename Message>
Message parse(fuzz::Bytes bytes) {
    Message message;
    // A failed parse leaves whatever the library read; the collection must survive that too.
    (void)fuzz::parseMessage(message, bytes);
    return message;
}

void queryGrid(const SpatialGrid& grid, const BuildingNodes& nodes) {
    for (const auto& [id, node] : nodes.getNodeMap()) {
        if (node == nullptr) continue;
        const std::shared_ptr<SpatialGridCell> cell =
            grid.getCell(Mercator(node->getX(), node->getY()), 10.0f);
        consume(static_cast<double>(cell->getNodeIds().size() + cell->getPolygonIds().size() +
                                    cell->getEntranceIds().size() + cell->getClusterIds().size()));
    }
    consume(grid.isPointInsideGrid(Mercator(0.0, 0.0)));
}

void runBuilding(FuzzInput& in) {
    const fuzz::Bytes entityBytes = in.nextRecord(2);
    const fuzz::Bytes entranceBytes = in.nextRecord(2);
    const fuzz::Bytes nodeBytes = in.nextRecord(2);
    const fuzz::Bytes polygonBytes = in.nextRecord(2);
    const fuzz::Bytes clusterBytes = in.nextRecord(2);
    const auto entities =
        std::make_shared<InitBuildingEntities>(parse<PositioningProto::BuildingEntities>(entityBytes));
    const auto entrances =
        std::make_shared<InitBuildingEntrances>(parse<PositioningProto::BuildingEntrances>(entranceBytes));
    const auto nodes = std::make_shared<InitBuildingNodes>(parse<PositioningProto::BuildingNodes>(nodeBytes));
    const auto polygons = std::make_shared<InitBuildingPolygons>(
        parse<PositioningProto::BuildingPolygons>(polygonBytes), entities, nodes);
    runPolygons(*polygons, entities);

    std::vector<int32_t> floorIds;
    for (const auto& [floorId, floor] : polygons->getFloorPolygonsMap()) floorIds.push_back(floorId);
    BuildingSpatialGrid grid(floorIds, polygons->getBuildingBoundary()->getCentroid(), 5.0f);
    grid.insert(*nodes);
    grid.insert(*polygons, *entities, *entrances);
    const InitBuildingClusters clusters(parse<PositioningProto::BuildingClusters>(clusterBytes));
    grid.insert(clusters);
    for (const int32_t floorId : floorIds) {
        if (const std::shared_ptr<SpatialGrid> floorGrid = grid.getFloorSpatialGrid(floorId)) {
            queryGrid(*floorGrid, *nodes);
        }
    }
    consume(grid.getFloorSpatialGrid(-1) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FuzzInput in(data, size);
    switch (in.selector(8)) {
        case 0:
            runEntities(InitBuildingEntities(parse<PositioningProto::BuildingEntities>(in.rest())));
            break;
        case 1:
            runEntrances(InitBuildingEntrances(parse<PositioningProto::BuildingEntrances>(in.rest())));
            break;
        case 2:
            runNodes(InitBuildingNodes(parse<PositioningProto::BuildingNodes>(in.rest())));
            break;
        case 3: {
            InitBuildingPolygons polygons(parse<PositioningProto::BuildingPolygons>(in.rest()), nullptr,
                                          nullptr);
            runPolygons(polygons, nullptr);
            break;
        }
        case 4:
            runTransitions(InitBuildingTransitions(parse<PositioningProto::BuildingTransitions>(in.rest())));
            break;
        case 5:
            runPoints(InitBuildingPoints(parse<PositioningProto::BuildingPoints>(in.rest())));
            break;
        case 6:
            runPolylines(InitBuildingPolylines(parse<PositioningProto::BuildingPolylines>(in.rest())));
            break;
        default:
            runBuilding(in);
            break;
    }
    return 0;
}

/*
 * Collects a routing graph as protobuf messages and hands it to the map-data manager in one step.
 * Nodes wait in a map keyed by id, while transitions, entities and entrances go straight into
 * their messages and also mark the nodes they use, so those nodes must be added first. The extent
 * that the nodes leave behind becomes the building outline and the property boundary at install.
 * The grid constructor drives the same calls from a single seeded generator, so the order of its
 * loops is part of the result.
 */
#include "tests/support/SyntheticGridGraph.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <utility>

#include "engine/core/TransitionType.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/building/InitBuildingTransitions.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "tests/support/MapDataSeeding.h"

namespace VelnoraCpp::TestSupport {

SyntheticBuildingGraph::SyntheticBuildingGraph(int32_t propertyId, int32_t buildingId, XY origin)
    : propertyId_(propertyId), buildingId_(buildingId), venue_(propertyId), origin_(origin) {
    venue_.building(buildingId_).name("Synthetic " + std::to_string(buildingId_));
    // A copy that tests may edit until install, which writes it over the routing part of the
    // venue's parameters.
    routingParams_ = venue_.buildingParams(buildingId_).routingparams();
    transitions_.set_propertyid(propertyId_);
    transitions_.set_buildingid(buildingId_);
    entities_.set_propertyid(propertyId_);
    entities_.set_buildingid(buildingId_);
    entrances_.set_propertyid(propertyId_);
    entrances_.set_buildingid(buildingId_);
}

void SyntheticBuildingGraph::addNode(int32_t nodeId, int floorNumber, double x, double y) {
    venue_.building(buildingId_).floor(floorNumber, floorId(floorNumber));
    // The first node replaces the default 0 to 1 extent instead of widening it, so a graph that
    // starts at x = 50 gets no box reaching back to 0. The test has to run before nodes_[nodeId]
    // inserts the node.
    if (nodes_.empty()) {
        minX_ = maxX_ = x;
        minY_ = maxY_ = y;
    }
    minX_ = std::min(minX_, x);
    maxX_ = std::max(maxX_, x);
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
    // An id used twice keeps its links and takes the new floor and position; the extent still
    // covers the old position.
    PositioningProto::Node& node = nodes_[nodeId];
    node.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
    node.set_floorid(floorId(floorNumber));
    node.set_xlocal(static_cast<float>(x));
    node.set_ylocal(static_cast<float>(y));
}

void SyntheticBuildingGraph::link(int32_t a, int32_t b, float length) {
    // at() throws when `a` has not been added. `b` is not looked up, so a one-way link may name a
    // node that is added later.
    PositioningProto::KeyValuePair_Int32_Single* pair = nodes_.at(a).add_linkednodes();
    pair->set_key(b);
    pair->set_value(length);
}

void SyntheticBuildingGraph::linkBoth(int32_t a, int32_t b, float length) {
    link(a, b, length);
    link(b, a, length);
}

void SyntheticBuildingGraph::addTransition(int32_t transitionId, int32_t type, int32_t start, int32_t end,
                                           bool reversible, bool accessible, bool restricted) {
    // Both lookups come before the first write, so an unknown node throws with nothing half
    // recorded. The floor ids further down are taken from these nodes.
    PositioningProto::Node& startNode = nodes_.at(start);
    PositioningProto::Node& endNode = nodes_.at(end);
    startNode.add_linkedtransitionids(transitionId);
    endNode.add_linkedtransitionids(transitionId);
    PositioningProto::KeyValuePair_Int32_Transition* pair = transitions_.add_transitions();
    pair->set_key(transitionId);
    PositioningProto::Transition& t = *pair->mutable_value();
    t.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
    t.set_transitiontype(static_cast<PositioningProto::TransitionType>(type));
    t.set_reversible(reversible);
    t.set_accessible(accessible);
    t.set_restricted(restricted);
    t.set_startpropertyid(propertyId_);
    t.set_startbuildingid(buildingId_);
    t.set_startfloorid(startNode.floorid());
    t.set_startnodeid(start);
    t.set_endpropertyid(propertyId_);
    t.set_endbuildingid(buildingId_);
    t.set_endfloorid(endNode.floorid());
    t.set_endnodeid(end);
}

void SyntheticBuildingGraph::addEntrance(int32_t nodeId, int32_t entityId, int32_t entranceId,
                                         int32_t entranceExitType) {
    PositioningProto::Node& node = nodes_.at(nodeId);
    // A node holds one entity id, so a second entrance on the same node replaces the first id
    // there, while both entities stay in the entity list.
    node.set_entityid(entityId);
    PositioningProto::KeyValuePair_Int32_Entity* entity = entities_.add_entitymap();
    entity->set_key(entityId);
    *entity->mutable_value() = entityMessage(buildingId_, node.floorid(), {nodeId}, true);
    PositioningProto::KeyValuePair_Int32_BuildingEntrance* entrance = entrances_.add_entrancemap();
    entrance->set_key(entranceId);
    PositioningProto::BuildingEntrance& e = *entrance->mutable_value();
    e.set_floorid(node.floorid());
    e.set_entityid(entityId);
    e.set_name("Entrance " + std::to_string(entranceId));
    // Nodes are stored relative to the origin but entrance records are absolute: origin x 1000 and
    // node x 5 give 1005.
    e.set_x(origin_.x + node.xlocal());
    e.set_y(origin_.y + node.ylocal());
    e.set_entranceexittype(static_cast<PositioningProto::EntranceExitType>(entranceExitType));
}

std::shared_ptr<TestBuildingDataUI> SyntheticBuildingGraph::install() {
    // Nodes spanning 0 to 10 at origin 0 give an outline from -1 to 11 and a boundary from -2 to
    // 12, so no node lies on the outline and the outline stays inside the boundary.
    const auto box = [&](double margin) {
        return rect(origin_.x + minX_ - margin, origin_.y + minY_ - margin, origin_.x + maxX_ + margin,
                    origin_.y + maxY_ + margin);
    };
    const Ring outline = box(1.0);
    venue_.origin(origin_);
    venue_.boundary(box(2.0));
    venue_.building(buildingId_).outline(outline);
    // Runs once origin, boundary and outline are set, and before getBuildingInfo below asks the
    // manager for this building.
    installVenueProperty(venue_);

    PositioningProto::BuildingNodes nodes;
    nodes.set_propertyid(propertyId_);
    nodes.set_buildingid(buildingId_);
    // The origin travels as an offset, which keeps the float node coordinates small and precise;
    // near 8.4e6 a float can only step by whole metres.
    nodes.set_xoffset(origin_.x);
    nodes.set_yoffset(origin_.y);
    for (const auto& [id, node] : nodes_) {
        PositioningProto::KeyValuePair_Int32_Node* pair = nodes.add_nodemap();
        pair->set_key(id);
        *pair->mutable_value() = node;
    }
    std::shared_ptr<TestBuildingDataUI> building =
        graphData_.installBuilding(propertyId_, buildingId_, nodes, entities_, entrances_,
                                   MapDataManager::getInstance()->getBuildingInfo(buildingId_));
    building->setBuildingTransitions(std::make_shared<InitBuildingTransitions>(transitions_));
    PositioningProto::BuildingParams params = venue_.buildingParams(buildingId_);
    *params.mutable_routingparams() = routingParams_;
    building->setBuildingParams(std::make_shared<BuildingParams>(params));
    return building;
}

SyntheticGridGraph::SyntheticGridGraph(const SyntheticGridSpec& spec)
    : spec_(spec), graph_(spec.propertyId, spec.buildingId) {
    const int floors = std::max(1, spec.floors);
    // Divisions round up so that the grid is never smaller than asked: 1000 nodes on 3 floors need
    // 334 each, giving 19 columns and 18 rows, hence 342 nodes per floor and 1026 in all.
    const int perFloor = std::max(1, (spec.nodeCount + floors - 1) / floors);
    cols_ = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(perFloor))));
    rows_ = (perFloor + cols_ - 1) / cols_;
    std::mt19937 random(spec.seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Each call advances the generator that also picks the transition cells later, so an extra or
    // reordered call changes the rest of the layout for a given seed.
    const auto linkLength = [&] {
        return static_cast<float>(spec.spacing * (1.0 + spec.stretch * unit(random)));
    };

    for (int f = 0; f < floors; ++f) {
        for (int r = 0; r < rows_; ++r) {
            for (int c = 0; c < cols_; ++c)
                graph_.addNode(nodeId(f, r, c), f, c * spec.spacing, r * spec.spacing);
        }
    }
    // A separate pass after all nodes exist, because linkBoth needs both ends. Linking only to the
    // next column and next row covers each neighbour pair once.
    for (int f = 0; f < floors; ++f) {
        for (int r = 0; r < rows_; ++r) {
            for (int c = 0; c < cols_; ++c) {
                if (c + 1 < cols_) graph_.linkBoth(nodeId(f, r, c), nodeId(f, r, c + 1), linkLength());
                if (r + 1 < rows_) graph_.linkBoth(nodeId(f, r, c), nodeId(f, r + 1, c), linkLength());
            }
        }
    }

    // Grid cells (row * cols + col) that a transition uses, per floor: every transition node belongs to
    // one stairway or one shaft only.
    const int cells = rows_ * cols_;
    std::vector<std::set<int>> used(floors);
    std::uniform_int_distribution<int> anyCell(0, cells - 1);
    // Finds a cell unused on every floor from lowFloor to highFloor; the caller has to mark it as
    // used.
    const auto freeCell = [&](int lowFloor, int highFloor) -> std::optional<int> {
        const auto isFree = [&](int cell) {
            for (int f = lowFloor; f <= highFloor; ++f) {
                if (used[f].count(cell) > 0) return false;
            }
            return true;
        };
        for (int attempt = 0; attempt < 4 * cells; ++attempt) {
            const int cell = anyCell(random);
            if (isFree(cell)) return cell;
        }
        // Random tries can miss the last free cells, so a full scan follows, and nullopt then
        // means that none is left.
        for (int cell = 0; cell < cells; ++cell) {
            if (isFree(cell)) return cell;
        }
        return std::nullopt;
    };
    // Inverse of row * cols + col: with 19 columns, cell 45 is row 2, column 7.
    const auto cellNode = [&](int f, int cell) { return nodeId(f, cell / cols_, cell % cols_); };

    int32_t transitionId = 1;
    for (int f = 0; f + 1 < floors; ++f) {
        for (int k = 0; k < spec.stairsPerFloorPair; ++k) {
            const std::optional<int> cell = freeCell(f, f + 1);
            // A full grid yields fewer stairs than asked for; only this floor pair stops, and the
            // next one is still tried.
            if (!cell) break;
            used[f].insert(*cell);
            used[f + 1].insert(*cell);
            const int32_t start = cellNode(f, *cell);
            const int32_t end = cellNode(f + 1, *cell);
            graph_.addTransition(transitionId, STAIRS_TYPE, start, end, true);
            // addTransition records no link, so the vertical edge is added here.
            graph_.linkBoth(start, end, spec.floorHeight);
            stairs_[transitionId++] = {start, end};
        }
    }
    // Stairs are placed first, and a shaft needs one cell free on all floors. The defaults give
    // stairs ids 1 to 4 and the shaft ids 5 and 6.
    for (int k = 0; k < spec.elevatorShafts && floors > 1; ++k) {
        const std::optional<int> cell = freeCell(0, floors - 1);
        if (!cell) break;
        for (int f = 0; f < floors; ++f) used[f].insert(*cell);
        for (int f = 0; f + 1 < floors; ++f) {
            const int32_t start = cellNode(f, *cell);
            const int32_t end = cellNode(f + 1, *cell);
            graph_.addTransition(transitionId, ELEVATOR_TYPE, start, end, true);
            graph_.linkBoth(start, end, spec.floorHeight);
            elevators_[transitionId++] = {start, end};
        }
    }
}

}  // namespace VelnoraCpp::TestSupport

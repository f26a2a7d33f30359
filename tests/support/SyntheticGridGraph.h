#pragma once

// Routing graphs made in code for the routing searches' tests and benchmarks, installed into the map-data
// manager as one building's display data (nodes, transitions, entrance entities and records, building
// parameters) with the property's description and property data.
//
// SyntheticBuildingGraph is the general form: nodes placed one by one on floors, directed links with
// their stored lengths, transitions of any type between two nodes, entrances. SyntheticGridGraph lays a
// seeded multi-floor grid out on it for scale: each floor is a rows x cols grid of nodes `spacing` map
// metres apart whose four-neighbour links have lengths spacing x (1 + stretch x u), u uniform in [0, 1)
// and the same both ways (so that no two routes cost the same), joined across floors by stairs (one
// reversible transition per floor pair, every stair node on one transition only) and by elevator shafts
// (a chain of reversible transitions through every floor at one grid cell, so the nodes of the middle
// floors belong to two transitions). Vertical links store the floor height as their length.
//
// Coordinates are map metres; the grid lies near map (0, 0), so its real-to-map factor is 1. Identifiers:
//   floor id         100 * building id + floor number
//   grid node        1 + floor * rows * cols + row * cols + col
//   grid transition  stairs from 1 in placement order, then elevators
// Not thread-safe; a graph is built and installed by one test. The map-data manager must be reset before
// the graph is destroyed (the installed nodes point at parents that the graph owns).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/GraphTestData.h"
#include "tests/support/MapDataTestDoubles.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

class SyntheticBuildingGraph {
  public:
    // An empty graph of building `buildingId` in property `propertyId`, with the routing parameters of
    // VenueBuilder::buildingParams (floor term 20, stairs 10, elevator 15, escalator 8, ramp 5, primary
    // entrance 0, secondary entrance 50 real metres).
    // Points given to the graph are relative to `origin` (absolute map metres); an origin far from the
    // equator gives a real-to-map factor other than 1 (about 2 at y = 8.4e6, latitude 60 degrees).
    SyntheticBuildingGraph(int32_t propertyId, int32_t buildingId, XY origin = {});
    SyntheticBuildingGraph(const SyntheticBuildingGraph&) = delete;
    SyntheticBuildingGraph& operator=(const SyntheticBuildingGraph&) = delete;

    int32_t propertyId() const { return propertyId_; }
    int32_t buildingId() const { return buildingId_; }
    // 100 * building id + floor number.
    int32_t floorId(int floorNumber) const { return 100 * buildingId_ + floorNumber; }

    // A node at (x, y) on the floor of that number (created on first use).
    void addNode(int32_t nodeId, int floorNumber, double x, double y);
    // The link from `a` to `b` with its stored length; nothing from `b` to `a`.
    void link(int32_t a, int32_t b, float length);
    // Links both ways with the same length.
    void linkBoth(int32_t a, int32_t b, float length);
    // A transition of `type` (a TransitionType code) from `start` to `end` (both nodes already added),
    // listed in both nodes' linked transitions; it adds no link.
    void addTransition(int32_t transitionId, int32_t type, int32_t start, int32_t end, bool reversible,
                       bool accessible = true, bool restricted = false);
    // Makes the node an entrance: an entrance/exit entity (id `entityId`) holding the node, and an
    // entrance record `entranceId` of `entranceExitType` (an EntranceExitType code) for that entity.
    void addEntrance(int32_t nodeId, int32_t entityId, int32_t entranceId, int32_t entranceExitType);
    // The routing parameters written into the building parameters at install.
    PositioningProto::RoutingParams& routingParams() { return routingParams_; }

    // Number of nodes added.
    int nodeCount() const { return static_cast<int>(nodes_.size()); }

    // Installs the property description and data, and the building's display data with the nodes,
    // entities, entrances, transitions and parameters, into the map-data manager; returns the building.
    std::shared_ptr<TestBuildingDataUI> install();

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    VenueBuilder venue_;
    std::map<int32_t, PositioningProto::Node> nodes_;
    PositioningProto::BuildingTransitions transitions_;
    PositioningProto::BuildingEntities entities_;
    PositioningProto::BuildingEntrances entrances_;
    PositioningProto::RoutingParams routingParams_;
    XY origin_;
    double minX_ = 0.0, minY_ = 0.0, maxX_ = 1.0, maxY_ = 1.0;
    GraphData graphData_;
};

// The layout of a synthetic grid (see the top of this file).
struct SyntheticGridSpec {
    int32_t propertyId = 70;
    int32_t buildingId = 7;
    // The number of nodes wanted; each floor gets a square-ish grid of at least nodeCount / floors nodes.
    int nodeCount = 1000;
    int floors = 3;
    // Map metres between grid neighbours, and the largest relative lengthening of a link.
    double spacing = 2.0;
    double stretch = 0.25;
    // Stairs between each pair of adjacent floors, and elevator shafts through every floor.
    int stairsPerFloorPair = 2;
    int elevatorShafts = 1;
    // Height of a floor: the stored length of every vertical link.
    float floorHeight = 4.5f;
    uint32_t seed = 1;
};

class SyntheticGridGraph {
  public:
    // Lays the grid out (not yet installed).
    explicit SyntheticGridGraph(const SyntheticGridSpec& spec);

    const SyntheticGridSpec& spec() const { return spec_; }
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int nodeCount() const { return graph_.nodeCount(); }
    // The node at (row, col) of floor number `floor`.
    int32_t nodeId(int floor, int row, int col) const { return 1 + (floor * rows_ + row) * cols_ + col; }
    // The stair and elevator transitions: id to (start node, end node).
    const std::map<int32_t, std::pair<int32_t, int32_t>>& stairs() const { return stairs_; }
    const std::map<int32_t, std::pair<int32_t, int32_t>>& elevators() const { return elevators_; }

    SyntheticBuildingGraph& graph() { return graph_; }
    // SyntheticBuildingGraph::install.
    std::shared_ptr<TestBuildingDataUI> install() { return graph_.install(); }

  private:
    SyntheticGridSpec spec_;
    int rows_ = 0;
    int cols_ = 0;
    SyntheticBuildingGraph graph_;
    std::map<int32_t, std::pair<int32_t, int32_t>> stairs_;
    std::map<int32_t, std::pair<int32_t, int32_t>> elevators_;
};

}  // namespace VelnoraCpp::TestSupport

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TransitionType.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/IPath.h"
#include "engine/map-routing/models/RouteNode.h"
#include "engine/map-routing/models/RouteSegmentType.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class Node;
class RouteUserProgress;
class Waypoint;

// A run of route nodes: in a building route the part of the route on one floor, in a property route the
// part up to a property transition where the route splits. It also holds the smoothed path through its
// nodes (map metres, the route path type of IPath) and the straight-line distance/time from each key
// point to the next (real metres, minutes).
//
// No lock. A segment is built and fitted on one thread while its route is assembled, then only read;
// routes that are copies of each other share their segment objects, so a segment must not be changed
// while another thread reads a route that holds it.
class RouteSegment : public IPath {
  public:
    // Prefix of the segment's log lines.
    static constexpr char kLogTag[] = "RouteSegment:";

    // An empty segment of that type with end transition type 0.
    explicit RouteSegment(RouteSegmentType segmentType);
    // Stores the nodes, then fills the key-point distance/times and the smoothed path.
    RouteSegment(std::vector<RouteNode> routeNodes, RouteSegmentType segmentType,
                 TransitionType segmentEndTransitionType);
    // A copy holds copies of the nodes, the path and the key-point map (whose estimates, never changed
    // after creation, are shared).
    RouteSegment(const RouteSegment&) = default;
    RouteSegment& operator=(const RouteSegment&) = default;
    ~RouteSegment() override = default;

    // The zone of the first route node; -1 each for a segment without nodes.
    int32_t getPropertyId() const override;
    int32_t getBuildingId() const override;
    int32_t getFloorId() const override;
    // The smoothed path through the route nodes; empty for fewer than two nodes.
    const std::vector<Mercator>& getPath() const override { return path_; }
    // Always the route path type.
    Type getPathType() const override;

    RouteSegmentType getSegmentType() const { return segmentType_; }
    // The transition the route takes at the end of the segment; 0 when none.
    TransitionType getSegmentEndTransitionType() const { return segmentEndTransitionType_; }
    void setSegmentEndTransitionType(TransitionType type) { segmentEndTransitionType_ = type; }
    const std::vector<RouteNode>& getRouteNodes() const { return routeNodes_; }
    // New copies of every node in a new list: changing them does not change the segment.
    std::shared_ptr<std::vector<std::shared_ptr<RouteNode>>> getMutableRouteNodes() const;
    // Node id to the straight-line distance/time from the previous key point (or the first node), for
    // every key point after the first node and for the last node.
    const HashMap<int32_t, DistanceTime>& getKeyPointDistanceTimes() const { return keyPointDistanceTimes_; }
    // The entry of that node, or null.
    std::shared_ptr<DistanceTime> getDistanceTimeByKeyPointNodeId(int32_t nodeId) const;
    // A new record with the sums of the distances and of the times of all entries; zero without entries.
    std::shared_ptr<DistanceTime> getSegmentDistanceTime() const;

    // Overwrites every route node with the same building id and node id as `node` with it.
    void updateRouteNode(const RouteNode& node);
    // Refills the key-point distance/times from the nodes.
    void populateKeyPointDistanceTimes();
    // Recomputes the smoothed path from the nodes (0.1 real metres spacing, look-ahead 20).
    void updateSmoothRoute();

    // Fitting the segment to a start or destination that is not its first or last node (null does
    // nothing): the first (last) node gets CONTINUE when `node` is in another building, else a turn from
    // `node` when it lies more than 5 m away, else NONE.
    void setStartInstruction(const std::shared_ptr<Node>& node);
    void setDestinationInstruction(const std::shared_ptr<Node>& node);
    // The first (last) node takes the name as landmark name and loses its landmark entity ids.
    void setCustomStartName(const std::string& name);
    void setCustomDestinationName(const std::string& name);
    // A start (destination) point given by coordinates: a new node at the waypoint's first location is
    // put before the first (after the last) node with the waypoint's name; null does nothing.
    void setCustomStart(const std::shared_ptr<Waypoint>& waypoint);
    void setCustomDestination(const std::shared_ptr<Waypoint>& waypoint);
    // A point of interest inside a building at property level: marks where the route leaves (enters)
    // that building, and, for a point of interest without nodes, moves the first (last) node onto it.
    // Nothing for a null waypoint or one without locations.
    void setPointInBuildingStart(const std::shared_ptr<Waypoint>& waypoint);
    void setPointInBuildingDestination(const std::shared_ptr<Waypoint>& waypoint);

    // The smoothed path up to and including index max(progress's smooth index, 1), bounded by its size.
    std::vector<Mercator> getVisitedPath(const RouteUserProgress& progress) const;
    // The smoothed path from index min(progress's smooth index, max(size - 2, 0)) to the end; empty for a
    // negative index.
    std::vector<Mercator> getUpcomingPath(const RouteUserProgress& progress) const;
    // A copy of the route node at the progress's next key node index, or null outside the node list.
    std::shared_ptr<RouteNode> getNextKeyPoint(const RouteUserProgress& progress) const;

  private:
    // Which end of the segment a fitting operation changes.
    enum class End { START, DESTINATION };
    // The fitting operations above, for either end.
    void setEndInstruction(End end, const std::shared_ptr<Node>& node);
    void setCustomEndName(End end, const std::string& name);
    void setCustomEnd(End end, const std::shared_ptr<Waypoint>& waypoint);
    void setPointInBuildingEnd(End end, const std::shared_ptr<Waypoint>& waypoint);

    // The map node behind the route node at `index` through the segment's building or property data in
    // memory; null when missing.
    std::shared_ptr<Node> lookUpMapNode(size_t index) const;

    RouteSegmentType segmentType_;
    std::vector<RouteNode> routeNodes_;
    std::vector<Mercator> path_;
    HashMap<int32_t, DistanceTime> keyPointDistanceTimes_;
    TransitionType segmentEndTransitionType_ = TransitionType::UNKNOWN_TRANSITION;
};

// A RouteSegment made as a shared object in one allocation; adds nothing.
class InitRouteSegment : public RouteSegment {
  public:
    using RouteSegment::RouteSegment;
};

}  // namespace VelnoraCpp

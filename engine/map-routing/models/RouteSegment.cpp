/*
 * Turns a run of route nodes into straight-line estimates between key points and a smoothed path,
 * both derived from the node list and held beside it. The fitting methods adapt the first or last
 * node to a start or destination off the route; each public pair passes an End value to one
 * private method, so both ends follow the same rules. The derived data changes only when it is
 * recomputed explicitly, not when a node is written. Progress queries cut the smoothed path by
 * index into a walked and a remaining part.
 */
#include "engine/map-routing/models/RouteSegment.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RouteSmoother.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/models/RouteUserProgress.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Spacing of the smoothed path in real metres, and its corner look-ahead in points.
constexpr float kSmoothSpacingReal = 0.1f;
constexpr int kSmoothLookAhead = 20;
// A custom start or destination farther than this (real metres) from the route's end node gives that
// node a turn instruction.
constexpr float kCustomEndpointInstructionDistanceReal = 5.0f;
// Heading change (radians, 90 degrees) beyond which a custom point lies behind the route's end node.
constexpr float kBehindEndpointHeadingChange = 1.5707964f;

// Values of a route node's map data type, which tell lookUpMapNode whether to search the property
// data or the building data.
constexpr int32_t kPropertyLevel = 1;
constexpr int32_t kBuildingLevel = 2;

// The first of a waypoint's locations, or null when it has none. The pointer lives as long as the list:
// an entity waypoint makes a new list at every getLocations call, so the caller holds the list while it
// reads the pointer, and a temporary list is refused.
const MercatorZone* firstLocation(const std::shared_ptr<std::vector<MercatorZone>>& locations) {
    return locations && !locations->empty() ? &locations->front() : nullptr;
}
const MercatorZone* firstLocation(std::shared_ptr<std::vector<MercatorZone>>&& locations) = delete;

// Moves the node's map point to `point`.
void moveTo(RouteNode& node, const IPoint& point) {
    node.setX(point.getX());
    node.setY(point.getY());
}

}  // namespace

RouteSegment::RouteSegment(RouteSegmentType segmentType) : segmentType_(segmentType) {}

RouteSegment::RouteSegment(std::vector<RouteNode> routeNodes, RouteSegmentType segmentType,
                           TransitionType segmentEndTransitionType)
    : segmentType_(segmentType),
      routeNodes_(std::move(routeNodes)),
      segmentEndTransitionType_(segmentEndTransitionType) {
    populateKeyPointDistanceTimes();
    updateSmoothRoute();
}

// The first node speaks for the whole segment, so a node put in front must carry the same zone
// ids. setCustomEnd ensures this by copying the old first node.
int32_t RouteSegment::getPropertyId() const {
    return routeNodes_.empty() ? -1 : routeNodes_.front().getPropertyId();
}

int32_t RouteSegment::getBuildingId() const {
    return routeNodes_.empty() ? -1 : routeNodes_.front().getBuildingId();
}

int32_t RouteSegment::getFloorId() const {
    return routeNodes_.empty() ? -1 : routeNodes_.front().getFloorId();
}

IPath::Type RouteSegment::getPathType() const { return Type::ROUTE; }

std::shared_ptr<std::vector<std::shared_ptr<RouteNode>>> RouteSegment::getMutableRouteNodes() const {
    auto nodes = std::make_shared<std::vector<std::shared_ptr<RouteNode>>>();
    nodes->reserve(routeNodes_.size());
    for (const RouteNode& node : routeNodes_) nodes->push_back(std::make_shared<RouteNode>(node));
    return nodes;
}

std::shared_ptr<DistanceTime> RouteSegment::getDistanceTimeByKeyPointNodeId(int32_t nodeId) const {
    return keyPointDistanceTimes_.get(nodeId);
}

std::shared_ptr<DistanceTime> RouteSegment::getSegmentDistanceTime() const {
    // The sum goes into a new record because copies of the segment share the entries, which must
    // stay as created.
    auto sum = std::make_shared<DistanceTime>();
    for (const auto& [nodeId, estimate] : keyPointDistanceTimes_) {
        if (!estimate) continue;
        sum->add(*estimate);
    }
    return sum;
}

// Neither the estimates nor the smoothed path follow from this call; after a change of
// coordinates, populateKeyPointDistanceTimes and updateSmoothRoute bring them up to date.
void RouteSegment::updateRouteNode(const RouteNode& node) {
    for (RouteNode& routeNode : routeNodes_) {
        if (routeNode.getBuildingId() == node.getBuildingId() && routeNode.getNodeId() == node.getNodeId()) {
            routeNode = node;
        }
    }
}

// Measures from key point to key point and ignores the plain nodes between them. With nodes A, B,
// C, D where only C is a key point, C gets the distance from A and D the distance from C; B gets
// no entry and its bend adds no length. A single node leaves the map empty, while a segment
// without nodes returns before the map is cleared.
void RouteSegment::populateKeyPointDistanceTimes() {
    if (routeNodes_.empty()) return;
    keyPointDistanceTimes_.clear();
    const RouteNode* reference = &routeNodes_.front();
    for (size_t i = 1; i < routeNodes_.size(); ++i) {
        const RouteNode& node = routeNodes_[i];
        // The last node closes a stretch even when it is no key point, so that the estimates reach
        // the end of the segment.
        if (!node.isKeyPoint() && i + 1 != routeNodes_.size()) continue;
        const float distance = MathCalc::distance(*reference, node);
        // Map data with a coordinate that is not a number gives that stretch no estimate, so that no
        // estimate of the route is NaN.
        if (std::isfinite(distance)) {
            keyPointDistanceTimes_.set(node.getNodeId(), RoutingHelper::requestEstimate(distance, true));
        } else {
            debugLog.d("%s key point %d skipped: its distance is not finite", kLogTag, node.getNodeId());
        }
        // The reference moves on even after a skipped stretch. If C has a NaN coordinate, both A
        // to C and C to D go without an estimate, and measuring resumes at D.
        reference = &node;
    }
}

void RouteSegment::updateSmoothRoute() {
    if (routeNodes_.size() < 2) {
        path_.clear();
        return;
    }
    // Converts the spacing from real to map metres: a factor of 1.5 gives 0.15. Without cached
    // property data the factor stays 1.
    float realToMap = 1.0f;
    const auto property = MapDataManager::getInstance()->getCachedPropertyData(getPropertyId());
    if (property && property->getPropertyInfo()) realToMap = property->getPropertyInfo()->getRealToMap();
    const float spacing = kSmoothSpacingReal * realToMap;
    const auto finite = [](const RouteNode& node) {
        return std::isfinite(node.getX()) && std::isfinite(node.getY());
    };
    if (std::all_of(routeNodes_.begin(), routeNodes_.end(), finite)) {
        path_ = RouteSmoother<RouteNode>::interpolateRoundCorners(routeNodes_, spacing, kSmoothLookAhead);
        return;
    }
    // Nodes without finite coordinates (bad map data) are left out, so that the path holds no NaN point.
    std::vector<RouteNode> usable;
    std::copy_if(routeNodes_.begin(), routeNodes_.end(), std::back_inserter(usable), finite);
    debugLog.d("%s smoothed path without %d nodes whose coordinates are not finite", kLogTag,
               static_cast<int>(routeNodes_.size() - usable.size()));
    path_ = usable.size() < 2
                ? std::vector<Mercator>()
                : RouteSmoother<RouteNode>::interpolateRoundCorners(usable, spacing, kSmoothLookAhead);
}

// The node's own data type picks the data set, but the building or property id comes from the
// segment's first node. Callers must reckon with null, as the data may not be cached.
std::shared_ptr<Node> RouteSegment::lookUpMapNode(size_t index) const {
    if (index >= routeNodes_.size()) return nullptr;
    const RouteNode& node = routeNodes_[index];
    auto* manager = MapDataManager::getInstance();
    if (node.getMapDataType() == kBuildingLevel) {
        const auto building = manager->getCachedBuildingDataUi(getBuildingId());
        return building ? building->getNode(node.getNodeId()) : nullptr;
    }
    if (node.getMapDataType() == kPropertyLevel) {
        const auto property = manager->getCachedPropertyData(getPropertyId());
        return property ? property->getNode(node.getNodeId()) : nullptr;
    }
    return nullptr;
}

void RouteSegment::setStartInstruction(const std::shared_ptr<Node>& node) {
    setEndInstruction(End::START, node);
}

void RouteSegment::setDestinationInstruction(const std::shared_ptr<Node>& node) {
    setEndInstruction(End::DESTINATION, node);
}

// Gives the end node the turn between an off-route point and the route. At either end, the point's
// building is compared with that of the segment's first node. A lone node in the same building
// keeps its instruction, since it has no neighbour to define a turn.
void RouteSegment::setEndInstruction(End end, const std::shared_ptr<Node>& node) {
    if (!node || routeNodes_.empty()) return;
    const bool atStart = end == End::START;
    RouteNode& endNode = atStart ? routeNodes_.front() : routeNodes_.back();
    if (node->getBuildingId() != getBuildingId()) {
        endNode.setInstruction(InstructionType::CONTINUE);
        return;
    }
    if (routeNodes_.size() < 2) return;
    const auto neighbour = lookUpMapNode(atStart ? 1 : routeNodes_.size() - 2);
    // The limit is scaled to map metres, so a factor of 1.5 makes it 7.5. A distance exactly at
    // the limit, or one that is NaN, leads to NONE.
    if (MathCalc::distance(*node, endNode) >
        kCustomEndpointInstructionDistanceReal * Current::real_to_map_scf) {
        // The points are passed in walking order: custom start then neighbour, or neighbour then
        // custom destination.
        if (atStart) {
            endNode.setInstruction(node, neighbour);
        } else {
            endNode.setInstruction(neighbour, node);
        }
    } else {
        endNode.setInstruction(InstructionType::NONE);
    }
}

void RouteSegment::setCustomStartName(const std::string& name) { setCustomEndName(End::START, name); }

void RouteSegment::setCustomDestinationName(const std::string& name) {
    setCustomEndName(End::DESTINATION, name);
}

void RouteSegment::setCustomEndName(End end, const std::string& name) {
    if (routeNodes_.empty()) return;
    RouteNode& node = end == End::START ? routeNodes_.front() : routeNodes_.back();
    node.setLandmarkName(name);
    node.setLandmarkEntityIds({});
}

void RouteSegment::setCustomStart(const std::shared_ptr<Waypoint>& waypoint) {
    setCustomEnd(End::START, waypoint);
}

void RouteSegment::setCustomDestination(const std::shared_ptr<Waypoint>& waypoint) {
    setCustomEnd(End::DESTINATION, waypoint);
}

void RouteSegment::setCustomEnd(End end, const std::shared_ptr<Waypoint>& waypoint) {
    if (!waypoint || routeNodes_.empty()) return;
    const bool atStart = end == End::START;
    // Starting from a copy of the end node gives the new point that node's ids and zone. Without a
    // location it also keeps the node's coordinates.
    auto point = std::make_shared<RouteNode>(atStart ? routeNodes_.front() : routeNodes_.back());
    const std::shared_ptr<std::vector<MercatorZone>> locations = waypoint->getLocations();
    if (const MercatorZone* location = firstLocation(locations)) moveTo(*point, *location);
    if (routeNodes_.size() > 1) {
        // The route's end node and its neighbour, in walking order towards the end.
        RouteNode& endNode = atStart ? routeNodes_[0] : routeNodes_.back();
        const RouteNode& neighbour = atStart ? routeNodes_[1] : routeNodes_[routeNodes_.size() - 2];
        // Take a start at (4, 1), an end node at (0, 0) and its neighbour at (10, 0). The walker
        // would go back to the end node and turn there by about 166 degrees. If both nodes have
        // the same entity, the end node moves to (4, 0), the point's projection onto the leg, and
        // the way back disappears.
        const float change = atStart ? MathCalc::headingChange(*point, endNode, neighbour, false)
                                     : MathCalc::headingChange(neighbour, endNode, *point, false);
        // A point behind the end node on the same entity pulls the end node onto the route's first
        // (last) leg.
        if (change > kBehindEndpointHeadingChange && endNode.getEntityId() == neighbour.getEntityId()) {
            const Line leg = atStart ? Line(endNode, neighbour) : Line(neighbour, endNode);
            moveTo(endNode, point->projectOntoLineSegmentOrEndPoints(leg));
        }
    }
    point->setLandmarkName(waypoint->getName());
    // This must come before the insertion, because setEndInstruction takes the first or last list
    // entry as the end node and the one next to it as its neighbour. It must also follow the
    // projection, so that the distance is measured to the moved end node.
    setEndInstruction(end, point);
    if (atStart) {
        routeNodes_.insert(routeNodes_.begin(), *point);
    } else {
        routeNodes_.push_back(*point);
    }
    // The new point adds a stretch and the end node may have moved, so both the estimates and the
    // path are refilled.
    populateKeyPointDistanceTimes();
    updateSmoothRoute();
}

void RouteSegment::setPointInBuildingStart(const std::shared_ptr<Waypoint>& waypoint) {
    setPointInBuildingEnd(End::START, waypoint);
}

void RouteSegment::setPointInBuildingDestination(const std::shared_ptr<Waypoint>& waypoint) {
    setPointInBuildingEnd(End::DESTINATION, waypoint);
}

// Does two separate things: it marks the nodes of the building around the location, if there is
// one, and it moves the end node onto a point of interest without nodes. Either can happen without
// the other.
void RouteSegment::setPointInBuildingEnd(End end, const std::shared_ptr<Waypoint>& waypoint) {
    if (!waypoint || routeNodes_.empty()) return;
    const std::shared_ptr<std::vector<MercatorZone>> locations = waypoint->getLocations();
    const MercatorZone* location = firstLocation(locations);
    if (!location) return;
    const bool atStart = end == End::START;
    // Each node on the building's entity is marked, not just the first. If the end node is among
    // them and is moved below, START or DESTINATION replaces its mark.
    if (const auto entity = RoutingHelper::getPropertyEntityIfInsideBuilding(*location)) {
        // Where the route leaves the building (from a start inside it) or enters it (to a destination).
        for (RouteNode& node : routeNodes_) {
            if (node.getEntityId() != entity->getEntityId()) continue;
            node.setInstruction(atStart ? InstructionType::EXIT_BUILDING : InstructionType::ENTER_BUILDING);
            node.setLandmarkEntityId(entity->getBuildingId());
        }
    }
    // Returning here needs no new smoothing, since only instructions and landmarks have changed so
    // far, not coordinates.
    if (!RoutingHelper::isPointOfInterestWithoutNodes(waypoint)) return;
    RouteNode& endNode = atStart ? routeNodes_.front() : routeNodes_.back();
    moveTo(endNode, *location);
    endNode.setInstruction(atStart ? InstructionType::START : InstructionType::DESTINATION);
    endNode.setLandmarkEntityIds({});
    endNode.setLandmarkName(waypoint->getName());
    // The segment then starts (ends) with two equal nodes.
    const RouteNode copy = endNode;
    // Inserting can reallocate the list and invalidate endNode, so that reference must not be used
    // from here on.
    if (atStart) {
        routeNodes_.insert(routeNodes_.begin(), copy);
    } else {
        routeNodes_.push_back(copy);
    }
    updateSmoothRoute();
}

std::vector<Mercator> RouteSegment::getVisitedPath(const RouteUserProgress& progress) const {
    if (path_.empty()) return {};
    // Raising the index to at least 1 and ending one past it gives two points, enough for a line,
    // even for index 0 or a negative one. Index 5 on a path of 4 points yields all 4.
    const size_t end =
        std::min(static_cast<size_t>(std::max(progress.getSmoothRouteProgressIndex(), 1)) + 1, path_.size());
    return std::vector<Mercator>(path_.begin(), path_.begin() + static_cast<std::ptrdiff_t>(end));
}

// Starts at the progress index itself, so that the two parts meet: index 4 on 10 points gives 0 to
// 4 as visited and 4 to 9 as upcoming.
std::vector<Mercator> RouteSegment::getUpcomingPath(const RouteUserProgress& progress) const {
    const int32_t index = progress.getSmoothRouteProgressIndex();
    // A negative index has to be caught before the cast to size_t, which would turn it into a huge
    // number.
    if (index < 0 || path_.empty()) return {};
    // The start goes no further than the second-last point, so index 9 on 10 points starts at 8
    // and still leaves a line. A path of one point starts at 0, as size - 2 would wrap around.
    const size_t lastStart = path_.size() >= 2 ? path_.size() - 2 : 0;
    const size_t start = std::min(static_cast<size_t>(index), lastStart);
    return std::vector<Mercator>(path_.begin() + static_cast<std::ptrdiff_t>(start), path_.end());
}

std::shared_ptr<RouteNode> RouteSegment::getNextKeyPoint(const RouteUserProgress& progress) const {
    // This index counts route nodes, whereas the smooth progress index used above counts points of
    // path_; the two are not interchangeable.
    const int32_t index = progress.getNextKeyNodeIndex();
    if (index < 0 || static_cast<size_t>(index) >= routeNodes_.size()) return nullptr;
    return std::make_shared<RouteNode>(routeNodes_[static_cast<size_t>(index)]);
}

}  // namespace VelnoraCpp

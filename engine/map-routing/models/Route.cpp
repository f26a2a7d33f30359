/*
 * Turns a list of node ids into a leg of segments that carry instructions, landmarks and map
 * rotation angles, and answers questions about the finished leg. The constructors drive the work:
 * each id becomes a route node, the nodes are cut into segments, and for a building route or
 * ready-made segments two instruction passes follow, one that merges and removes, then one that
 * adds fillers. The passes find nodes by segment and index, change working copies and write each
 * change back to the segment. The distance/time estimate comes after the passes, and joining
 * another leg computes it again. Progress queries only pick out segments by index and leave path
 * questions to the segment found.
 */
#include "engine/map-routing/models/Route.h"

#include <algorithm>
#include <optional>

#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/general/TransitionSequence.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingDirections.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/RouteAlerts.h"
#include "engine/map-routing/models/RouteUserProgress.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// Route building logs under the routing manager's tag, which runs it.
constexpr char kLogTag[] = "RoutingManager:";

// Turns of at least this many degrees make key nodes.
constexpr float kKeyNodeAngleThresholdDeg = 20.0f;
// Spacing of filler instructions along long stretches, real metres.
constexpr float kFillerSpacingReal = 50.0f;
// Bound on the passes of the filler walk.
constexpr int kMaxFillerPasses = 1001;
// Transition sequences starting within this many real metres of a segment's first node are examined when
// looking for segments that only carry the route through a transition.
constexpr float kTransitionSequenceSearchReal = 10.0f;

// The real-to-map factor of the property, or `fallback` without its information.
float realToMapOf(int32_t propertyId, float fallback) {
    // Callers multiply real metres by this factor to get map units, so a fallback of 1 treats one
    // map unit as one metre.
    const auto info = MapDataManager::getInstance()->getPropertyInfo(propertyId);
    return info ? info->getRealToMap() : fallback;
}

// The landmark of a leg's first or last node: its entity's parent when it has one, else the entity itself;
// -1 without an entity.
int32_t endpointLandmark(const std::shared_ptr<Entity>& entity) {
    if (!entity) return -1;
    return entity->hasParent() ? entity->getParentEntityId() : entity->getEntityId();
}

// Where a node of the working copies stands: its segment and its index in that segment.
struct NodePosition {
    // Both indices count within the current segment list, so a position is valid only until a
    // segment is erased or inserted.
    size_t segment = 0;
    size_t index = 0;
};

// Working copies of every segment's nodes (RouteSegment::getMutableRouteNodes), for the instruction passes
// that change nodes and write each change back with updateRouteNode.
using WorkingNodes = std::vector<std::shared_ptr<std::vector<std::shared_ptr<RouteNode>>>>;

WorkingNodes workingCopies(const std::vector<std::shared_ptr<RouteSegment>>& segments) {
    WorkingNodes copies;
    copies.reserve(segments.size());
    for (const auto& segment : segments) {
        // A null segment gets an empty list instead of being skipped, so that index s means the
        // same segment here and in the route's segment list.
        copies.push_back(segment ? segment->getMutableRouteNodes()
                                 : std::make_shared<std::vector<std::shared_ptr<RouteNode>>>());
    }
    return copies;
}

// The key points of the working copies in route order, without the route's very first node.
std::vector<NodePosition> keyPointsAfterStart(const WorkingNodes& nodes) {
    std::vector<NodePosition> keyPoints;
    for (size_t s = 0; s < nodes.size(); ++s) {
        for (size_t j = 0; j < nodes[s]->size(); ++j) {
            // The very first node is left out because both instruction passes begin with position
            // {0, 0} as their earlier node; listing it would compare the node with itself.
            if ((s != 0 || j != 0) && (*nodes[s])[j]->isKeyPoint()) keyPoints.push_back({s, j});
        }
    }
    return keyPoints;
}

// The segment operations that fit one end of a route to a waypoint.
struct EndFitting {
    // Pointers to member functions let one decision serve both ends: the start setters are passed
    // for a route's first segment, the destination setters for its last.
    void (RouteSegment::*custom)(const std::shared_ptr<Waypoint>&);
    void (RouteSegment::*pointInBuilding)(const std::shared_ptr<Waypoint>&);
    void (RouteSegment::*customName)(const std::string&);
};

// Fits the segment's end to the waypoint: a coordinate point (not an entity waypoint, exactly one
// location) or a point of interest without nodes becomes a new end node, a point of interest inside a
// building without its map marks the building's exit or entry, and anything else names the end node.
void fitToWaypoint(RouteSegment& segment, const std::shared_ptr<Waypoint>& waypoint,
                   const EndFitting& fitting) {
    const auto locations = waypoint->getLocations();
    const bool coordinatePoint =
        !dynamic_cast<const EntityWaypoint*>(waypoint.get()) && locations && locations->size() == 1;
    // The order of the tests matters: a coordinate point never reaches the building test, and a
    // point of interest that passes both later tests is marked as the building's exit or entry
    // rather than made a new end node.
    if (coordinatePoint) {
        (segment.*fitting.custom)(waypoint);
    } else if (RoutingHelper::isPropertyPointOfInterestInsideBuilding(waypoint)) {
        (segment.*fitting.pointInBuilding)(waypoint);
    } else if (!RoutingHelper::isPointOfInterestWithoutNodes(waypoint)) {
        (segment.*fitting.customName)(waypoint->getName());
    } else {
        (segment.*fitting.custom)(waypoint);
    }
}

}  // namespace

// The flags are set before any cutting because making the route nodes reads them: the intermediate
// flag decides between CONTINUE and DESTINATION for the last node. An unsuccessful route returns
// before the estimate, which is then computed when it is first requested.
Route::Route(const std::vector<int32_t>& nodeIds, bool successful, int32_t buildingId, int32_t propertyId,
             bool startAtUserLocation, bool intermediateRoute)
    : startAtUserLocation_(startAtUserLocation),
      intermediateRoute_(intermediateRoute),
      successful_(successful) {
    if (nodeIds.empty()) successful_ = false;  // no path, no route
    if (!successful_) return;
    const double start = TimeHelper::unixTime_ms();
    bool cut = false;
    // Only the building branch runs the two instruction passes; a property route keeps the
    // instructions it was given while its nodes were made.
    if (buildingId < 1) {
        cut = setSegmentsProperty(nodeIds, propertyId);
        debugLog.d("%s Route::Property setSegmentsProperty - (dT: %s)", kLogTag,
                   TimeHelper::toLabel(TimeHelper::unixTime_ms() - start).c_str());
    } else {
        cut = setSegments(nodeIds, buildingId);
        if (!segments_.empty()) {
            optimizeInstructions();
            populateFillerInstructions();
        }
        debugLog.d("%s Route::Building set segments + instructions - (dT: %s)", kLogTag,
                   TimeHelper::toLabel(TimeHelper::unixTime_ms() - start).c_str());
    }
    // A path that could not be cut into segments is no route: callers must not take it for one.
    if (!cut) {
        segments_.clear();
        successful_ = false;
    }
    // Computed after the cut has been judged, so a route that could not be cut is estimated with
    // its empty segment list and not with a partial one.
    precomputedEstimate_ = RoutingHelper::requestEstimate(*this);
}

Route::Route(const std::vector<int32_t>& nodeIds, bool successful, int32_t buildingId, int32_t propertyId,
             bool startAtUserLocation)
    : Route(nodeIds, successful, buildingId, propertyId, startAtUserLocation, false) {}

Route::Route(const std::vector<int32_t>& nodeIds, int32_t buildingId, int32_t propertyId,
             bool startAtUserLocation, bool intermediateRoute)
    : Route(nodeIds, true, buildingId, propertyId, startAtUserLocation, intermediateRoute) {}

Route::Route(const std::vector<int32_t>& nodeIds, int32_t buildingId, int32_t propertyId,
             bool startAtUserLocation)
    : Route(nodeIds, true, buildingId, propertyId, startAtUserLocation, false) {}

// The intermediate flag keeps its default of false. An unsuccessful route keeps the segments it
// was handed, but gets neither instruction pass nor a cached estimate.
Route::Route(std::vector<std::shared_ptr<RouteSegment>> segments, bool successful, bool startAtUserLocation)
    : segments_(std::move(segments)), startAtUserLocation_(startAtUserLocation), successful_(successful) {
    debugLog.d("%s Route %s (routeSegments_size: %d)", kLogTag, successful_ ? "Successful" : "Failed",
               static_cast<int>(segments_.size()));
    if (!successful_ || segments_.empty()) return;
    debugLog.d("%s Route::Building - 1", kLogTag);
    double start = TimeHelper::unixTime_ms();
    // Optimising has to come before the fillers: it removes key points and whole segments, and the
    // fillers are spaced between the key points that remain.
    optimizeInstructions();
    debugLog.d("%s Route::Building - 2 - dt_opt_instruct: %s", kLogTag,
               TimeHelper::toLabel(TimeHelper::unixTime_ms() - start).c_str());
    start = TimeHelper::unixTime_ms();
    populateFillerInstructions();
    debugLog.d("%s Route::Building - 3 - dt_fill_instruct: %s", kLogTag,
               TimeHelper::toLabel(TimeHelper::unixTime_ms() - start).c_str());
    start = TimeHelper::unixTime_ms();
    precomputedEstimate_ = RoutingHelper::requestEstimate(*this);
    debugLog.d("%s Route::Building - 4 - precomputedEstimate - After - dt_precompute_est: %s", kLogTag,
               TimeHelper::toLabel(TimeHelper::unixTime_ms() - start).c_str());
}

bool Route::setSegments(const std::vector<int32_t>& nodeIds, int32_t buildingId) {
    auto* manager = MapDataManager::getInstance();
    const auto building = manager->getOrDownloadBuildingDataUi(buildingId);
    if (!building) return false;
    const auto params = building->getBuildingParams();
    const auto propertyInfo = manager->getPropertyInfo(building->getPropertyId());
    if (!params || !propertyInfo) return false;

    // The threshold is multiplied by the real-to-map factor because the path is measured in map
    // units: with a threshold of 4 and a factor of 1.5, the merge distance is 6.
    const float mergeDistance =
        params->getRoutingParams().getMergeNearbyInstructionsDistTh() * propertyInfo->getRealToMap();
    RoutingDirections directions(manager);
    // The functions stored in the rules capture local variables by reference, so the rules must
    // not outlive this call.
    CutRules rules;
    rules.keyNodeIds =
        directions.findKeyNodeIds(nodeIds, buildingId, kKeyNodeAngleThresholdDeg, mergeDistance);
    rules.node = [&](int32_t id) { return building->getNode(id); };
    rules.endpointLandmark = [&](const Node& node) -> std::optional<int32_t> {
        // A negative landmark means that the node has no entity; the closest store then stands in,
        // and if there is none either, the node's landmark is left alone.
        const int32_t landmark = endpointLandmark(building->getEntity(node.getEntityId()));
        return landmark >= 0 ? landmark : directions.getClosestStoreEntityId(node, false, buildingId);
    };
    rules.firstAngleFromKeyPointsOnly = true;
    std::vector<RouteNode> routeNodes;
    // On success there is exactly one route node for each id, in the same order. The cut below
    // depends on this, since it uses one index for both lists.
    if (!makeRouteNodes(nodeIds, rules, routeNodes)) return false;

    cutIntoSegments(routeNodes, RouteSegmentType::BUILDING_SEGMENT,
                    [&](size_t i) -> std::optional<TransitionType> {
                        // Only a floor change cuts a building route. With floors 1, 1, 2, 2 the
                        // cut falls before index 2, which gives two segments of two nodes each.
                        if (routeNodes[i].getFloorId() == routeNodes[i - 1].getFloorId()) return std::nullopt;
                        const auto transition = building->getTransition(nodeIds[i - 1], nodeIds[i]);
                        // A floor change without a known transition still cuts, so a segment never
                        // spans two floors; only its end type stays unknown.
                        return transition ? static_cast<TransitionType>(transition->getTransitionType())
                                          : TransitionType::UNKNOWN_TRANSITION;
                    });
    return true;
}

bool Route::setSegmentsProperty(const std::vector<int32_t>& nodeIds, int32_t propertyId) {
    auto* manager = MapDataManager::getInstance();
    const auto property = manager->getOrDownloadPropertyData(propertyId);
    if (!property) return false;
    RoutingDirections directions(manager);
    CutRules rules;
    rules.keyNodeIds = directions.findKeyNodeIdsProperty(nodeIds, propertyId, kKeyNodeAngleThresholdDeg);
    rules.node = [&](int32_t id) { return property->getNode(id); };
    // On the property level only an entity of the node gives a start or destination landmark.
    rules.endpointLandmark = [&](const Node& node) -> std::optional<int32_t> {
        const auto entity = property->getEntity(node.getEntityId());
        if (!entity) return std::nullopt;
        return entity->hasParent() ? entity->getParentEntityId() : node.getEntityId();
    };
    // Here the first middle key node passes its angle to the start node even if its instruction
    // did not make it a key point.
    rules.firstAngleFromKeyPointsOnly = false;
    std::vector<RouteNode> routeNodes;
    if (!makeRouteNodes(nodeIds, rules, routeNodes)) return false;

    cutIntoSegments(
        routeNodes, RouteSegmentType::PROPERTY_SEGMENT, [&](size_t i) -> std::optional<TransitionType> {
            // Floors play no part in this cut: the route splits only at a transition between two
            // neighbouring nodes that the helper accepts, and any other transition stays inside
            // its segment.
            const auto transition = property->getTransition(nodeIds[i - 1], nodeIds[i]);
            if (!transition || !RoutingHelper::splitPropertyRouteSegmentAtThisTransition(transition)) {
                return std::nullopt;
            }
            return static_cast<TransitionType>(transition->getTransitionType());
        });
    return true;
}

// Walks the path and the key node ids side by side. k names the next key id to be met and k - 1
// the one passed last, starting at 1 because the first node is handled on its own. For a path a,
// b, c, d, e with keys a, c, e, node a gets START, c an instruction for its turn and e
// DESTINATION, with its angle measured from c; b and d get nothing.
bool Route::makeRouteNodes(const std::vector<int32_t>& nodeIds, const CutRules& rules,
                           std::vector<RouteNode>& routeNodes) const {
    const std::vector<int32_t>& keyNodeIds = rules.keyNodeIds;
    size_t k = 1;
    bool firstAnglePending = true;
    routeNodes.reserve(nodeIds.size());
    // The subtraction needs a non-empty path, which the constructor ensures by returning early for
    // an empty one.
    const size_t last = nodeIds.size() - 1;
    for (size_t i = 0; i < nodeIds.size(); ++i) {
        const auto mapNode = rules.node(nodeIds[i]);
        // One unknown id fails the whole path, because leaving a node out would shift the route
        // nodes against the ids.
        if (!mapNode) return false;
        routeNodes.emplace_back(*mapNode);
        // Once the key ids are used up, the remaining nodes get no instruction. This includes the
        // last node, so the key list must still hold an id after the middle ones for the leg to
        // get its DESTINATION.
        if (!successful_ || k >= keyNodeIds.size()) continue;
        RouteNode& node = routeNodes.back();
        const auto setEndpointLandmark = [&]() {
            if (const std::optional<int32_t> landmark = rules.endpointLandmark(*mapNode)) {
                node.setLandmarkEntityId(*landmark);
            }
        };
        const auto angleFromPreviousKeyNode = [&]() {
            const auto previousKey = rules.node(keyNodeIds[k - 1]);
            return previousKey ? node.getMapRotationAngle(*previousKey) : 0.0f;
        };
        // The start node has no earlier key node to measure an angle from, so it borrows the angle
        // of a later one, and only once.
        const auto copyFirstAngle = [&]() {
            routeNodes.front().setMapRotationAngle(node.getMapRotationAngle());
            firstAnglePending = false;
        };
        if (i == 0) {
            node.setInstruction(InstructionType::START);
            setEndpointLandmark();
        } else if (i == last) {
            // An intermediate stop gets no landmark here, as the journey goes on from it.
            if (intermediateRoute_) {
                node.setInstruction(InstructionType::CONTINUE);
            } else {
                node.setInstruction(InstructionType::DESTINATION);
                setEndpointLandmark();
            }
            node.setMapRotationAngle(angleFromPreviousKeyNode());
            // Reached with the angle still pending when no middle key node qualified, for instance
            // on a path without turns; the start then takes the angle of the last node.
            if (firstAnglePending) copyFirstAngle();
        } else if (nodeIds[i] == keyNodeIds[k]) {
            // Must be computed before k advances, because it measures from key k - 1; afterwards
            // that would be this node itself.
            const float angle = angleFromPreviousKeyNode();
            // Both neighbours exist here, since the first and the last index were handled by the
            // branches above.
            node.setInstruction(rules.node(nodeIds[i - 1]), rules.node(nodeIds[i + 1]));
            node.setMapRotationAngle(angle);
            ++k;
            if (firstAnglePending && (node.isKeyPoint() || !rules.firstAngleFromKeyPointsOnly))
                copyFirstAngle();
        }
    }
    return true;
}

void Route::cutIntoSegments(const std::vector<RouteNode>& routeNodes, RouteSegmentType segmentType,
                            const std::function<std::optional<TransitionType>(size_t)>& endBefore) {
    std::vector<RouteNode> current;
    for (size_t i = 0; i < routeNodes.size(); ++i) {
        // The callback looks at node i - 1, so it is asked only once a node has been collected,
        // which means from index 1 on.
        if (!current.empty()) {
            if (const std::optional<TransitionType> endType = endBefore(i)) {
                segments_.push_back(
                    std::make_shared<InitRouteSegment>(std::move(current), segmentType, *endType));
                // The vector has just been moved from; clearing it gives it a known empty state
                // before it is filled again.
                current.clear();
            }
        }
        current.push_back(routeNodes[i]);
    }
    // The nodes after the last cut still have to be stored. No transition follows them, so the end
    // type is unknown until another leg is joined on.
    segments_.push_back(std::make_shared<InitRouteSegment>(std::move(current), segmentType,
                                                           TransitionType::UNKNOWN_TRANSITION));
}

void Route::optimizeInstructions() {
    // Later segments continue the leg rather than start it.
    for (size_t s = 1; s < segments_.size(); ++s) {
        if (!segments_[s] || segments_[s]->getRouteNodes().empty()) continue;
        // This is a copy of the node, so the new instruction reaches the segment only through
        // updateRouteNode.
        RouteNode first = segments_[s]->getRouteNodes().front();
        if (first.getInstructionType() != InstructionType::START) continue;
        first.setInstruction(InstructionType::CONTINUE);
        segments_[s]->updateRouteNode(first);
    }

    // Chained floor changes of one kind become one instruction naming the last floor.
    const WorkingNodes nodes = workingCopies(segments_);
    // Position {0, 0} is read below, so the first segment must have at least one node.
    if (!nodes.empty() && !nodes.front()->empty()) {
        const std::vector<NodePosition> keyPoints = keyPointsAfterStart(nodes);
        const auto nodeAt = [&](const NodePosition& p) { return (*nodes[p.segment])[p.index]; };
        NodePosition first{0, 0};
        // A middle node needs a key point after it to compare floors with, so the last key point
        // is never the middle. Writing m + 1 on the left also keeps an empty list from wrapping
        // below zero.
        for (size_t m = 0; m + 1 < keyPoints.size(); ++m) {
            const NodePosition middle = keyPoints[m];
            if (removeRedundancies(*nodeAt(first), *nodeAt(middle), *nodeAt(keyPoints[m + 1]))) {
                segments_[first.segment]->updateRouteNode(*nodeAt(first));
                segments_[middle.segment]->updateRouteNode(*nodeAt(middle));
            }
            // If the merge stopped the middle node from being a key point, the first node stays,
            // so that a longer chain folds into it. With key points on floors 1, 2, 3 and 4, the
            // first node's destination becomes 3 and then 4.
            if (nodeAt(middle)->isKeyPoint()) first = middle;
        }
    }

    // Runs last because erasing segments shifts the indices that the positions above rely on.
    removeUselessSegments();
}

bool Route::removeRedundancies(RouteNode& first, RouteNode& middle, const RouteNode& last) {
    if (first.getInstructionType() != middle.getInstructionType()) return false;
    // All three floors must differ. A route that goes from floor 1 to 2 and back to 1 keeps both
    // instructions, since one instruction could not describe it.
    if (first.getFloorId() == middle.getFloorId() || middle.getFloorId() == last.getFloorId() ||
        first.getFloorId() == last.getFloorId()) {
        return false;
    }
    // Without a valid floor in the middle node, the first node would lose its own destination and
    // gain nothing.
    if (middle.getTransitionDestinationFloorId() <= 0) return false;
    // The floor must be taken over before the middle instruction is cleared. Both nodes are the
    // caller's working copies, and the caller writes them back when this returns true.
    first.setTransitionDestinationFloorId(middle.getTransitionDestinationFloorId());
    middle.setInstruction(InstructionType::NONE);
    return true;
}

void Route::removeUselessSegments() {
    auto* manager = MapDataManager::getInstance();
    // Starting at 1 and stopping before the last index means that the first and last segments are
    // never removed and that each candidate has a neighbour on both sides.
    size_t k = 1;
    while (k + 1 < segments_.size()) {
        const auto& previous = segments_[k - 1];
        const auto& current = segments_[k];
        const auto& next = segments_[k + 1];
        if (!previous || !current || !next) {
            ++k;
            continue;
        }
        const auto& currentNodes = current->getRouteNodes();
        // A lone node without an instruction tells the user nothing; it is dropped without the
        // sequence search and without touching the previous segment.
        bool useless = currentNodes.size() == 1 && !currentNodes.front().isKeyPoint();
        if (!useless && !currentNodes.empty() && !next->getRouteNodes().empty() &&
            !previous->getRouteNodes().empty() &&
            previous->getSegmentType() == RouteSegmentType::BUILDING_SEGMENT &&
            current->getSegmentType() == RouteSegmentType::BUILDING_SEGMENT &&
            next->getSegmentType() == RouteSegmentType::BUILDING_SEGMENT &&
            previous->getBuildingId() == current->getBuildingId() &&
            current->getBuildingId() == next->getBuildingId()) {
            // Without the property information or the cached building the question cannot be
            // decided, and the segment is kept.
            const auto info = manager->getPropertyInfo(current->getPropertyId());
            const auto building = manager->getCachedBuildingDataUi(current->getBuildingId());
            if (info && building) {
                const auto sequences = building->getTransitionSequencesCloseToLocation(
                    current->getFloorId(), next->getFloorId(), currentNodes.front(),
                    kTransitionSequenceSearchReal * info->getRealToMap());
                // The segment only carries the route through if a sequence starts at its last node
                // and ends at the first node of the next segment. One such sequence is enough.
                const int32_t lastId = currentNodes.back().getNodeId();
                const int32_t nextFirstId = next->getRouteNodes().front().getNodeId();
                for (const TransitionSequence& sequence : sequences) {
                    const bool startMatch =
                        sequence.getStartNode() && sequence.getStartNode()->getNodeId() == lastId;
                    const bool endMatch =
                        sequence.getEndNode() && sequence.getEndNode()->getNodeId() == nextFirstId;
                    debugLog.v(
                        "Route: RemoveUselessSegments: [%d]: prev -> cur -> next: transition_sequences[%d]: "
                        "start_match: %s, end_match: %s",
                        static_cast<int>(k), static_cast<int>(sequences.size()), startMatch ? "Yes" : "No",
                        endMatch ? "Yes" : "No");
                    if (startMatch && endMatch) useless = true;
                }
                if (useless) {
                    // The previous segment must now send the user straight to the floor of the
                    // next one: with segments on floors 1, 2 and 3, its last node names 3 once the
                    // middle segment goes.
                    RouteNode previousLast = previous->getRouteNodes().back();
                    previousLast.setTransitionDestinationFloorId(next->getFloorId());
                    previous->updateRouteNode(previousLast);
                }
            }
        }
        if (useless) {
            // k stays put, so the segment that slides into this place is examined next, against
            // the same previous one. The references taken above are no longer valid after this.
            segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            ++k;
        }
    }
}

// Between two key points on one floor, looks for nodes just over one spacing from the earlier key
// point. With a spacing of 50, key points at 0 and 180 on a straight line and nodes every 20, the
// node at 60 is tried first. If it becomes a key point, it is the new starting point and 120 is
// tried next; from there only 60 remain, less than two spacings, so the walk goes on to the key
// point at 180.
void Route::populateFillerInstructions() {
    if (segments_.empty() || !segments_.front()) return;
    const float spacing = kFillerSpacingReal * realToMapOf(getPropertyId(), 1.0f);
    const WorkingNodes nodes = workingCopies(segments_);
    if (nodes.front()->empty()) return;
    const std::vector<NodePosition> keyPoints = keyPointsAfterStart(nodes);
    const auto nodeAt = [&](const NodePosition& p) { return (*nodes[p.segment])[p.index]; };

    NodePosition previous{0, 0};
    NodePosition lastExamined = previous;
    std::optional<NodePosition> candidate;
    size_t nextKey = 0;  // index into keyPoints of the next key point
    // Each pass tries one filler or moves on by one key point. The bound limits the total, so on a
    // very long route the stretches after it get no fillers.
    for (int pass = 0; pass < kMaxFillerPasses; ++pass) {
        if (!candidate) {
            if (nextKey >= keyPoints.size()) break;
            const NodePosition next = keyPoints[nextKey];
            const auto previousNode = nodeAt(previous);
            const auto nextNode = nodeAt(next);
            const bool adjacent = next.segment == previous.segment && next.index == previous.index + 1;
            // At least two spacings are required so that a filler does not land close to the next
            // key point. The distance is the straight line between the nodes, not the length of
            // the path.
            if (previousNode->getFloorId() == nextNode->getFloorId() && !adjacent &&
                MathCalc::distance(*previousNode, *nextNode) >= 2.0f * spacing) {
                const auto& segmentNodes = *nodes[previous.segment];
                // When the next key point lies in another segment, only the rest of the current
                // segment is searched.
                const size_t end = next.segment == previous.segment ? next.index : segmentNodes.size();
                // The search resumes after the node tried last. Without this, a node that did not
                // become a key point would be picked again on every pass.
                const size_t from =
                    lastExamined.segment == previous.segment ? lastExamined.index + 1 : previous.index + 1;
                for (size_t j = from; j < end; ++j) {
                    if (MathCalc::distance(*previousNode, *segmentNodes[j]) > spacing) {
                        candidate = NodePosition{previous.segment, j};
                        lastExamined = *candidate;
                        break;
                    }
                }
            }
            // No filler fits before the next key point, so that key point becomes the candidate
            // and the walk continues from it. After the last one there is no stretch left to fill.
            if (!candidate) {
                candidate = next;
                ++nextKey;
                if (nextKey >= keyPoints.size()) break;
            }
        }
        const auto& segmentNodes = *nodes[candidate->segment];
        const auto candidateNode = segmentNodes[candidate->index];
        // An existing key point keeps its instruction. A new one needs a node on both sides in the
        // same segment, so the ends of a segment are passed over.
        if (!candidateNode->isKeyPoint() && candidate->index > 0 &&
            candidate->index + 1 < segmentNodes.size()) {
            candidateNode->setInstruction(std::make_shared<Node>(*segmentNodes[candidate->index - 1]),
                                          std::make_shared<Node>(*segmentNodes[candidate->index + 1]));
            segments_[candidate->segment]->updateRouteNode(*candidateNode);
        }
        // Only a node that is a key point starts a new stretch; after a failed filler, distances
        // are still measured from the earlier one.
        if (candidateNode->isKeyPoint()) {
            previous = *candidate;
            lastExamined = previous;
        }
        candidate.reset();
    }
}

int32_t Route::getStartNodeId() const {
    const auto node = getStartRouteNode();
    return node ? node->getNodeId() : -1;
}

int32_t Route::getStartEntityId() const {
    const auto node = getStartRouteNode();
    return node ? node->getEntityId() : -1;
}

int32_t Route::getDestinationNodeId() const {
    const auto node = getDestinationRouteNode();
    return node ? node->getNodeId() : -1;
}

int32_t Route::getDestinationEntityId() const {
    const auto node = getDestinationRouteNode();
    return node ? node->getEntityId() : -1;
}

int32_t Route::getPropertyId() const {
    return segments_.empty() || !segments_.front() ? -1 : segments_.front()->getPropertyId();
}

int32_t Route::getBuildingId() const {
    return segments_.empty() || !segments_.back() ? -1 : segments_.back()->getBuildingId();
}

std::shared_ptr<RouteNode> Route::getStartRouteNode() const {
    if (segments_.empty() || !segments_.front() || segments_.front()->getRouteNodes().empty()) return nullptr;
    return std::make_shared<RouteNode>(segments_.front()->getRouteNodes().front());
}

std::shared_ptr<RouteNode> Route::getDestinationRouteNode() const {
    if (segments_.empty() || !segments_.back() || segments_.back()->getRouteNodes().empty()) return nullptr;
    return std::make_shared<RouteNode>(segments_.back()->getRouteNodes().back());
}

std::shared_ptr<DistanceTime> Route::requestEstimate() {
    if (!precomputedEstimate_) precomputedEstimate_ = RoutingHelper::requestEstimate(*this);
    return precomputedEstimate_;
}

// Does not store what it computes, so threads that read a constant route never write to it and
// need no lock.
std::shared_ptr<DistanceTime> Route::requestEstimate() const {
    return precomputedEstimate_ ? precomputedEstimate_ : RoutingHelper::requestEstimate(*this);
}

bool Route::hasAlertDetour() const { return routeAlerts_ && !routeAlerts_->getAlertIds().empty(); }

std::vector<std::string> Route::getAlertIds() const {
    return routeAlerts_ ? routeAlerts_->getAlertIds() : std::vector<std::string>();
}

std::shared_ptr<DistanceTime> Route::getDetourDistanceTime() {
    if (!routeAlerts_) return nullptr;
    const auto own = requestEstimate();
    const auto ignoringAlerts = routeAlerts_->getIgnoreAlertsRouteDistanceTime();
    if (!own || !ignoringAlerts) return nullptr;
    // Clamped so that a route shorter than the one ignoring the alerts reports no detour: 320 m
    // against 250 m gives 70, and 240 m against 250 m gives 0.
    const float extra = std::max(0.0f, own->getDistanceInMeters() - ignoringAlerts->getDistanceInMeters());
    return RoutingHelper::requestEstimate(extra, false);
}

void Route::setStartWaypoint(const std::shared_ptr<Waypoint>& waypoint) {
    if (!waypoint || segments_.empty() || !segments_.front()) return;
    fitToWaypoint(*segments_.front(), waypoint,
                  {&RouteSegment::setCustomStart, &RouteSegment::setPointInBuildingStart,
                   &RouteSegment::setCustomStartName});
}

void Route::setDestinationWaypoint(const std::shared_ptr<Waypoint>& waypoint) {
    if (!waypoint || segments_.empty() || !segments_.back()) return;
    fitToWaypoint(*segments_.back(), waypoint,
                  {&RouteSegment::setCustomDestination, &RouteSegment::setPointInBuildingDestination,
                   &RouteSegment::setCustomDestinationName});
}

void Route::appendRoute(const Route& next) {
    // Both checks come before the first change, so an early return leaves this route exactly as it
    // was.
    if (segments_.empty() || !segments_.back()) return;
    const auto property = MapDataManager::getInstance()->getOrDownloadPropertyData(getPropertyId());
    if (!property) return;
    // The joined route ends where the next leg ends, so that leg decides whether it is successful
    // and whether it stops at an intermediate point.
    successful_ = next.successful_;
    intermediateRoute_ = next.intermediateRoute_;

    // The last segment may be shared with other copies of this route: change a copy of it.
    segments_.back() = std::make_shared<RouteSegment>(*segments_.back());
    segments_.back()->setDestinationInstruction(next.getStartRouteNode());

    std::vector<std::shared_ptr<RouteSegment>> appended;
    appended.reserve(next.segments_.size());
    for (const auto& segment : next.segments_) {
        if (segment) appended.push_back(std::make_shared<RouteSegment>(*segment));
    }
    // The first copy stands for the next leg's first segment only if that segment is not null;
    // otherwise the copy belongs to a later one and must not get the joining instruction.
    if (!appended.empty() && !next.segments_.empty() && next.segments_.front()) {
        appended.front()->setStartInstruction(getDestinationRouteNode());
    }

    // The end type and the joining instruction above both ask this route for its destination, so
    // they must come before the insertion, while the last segment is still the one where the old
    // leg ends.
    segments_.back()->setSegmentEndTransitionType(static_cast<TransitionType>(property->getTransitionType(
        getDestinationNodeId(), getBuildingId(), next.getStartNodeId(), next.getBuildingId())));
    segments_.insert(segments_.end(), appended.begin(), appended.end());
    // The cached estimate covered the old leg only and has to be replaced.
    precomputedEstimate_ = RoutingHelper::requestEstimate(*this);

    if (routeAlerts_) {
        // The alerts object may be shared with other copies of this route as well.
        routeAlerts_ = std::make_shared<RouteAlerts>(*routeAlerts_);
        routeAlerts_->mergeWith(next.routeAlerts_);
    } else {
        // The alerts object is now shared with the next leg, which is harmless to that leg because
        // a later join copies it before merging.
        routeAlerts_ = next.routeAlerts_;
    }
}

std::vector<std::shared_ptr<RouteSegment>> Route::getVisitedSegments(
    const RouteUserProgress& progress) const {
    const int32_t index = progress.getRouteSegmentProgressIndex();
    if (index <= 0) return {};
    // Capped at the number of segments: with four segments, index 2 gives the first two and index
    // 9 gives all four.
    const size_t end = std::min(static_cast<size_t>(index), segments_.size());
    return {segments_.begin(), segments_.begin() + static_cast<std::ptrdiff_t>(end)};
}

std::vector<std::shared_ptr<RouteSegment>> Route::getUpcomingSegments(
    const RouteUserProgress& progress) const {
    // Widened to 64 bits before adding 1, so the largest index cannot overflow. Any negative index
    // starts at 0 and returns every segment.
    const int64_t start =
        std::max<int64_t>(0, static_cast<int64_t>(progress.getRouteSegmentProgressIndex()) + 1);
    if (static_cast<size_t>(start) >= segments_.size()) return {};
    return {segments_.begin() + static_cast<std::ptrdiff_t>(start), segments_.end()};
}

std::shared_ptr<RouteSegment> Route::getCurrentSegment(const RouteUserProgress& progress) const {
    const int32_t index = progress.getRouteSegmentProgressIndex();
    // The sign is tested first, because a negative index would turn into a huge number in the
    // cast. The result can also be null for a null entry, so the methods below check the pointer
    // and not the index.
    if (index < 0 || static_cast<size_t>(index) >= segments_.size()) return nullptr;
    return segments_[static_cast<size_t>(index)];
}

std::vector<Mercator> Route::getPathOfCurrentSegment(const RouteUserProgress& progress) const {
    const auto segment = getCurrentSegment(progress);
    return segment ? segment->getPath() : std::vector<Mercator>();
}

std::vector<Mercator> Route::getVisitedPathOfCurrentSegment(const RouteUserProgress& progress) const {
    const auto segment = getCurrentSegment(progress);
    return segment ? segment->getVisitedPath(progress) : std::vector<Mercator>();
}

std::vector<Mercator> Route::getUpcomingPathOfCurrentSegment(const RouteUserProgress& progress) const {
    const auto segment = getCurrentSegment(progress);
    return segment ? segment->getUpcomingPath(progress) : std::vector<Mercator>();
}

std::shared_ptr<RouteNode> Route::getNextKeyPoint(const RouteUserProgress& progress) const {
    const auto segment = getCurrentSegment(progress);
    return segment ? segment->getNextKeyPoint(progress) : nullptr;
}

}  // namespace VelnoraCpp

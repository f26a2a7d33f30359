#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace VelnoraCpp {

class Node;
class RouteSegment;
class RoutingDataProvider;

// Turns the ordered node ids of a computed route into its key nodes (the few nodes where the user gets an
// instruction) and names the map entities that an instruction mentions (its landmarks).
//
// Key nodes inside a building are chosen by turning angle, close turn pairs are merged and turns that
// the previous key node can already see are thinned; on the property level the angle alone decides.
// Every returned key-node list is a subsequence of the ids passed in, in the same order, and holds no
// route position twice; the first and the last id are always kept, and so are both sides of every floor
// change.
//
// Units: positions, distances and radii in map metres, areas in square map metres, angle thresholds in
// degrees (turned into single-precision radians with pi / 180). Real-metre thresholds of the map data
// are turned into map units with the property's real-to-map factor.
//
// Threads: the object holds only the provider pointer and keeps no state between calls, so any number
// of threads may call it at once; callers make one on their stack for one task. Map data is read
// through the provider, which may block while it loads. The building landmark search runs its
// visibility tests on the caller and the engine's shared pool (WorkerPool; the caller alone when
// RoutingCommon::multithread is off) and returns when they are all done.
class RoutingDirections {
  public:
    // A landmark candidate: entity id and score (first the polygon's area, then the ranking score; lower
    // ranks first).
    using LandmarkCandidate = std::pair<int32_t, float>;

    // Keeps the provider, which is not owned and must outlive the object; a null provider behaves as if
    // no map data were available.
    explicit RoutingDirections(RoutingDataProvider* provider);

    // ---- Key nodes.

    // The key nodes of a route inside the building: findKeyNodesByAngle, then filterRedundantKeyNodes with
    // the same threshold and the merge distance (map metres), then filterKeyNodesByLineOfSight.
    std::vector<int32_t> findKeyNodeIds(const std::vector<int32_t>& nodeIds, int32_t buildingId,
                                        float angleThresholdDeg, float mergeDistance) const;
    // The first and last ids, both sides of every floor change, and every inner node whose unsigned turn
    // between its neighbours is strictly greater than the threshold. Empty for an empty list (logged) or
    // without building data.
    std::vector<int32_t> findKeyNodesByAngle(const std::vector<int32_t>& nodeIds, int32_t buildingId,
                                             float angleThresholdDeg) const;
    // Merges pairs of consecutive key nodes on one floor closer than the merge distance (map metres): a
    // pair whose signed turns cancel out (|h1 + h2| below the threshold) disappears, two turns the same
    // way keep the first, otherwise the sharper turn stays (the first on equal turns). Empty for an empty
    // list or without building data (logged).
    std::vector<int32_t> filterRedundantKeyNodes(const std::vector<int32_t>& keyNodeIds, int32_t buildingId,
                                                 float angleThresholdDeg, float mergeDistance) const;
    // Keeps, of each run of key nodes on one floor, the last one that the previous kept key node can
    // still see (BuildingDataUtils::hasLineOfSight between the nodes). Empty for an empty list or without
    // building data (logged).
    std::vector<int32_t> filterKeyNodesByLineOfSight(const std::vector<int32_t>& keyNodeIds,
                                                     int32_t buildingId) const;
    // The key nodes of a property-level route: findKeyNodesByAngleProperty unchanged.
    std::vector<int32_t> findKeyNodeIdsProperty(const std::vector<int32_t>& nodeIds, int32_t propertyId,
                                                float angleThresholdDeg) const;
    // As findKeyNodesByAngle over the property's nodes, except that the first inner node within the
    // property's reach-destination distance of the start, and the last inner node within it of the end,
    // are no key nodes. An empty list or missing property data returns the list unchanged (logged).
    std::vector<int32_t> findKeyNodesByAngleProperty(const std::vector<int32_t>& nodeIds, int32_t propertyId,
                                                     float angleThresholdDeg) const;

    // ---- Landmarks.

    // The parentless entity of the building nearest to the node (least distance to its polygon's
    // boundary, within radius 30 of the spatial grid); with `preferLarge`, the nearest of those within
    // the building's instruction-entity distance and at least its instruction-entity size, when there is
    // one. -1 when there is none or the building data, its parameters or the property info are missing.
    int32_t getClosestStoreEntityId(const Node& node, bool preferLarge, int32_t buildingId) const;
    // The landmark entity ids of a turn at the node inside its building, best first: a routable,
    // parentless entity whose polygon holds the node alone; otherwise the parentless entities around the
    // node that are visible from the previous node (from the node itself when there is no previous node
    // on its floor), searched in radii 5, 10, ... 30 until one radius yields a visible candidate, ranked
    // by distance to the polygon times min(3, largest area / area). Empty when none, for a null node or
    // without building data. Blocks while its visibility tests run.
    std::vector<int32_t> getInstructionLandmarkEntityIds(const std::shared_ptr<Node>& previous,
                                                         const std::shared_ptr<Node>& node) const;
    // The landmark entity ids of a turn at a property-level node, best first: the parentless property
    // entities whose polygons lie in the spatial grid within radius 2 of the node, ranked as above
    // without a visibility test. `previous` is not used. Empty for a null node or without property data.
    std::vector<int32_t> getPropertyInstructionLandmarkEntityIds(const std::shared_ptr<Node>& previous,
                                                                 const std::shared_ptr<Node>& node) const;

    // ---- Instruction set-up.

    // The merge distance (map metres) that a segment would use: 20 real metres for a property segment,
    // the building's merge distance for a building segment, each times the property's real-to-map factor;
    // 0 for other segment types or when the property data, its info or the building parameters are missing.
    float getMergeNearbyInstructionsDistanceTh_Map(const RouteSegment& segment) const;
    // initializeInstructions, optimizeInstructions and populateFillerInstructions in that order. The three
    // stages leave the segments unchanged: instructions are set while the route cuts its segments.
    void setupInstructions(std::vector<RouteSegment>& segments) const;
    void initializeInstructions(std::vector<RouteSegment>& segments) const;
    void optimizeInstructions(std::vector<RouteSegment>& segments) const;
    void populateFillerInstructions(std::vector<RouteSegment>& segments) const;

  private:
    static constexpr char kLogTag[] = "RoutingDirections:";

    // Not owned; may be null.
    RoutingDataProvider* routingDataProvider_;
};

}  // namespace VelnoraCpp

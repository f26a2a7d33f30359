#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EntranceExitType.h"
#include "engine/core/TransitionType.h"
#include "engine/map-routing/RoutingCommon.h"

namespace VelnoraCpp {

class BuildingDataUI;
class GeoMagneticInfo;
class Node;
class RouteRequest;
class RoutingDataProvider;
class RoutingParams;
class ThreadSafeDistanceMaps;

// The A* search over the routing graph of one building, with its cost model: a link costs its stored
// length (or the straight line when only the other end stores it), plus the floor term (floors apart x
// the building's floor penalty x the property's real-to-map factor), plus the penalty of the stairs,
// escalator, elevator, ramp or entrance transition it takes. A ride through several floors of one
// transition chain pays the transition's penalty once, on its first floor change. Every distance is in
// map metres.
//
// The object keeps only the provider pointer and no search state, so one object may serve searches on
// several threads at once; the caches it fills are shared and thread-safe by themselves. Map data comes
// from the provider (which may block the calling thread while it loads); a null provider behaves as if
// no data existed. Nothing here throws.
//
// Map data is outside input: a stored link length that is negative, not a number or infinite is refused
// (logged; the search does not use that link), a search whose open nodes all have infinite or undefined
// estimates ends with an empty path, and the walk back along the predecessors is bounded by the number
// of nodes the search reached.
class BuildingRouting {
  public:
    // Prefix of this class's log lines.
    static constexpr char kLogTag[] = "BuildingRouting:";

    // How the search finds the open node of least estimate. Both choose a node whose estimate is strictly
    // the least, so they return the same path on graphs without equal estimates; on ties each takes the
    // first node it meets (the heap the entry pushed first, the scan the first in the hash set's order).
    enum class OpenSet {
        // A binary heap of (estimate, insertion order) with stale entries skipped: log-time selection.
        kBinaryHeap,
        // An unordered hash set walked whole at every step: the reference form.
        kScan,
    };

    // Keeps `provider` (not owned, may be null), which must outlive the object.
    explicit BuildingRouting(RoutingDataProvider* provider, OpenSet openSet = OpenSet::kBinaryHeap);

    // The cheapest path from node `start` to node `end` of the request's building, under the request's
    // route options and the blacklist (read only; may be null): node ids from `start` to `end`. [start]
    // when the two are equal or `end` is not in the building; empty without the building's data or the
    // property's description, or when `end` cannot be reached. The search charges each link what
    // distanceBuildingAndUpdateMap would, but neither reads nor fills `maps`: a link within one floor costs
    // its stored length, which is all the cache would hold for it, and the cost of a floor change depends
    // on the predecessor, so it is never cached.
    std::vector<int32_t> getAStarRouteBuilding(int32_t start, int32_t end, const RouteRequest& request,
                                               ThreadSafeDistanceMaps& maps,
                                               const RoutingCommon::NodeBlacklistPtr& blacklist) const;

    // The base cost of the link from `a` to `b` of the request's building, also the search's estimate:
    // the length stored on `a` for `b` (else, or when that length is unusable, the straight line in the
    // plane) plus the floor term (none for a floor the building's description lacks). 0
    // without the building's data, its parameters or the property's description; FLT_MAX when a node is
    // absent.
    float distanceBuilding(int32_t a, int32_t b, const RouteRequest& request) const;

    // The cost of the link from `from` to `to` when the search came to `from` from `prev` (-1 for none):
    // `distanceBuilding` plus the floor-change penalty. Links whose ends and predecessor share one floor
    // are cached in the request building's map and read back from it. FLT_MAX (nothing cached) when
    // `from` or `to` is absent.
    float distanceBuildingAndUpdateMap(int32_t prev, int32_t from, int32_t to, const RouteRequest& request,
                                       ThreadSafeDistanceMaps& maps) const;

    // The length of a node path of the request's building: the sum of its link costs plus the entrance
    // penalties of its first and last nodes. FLT_MAX for fewer than two nodes.
    float routeDistanceBuilding(const std::vector<int32_t>& path, const RouteRequest& request,
                                ThreadSafeDistanceMaps& maps) const;

    // The penalty of the floor change from `from` to `to` (0 on one floor): the largest penalty of the
    // transitions the two nodes share, or 0 when the search arrived at `from` from `prev` (may be null)
    // by changing floor along a transition that `prev` and `from` share.
    static float getIndoorTransitionPenalty(const std::shared_ptr<Node>& prev, const Node& from,
                                            const Node& to, const GeoMagneticInfo& geoMagneticInfo,
                                            const BuildingDataUI& buildingData);

    // The penalty of taking one transition of `type`: the real metres of the parameters for stairs,
    // escalators, elevators and ramps scaled by `realToMap`, the entrance penalty of `entranceExitType`
    // as stored for an entrance/exit, and 0 for any other type.
    static float getTransitionPenalty(TransitionType type, const RoutingParams& params, float realToMap,
                                      EntranceExitType entranceExitType);

  private:
    RoutingDataProvider* provider_;
    OpenSet openSet_;
};

}  // namespace VelnoraCpp

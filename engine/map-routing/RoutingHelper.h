#pragma once

#include <memory>

#include "engine/map-routing/RoutingCommon.h"

namespace VelnoraCpp {

class IMercatorZone;
class Node;
class RouteOptions;
class ThreadSafeDistanceMaps;
class Transition;

// Class-level operations that every routing flow uses: the graph node that a map position starts from or
// ends at, and whether one link of the graph may be used under a request's options and blacklist.
//
// Threads: every operation may run on any thread at the same time as the others (the searches call
// validConnection from their pool threads). They keep no state; map data comes from the map-data
// manager's singleton, which has its own locks.
class RoutingHelper {
  public:
    // Prefix of the helper's log lines.
    static constexpr char kLogTag[] = "RoutingHelper:";

    RoutingHelper() = delete;

    // The routing-graph node nearest to the zone's point (planar distance in map metres): in the zone's
    // building, preferring nodes with line of sight to the point (on the zone's floor); at property level
    // when the building has no data. With requireLineOfSight a node without line of sight is returned only
    // when the point lies inside a routable entity. Null when no node qualifies, or when the zone's point
    // is not finite. May block while the map-data manager loads the building or property.
    static std::shared_ptr<Node> getNearestNode(const IMercatorZone& zone, bool requireLineOfSight);

    // Whether the link from `from` to `to` may be used: neither end blacklisted; without a transition, the
    // nodes are linked and a shared transition (from cached map data only, never loaded here) is valid, or
    // the nodes share a floor; with a transition, the link runs along it (or against it when it is
    // reversible) and the options allow its restriction, accessibility and type. Refusals with a reason
    // are logged at debug level when RoutingCommon::debug_logging is on.
    static bool validConnection(const Node& from, const Node& to, const RouteOptions& options,
                                const std::shared_ptr<Transition>& transition,
                                const RoutingCommon::NodeBlacklistPtr& blacklist);

    // Prepares the caches for a property: a distance map for the property and one for each building of
    // its description (existing maps keep their entries). Nothing without the property's description.
    static void initDistanceMaps(int32_t propertyId, ThreadSafeDistanceMaps& maps);
};

}  // namespace VelnoraCpp

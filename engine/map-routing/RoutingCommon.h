#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/core/Current.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

class DistanceTime;
class Node;
class Route;

// The process-wide routing switches and the node blacklist test. No instances.
//
// Threads: the switches are atomics, read without a lock by every routing class on any thread. Nothing in
// the engine changes them; tests may set them (and must call resetForTesting afterwards).
class RoutingCommon {
  public:
    // Building id to the ids of the nodes of that building that routes must not use (a node outside
    // buildings is looked up under -1). The routing manager gets it from the alert manager for the
    // request's property and passes one pointer to every search of the request; searches only read it.
    using NodeBlacklist = HashMap<int32_t, HashSet<int32_t>>;
    // A blacklist that may be null (no alerts, or an estimate that ignores them).
    using NodeBlacklistPtr = std::shared_ptr<const NodeBlacklist>;

    RoutingCommon() = delete;

    // Enables the extra log lines that the routing classes make conditional on it. Off initially.
    static inline std::atomic<bool> debug_logging{false};
    // When false, every routing fan-out runs on the calling thread alone. On initially.
    static inline std::atomic<bool> multithread{true};

    // Restores the initial values of both switches.
    static void resetForTesting();

    // True when the blacklist is present, has a set for the building and the set holds the node.
    static bool isBlacklisted(int32_t buildingId, int32_t nodeId, const NodeBlacklistPtr& blacklist);
    // The test above with the node's building id and node id.
    static bool isBlacklisted(const Node& node, const NodeBlacklistPtr& blacklist);

    // The number of threads a routing fan-out of `workItems` independent items may use:
    // Current::getNumThreads(workItems) when multithread is on, else 1; never less than 1.
    static unsigned getNumThreads(unsigned workItems) {
        return multithread.load() ? Current::getNumThreads(workItems) : 1u;
    }

    // The estimate of a distance in real metres: the distance and the time in minutes at 1 m/s. Never null.
    static std::shared_ptr<DistanceTime> estimateDistanceTime(float distanceInMeters);
    // The sum of the distances and times of the route's non-null segments that have an estimate; 0 m and
    // 0 minutes for a route without any. Never null.
    static std::shared_ptr<DistanceTime> estimateDistanceTime(const Route& route);
};

}  // namespace VelnoraCpp

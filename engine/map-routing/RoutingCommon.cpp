/*
 * Restores the routing switches and tests nodes against a blacklist, the Node overload delegating
 * to the id overload.
 */
#include "engine/map-routing/RoutingCommon.h"

#include "engine/map-data/models/general/Node.h"

namespace VelnoraCpp {

void RoutingCommon::resetForTesting() {
    // These values repeat the header's initializers, so change both together.
    debug_logging = false;
    multithread = true;
}

bool RoutingCommon::isBlacklisted(int32_t buildingId, int32_t nodeId, const NodeBlacklistPtr& blacklist) {
    if (!blacklist) {
        return false;
    }
    // A null set means nothing is blacklisted in that building.
    const std::shared_ptr<HashSet<int32_t>> nodes = blacklist->get(buildingId);
    return nodes && nodes->containsKey(nodeId);
}

bool RoutingCommon::isBlacklisted(const Node& node, const NodeBlacklistPtr& blacklist) {
    return isBlacklisted(node.getBuildingId(), node.getNodeId(), blacklist);
}

}  // namespace VelnoraCpp

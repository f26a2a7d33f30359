#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

// What routing needs of the alert manager: the nodes that the alerts of a property block. Both operations
// may be called from any thread (the routing manager's queue among them) and return new objects that the
// caller owns; the implementation keeps its property alerts in a thread-safe map.
class IRoutingAlertManager {
  public:
    virtual ~IRoutingAlertManager() = default;

    // For a property with alerts, a new map from building id to the set of blocked node ids of that
    // building (every building that has blocked nodes); null when the property has no alerts. Routing
    // passes it to every search of a request, which only read it.
    virtual std::shared_ptr<HashMap<int32_t, HashSet<int32_t>>> getInstantaneousNodeBlacklistByBuilding(
        int32_t propertyId) = 0;

    // The ids of the alerts that block the node of that building of that property, in a new vector; null
    // when the property has no alerts or the node is not blocked.
    virtual std::shared_ptr<std::vector<std::string>> checkRoutingNodeBlacklist(int32_t propertyId,
                                                                                int32_t buildingId,
                                                                                int32_t nodeId) = 0;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/triggers/models/IRoutingAlertManager.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/ThreadSafe.h"

namespace VelnoraCpp {

// The engine's store of property alerts, and what routing asks of it: which nodes the alerts of a
// property block, and which alerts block one node. This form holds the routing half of the alerts (the
// blocked node ids of each alert per building); reading alerts from the host's JSON and their triggers
// come with the alerts subsystem.
//
// Threads: no queue; every operation runs on the calling thread (any thread, the routing manager's
// queue among them). The store is a ThreadSafe map: the queries read it under the shared lock, the
// changes hold the lock alone. The queries return new objects that the caller owns.
class AlertManager : public IRoutingAlertManager {
  public:
    // Prefix of the manager's log lines.
    static constexpr char kLogTag[] = "AlertManager:";

    // No alert is stored at first.
    AlertManager() = default;
    ~AlertManager() override = default;

    AlertManager(const AlertManager&) = delete;
    AlertManager& operator=(const AlertManager&) = delete;

    // A snapshot of the blocked nodes of the property's alerts: building id (-1 for the property level)
    // to the node ids that at least one alert blocks there. Null when the property holds no alert.
    std::shared_ptr<HashMap<int32_t, HashSet<int32_t>>> getInstantaneousNodeBlacklistByBuilding(
        int32_t propertyId) override;

    // The ids of the alerts that block the node in that building (-1: property level), in the order the
    // alerts were added, one entry per time an alert blocked it. Null when the property holds no alert
    // or the node is not blocked.
    std::shared_ptr<std::vector<std::string>> checkRoutingNodeBlacklist(int32_t propertyId,
                                                                        int32_t buildingId,
                                                                        int32_t nodeId) override;

    // Adds to the property's store that alert `alertId` blocks `nodeIds` in building `buildingId` (-1:
    // property level). An empty alert id is refused with an error log.
    void addAlertNodeBlacklist(int32_t propertyId, const std::string& alertId, int32_t buildingId,
                               const std::vector<int32_t>& nodeIds);
    // Removes every entry of the alert from the property's store; the property's store goes when no alert
    // is left in it. Nothing for an unknown property or alert.
    void deleteAlert(int32_t propertyId, const std::string& alertId);
    // Removes the property's store.
    void deleteAlerts(int32_t propertyId);

  private:
    // The routing half of one property's alerts: building id to node id to the ids of the alerts that
    // block the node (one entry per time an alert blocked it).
    using NodeAlerts = HashMap<int32_t, std::vector<std::string>>;
    using PropertyNodeAlerts = HashMap<int32_t, NodeAlerts>;

    // Property id to the property's store; a property without alerts has no entry.
    ThreadSafe<HashMap<int32_t, PropertyNodeAlerts>> alerts_;
};

}  // namespace VelnoraCpp

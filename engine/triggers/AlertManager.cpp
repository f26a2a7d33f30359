/*
 * Tracks which alerts block which routing nodes, as nested maps from property to building to node
 * to a list of alert ids. Adding an alert creates the missing levels on the way down, and deleting
 * one prunes emptied nodes and then the property once nothing is left in it. Changes run inside
 * `alerts_.sync` and queries inside `alerts_.read`; the queries hand out copies, because the
 * stored lists are edited in place.
 */
#include "engine/triggers/AlertManager.h"

#include <algorithm>
#include <utility>

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

// Null when the property has no entry. A building whose nodes were all unblocked can still appear,
// with an empty set, because `deleteAlert` removes nodes but not building entries.
std::shared_ptr<HashMap<int32_t, HashSet<int32_t>>> AlertManager::getInstantaneousNodeBlacklistByBuilding(
    int32_t propertyId) {
    std::shared_ptr<HashMap<int32_t, HashSet<int32_t>>> blacklist;
    alerts_.read([&](const HashMap<int32_t, PropertyNodeAlerts>& alerts) {
        const std::shared_ptr<PropertyNodeAlerts> property = alerts.get(propertyId);
        if (property == nullptr) return;
        // A snapshot: new sets, so later changes to the alerts never reach the caller's copy.
        blacklist = std::make_shared<HashMap<int32_t, HashSet<int32_t>>>();
        for (const auto& [buildingId, nodes] : *property) {
            auto nodeIds = std::make_shared<HashSet<int32_t>>();
            if (nodes != nullptr) {
                for (const auto& [nodeId, alertIds] : *nodes) nodeIds->insert(nodeId);
            }
            blacklist->set(buildingId, std::move(nodeIds));
        }
    });
    return blacklist;
}

// Null means that no alert blocks the node, whichever level of the lookup came up empty; a
// returned list holds at least one id.
std::shared_ptr<std::vector<std::string>> AlertManager::checkRoutingNodeBlacklist(int32_t propertyId,
                                                                                  int32_t buildingId,
                                                                                  int32_t nodeId) {
    std::shared_ptr<std::vector<std::string>> ids;
    alerts_.read([&](const HashMap<int32_t, PropertyNodeAlerts>& alerts) {
        const std::shared_ptr<PropertyNodeAlerts> property = alerts.get(propertyId);
        const std::shared_ptr<NodeAlerts> nodes = property ? property->get(buildingId) : nullptr;
        const std::shared_ptr<std::vector<std::string>> blocking = nodes ? nodes->get(nodeId) : nullptr;
        if (blocking != nullptr && !blocking->empty())
            ids = std::make_shared<std::vector<std::string>>(*blocking);
    });
    return ids;
}

// Ids are appended without a duplicate check, so adding the same alert twice lists it twice on a
// node. An empty `nodeIds` still creates the property and building entries.
void AlertManager::addAlertNodeBlacklist(int32_t propertyId, const std::string& alertId, int32_t buildingId,
                                         const std::vector<int32_t>& nodeIds) {
    if (alertId.empty()) {
        debugLog.e("%s addAlertNodeBlacklist refused: empty alert id (pId: %d)", kLogTag, propertyId);
        return;
    }
    alerts_.sync([&] {
        HashMap<int32_t, PropertyNodeAlerts>& alerts = alerts_.getMutable();
        std::shared_ptr<PropertyNodeAlerts> property = alerts.get(propertyId);
        if (property == nullptr) {
            property = std::make_shared<PropertyNodeAlerts>();
            alerts.set(propertyId, property);
        }
        std::shared_ptr<NodeAlerts> nodes = property->get(buildingId);
        if (nodes == nullptr) {
            nodes = std::make_shared<NodeAlerts>();
            property->set(buildingId, nodes);
        }
        for (const int32_t nodeId : nodeIds) {
            std::shared_ptr<std::vector<std::string>> blocking = nodes->get(nodeId);
            if (blocking == nullptr) {
                blocking = std::make_shared<std::vector<std::string>>();
                nodes->set(nodeId, blocking);
            }
            blocking->push_back(alertId);
        }
    });
}

void AlertManager::deleteAlert(int32_t propertyId, const std::string& alertId) {
    alerts_.sync([&] {
        HashMap<int32_t, PropertyNodeAlerts>& alerts = alerts_.getMutable();
        const std::shared_ptr<PropertyNodeAlerts> property = alerts.get(propertyId);
        if (property == nullptr) return;
        bool anyLeft = false;
        for (const auto& [buildingId, nodes] : *property) {
            if (nodes == nullptr) continue;
            // Emptied nodes are collected first and removed after the loop, so the map is not
            // changed while it is being iterated.
            std::vector<int32_t> emptied;
            for (const auto& [nodeId, blocking] : *nodes) {
                if (blocking == nullptr) continue;
                // Takes out every occurrence: deleting "a" from [a, b, a] leaves [b], and the node
                // stays blocked by b.
                blocking->erase(std::remove(blocking->begin(), blocking->end(), alertId), blocking->end());
                if (blocking->empty()) emptied.push_back(nodeId);
            }
            for (const int32_t nodeId : emptied) nodes->remove(nodeId);
            anyLeft = anyLeft || !nodes->empty();
        }
        // The property goes only when no building has a blocked node left: with building 1 emptied
        // and building 2 still holding one, `anyLeft` is true and both entries stay.
        if (!anyLeft) alerts.remove(propertyId);
    });
}

// Drops the property's whole subtree at once, whichever alerts put the nodes there.
void AlertManager::deleteAlerts(int32_t propertyId) {
    alerts_.sync([&] { alerts_.getMutable().remove(propertyId); });
}

}  // namespace VelnoraCpp

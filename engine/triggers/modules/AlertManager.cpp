/*
 * Files parsed alerts by property, answers routing's block queries from them and keeps the trigger
 * manager's alert triggers in step with the store. A change runs as one step under the `alerts_`
 * lock: old triggers are withdrawn while the store can still name them, then the store is changed,
 * and new triggers are handed over last. The queries share one look-up template under the read
 * lock. Trigger reports travel the other way, from the trigger manager to the host's callback,
 * without touching the store.
 */
#include "engine/triggers/modules/AlertManager.h"

#include <utility>

#include "engine/core/models/interfaces/IVelnoraManagers.h"
#include "engine/triggers/models/Alert.h"
#include "engine/triggers/models/PropertyAlerts.h"
#include "engine/triggers/models/Trigger.h"
#include "engine/triggers/modules/TriggerManager.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

AlertManager::AlertManager(IVelnoraManagers* managers) : managers_(managers) {}

AlertManager::~AlertManager() = default;

void AlertManager::setAlertEventCallback(AlertEventCallback* callback) {
    // The atomic pointer lets the host change the callback while a report reads it on another
    // thread, without taking the `alerts_` lock.
    alertEventCallback_.store(callback);
}

// The manager is looked up for each operation because it may appear later or be on its way out.
// One that is shutting down counts as absent, so no triggers are handed to it.
TriggerManager* AlertManager::triggerManager() const {
    TriggerManager* manager = managers_ != nullptr ? managers_->getTriggerManager() : nullptr;
    return manager != nullptr && !manager->isBeingDestroyed() ? manager : nullptr;
}

void AlertManager::addAlert(const std::string& json) {
    TriggerManager* manager = triggerManager();
    auto alert = std::make_shared<Alert>(manager, manager);
    // Read outside the lock: the entity look-ups may load map data.
    if (!alert->deserialize(json)) {
        debugLog.d("%s addAlert: alert dropped (text of %d bytes could not be read)", kLogTag,
                   static_cast<int>(json.size()));
        return;
    }
    // From here on the alert is complete, so the lock covers only the filing and the trigger
    // exchange.
    const int32_t propertyId = alert->getPropertyId();
    alerts_.sync([&] {
        HashMap<int32_t, PropertyAlerts>& alerts = alerts_.getMutable();
        std::shared_ptr<PropertyAlerts> property = alerts.get(propertyId);
        if (property == nullptr) {
            property = std::make_shared<PropertyAlerts>(propertyId);
            alerts.set(propertyId, property);
        }
        // Asked again under the lock: the manager used for reading may have gone, or a first one
        // may have appeared, while the JSON was read.
        TriggerManager* const current = triggerManager();
        // A replaced alert's triggers go with it, like its blocks.
        if (current != nullptr) {
            // This must come before `property->addAlert`: once the new alert is filed under the
            // same id, the look-up by alert id no longer leads to the old triggers.
            for (const auto& trigger : property->getTriggersByAlertId(alert->getAlertId())) {
                if (trigger != nullptr)
                    current->deleteAlertTriggerByTriggerId(propertyId, trigger->getTriggerId());
            }
        }
        property->addAlert(alert->getAlertId(), alert);
        // Leaves only the lambda. The alert stays stored and already blocks routing; its triggers
        // wait for `onTriggerManagerAvailable`.
        if (current == nullptr) return;
        alert->rebuildTriggers(current);
        current->addAlert(propertyId, alert->getTriggers());
    });
}

void AlertManager::onTriggerManagerAvailable() {
    TriggerManager* const manager = triggerManager();
    if (manager == nullptr) return;
    alerts_.sync([&] {
        for (const auto& [propertyId, property] : alerts_.getMutable()) {
            if (property == nullptr) continue;
            for (const auto& [alertId, alert] : property->getAlerts()) {
                // Alerts already tied to this manager are skipped, so they are not handed over a
                // second time.
                if (alert == nullptr || alert->getTriggerManager() == manager) continue;
                alert->rebuildTriggers(manager);
                manager->addAlert(propertyId, alert->getTriggers());
            }
        }
    });
}

void AlertManager::deleteAlert(int32_t propertyId, const std::string& alertId) {
    alerts_.sync([&] {
        debugLog.v("%s deleteAlert -> PropertyId: %d, alertId: %s", kLogTag, propertyId, alertId.c_str());
        HashMap<int32_t, PropertyAlerts>& alerts = alerts_.getMutable();
        // This shared pointer keeps the property's alerts alive to the end of the lambda, even
        // after their map entry is removed below.
        const std::shared_ptr<PropertyAlerts> property = alerts.get(propertyId);
        if (property == nullptr) return;
        if (TriggerManager* const manager = triggerManager(); manager != nullptr) {
            // The trigger ids come from the stored alert, so they are read before
            // `property->deleteAlert` takes it away.
            for (const auto& trigger : property->getTriggersByAlertId(alertId)) {
                if (trigger != nullptr)
                    manager->deleteAlertTriggerByTriggerId(propertyId, trigger->getTriggerId());
            }
        }
        property->deleteAlert(alertId);
        // Dropping the empty entry keeps the rule that a stored property has alerts, on which the
        // null answers of the queries rest.
        if (property->empty()) alerts.remove(propertyId);
    });
}

void AlertManager::deleteAlerts(int32_t propertyId) {
    alerts_.sync([&] {
        debugLog.v("%s deleteAlerts -> PropertyId: %d", kLogTag, propertyId);
        if (TriggerManager* const manager = triggerManager(); manager != nullptr)
            manager->deleteAlerts(propertyId);
        alerts_.getMutable().remove(propertyId);
    });
}

template <typename Lookup>
auto AlertManager::lookUp(int32_t propertyId, Lookup lookup) const {
    // The result takes the type that `lookup` returns. All callers return shared pointers, so an
    // unknown property gives null.
    decltype(lookup(std::declval<const PropertyAlerts&>())) result;
    alerts_.read([&](const HashMap<int32_t, PropertyAlerts>& alerts) {
        const std::shared_ptr<PropertyAlerts> property = alerts.get(propertyId);
        if (property != nullptr) result = lookup(*property);
    });
    return result;
}

std::shared_ptr<HashMap<int32_t, HashSet<int32_t>>> AlertManager::getInstantaneousNodeBlacklistByBuilding(
    int32_t propertyId) {
    return lookUp(propertyId, [](const PropertyAlerts& property) {
        return property.getInstantaneousNodeBlacklistByBuilding();
    });
}

std::shared_ptr<std::vector<std::string>> AlertManager::checkRoutingNodeBlacklist(int32_t propertyId,
                                                                                  int32_t buildingId,
                                                                                  int32_t nodeId) {
    return lookUp(propertyId, [&](const PropertyAlerts& property) {
        return property.checkRoutingNodeBlacklist(buildingId, nodeId);
    });
}

std::shared_ptr<std::vector<std::string>> AlertManager::checkRoutingEntityBlacklist(int32_t propertyId,
                                                                                    int32_t buildingId,
                                                                                    int32_t entityId) {
    return lookUp(propertyId, [&](const PropertyAlerts& property) {
        return property.checkRoutingEntityBlacklist(buildingId, entityId);
    });
}

std::shared_ptr<std::vector<std::string>> AlertManager::checkRoutingEntityBlacklistPropertyLevel(
    int32_t propertyId, int32_t entityId) {
    // Building key -1 stands for the property level: property 7 and entity 42 become the look-up
    // (7, -1, 42).
    return checkRoutingEntityBlacklist(propertyId, -1, entityId);
}

std::shared_ptr<std::vector<std::string>> AlertManager::checkRoutingNodeBlacklistPropertyLevel(
    int32_t propertyId, int32_t nodeId) {
    return checkRoutingNodeBlacklist(propertyId, -1, nodeId);
}

void AlertManager::onAlertEvent(int32_t propertyId, const std::string& triggerId,
                                const std::string& alertId) {
    // Loaded once, so that the null check and the call see the same pointer even if the host
    // changes it in between.
    AlertEventCallback* const callback = alertEventCallback_.load();
    if (callback != nullptr) callback->onAlertEvent(propertyId, triggerId, alertId);
}

std::shared_ptr<Alert> AlertManager::getAlertByTriggerId(int32_t propertyId,
                                                         const std::string& triggerId) const {
    return lookUp(propertyId,
                  [&](const PropertyAlerts& property) { return property.getAlertByTriggerId(triggerId); });
}

}  // namespace VelnoraCpp

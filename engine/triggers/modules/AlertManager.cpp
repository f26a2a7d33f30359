#include "engine/triggers/modules/AlertManager.h"

#include <utility>

#include "engine/triggers/models/Alert.h"
#include "engine/triggers/models/PropertyAlerts.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

AlertManager::AlertManager(IVelnoraManagers* /*managers*/) {}

AlertManager::~AlertManager() = default;

void AlertManager::setAlertEventCallback(AlertEventCallback* callback) {
    alertEventCallback_.store(callback);
}

void AlertManager::addAlert(const std::string& json) {
    auto alert = std::make_shared<Alert>();
    // Read outside the lock: the entity look-ups may load map data.
    if (!alert->deserialize(json)) {
        debugLog.e("%s addAlert: alert dropped (text of %d bytes could not be read)", kLogTag,
                   static_cast<int>(json.size()));
        return;
    }
    alerts_.sync([&] {
        HashMap<int32_t, PropertyAlerts>& alerts = alerts_.getMutable();
        std::shared_ptr<PropertyAlerts> property = alerts.get(alert->getPropertyId());
        if (property == nullptr) {
            property = std::make_shared<PropertyAlerts>(alert->getPropertyId());
            alerts.set(alert->getPropertyId(), property);
        }
        property->addAlert(alert->getAlertId(), alert);
    });
}

void AlertManager::deleteAlert(int32_t propertyId, const std::string& alertId) {
    alerts_.sync([&] {
        debugLog.v("%s deleteAlert -> PropertyId: %d, alertId: %s", kLogTag, propertyId, alertId.c_str());
        HashMap<int32_t, PropertyAlerts>& alerts = alerts_.getMutable();
        const std::shared_ptr<PropertyAlerts> property = alerts.get(propertyId);
        if (property == nullptr) return;
        property->deleteAlert(alertId);
        if (property->empty()) alerts.remove(propertyId);
    });
}

void AlertManager::deleteAlerts(int32_t propertyId) {
    alerts_.sync([&] {
        debugLog.v("%s deleteAlerts -> PropertyId: %d", kLogTag, propertyId);
        alerts_.getMutable().remove(propertyId);
    });
}

template <typename Lookup>
auto AlertManager::lookUp(int32_t propertyId, Lookup lookup) const {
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

void AlertManager::onAlertEvent(int32_t propertyId, const std::string& triggerId,
                                const std::string& alertId) {
    AlertEventCallback* const callback = alertEventCallback_.load();
    if (callback != nullptr) callback->onAlertEvent(propertyId, triggerId, alertId);
}

}  // namespace VelnoraCpp

/*
 * Keeps a property's alerts and, beside them, an index from building key to the alert ids that
 * block each entity or node. `addAlert` and `deleteAlert` change both together, using the alert's
 * own blacklists as the list of what to enter or take out. The routing checks read only the index
 * and never walk the alerts, while the trigger look-ups go through the alerts themselves.
 */
#include "engine/triggers/models/PropertyAlerts.h"

#include "engine/triggers/models/Alert.h"
#include "engine/triggers/models/AlertBlacklist.h"
#include "engine/triggers/models/Trigger.h"

namespace VelnoraCpp {

namespace {

// An id that is not listed and an id whose list is empty both give null, so callers need a single
// test. The copy lets the caller keep the list while the index goes on changing.
std::shared_ptr<std::vector<std::string>> copyOf(const HashMap<int32_t, AlertBlacklist::AlertIds>& blacklist,
                                                 int32_t id) {
    const std::shared_ptr<AlertBlacklist::AlertIds> alerts = blacklist.get(id);
    if (alerts == nullptr || alerts->empty()) return nullptr;
    return std::make_shared<std::vector<std::string>>(*alerts);
}

}  // namespace

PropertyAlerts::PropertyAlerts(int32_t propertyId) : propertyId_(propertyId) {}

PropertyAlerts::~PropertyAlerts() = default;

void PropertyAlerts::addAlert(const std::string& alertId, const std::shared_ptr<Alert>& alert) {
    if (alert == nullptr) return;
    // Has to come before `set`: the stored alert is the only record of what it blocked. If the old
    // alert blocks nodes 5 and 7 and the new one only 7, the id leaves both lists here and the
    // loop below enters it again for 7. A null alert has returned already, so it does not remove
    // the stored one.
    deleteAlert(alertId);
    alerts_.set(alertId, alert);
    for (const auto& [buildingKey, blocked] : alert->getBlacklists()) {
        if (blocked == nullptr) continue;
        std::shared_ptr<AlertBlacklist> blacklist = blacklists_.get(buildingKey);
        if (blacklist == nullptr) {
            blacklist = std::make_shared<AlertBlacklist>(buildingKey);
            blacklists_.set(buildingKey, blacklist);
        }
        blacklist->add(alertId, *blocked);
    }
}

void PropertyAlerts::deleteAlert(const std::string& alertId) {
    const std::shared_ptr<Alert> alert = alerts_.get(alertId);
    if (alert == nullptr) {
        alerts_.remove(alertId);
        return;
    }
    // Listings are found through the alert's present blacklists. An alert must therefore keep them
    // unchanged while it is stored, or ids entered earlier would stay behind in the index.
    for (const auto& [buildingKey, blocked] : alert->getBlacklists()) {
        const std::shared_ptr<AlertBlacklist> blacklist = blacklists_.get(buildingKey);
        if (blocked != nullptr && blacklist != nullptr) blacklist->remove(alertId, *blocked);
    }
    alerts_.remove(alertId);
}

std::vector<std::shared_ptr<Trigger>> PropertyAlerts::getTriggersByAlertId(const std::string& alertId) const {
    const std::shared_ptr<Alert> alert = alerts_.get(alertId);
    return alert ? alert->getTriggers() : std::vector<std::shared_ptr<Trigger>>{};
}

// A linear search over the alerts' triggers. If two alerts hold a trigger of the same id, the
// map's iteration order decides which is returned.
std::shared_ptr<Alert> PropertyAlerts::getAlertByTriggerId(const std::string& triggerId) const {
    for (const auto& [alertId, alert] : alerts_) {
        if (alert == nullptr) continue;
        for (const auto& trigger : alert->getTriggers()) {
            if (trigger != nullptr && trigger->getTriggerId() == triggerId) return alert;
        }
    }
    return nullptr;
}

std::shared_ptr<std::vector<std::string>> PropertyAlerts::checkRoutingEntityBlacklist(
    int32_t buildingKey, int32_t entityId) const {
    const std::shared_ptr<AlertBlacklist> blacklist = blacklists_.get(buildingKey);
    return blacklist ? copyOf(blacklist->getEntityBlacklist(), entityId) : nullptr;
}

std::shared_ptr<std::vector<std::string>> PropertyAlerts::checkRoutingNodeBlacklist(int32_t buildingKey,
                                                                                    int32_t nodeId) const {
    const std::shared_ptr<AlertBlacklist> blacklist = blacklists_.get(buildingKey);
    return blacklist ? copyOf(blacklist->getNodeBlacklist(), nodeId) : nullptr;
}

std::shared_ptr<HashMap<int32_t, HashSet<int32_t>>> PropertyAlerts::getInstantaneousNodeBlacklistByBuilding()
    const {
    auto snapshot = std::make_shared<HashMap<int32_t, HashSet<int32_t>>>();
    for (const auto& [buildingKey, blacklist] : blacklists_) {
        // Made before the null check, so that each building key gets a set. With node keys 4 and 9
        // under -1 and none under 12, the snapshot maps -1 to {4, 9} and 12 to an empty set.
        auto nodeIds = std::make_shared<HashSet<int32_t>>();
        if (blacklist != nullptr) {
            for (const auto& [nodeId, alerts] : blacklist->getNodeBlacklist()) nodeIds->insert(nodeId);
        }
        snapshot->set(buildingKey, std::move(nodeIds));
    }
    return snapshot;
}

}  // namespace VelnoraCpp

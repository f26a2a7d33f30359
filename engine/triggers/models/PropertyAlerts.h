#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

class Alert;
class AlertBlacklist;
class Trigger;

// The alerts of one property, keyed by alert id, with their blocks merged into one blacklist per building
// key (a building id, or -1 for the property level). A building key's blacklist stays once made, also
// when its alerts are deleted. No lock: the alert manager changes it under its exclusive lock and reads it
// under its shared lock; the look-ups return new objects.
class PropertyAlerts {
  public:
    explicit PropertyAlerts(int32_t propertyId);
    virtual ~PropertyAlerts();

    int32_t getPropertyId() const { return propertyId_; }
    // True when the property holds no alert.
    bool empty() const { return alerts_.empty(); }

    // Stores the alert under `alertId`, replacing an alert of that id, and lists the id for every entity
    // and node it blocks. A replaced alert's listings are removed first, so that what only the old version
    // blocked is free again. Nothing for a null alert.
    void addAlert(const std::string& alertId, const std::shared_ptr<Alert>& alert);
    // Removes the alert and its listings; nothing when no alert has that id.
    void deleteAlert(const std::string& alertId);

    // The alert of that id, or null.
    std::shared_ptr<Alert> getAlert(const std::string& alertId) const { return alerts_.get(alertId); }
    // A copy of the alert's triggers; empty when no alert has that id.
    std::vector<std::shared_ptr<Trigger>> getTriggersByAlertId(const std::string& alertId) const;
    // The first alert holding a trigger of that id, or null.
    std::shared_ptr<Alert> getAlertByTriggerId(const std::string& triggerId) const;
    const HashMap<std::string, Alert>& getAlerts() const { return alerts_; }

    // The ids of the alerts that block the entity (or node) in that building key, as a new list; null when
    // none does.
    std::shared_ptr<std::vector<std::string>> checkRoutingEntityBlacklist(int32_t buildingKey,
                                                                          int32_t entityId) const;
    std::shared_ptr<std::vector<std::string>> checkRoutingNodeBlacklist(int32_t buildingKey,
                                                                        int32_t nodeId) const;
    // A snapshot: every building key with a blacklist to a new set of the node ids blocked there now (an
    // empty set when none is).
    std::shared_ptr<HashMap<int32_t, HashSet<int32_t>>> getInstantaneousNodeBlacklistByBuilding() const;

  private:
    const int32_t propertyId_;
    HashMap<std::string, Alert> alerts_;
    HashMap<int32_t, AlertBlacklist> blacklists_;
};

}  // namespace VelnoraCpp

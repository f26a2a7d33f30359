#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/swig-bridge/AlertEventCallback.h"
#include "engine/triggers/models/IRoutingAlertManager.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/ThreadSafe.h"

namespace VelnoraCpp {

class Alert;
class IVelnoraManagers;
class PropertyAlerts;
class TriggerManager;

// The engine's store of the alerts the host adds (see Alert for their JSON), one PropertyAlerts per
// property, and what routing asks of it: which entities and nodes the alerts of a property block. Each
// alert's triggers are handed to the trigger manager, which reports an active one back through
// `onAlertEvent`; that report is passed on to the host's alert-event callback. Alerts added while there is
// no trigger manager keep their triggers until `onTriggerManagerAvailable` hands them over.
//
// Threads: no queue; every operation runs on the calling thread (the host's for the changes, routing's
// for the queries). The store is a ThreadSafe map: queries read it under the shared lock, changes hold
// the lock alone. An alert's JSON is read before the lock is taken, since looking its entities up may
// load map data. The queries return new objects that the caller owns. Calls into the trigger manager made
// under the lock only post tasks there (or apply the change at once while it is disabled), and never
// wait. Lock order: `alerts_` before the trigger manager's locks.
class AlertManager : public IRoutingAlertManager, public AlertEventCallback {
  public:
    // Prefix of the manager's log lines.
    static constexpr char kLogTag[] = "AlertManager:";

    // No alert stored, no callback. `managers` is the facade's registry (may be null): it gives the
    // trigger manager; the alerts' routing half needs none of its managers.
    explicit AlertManager(IVelnoraManagers* managers);
    ~AlertManager() override;

    AlertManager(const AlertManager&) = delete;
    AlertManager& operator=(const AlertManager&) = delete;

    // Replaces the host's callback (borrowed; null stops the reports).
    void setAlertEventCallback(AlertEventCallback* callback);

    // Reads one alert from its JSON text and files it under its property (-1 without "propertyId"),
    // replacing an alert of the same id. Text that does not parse, or an alert that cannot be read, is
    // logged and dropped.
    void addAlert(const std::string& json);
    // Removes the alert, its triggers and what it blocks; the property's entry goes with its last alert.
    // Nothing for an unknown property or alert.
    void deleteAlert(int32_t propertyId, const std::string& alertId);
    // Removes every alert of the property and its alert triggers.
    void deleteAlerts(int32_t propertyId);
    // The trigger manager now exists: the triggers of every alert read without it are read again for it
    // and handed over.
    void onTriggerManagerAvailable();
    // The property's alert holding a trigger of that id, or null.
    std::shared_ptr<Alert> getAlertByTriggerId(int32_t propertyId, const std::string& triggerId) const;

    // A snapshot of the nodes the property's alerts block: building key (-1: property level) to the node
    // ids blocked there, every building key that any alert blocked something in (a set may be empty).
    // Null when the property holds no alert.
    std::shared_ptr<HashMap<int32_t, HashSet<int32_t>>> getInstantaneousNodeBlacklistByBuilding(
        int32_t propertyId) override;
    // The ids of the alerts that block the node (or the entity) in that building key, in the order the
    // alerts were added, one entry per time an alert blocked it. Null when none does.
    std::shared_ptr<std::vector<std::string>> checkRoutingNodeBlacklist(int32_t propertyId,
                                                                        int32_t buildingId,
                                                                        int32_t nodeId) override;
    std::shared_ptr<std::vector<std::string>> checkRoutingEntityBlacklist(int32_t propertyId,
                                                                          int32_t buildingId,
                                                                          int32_t entityId);
    // The same for the property level (building key -1).
    std::shared_ptr<std::vector<std::string>> checkRoutingEntityBlacklistPropertyLevel(int32_t propertyId,
                                                                                       int32_t entityId);
    std::shared_ptr<std::vector<std::string>> checkRoutingNodeBlacklistPropertyLevel(int32_t propertyId,
                                                                                     int32_t nodeId);

    // An alert trigger became active: passed on to the host's callback, when one is set, on this thread.
    void onAlertEvent(int32_t propertyId, const std::string& triggerId, const std::string& alertId) override;

  private:
    // `lookup(property)` under the shared lock for a property with alerts; an empty result otherwise.
    template <typename Lookup>
    auto lookUp(int32_t propertyId, Lookup lookup) const;
    // The trigger manager when it exists and is not being destroyed; else null.
    TriggerManager* triggerManager() const;

    IVelnoraManagers* const managers_;
    std::atomic<AlertEventCallback*> alertEventCallback_{nullptr};
    // Property id to the property's alerts; a property without alerts has no entry.
    ThreadSafe<HashMap<int32_t, PropertyAlerts>> alerts_;
};

}  // namespace VelnoraCpp

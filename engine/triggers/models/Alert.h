#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

class AlertBlacklistDAO;
class ITriggerStateChange;
class Trigger;
class TriggerManager;

// A notice about a property, read from the host's alert JSON. Its routing half marks map entities, and
// through them their routing nodes, as blocked, filed by building key: the entity's building id for a
// building entity, -1 for an entity of the property itself. The JSON is one object:
//   "propertyId" (integer, -1 when absent), "_id" (string, empty when absent),
//   "actionPayload": {"modifiedLocations": [{"modification": "BLOCKED",
//                                            "locations": {"entityZones": [[p, b, f, e], ...]}}, ...]},
//   "communication" (optional): {"triggers": [trigger objects, ...]}.
// Only "BLOCKED" modifications block anything; elements of another shape are skipped. The communication
// half is a list of alert triggers (see Trigger), which tell when the user should hear of the alert.
// Reading fails
// (logged, each line beginning with "Alert:") without "actionPayload" or with an empty
// "modifiedLocations", with a "communication" that is not an object or has no non-empty "triggers"
// array, and with a "propertyId" or "_id" of the wrong type.
//
// Threads: read on the thread that adds the alert (looking the entities up may load map data there),
// read-only afterwards except for `rebuildTriggers`, which the alert manager calls under its lock.
class Alert : public JSONBase {
  public:
    static constexpr char kLogTag[] = "Alert:";

    // Property -1, empty id, nothing blocked, no trigger. `manager` and `listener` (not owned, may be
    // null) are handed to the alert's triggers.
    Alert(TriggerManager* manager, ITriggerStateChange* listener);
    virtual ~Alert();

    Alert(const Alert&) = delete;
    Alert& operator=(const Alert&) = delete;

    // The alert reader (see the class comment); false when the alert is unusable.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // An alert is never written back: writes nothing and returns false.
    bool serializeToWriter(Writer* writer) const override;

    int32_t getPropertyId() const { return propertyId_; }
    const std::string& getAlertId() const { return alertId_; }
    // Building key to what the alert blocks there.
    const HashMap<int32_t, AlertBlacklistDAO>& getBlacklists() const { return blacklists_; }
    // The alert triggers, in JSON order.
    const std::vector<std::shared_ptr<Trigger>>& getTriggers() const { return triggers_; }
    // The trigger manager the triggers were read with; null when there was none.
    TriggerManager* getTriggerManager() const { return manager_; }
    // Reads the triggers again for `manager` (as trigger manager and state listener), replacing those
    // read without one, so that an alert added before the trigger manager existed still fires.
    void rebuildTriggers(TriggerManager* manager);

  private:
    bool deserializeRouting(const rapidjson::Value& obj);
    bool deserializeTriggers(const rapidjson::Value& obj);
    // Reads the trigger objects of a non-empty "triggers" array into `triggers_`.
    void readTriggers(const rapidjson::Value& triggers);
    // Adds the blocked entities of one "locations" object, with their nodes, to the blacklists.
    void setupBlacklist(const rapidjson::Value& locations);
    void debugLogAlert() const;

    int32_t propertyId_ = -1;
    std::string alertId_;
    HashMap<int32_t, AlertBlacklistDAO> blacklists_;
    std::vector<std::shared_ptr<Trigger>> triggers_;
    // The "triggers" array as text, kept to read the triggers again for a trigger manager.
    std::string triggersJson_;
    TriggerManager* manager_;
    ITriggerStateChange* listener_;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <string>

#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

class AlertBlacklistDAO;

// A notice about a property, read from the host's alert JSON. Its routing half marks map entities, and
// through them their routing nodes, as blocked, filed by building key: the entity's building id for a
// building entity, -1 for an entity of the property itself. The JSON is one object:
//   "propertyId" (integer, -1 when absent), "_id" (string, empty when absent),
//   "actionPayload": {"modifiedLocations": [{"modification": "BLOCKED",
//                                            "locations": {"entityZones": [[p, b, f, e], ...]}}, ...]},
//   "communication" (optional): {"triggers": [trigger objects, ...]}.
// Only "BLOCKED" modifications block anything; elements of another shape are skipped. Reading fails
// (logged, each line beginning with "Alert:") without "actionPayload" or with an empty
// "modifiedLocations", with a "communication" that is not an object or has no non-empty "triggers"
// array, and with a "propertyId" or "_id" of the wrong type.
//
// Threads: read on the thread that adds the alert (looking the entities up may load map data there),
// read-only afterwards.
class Alert : public JSONBase {
  public:
    static constexpr char kLogTag[] = "Alert:";

    // Property -1, empty id, nothing blocked.
    Alert() = default;
    virtual ~Alert() = default;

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

  private:
    bool deserializeRouting(const rapidjson::Value& obj);
    bool deserializeTriggers(const rapidjson::Value& obj) const;
    // Adds the blocked entities of one "locations" object, with their nodes, to the blacklists.
    void setupBlacklist(const rapidjson::Value& locations);
    void debugLogAlert() const;

    int32_t propertyId_ = -1;
    std::string alertId_;
    HashMap<int32_t, AlertBlacklistDAO> blacklists_;
};

}  // namespace VelnoraCpp

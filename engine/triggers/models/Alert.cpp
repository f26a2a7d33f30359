/*
 * Turns one alert's JSON object into two results: the entity and node ids it blocks, filed by
 * building key, and a list of trigger objects. Reading runs in a fixed order, with the identifiers
 * first, then the routing half, then the triggers, and stops at the first part that fails. A zone
 * that can't be read or finds no entity is skipped, and so is a trigger that can't be read,
 * without failing the alert. The trigger array is also kept as text, so that the triggers can be
 * built again once another trigger manager is given.
 */
#include "engine/triggers/models/Alert.h"

#include <memory>
#include <sstream>

#include "engine/core/models/EntityZone.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/triggers/models/AlertBlacklist.h"
#include "engine/triggers/models/ITriggerStateChange.h"
#include "engine/triggers/models/Trigger.h"
#include "engine/triggers/modules/TriggerManager.h"
#include "engine/utils/helpers/JsonMember.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/DebugLogOutput.h"

namespace VelnoraCpp {

namespace {

// Map data type of an entity that belongs to a building.
constexpr int32_t kBuildingMapDataType = 2;

// The four identifiers of an entity zone [p, b, f, e]; false unless the value is an array of exactly four
// 32-bit integers.
bool readEntityZone(const rapidjson::Value& value, int32_t ids[4]) {
    // The size test comes before the indexing, since RapidJSON allows an index only within the
    // array. A number such as 3.0 is a double to RapidJSON and fails IsInt. On false, ids may be
    // partly filled, so the caller must not use it.
    if (!value.IsArray() || value.Size() != 4) return false;
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (!value[i].IsInt()) return false;
        ids[i] = value[i].GetInt();
    }
    return true;
}

void joinIds(std::ostringstream& out, const std::vector<int32_t>& ids) {
    for (size_t i = 0; i < ids.size(); ++i) out << (i > 0 ? ", " : "") << ids[i];
}

}  // namespace

Alert::Alert(TriggerManager* manager, ITriggerStateChange* listener)
    : manager_(manager), listener_(listener) {}

Alert::~Alert() = default;

bool Alert::deserializeFromObj(const rapidjson::Value& obj) {
    if (!obj.IsObject()) {
        debugLog.e("%s deserialize failed due to non-object", kLogTag);
        return false;
    }
    const JsonMember::Log propertyLog{kLogTag, "propertyId"};
    const JsonMember::Log idLog{kLogTag, "_id"};
    // Both identifiers are read before the triggers because readTriggers hands them to each
    // Trigger it constructs. If propertyId fails, _id is not read at all.
    if (!JsonMember::readInt32(obj, "propertyId", &propertyId_, propertyLog,
                               JsonMember::Presence::kOptional) ||
        !JsonMember::readString(obj, "_id", &alertId_, idLog, JsonMember::Presence::kOptional)) {
        return false;
    }
    // A failed routing half ends the read here, so an alert that has triggers but no
    // modifiedLocations is refused before its triggers are looked at.
    if (!deserializeRouting(obj)) return false;
    if (!deserializeTriggers(obj)) {
        debugLog.e("%s (%s): deserialize failed", kLogTag, alertId_.c_str());
        return false;
    }
    debugLogAlert();
    return true;
}

bool Alert::serializeToWriter(Writer* /*writer*/) const { return false; }

bool Alert::deserializeRouting(const rapidjson::Value& obj) {
    const auto payload = obj.FindMember("actionPayload");
    if (payload == obj.MemberEnd()) {
        debugLog.v("%s field 'actionPayload' is not found", kLogTag);
        return false;
    }
    if (!payload->value.IsObject()) {
        debugLog.e("%s deserialize failed actionPayload is not an object", kLogTag);
        return false;
    }
    const auto modified = payload->value.FindMember("modifiedLocations");
    if (modified == payload->value.MemberEnd()) {
        debugLog.v("%s field 'modifiedLocations' is not found", kLogTag);
        return false;
    }
    if (!modified->value.IsArray()) {
        debugLog.e("%s deserialize failed modifiedLocs is not an array or is size 0", kLogTag);
        return false;
    }
    if (modified->value.Empty()) {
        debugLog.v("%s modifiedLocations is size 0", kLogTag);
        return false;
    }
    // From here on a bad element is passed over instead of failing the alert. With three elements
    // of which the second has no locations, the first and third still block their zones.
    for (const rapidjson::Value& element : modified->value.GetArray()) {
        if (!element.IsObject()) continue;
        const auto modification = element.FindMember("modification");
        if (modification == element.MemberEnd()) continue;
        // The match is exact and case-sensitive, so "blocked" is skipped. IsString is tested first
        // because GetString requires a string value.
        if (!modification->value.IsString() || std::string(modification->value.GetString()) != "BLOCKED") {
            debugLog.v("%s modifiedLocations type is not BLOCKED", kLogTag);
            continue;
        }
        const auto locations = element.FindMember("locations");
        if (locations == element.MemberEnd()) {
            debugLog.v("%s modifiedLocations is missing locations information", kLogTag);
            continue;
        }
        if (!locations->value.IsObject()) {
            debugLog.v("%s modifiedLocations -> locations was not an object", kLogTag);
            continue;
        }
        setupBlacklist(locations->value);
    }
    // True means that modifiedLocations was a non-empty array, not that anything was blocked; the
    // blacklists may still be empty.
    return true;
}

bool Alert::deserializeTriggers(const rapidjson::Value& obj) {
    const auto communication = obj.FindMember("communication");
    // An alert without communication is still usable: it blocks its nodes and has no triggers, and
    // triggersJson_ stays empty, which makes rebuildTriggers do nothing.
    if (communication == obj.MemberEnd()) return true;
    if (!communication->value.IsObject()) {
        debugLog.e("Alert: deserialize failed communication is not an object");
        return false;
    }
    const auto triggers = communication->value.FindMember("triggers");
    if (triggers == communication->value.MemberEnd()) {
        debugLog.e("Alert: deserialize failed due to cannot find triggers object (alertId: %s)",
                   alertId_.c_str());
        return false;
    }
    if (!triggers->value.IsArray() || triggers->value.Empty()) {
        debugLog.e("Alert: deserialize failed due to non-array or empty trigger list (alertId: %s)",
                   alertId_.c_str());
        return false;
    }
    // The array is written back to text because the parsed value belongs to the caller's document,
    // while rebuildTriggers may need it later. The whole array is kept, including elements that
    // readTriggers drops.
    rapidjson::StringBuffer text;
    Writer writer(text);
    triggers->value.Accept(writer);
    triggersJson_.assign(text.GetString(), text.GetSize());
    readTriggers(triggers->value);
    return true;
}

void Alert::readTriggers(const rapidjson::Value& triggers) {
    // Clearing first makes a second read replace the triggers instead of adding to them.
    triggers_.clear();
    for (const rapidjson::Value& element : triggers.GetArray()) {
        if (!element.IsObject()) continue;
        auto trigger =
            std::make_shared<Trigger>(propertyId_, TRIGGER_DATA_TYPE_ALERT, alertId_, manager_, listener_);
        // Only triggers that read successfully are kept, so a list of three with one bad element
        // gives two. Even if none is left, deserializeTriggers returns true.
        if (trigger->deserializeFromObj(element)) triggers_.push_back(std::move(trigger));
    }
}

void Alert::rebuildTriggers(TriggerManager* manager) {
    // Nothing changes for a null manager, for the manager already in use, or when no trigger text
    // was stored; in the last case manager_ also keeps its old value.
    if (manager == nullptr || manager == manager_ || triggersJson_.empty()) return;
    // Both pointers are set before readTriggers runs, since it passes them to the new triggers.
    manager_ = manager;
    listener_ = manager;
    rapidjson::Document document;
    if (initDocument(triggersJson_, document) && document.IsArray()) readTriggers(document);
}

void Alert::setupBlacklist(const rapidjson::Value& locations) {
    const auto zones = locations.FindMember("entityZones");
    if (zones == locations.MemberEnd() || !zones->value.IsArray()) return;
    for (const rapidjson::Value& zone : zones->value.GetArray()) {
        int32_t ids[4];
        if (!readEntityZone(zone, ids)) continue;
        const std::shared_ptr<Entity> entity = EntityZone(ids[0], ids[1], ids[2], ids[3]).getEntity();
        if (entity == nullptr) continue;
        // The key comes from the entity found, not from the zone's own numbers: a building entity
        // with building id 7 is filed under 7, and an entity with another map data type under -1.
        const int32_t buildingKey =
            entity->getMapDataType() == kBuildingMapDataType ? entity->getBuildingId() : -1;
        // Zones with the same key share one record, created when the first of them is met. Zones
        // that give keys 7, -1 and 7 leave two records, the one for 7 holding two entity ids.
        std::shared_ptr<AlertBlacklistDAO> blocked = blacklists_.get(buildingKey);
        if (blocked == nullptr) {
            blocked = std::make_shared<AlertBlacklistDAO>(buildingKey);
            blacklists_.set(buildingKey, blocked);
        }
        blocked->entityIds.push_back(entity->getEntityId());
        for (const int32_t nodeId : entity->getNodeIds()) blocked->nodeIds.push_back(nodeId);
    }
}

void Alert::debugLogAlert() const {
    // Leaves before any text is built when verbose output is off, as joining long id lists would
    // be wasted work.
    if (!DebugLogOutput::writes(DebugLogOutput::Level::verbose)) return;
    std::ostringstream out;
    out << "Alert: pId: " << propertyId_ << " -> alert: " << alertId_ << "\n";
    out << "routingDetour: " << (blacklists_.empty() ? "No" : "Yes") << "\n";
    out << "routingBlacklists: \n";
    for (const auto& [buildingKey, blocked] : blacklists_) {
        if (blocked == nullptr) continue;
        out << "    bId: " << buildingKey << " -> nodes: [";
        joinIds(out, blocked->nodeIds);
        out << "], entities: [";
        joinIds(out, blocked->entityIds);
        out << "]\n";
    }
    out << "Triggers: ";
    debugLog.v("%s", out.str().c_str());
    for (const auto& trigger : triggers_) debugLog.v("%s", trigger->debugTriggerCriteria().c_str());
}

}  // namespace VelnoraCpp

/*
 * Reads a property's campaign array into a map of triggers. For each trigger object a `Trigger` is
 * built with the property, data type, campaign id, manager and listener, reads itself, and is
 * stored through `addTrigger` only if that succeeds. Reading adds to the map without clearing it,
 * so triggers from an earlier read stay unless their id comes again.
 */
#include "engine/triggers/models/PropertyTriggers.h"

#include "engine/triggers/models/Trigger.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

PropertyTriggers::PropertyTriggers(int32_t propertyId, TriggerDataType type, TriggerManager* manager,
                                   ITriggerStateChange* listener)
    : propertyId_(propertyId), dataType_(type), manager_(manager), listener_(listener) {}

bool PropertyTriggers::deserializeFromObj(const rapidjson::Value& obj) {
    // The array test must come first, because RapidJSON allows `Empty` and `Size` only on arrays.
    // The log call below guards `Size` in the same way.
    if (!obj.IsArray() || obj.Empty()) {
        debugLog.e(
            "%s (%s): deserialize failed due to non-array or size zero json.\nIsObj: %s, IsArray: %s (size: "
            "%d)",
            kLogTag, Trigger::getTriggerDataTypeLabel(dataType_).c_str(), obj.IsObject() ? "Yes" : "No",
            obj.IsArray() ? "Yes" : "No", obj.IsArray() ? static_cast<int>(obj.Size()) : 0);
        return false;
    }
    debugLog.v("%s received %d campaigns", kLogTag, static_cast<int>(obj.Size()));
    int index = 0;
    for (const rapidjson::Value& campaign : obj.GetArray()) {
        // Counted before any skip, so the logged number is the position in the JSON: in [object,
        // 5, object] the middle element is reported as campaign[1].
        const int at = index++;
        if (!campaign.IsObject()) {
            debugLog.e("%s campaign[%d] -> Skip due to not object", kLogTag, at);
            continue;
        }
        // A missing or non-string id does not reject the campaign: its triggers are still read,
        // with an empty campaign id.
        const auto id = campaign.FindMember("_id");
        const std::string campaignId = id != campaign.MemberEnd() && id->value.IsString()
                                           ? std::string(id->value.GetString(), id->value.GetStringLength())
                                           : std::string();
        const auto triggers = campaign.FindMember("triggers");
        if (triggers == campaign.MemberEnd()) {
            debugLog.e("%s deserialize failed due to cannot find triggers object (campaign_id: %s)", kLogTag,
                       campaignId.c_str());
            continue;
        }
        if (!triggers->value.IsArray() || triggers->value.Empty()) {
            // One broken campaign is skipped; the property's other campaigns stay usable.
            debugLog.e("%s deserialize failed due to non-array or empty trigger list (campaign_id: %s)",
                       kLogTag, campaignId.c_str());
            continue;
        }
        debugLog.v("%s campaign_id: %s => NumTriggers: %d", kLogTag, campaignId.c_str(),
                   static_cast<int>(triggers->value.Size()));
        for (const rapidjson::Value& element : triggers->value.GetArray()) {
            if (!element.IsObject()) continue;
            auto trigger = std::make_shared<Trigger>(propertyId_, dataType_, campaignId, manager_, listener_);
            // Reading comes first because the map key is the id found by it. A trigger that fails
            // is dropped at the end of this pass and leaves a stored trigger of the same id in
            // place.
            if (trigger->deserializeFromObj(element)) addTrigger(std::move(trigger));
        }
    }
    // True means that the outer array was usable, not that a trigger was stored: if all campaigns
    // were skipped, the result is still true.
    return true;
}

bool PropertyTriggers::serializeToWriter(Writer* /*writer*/) const { return false; }

bool PropertyTriggers::addTrigger(std::shared_ptr<Trigger> trigger) {
    if (trigger == nullptr) return false;
    // Copied before the pointer is moved away in the next statement, since `getTriggerId` returns
    // a reference into the trigger.
    const std::string triggerId = trigger->getTriggerId();
    triggers_.set(triggerId, std::move(trigger));
    return true;
}

bool PropertyTriggers::removeTrigger(const std::string& triggerId) { return triggers_.remove(triggerId); }

}  // namespace VelnoraCpp

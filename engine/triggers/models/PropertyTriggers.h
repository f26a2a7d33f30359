#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/triggers/models/TriggerTypes.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

class ITriggerStateChange;
class Trigger;
class TriggerManager;

// The triggers of one property and one data type, keyed by trigger id, and the reader of a property's
// campaign JSON: an array of campaigns {"_id": campaign id, "triggers": [trigger objects]}. A later
// trigger with an id already read replaces the earlier one, also across campaigns. The list fails as a
// whole only when it is not a non-empty array; a campaign that is not an object, has no "triggers", or
// whose "triggers" is not a non-empty array is skipped (logged), so that one broken campaign does not
// discard the others.
//
// Threads: no lock; built and used on the trigger manager's queue (or the thread reading an alert).
class PropertyTriggers : public JSONBase {
  public:
    static constexpr char kLogTag[] = "PropertyTriggers:";

    // `manager` and `listener` (not owned, may be null) are handed to every trigger read.
    PropertyTriggers(int32_t propertyId, TriggerDataType type, TriggerManager* manager,
                     ITriggerStateChange* listener);
    virtual ~PropertyTriggers() = default;

    PropertyTriggers(const PropertyTriggers&) = delete;
    PropertyTriggers& operator=(const PropertyTriggers&) = delete;

    // The campaign reader (see the class comment).
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Never written back: false.
    bool serializeToWriter(Writer* writer) const override;

    int32_t getPropertyId() const { return propertyId_; }
    TriggerDataType getTriggerDataType() const { return dataType_; }
    const HashMap<std::string, Trigger>& getTriggerMap() const { return triggers_; }

    // Stores the trigger under its id, replacing one of that id; false for null.
    bool addTrigger(std::shared_ptr<Trigger> trigger);
    // True when a trigger of that id was present and is now removed.
    bool removeTrigger(const std::string& triggerId);

  private:
    const int32_t propertyId_;
    const TriggerDataType dataType_;
    TriggerManager* const manager_;
    ITriggerStateChange* const listener_;
    HashMap<std::string, Trigger> triggers_;
};

}  // namespace VelnoraCpp

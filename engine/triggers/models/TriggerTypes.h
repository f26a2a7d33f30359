#pragma once

#include <cstdint>

namespace VelnoraCpp {

// Where a trigger came from. The values are those the managers and the analytics events use.
enum TriggerDataType : int32_t {
    // Read from the host's marketing campaign JSON.
    TRIGGER_DATA_TYPE_CAMPAIGN = 1,
    // Read from an alert's JSON.
    TRIGGER_DATA_TYPE_ALERT = 2,
};

// The kind of criterion that reports a change of its state to its trigger.
enum TriggerCriteriaType : int32_t {
    TRIGGER_CRITERIA_LOCATION = 0,
    TRIGGER_CRITERIA_DEMOGRAPHIC = 1,
    TRIGGER_CRITERIA_BEHAVIOUR = 2,
};

}  // namespace VelnoraCpp

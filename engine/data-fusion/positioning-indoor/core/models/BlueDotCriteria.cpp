/*
 * Turns a builder's switches into shared criteria that no longer change: the setters chain on one
 * builder, build() copies its switches into a new object, and the constructor logs them.
 * AlgorithmParams calls getDefault() when it needs criteria and none are set, then reads the
 * switches to pick an error type.
 */
#include "engine/data-fusion/positioning-indoor/core/models/BlueDotCriteria.h"

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

const char* yesNo(bool flag) { return flag ? "Y" : "N"; }

}  // namespace

// Can only switch the criterion on; returning the builder itself lets calls be chained.
BlueDotCriteria::Builder& BlueDotCriteria::Builder::setDisableIfMissingInertialSensors() {
    disable_if_missing_inertial_sensors_ = true;
    return *this;
}

BlueDotCriteria::Builder& BlueDotCriteria::Builder::setDisableIfUnreliableData() {
    disable_if_unreliable_data_ = true;
    return *this;
}

std::shared_ptr<BlueDotCriteria> BlueDotCriteria::Builder::build() const {
    // The argument order must match the constructor: five adjacent bools would compile in any
    // order.
    return std::make_shared<BlueDotCriteria>(enable_always_, disable_always_,
                                             disable_if_missing_inertial_sensors_,
                                             disable_if_missing_barometer_, disable_if_unreliable_data_);
}

BlueDotCriteria::BlueDotCriteria(bool enableAlways, bool disableAlways, bool ifMissingInertialSensors,
                                 bool ifMissingBarometer, bool ifUnreliableData)
    : enable_always_(enableAlways),
      disable_always_(disableAlways),
      disable_if_missing_inertial_sensors_(ifMissingInertialSensors),
      disable_if_missing_barometer_(ifMissingBarometer),
      disable_if_unreliable_data_(ifUnreliableData) {
    // Criteria may come from the host, so a contradiction must not stop the process.
    if (enable_always_ && disable_always_) {
        // Construction still completes, with both flags stored as given.
        debugLog.e("BlueDotCriteria cannot contain enable_always and other disable criteria");
    }
    debugLog.v(
        "BlueDotCriteria: \nenable_always: %s\ndisable_always: %s\ndisable_if_missing_inertial_sensors: %s\n"
        "disable_if_missing_barometer: %s\ndisable_if_unreliable_data: %s\n",
        yesNo(enable_always_), yesNo(disable_always_), yesNo(disable_if_missing_inertial_sensors_),
        yesNo(disable_if_missing_barometer_), yesNo(disable_if_unreliable_data_));
}

std::shared_ptr<BlueDotCriteria> BlueDotCriteria::getDefault() {
    // The temporary builder lives until build() has copied its switches, so the result does not
    // depend on it; the log reads N, N, Y, N, Y.
    return Builder().setDisableIfMissingInertialSensors().setDisableIfUnreliableData().build();
}

}  // namespace VelnoraCpp

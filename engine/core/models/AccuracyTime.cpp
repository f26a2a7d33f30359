/*
 * Builds timed accuracies and carries them to and from JSON; the interface's helpers handle the
 * members, and this class adds the enclosing object.
 */
#include "engine/core/models/AccuracyTime.h"

namespace VelnoraCpp {

AccuracyTime::AccuracyTime() : AccuracyTime(0.0f, 0.0f, 0.0f, 0.0) {}

AccuracyTime::AccuracyTime(float varX, float varY, float covXY, double timestamp)
    : varX_(varX), varY_(varY), covXY_(covXY), timestamp_(timestamp) {}

AccuracyTime::AccuracyTime(float accuracy, double timestamp) : AccuracyTime(0.0f, 0.0f, 0.0f, timestamp) {
    // Runs after the delegated constructor, so the covariance is already 0 and the timestamp set.
    setAccuracy(accuracy);
}

bool AccuracyTime::deserializeFromObj(const rapidjson::Value& obj) {
    return IAccuracyTime::deserializeFromObj(*this, obj);
}

bool AccuracyTime::serializeToWriter(JSONBase::Writer* writer) const {
    return writer->StartObject() && IAccuracyTime::appendSerialize(*this, writer) && writer->EndObject();
}

}  // namespace VelnoraCpp

#include "engine/core/models/interfaces/IAccuracyTime.h"

#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

bool IAccuracyTime::appendSerialize(const IAccuracyTime& value, JSONBase::Writer* writer) {
    return IAccuracy::appendSerialize(value, writer) && ITimestamp::appendSerialize(value, writer);
}

bool IAccuracyTime::deserializeFromObj(IAccuracyTime& value, const rapidjson::Value& obj) {
    // Every member is checked before any is set, so a rejected object leaves the value as it was.
    float varX = 0.0f;
    float varY = 0.0f;
    float covXY = 0.0f;
    double timestamp = 0.0;
    if (!JsonMember::readAccuracy(obj, &varX, &varY, &covXY) ||
        !JsonMember::readDouble(obj, "timestamp", &timestamp)) {
        return false;
    }
    value.setVarX(varX);
    value.setVarY(varY);
    value.setCovXY(covXY);
    value.setTimestamp(timestamp);
    return true;
}

}  // namespace VelnoraCpp

#include "engine/core/models/interfaces/IPointAccuracy.h"

#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

bool IPointAccuracy::appendSerialize(const IPointAccuracy& value, JSONBase::Writer* writer) {
    return IPoint::appendSerialize(value, writer) && IAccuracy::appendSerialize(value, writer);
}

bool IPointAccuracy::deserializeFromObj(IPointAccuracy& value, const rapidjson::Value& obj) {
    double x = 0.0;
    double y = 0.0;
    float varX = 0.0f;
    float varY = 0.0f;
    float covXY = 0.0f;
    if (!JsonMember::readPoint(obj, &x, &y) || !JsonMember::readAccuracy(obj, &varX, &varY, &covXY))
        return false;
    value.setX(x);
    value.setY(y);
    value.setVarX(varX);
    value.setVarY(varY);
    value.setCovXY(covXY);
    return true;
}

}  // namespace VelnoraCpp

/*
 * Stores a map point with its variances and covariance, and leaves the JSON members to
 * IPointAccuracy, adding only the enclosing object when writing.
 */
#include "engine/core/models/PointAccuracy.h"

namespace VelnoraCpp {

PointAccuracy::PointAccuracy(double x, double y, float varX, float varY, float covXY)
    : PointAccuracy(x, y, 0.0, varX, varY, covXY) {}

PointAccuracy::PointAccuracy(double x, double y, double z, float varX, float varY, float covXY)
    : x_(x), y_(y), z_(z), varX_(varX), varY_(varY), covXY_(covXY) {}

bool PointAccuracy::deserializeFromObj(const rapidjson::Value& obj) {
    return IPointAccuracy::deserializeFromObj(*this, obj);
}

bool PointAccuracy::serializeToWriter(JSONBase::Writer* writer) const {
    return writer->StartObject() && IPointAccuracy::appendSerialize(*this, writer) && writer->EndObject();
}

PointAccuracy PointAccuracy::clone(const IPointAccuracy& value) {
    // The variances and the covariance are passed on directly, with no detour through a radius, so
    // unequal variances such as 4 and 1 survive the copy.
    return PointAccuracy(value.getX(), value.getY(), value.getZ(), value.getVarX(), value.getVarY(),
                         value.getCovXY());
}

std::shared_ptr<PointAccuracy> PointAccuracy::clonePtr(const IPointAccuracy& value) {
    // The temporary from clone is copied into the shared object, so both forms copy the same six
    // values.
    return std::make_shared<PointAccuracy>(clone(value));
}

}  // namespace VelnoraCpp

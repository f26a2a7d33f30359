/*
 * Converts between a spread in the map plane and a single accuracy radius, and moves the spread to
 * and from JSON. It works only through the virtual getters and setters, so the implementing class
 * stores the values. The overloads without a factor load the current one at each call, so
 * unchanged variances give another radius once that factor changes.
 */
#include "engine/core/models/interfaces/IAccuracy.h"

#include <cmath>

#include "engine/core/Current.h"
#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

float IAccuracy::getMercatorAccuracy() const { return std::sqrt(getVarX() + getVarY()); }

float IAccuracy::getAccuracy(float mapToRealScaleFactor) const {
    return getMercatorAccuracy() * mapToRealScaleFactor;
}

float IAccuracy::getAccuracy() const { return getAccuracy(Current::map_to_real_scf.load()); }

void IAccuracy::setAccuracy(float accuracy, float realToMapScaleFactor) {
    // The order of the single-precision steps is part of the result: v = a·a·0.5·f·f.
    float variance = accuracy * accuracy;
    // Each axis gets half because getMercatorAccuracy adds both: radius 4 at factor 0.5 runs 16,
    // 8, 4, 2, and sqrt(2 + 2) = 2 map metres, which a map-to-real factor of 2 turns back into 4.
    variance = variance * 0.5f;
    variance = variance * realToMapScaleFactor;
    variance = variance * realToMapScaleFactor;
    setVarX(variance);
    setVarY(variance);
    setCovXY(0.0f);
}

void IAccuracy::setAccuracy(float accuracy) { setAccuracy(accuracy, Current::real_to_map_scf.load()); }

Eigen::Matrix2d IAccuracy::getCovar_d() const {
    Eigen::Matrix2d covariance;
    covariance << getVarX(), getCovXY(), getCovXY(), getVarY();
    return covariance;
}

Eigen::Matrix2f IAccuracy::getCovar_f() const {
    Eigen::Matrix2f covariance;
    covariance << getVarX(), getCovXY(), getCovXY(), getVarY();
    return covariance;
}

bool IAccuracy::appendSerialize(const IAccuracy& value, JSONBase::Writer* writer) {
    return JsonMember::writeFloat(writer, "varX", value.getVarX()) &&
           JsonMember::writeFloat(writer, "varY", value.getVarY()) &&
           JsonMember::writeFloat(writer, "covXY", value.getCovXY());
}

bool IAccuracy::deserializeFromObj(IAccuracy& value, const rapidjson::Value& obj) {
    float varX = 0.0f;
    float varY = 0.0f;
    float covXY = 0.0f;
    // Reading into locals first means that no setter has run when a member is rejected.
    if (!JsonMember::readAccuracy(obj, &varX, &varY, &covXY)) return false;
    value.setVarX(varX);
    value.setVarY(varY);
    value.setCovXY(covXY);
    return true;
}

}  // namespace VelnoraCpp

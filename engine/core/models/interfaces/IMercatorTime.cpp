#include "engine/core/models/interfaces/IMercatorTime.h"

#include <algorithm>

#include "engine/core/models/MercatorTime.h"
#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

namespace {

float largerAccuracy(const IMercatorTime& a, const IMercatorTime& b) {
    return std::max(a.getAccuracy(), b.getAccuracy());
}

}  // namespace

MercatorTime IMercatorTime::operator+(const IMercatorTime& other) const {
    return MercatorTime(getX() + other.getX(), getY() + other.getY(), largerAccuracy(*this, other),
                        getTimestamp() + other.getTimestamp());
}

MercatorTime IMercatorTime::operator-(const IMercatorTime& other) const {
    return MercatorTime(getX() - other.getX(), getY() - other.getY(), largerAccuracy(*this, other),
                        getTimestamp() - other.getTimestamp());
}

MercatorTime IMercatorTime::operator*(const IMercatorTime& other) const {
    return MercatorTime(getX() * other.getX(), getY() * other.getY(), largerAccuracy(*this, other),
                        getTimestamp() * other.getTimestamp());
}

MercatorTime IMercatorTime::operator*(double factor) const {
    return MercatorTime(getX() * factor, getY() * factor, getAccuracy(), getTimestamp() * factor);
}

MercatorTime IMercatorTime::operator/(double divisor) const {
    return MercatorTime(getX() / divisor, getY() / divisor, getAccuracy(), getTimestamp() / divisor);
}

MercatorTime IMercatorTime::operator/(int divisor) const { return *this / static_cast<double>(divisor); }

IMercatorTime& IMercatorTime::operator+=(const IMercatorTime& other) {
    const float accuracy = largerAccuracy(*this, other);
    setX(getX() + other.getX());
    setY(getY() + other.getY());
    setAccuracy(accuracy);
    setTimestamp(getTimestamp() + other.getTimestamp());
    return *this;
}

IMercatorTime& IMercatorTime::operator-=(const IMercatorTime& other) {
    const float accuracy = largerAccuracy(*this, other);
    setX(getX() - other.getX());
    setY(getY() - other.getY());
    setAccuracy(accuracy);
    setTimestamp(getTimestamp() - other.getTimestamp());
    return *this;
}

IMercatorTime& IMercatorTime::operator/=(int divisor) {
    const double d = static_cast<double>(divisor);
    setX(getX() / d);
    setY(getY() / d);
    setTimestamp(getTimestamp() / d);
    return *this;
}

bool IMercatorTime::appendSerialize(const IMercatorTime& value, JSONBase::Writer* writer) {
    return IPoint::appendSerialize(value, writer) && IAccuracyTime::appendSerialize(value, writer);
}

bool IMercatorTime::deserializeFromObj(IMercatorTime& value, const rapidjson::Value& obj) {
    double x = 0.0;
    double y = 0.0;
    float varX = 0.0f;
    float varY = 0.0f;
    float covXY = 0.0f;
    double timestamp = 0.0;
    if (!JsonMember::readPoint(obj, &x, &y) || !JsonMember::readAccuracy(obj, &varX, &varY, &covXY) ||
        !JsonMember::readDouble(obj, "timestamp", &timestamp)) {
        return false;
    }
    value.setX(x);
    value.setY(y);
    value.setVarX(varX);
    value.setVarY(varY);
    value.setCovXY(covXY);
    value.setTimestamp(timestamp);
    return true;
}

}  // namespace VelnoraCpp

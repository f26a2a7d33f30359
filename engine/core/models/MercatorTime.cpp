/*
 * Builds, copies and serialises timed map points. The shorter constructors delegate until one sets
 * all seven values, and those given a radius then convert it. Clones and the builder pass
 * variances through untouched.
 */
#include "engine/core/models/MercatorTime.h"

namespace VelnoraCpp {

MercatorTime::MercatorTime(double x, double y) : MercatorTime(x, y, 0.0, 0.0f, 0.0f, 0.0f, 0.0) {}

MercatorTime::MercatorTime(const IPoint& point, float accuracy) : MercatorTime(point, accuracy, 0.0) {}

MercatorTime::MercatorTime(double x, double y, float accuracy) : MercatorTime(x, y, accuracy, 0.0) {}

MercatorTime::MercatorTime(const IPoint& point, float accuracy, double timestamp)
    : MercatorTime(point.getX(), point.getY(), accuracy, timestamp) {}

MercatorTime::MercatorTime(double x, double y, float accuracy, double timestamp)
    : MercatorTime(x, y, 0.0, 0.0f, 0.0f, 0.0f, timestamp) {
    // Replaces the zero variances just set; the conversion depends on the current property's scale
    // factor at the time of the call.
    setAccuracy(accuracy);
}

// The accuracy passes through a single radius here; use clone or the builder where unequal
// variances, covariance or z must survive.
MercatorTime::MercatorTime(const IPoint& point, const IAccuracyTime& accuracyTime)
    : MercatorTime(point.getX(), point.getY(), accuracyTime.getAccuracy(), accuracyTime.getTimestamp()) {}

MercatorTime::MercatorTime(double x, double y, double z, float varX, float varY, float covXY,
                           double timestamp)
    : x_(x), y_(y), z_(z), varX_(varX), varY_(varY), covXY_(covXY), timestamp_(timestamp) {}

bool MercatorTime::deserializeFromObj(const rapidjson::Value& obj) {
    return IMercatorTime::deserializeFromObj(*this, obj);
}

bool MercatorTime::serializeToWriter(JSONBase::Writer* writer) const {
    return writer->StartObject() && IMercatorTime::appendSerialize(*this, writer) && writer->EndObject();
}

MercatorTime MercatorTime::clone(const IMercatorTime& value) {
    // Reads through the interface's getters, so any implementation can be the source.
    return MercatorTime(value.getX(), value.getY(), value.getZ(), value.getVarX(), value.getVarY(),
                        value.getCovXY(), value.getTimestamp());
}

std::shared_ptr<MercatorTime> MercatorTime::clone(const std::shared_ptr<const IMercatorTime>& value) {
    // Null is tested before the dereference; otherwise the result is a separate object that later
    // changes to the source do not reach.
    return value == nullptr ? nullptr : clonePtr(*value);
}

std::shared_ptr<MercatorTime> MercatorTime::clonePtr(const IMercatorTime& value) {
    return std::make_shared<InitMercatorTime>(value.getX(), value.getY(), value.getZ(), value.getVarX(),
                                              value.getVarY(), value.getCovXY(), value.getTimestamp());
}

MercatorTime::Builder& MercatorTime::Builder::setMercator(const IPoint& point) {
    x_ = point.getX();
    y_ = point.getY();
    // Unlike the constructors taking a point, the builder keeps z.
    z_ = point.getZ();
    return *this;
}

MercatorTime::Builder& MercatorTime::Builder::setAccuracy(const IAccuracy& accuracy) {
    // No scaling happens here, so the caller chooses the factor: Accuracy(2, 1.5) brings variances
    // of 4 · 2.25 / 2 = 4.5.
    varX_ = accuracy.getVarX();
    varY_ = accuracy.getVarY();
    covXY_ = accuracy.getCovXY();
    return *this;
}

MercatorTime::Builder& MercatorTime::Builder::setTimestamp(double timestamp) {
    timestamp_ = timestamp;
    return *this;
}

// Leaves the builder unchanged, so it can be adjusted and built from again.
MercatorTime MercatorTime::Builder::build() const {
    return MercatorTime(x_, y_, z_, varX_, varY_, covXY_, timestamp_);
}

InitMercatorTime::InitMercatorTime(double x, double y, double z, float varX, float varY, float covXY,
                                   double timestamp)
    : MercatorTime(x, y, z, varX, varY, covXY, timestamp) {}

}  // namespace VelnoraCpp

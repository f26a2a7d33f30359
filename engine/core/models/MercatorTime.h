#pragma once

#include <memory>

#include "engine/core/models/interfaces/IMercatorTime.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

class IAccuracy;

// A timed map point: x, y, z (map metres), an accuracy (map metres squared) and a timestamp (Unix
// milliseconds). The JSON form is {"x":..,"y":..,"varX":..,"varY":..,"covXY":..,"timestamp":..}; z is
// neither written nor read.
//
// Constructors that take an accuracy radius in real metres convert it at the current property's scale
// factor (Current::real_to_map_scf): both variances radius² · factor² / 2, covariance 0.
class MercatorTime : public IMercatorTime, public JSONBase {
  public:
    class Builder;

    // z, accuracy and timestamp 0.
    MercatorTime(double x, double y);
    // The point's x and y, z = 0, the accuracy of a radius in real metres, timestamp 0.
    MercatorTime(const IPoint& point, float accuracy);
    MercatorTime(double x, double y, float accuracy);
    MercatorTime(const IPoint& point, float accuracy, double timestamp);
    MercatorTime(double x, double y, float accuracy, double timestamp);
    // The point's x and y, z = 0, the source's radius (getAccuracy()) converted back into equal variances,
    // and the source's timestamp; the source's covariance and anisotropy are not kept.
    MercatorTime(const IPoint& point, const IAccuracyTime& accuracyTime);
    // Every value as given.
    MercatorTime(double x, double y, double z, float varX, float varY, float covXY, double timestamp);
    MercatorTime(const MercatorTime&) = default;
    MercatorTime& operator=(const MercatorTime&) = default;
    ~MercatorTime() override = default;

    double getTimestamp() const override { return timestamp_; }
    void setTimestamp(double timestamp) override { timestamp_ = timestamp; }
    double getX() const override { return x_; }
    void setX(double x) override { x_ = x; }
    double getY() const override { return y_; }
    void setY(double y) override { y_ = y; }
    double getZ() const override { return z_; }
    void setZ(double z) override { z_ = z; }
    float getVarX() const override { return varX_; }
    void setVarX(float varX) override { varX_ = varX; }
    float getVarY() const override { return varY_; }
    void setVarY(float varY) override { varY_ = varY; }
    float getCovXY() const override { return covXY_; }
    void setCovXY(float covXY) override { covXY_ = covXY; }

    // Reads x, y, the accuracy and the timestamp; z keeps its value. False, and the value unchanged, when a
    // member is missing or mistyped.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes the value as one JSON object; false when a value is not finite.
    bool serializeToWriter(JSONBase::Writer* writer) const override;

    // A new value with the seven values of `value`, the accuracy unconverted.
    static MercatorTime clone(const IMercatorTime& value);
    // A shared copy (dynamic type InitMercatorTime) of `value`; null when given null.
    static std::shared_ptr<MercatorTime> clone(const std::shared_ptr<const IMercatorTime>& value);
    // A shared copy (dynamic type InitMercatorTime) of `value`.
    static std::shared_ptr<MercatorTime> clonePtr(const IMercatorTime& value);

  private:
    double x_;
    double y_;
    double z_;
    float varX_;
    float varY_;
    float covXY_;
    double timestamp_;
};

// Collects the parts of a timed map point; setters chain, and `build` makes the value. A new builder
// holds 0 everywhere.
class MercatorTime::Builder {
  public:
    Builder() = default;
    virtual ~Builder() = default;

    // Takes x, y and z of the point.
    Builder& setMercator(const IPoint& point);
    // Takes both variances and the covariance as they are.
    Builder& setAccuracy(const IAccuracy& accuracy);
    Builder& setTimestamp(double timestamp);

    // The timed point made of the collected values.
    MercatorTime build() const;

  private:
    double x_ = 0.0;
    double y_ = 0.0;
    double z_ = 0.0;
    double timestamp_ = 0.0;
    float varX_ = 0.0f;
    float varY_ = 0.0f;
    float covXY_ = 0.0f;
};

// The type of the objects that MercatorTime's shared clones create.
class InitMercatorTime : public MercatorTime {
  public:
    InitMercatorTime(double x, double y, double z, float varX, float varY, float covXY, double timestamp);
    ~InitMercatorTime() override = default;
};

}  // namespace VelnoraCpp

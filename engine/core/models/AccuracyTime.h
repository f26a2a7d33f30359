#pragma once

#include "engine/core/models/interfaces/IAccuracyTime.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// An accuracy (map metres squared) with a timestamp (Unix milliseconds). The JSON form is
// {"varX":..,"varY":..,"covXY":..,"timestamp":..}.
class AccuracyTime : public IAccuracyTime, public JSONBase {
  public:
    // All four values 0.
    AccuracyTime();
    AccuracyTime(float varX, float varY, float covXY, double timestamp);
    // The variances of a radius of `accuracy` real metres at the current property's scale factor,
    // covariance 0.
    AccuracyTime(float accuracy, double timestamp);
    AccuracyTime(const AccuracyTime&) = default;
    AccuracyTime& operator=(const AccuracyTime&) = default;
    ~AccuracyTime() override = default;

    double getTimestamp() const override { return timestamp_; }
    void setTimestamp(double timestamp) override { timestamp_ = timestamp; }
    float getVarX() const override { return varX_; }
    void setVarX(float varX) override { varX_ = varX; }
    float getVarY() const override { return varY_; }
    void setVarY(float varY) override { varY_ = varY; }
    float getCovXY() const override { return covXY_; }
    void setCovXY(float covXY) override { covXY_ = covXY; }

    // Reads the four members; false, and the value unchanged, when one is missing or mistyped.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes the value as one JSON object; false when a value is not finite.
    bool serializeToWriter(JSONBase::Writer* writer) const override;

  private:
    float varX_;
    float varY_;
    float covXY_;
    double timestamp_;
};

}  // namespace VelnoraCpp

#pragma once

#include <memory>

#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A map point (x, y, z in map metres) with an accuracy (map metres squared). The JSON form is
// {"x":..,"y":..,"varX":..,"varY":..,"covXY":..}; z is neither written nor read.
class PointAccuracy : public IPointAccuracy, public JSONBase {
  public:
    // z = 0.
    PointAccuracy(double x, double y, float varX, float varY, float covXY);
    PointAccuracy(double x, double y, double z, float varX, float varY, float covXY);
    PointAccuracy(const PointAccuracy&) = default;
    PointAccuracy& operator=(const PointAccuracy&) = default;
    ~PointAccuracy() override = default;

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

    // Reads x, y and the accuracy members; z keeps its value. False, and the value unchanged, when a
    // member is missing or mistyped.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes the value as one JSON object; false when a value is not finite.
    bool serializeToWriter(JSONBase::Writer* writer) const override;

    // A new value with the point (x, y, z) and accuracy of `value`.
    static PointAccuracy clone(const IPointAccuracy& value);
    // A shared new value with the point and accuracy of `value`.
    static std::shared_ptr<PointAccuracy> clonePtr(const IPointAccuracy& value);

  private:
    double x_;
    double y_;
    double z_;
    float varX_;
    float varY_;
    float covXY_;
};

}  // namespace VelnoraCpp

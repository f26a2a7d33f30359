#pragma once

#include "engine/core/models/interfaces/IAccuracy.h"

namespace VelnoraCpp {

// A plain accuracy value: x variance, y variance and x-y covariance in map metres squared. Not
// JSON-serialisable.
class Accuracy : public IAccuracy {
  public:
    // The accuracy of a radius of `accuracy` real metres at `realToMapScaleFactor` map metres per real
    // metre: both variances accuracy² · factor² / 2, covariance 0.
    Accuracy(float accuracy, float realToMapScaleFactor);
    Accuracy(const Accuracy&) = default;
    Accuracy& operator=(const Accuracy&) = default;
    ~Accuracy() override = default;

    float getVarX() const override { return varX_; }
    void setVarX(float varX) override { varX_ = varX; }
    float getVarY() const override { return varY_; }
    void setVarY(float varY) override { varY_ = varY; }
    float getCovXY() const override { return covXY_; }
    void setCovXY(float covXY) override { covXY_ = covXY; }

  private:
    float varX_ = 0.0f;
    float varY_ = 0.0f;
    float covXY_ = 0.0f;
};

}  // namespace VelnoraCpp

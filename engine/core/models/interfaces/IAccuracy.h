#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <Eigen/Core>

#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A two-dimensional Gaussian spread in the map plane: variance along x, variance along y and the x-y
// covariance, all in map metres squared. A single accuracy radius in real metres is derived from it and
// turned into it through the engine's current map scale factors (Current::real_to_map_scf and
// Current::map_to_real_scf).
class IAccuracy {
  public:
    virtual ~IAccuracy() = default;

    // Variance along x, map metres squared.
    virtual float getVarX() const = 0;
    virtual void setVarX(float varX) = 0;
    // Variance along y, map metres squared.
    virtual float getVarY() const = 0;
    virtual void setVarY(float varY) = 0;
    // Covariance of x and y, map metres squared.
    virtual float getCovXY() const = 0;
    virtual void setCovXY(float covXY) = 0;

    // Accuracy radius in map metres: sqrt(varX + varY); the covariance takes no part.
    float getMercatorAccuracy() const;
    // Accuracy radius in real metres: getMercatorAccuracy() times the given map-to-real factor.
    float getAccuracy(float mapToRealScaleFactor) const;
    // Accuracy radius in real metres at the current property (Current::map_to_real_scf).
    float getAccuracy() const;
    // Sets both variances to radius² · factor² / 2 (single precision) and the covariance to 0, through the
    // virtual setters. `accuracy` is in real metres, `realToMapScaleFactor` in map metres per real metre.
    void setAccuracy(float accuracy, float realToMapScaleFactor);
    // setAccuracy with the current property's real-to-map factor (Current::real_to_map_scf).
    void setAccuracy(float accuracy);
    // The covariance matrix [[varX, covXY], [covXY, varY]] in doubles.
    Eigen::Matrix2d getCovar_d() const;
    // The covariance matrix [[varX, covXY], [covXY, varY]] in single precision.
    Eigen::Matrix2f getCovar_f() const;

    // Writes "varX", "varY", "covXY" into the JSON object the writer is in; opens and closes nothing.
    // False when the writer refuses a value (a non-finite number).
    static bool appendSerialize(const IAccuracy& value, JSONBase::Writer* writer);
    // Reads "varX", "varY", "covXY" of a JSON object and sets them in this order. False, and `value`
    // unchanged, when a member is missing, not a number or outside the single-precision range.
    static bool deserializeFromObj(IAccuracy& value, const rapidjson::Value& obj);

  protected:
    IAccuracy() = default;
    IAccuracy(const IAccuracy&) = default;
    IAccuracy& operator=(const IAccuracy&) = default;
};

}  // namespace VelnoraCpp

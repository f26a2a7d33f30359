#pragma once

namespace VelnoraCpp {

// The centre and slope of the logistic weighting curve 1 / (1 + exp(-slope * (x - centre))).
// A plain record: readers use the two fields directly.
class SigmoidParams {
  public:
    SigmoidParams(float centreValue, float slopeValue) : centre(centreValue), slope(slopeValue) {}
    virtual ~SigmoidParams() = default;

    SigmoidParams(const SigmoidParams&) = default;
    SigmoidParams& operator=(const SigmoidParams&) = default;

    float centre;
    float slope;
};

}  // namespace VelnoraCpp

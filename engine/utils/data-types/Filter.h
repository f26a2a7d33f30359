#pragma once

#include <cstdint>
#include <vector>

namespace VelnoraCpp {

// A digital filter over several channels at once: each step takes one sample per channel. Implementations
// have no lock; the owner serialises their use.
class Filter {
  public:
    virtual ~Filter() = default;

    // Designs the filter for the sampling rate `samplingRate_Hz`.
    virtual void initialize(float samplingRate_Hz) = 0;
    // Filters one time step: one sample per channel.
    virtual void addSample(const std::vector<float>& samples) = 0;
    // The outputs of the last step, one per channel.
    virtual std::vector<float> getFilteredOutput() = 0;
    // The inputs of the last step, one per channel.
    virtual std::vector<float> getFilterInput() = 0;
    // The numerator coefficients b0 … bn.
    virtual std::vector<float> getNumerator() = 0;
    // The denominator coefficients a0 … an.
    virtual std::vector<float> getDenominator() = 0;
    // The number of coefficients in each polynomial.
    virtual int32_t getFilterOrder() = 0;
    virtual bool isLowPass() = 0;
    // The cut-off frequency in Hz.
    virtual float getLowPassCutoff_Hz() = 0;
};

}  // namespace VelnoraCpp

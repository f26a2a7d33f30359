#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/utils/data-types/Filter.h"

namespace VelnoraCpp {

// A fourth-order Butterworth low-pass filter with a fixed 2 Hz cut-off, designed by the bilinear transform
// (prewarped) for the sampling rate given to `initialize`, filtering any number of channels in direct form:
// a0·y[n] = Σ bk·x[n-k] - Σ(k≥1) ak·y[n-k], from zero history. The channel count is the length of the
// sample lists; a change of it restarts every channel from zero history.
//
// Call order: construct, initialize (again whenever the rate changes; histories are kept), then per step
// addSample and getFilteredOutput. Until initialize has run with a usable rate, addSample is refused with
// an error line. No lock: the owner serialises all calls.
//
// Each channel keeps its last five inputs and outputs in fixed arrays; storage is taken only when the
// channel count changes, so filtering a step never allocates.
class ButterworthFilter : public Filter {
  public:
    static constexpr char kLogTag[] = "ButterworthFilter:";

    ButterworthFilter();
    ~ButterworthFilter() override = default;

    // Computes the ten coefficients for `samplingRate_Hz`. A rate that is not finite or not above twice
    // the cut-off (4 Hz) is logged and keeps the previous coefficients.
    void initialize(float samplingRate_Hz) override;
    // Filters one time step of every channel. A sample that is not finite is logged and the whole step is
    // skipped, so that one bad value cannot poison the recursive history.
    void addSample(const std::vector<float>& samples) override;
    // Filters one time step of a single channel and returns its output: the same state change and result
    // as addSample({sample}) followed by getLatestOutput(0), without building a list. A refused step (no
    // usable rate yet, or a sample that is not finite) returns the previous output, 0 before any.
    float addSingleSample(float sample) {
        if (histories_.size() != 1 || a_[0] == 0.0F || !std::isfinite(sample))
            return addSingleSampleSlowly(sample);
        latestInputs_[0] = sample;
        latestOutputs_[0] = step_(a_, b_, histories_[0].inputs, histories_[0].outputs, sample);
        return latestOutputs_[0];
    }
    // Filters `count` time steps of a single channel, `inputs[i]` into `outputs[i]`: the same state changes
    // and results as addSingleSample on each input in turn, to the bit, with the history held in
    // registers from step to step. `outputs` may not overlap `inputs`.
    void addSingleSamples(const float* inputs, float* outputs, size_t count);
    std::vector<float> getFilteredOutput() override { return latestOutputs_; }
    // The output of `channel` at the last step without copying the list; 0 before the first step and for
    // a channel the samples do not have.
    float getLatestOutput(size_t channel) const {
        return channel < latestOutputs_.size() ? latestOutputs_[channel] : 0.0F;
    }
    std::vector<float> getFilterInput() override { return latestInputs_; }
    // b0 … b4.
    std::vector<float> getNumerator() override { return {b_.begin(), b_.end()}; }
    // a0 … a4 (not normalised: a0 ≠ 1).
    std::vector<float> getDenominator() override { return {a_.begin(), a_.end()}; }
    // Always 5, the number of coefficients in each polynomial.
    int32_t getFilterOrder() override { return kCoefficients; }
    bool isLowPass() override { return true; }
    float getLowPassCutoff_Hz() override { return cutoff_Hz_; }

  private:
    static constexpr int32_t kCoefficients = 5;

    // One channel's history: element k is the value k steps ago (element 0 the current one).
    struct ChannelHistory {
        std::array<float, kCoefficients> inputs{};
        std::array<float, kCoefficients> outputs{};
    };

    // addSingleSample for the first step of one channel and for a step that is refused.
    float addSingleSampleSlowly(float sample);
    // Whether initialize has designed the filter; logs the refused step when not.
    bool isDesigned() const;
    // Whether `sample` is finite; logs the refused step when not.
    static bool isFiniteSample(float sample);
    // Gives every channel a zero history when the channel count is not `channels`.
    void setChannelCount(size_t channels);
    // Filters `sample` into `history` and returns the output.
    float filterStep(ChannelHistory& history, float sample) const;

    float cutoff_Hz_ = 2.0F;
    std::array<float, kCoefficients> a_{};
    std::array<float, kCoefficients> b_{};
    // The direct-form step for this processor, chosen at construction.
    using StepFunction = float (*)(const std::array<float, kCoefficients>&,
                                   const std::array<float, kCoefficients>&, std::array<float, kCoefficients>&,
                                   std::array<float, kCoefficients>&, float);
    StepFunction step_;
    // The same step over a run of inputs, chosen with `step_`.
    using RunFunction = void (*)(const std::array<float, kCoefficients>&,
                                 const std::array<float, kCoefficients>&, std::array<float, kCoefficients>&,
                                 std::array<float, kCoefficients>&, const float*, float*, size_t);
    RunFunction run_;
    // One history per channel; the outputs and inputs below have the same length.
    std::vector<ChannelHistory> histories_;
    std::vector<float> latestOutputs_;
    std::vector<float> latestInputs_;
};

}  // namespace VelnoraCpp

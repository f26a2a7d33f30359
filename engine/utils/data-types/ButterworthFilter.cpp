#include "engine/utils/data-types/ButterworthFilter.h"

#include <cmath>

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

ButterworthFilter::ButterworthFilter()
    : inputHistory_(0, kCoefficients, 0.0F), outputHistory_(0, kCoefficients, 0.0F) {}

void ButterworthFilter::initialize(float samplingRate_Hz) {
    if (!std::isfinite(samplingRate_Hz) || !(samplingRate_Hz > 2.0F * cutoff_Hz_)) {
        debugLog.e("%s initialize: unusable sampling rate %g Hz (cut-off %g Hz); coefficients kept", kLogTag,
                   static_cast<double>(samplingRate_Hz), static_cast<double>(cutoff_Hz_));
        return;
    }
    // The analogue prototype (s² + αs + 1)(s² + βs + 1).
    const float alpha = std::sqrt(2.0F + std::sqrt(2.0F));
    const float beta = std::sqrt(2.0F - std::sqrt(2.0F));
    const float k = 1.0F / std::tan(3.14159274F * cutoff_Hz_ / samplingRate_Hz);
    const float k2 = k * k;
    const float a0 = k2 + alpha * k + 1.0F;
    const float a2 = k2 - alpha * k + 1.0F;
    const float b0 = k2 + beta * k + 1.0F;
    const float b2 = k2 - beta * k + 1.0F;
    const float g = 2.0F - 2.0F * k2;
    a_[0] = a0 * b0;
    a_[1] = (2.0F * k2 + (alpha + beta) * k + 2.0F) * g;
    a_[2] = a0 * b2 + a2 * b0 + g * g;
    a_[3] = (2.0F * k2 - (alpha + beta) * k + 2.0F) * g;
    a_[4] = a2 * b2;
    b_ = {1.0F, 4.0F, 6.0F, 4.0F, 1.0F};
}

void ButterworthFilter::addSample(const std::vector<float>& samples) {
    if (a_[0] == 0.0F) {
        debugLog.e("%s addSample before initialize; sample ignored", kLogTag);
        return;
    }
    for (const float value : samples) {
        if (!std::isfinite(value)) {
            debugLog.e("%s addSample: non-finite sample %g; step ignored", kLogTag,
                       static_cast<double>(value));
            return;
        }
    }
    const auto channels = static_cast<uint32_t>(samples.size());
    if (latestOutputs_.size() != samples.size() || latestInputs_.size() != samples.size()) {
        inputHistory_ = Matrix<float>(channels, kCoefficients, 0.0F);
        outputHistory_ = Matrix<float>(channels, kCoefficients, 0.0F);
        latestInputs_ = samples;
        latestOutputs_.assign(samples.size(), 0.0F);
    }
    for (uint32_t j = 0; j < channels; ++j) {
        inputHistory_(j, 0) = samples[j];
        float& output = outputHistory_(j, 0);
        output = 0.0F;
        for (uint32_t k = 0; k < kCoefficients; ++k) {
            output = std::fma(b_[k], inputHistory_(j, k), output);
            if (k >= 1) output = std::fma(-a_[k], outputHistory_(j, k), output);
        }
        output = output / a_[0];
        latestInputs_[j] = inputHistory_(j, 0);
        latestOutputs_[j] = output;
        for (uint32_t m = kCoefficients - 1; m >= 1; --m) {
            inputHistory_(j, m) = inputHistory_(j, m - 1);
            outputHistory_(j, m) = outputHistory_(j, m - 1);
        }
    }
}

}  // namespace VelnoraCpp

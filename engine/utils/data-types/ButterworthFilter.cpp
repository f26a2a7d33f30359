#include "engine/utils/data-types/ButterworthFilter.h"

#include <array>
#include <cmath>
#include <type_traits>

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

using Coefficients = std::array<float, 5>;
using History = std::array<float, 5>;

// The output of one step of a0·y[n] = Σ bk·x[n-k] - Σ(k≥1) ak·y[n-k], from the current input and the
// values one to four steps ago. The terms are accumulated with one rounding each, from the oldest values to
// the newest (the older inputs, the older outputs, the new input, the previous output): only the last two
// terms and the division wait for the new input or the previous output, so the work of consecutive steps
// overlaps.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline float
directFormOutput(const Coefficients& a, const Coefficients& b, float x1, float x2, float x3, float x4,
                 float y1, float y2, float y3, float y4, float sample) {
    float output = std::fma(b[4], x4, 0.0F);
    output = std::fma(b[3], x3, output);
    output = std::fma(b[2], x2, output);
    output = std::fma(b[1], x1, output);
    output = std::fma(-a[4], y4, output);
    output = std::fma(-a[3], y3, output);
    output = std::fma(-a[2], y2, output);
    output = std::fma(b[0], sample, output);
    output = std::fma(-a[1], y1, output);
    return output / a[0];
}

// One step on one channel's history (element k is the value k steps ago), then shifted by one step. The
// history is read once and written once from registers, so the previous output is the only value that
// passes from one step's stores to the next step's loads.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline float
directForm(const Coefficients& a, const Coefficients& b, History& x, History& y, float sample) {
    const float x1 = x[1], x2 = x[2], x3 = x[3], x4 = x[4];
    const float y1 = y[1], y2 = y[2], y3 = y[3], y4 = y[4];
    const float output = directFormOutput(a, b, x1, x2, x3, x4, y1, y2, y3, y4, sample);
    // After the shift element 0 and element 1 both hold the current step. The previous output is written
    // on its own, so that the next step loads exactly what was stored (a store the processor forwards).
    x = {sample, sample, x1, x2, x3};
    y[4] = y3;
    y[3] = y2;
    y[2] = y1;
    y[1] = output;
    y[0] = output;
    return output;
}

// directForm over `count` inputs in turn, with the history kept in registers from step to step, so that
// only the last two terms and the division lie on the path from one output to the next (no store and
// reload of the previous output). The coefficients are copied first: the outputs could alias them.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void
directFormRun(const Coefficients& a, const Coefficients& b, History& x, History& y, const float* inputs,
              float* outputs, size_t count) {
    const Coefficients ac = a;
    const Coefficients bc = b;
    float x1 = x[1], x2 = x[2], x3 = x[3], x4 = x[4];
    float y1 = y[1], y2 = y[2], y3 = y[3], y4 = y[4];
    for (size_t i = 0; i < count; ++i) {
        const float sample = inputs[i];
        const float output = directFormOutput(ac, bc, x1, x2, x3, x4, y1, y2, y3, y4, sample);
        x4 = x3;
        x3 = x2;
        x2 = x1;
        x1 = sample;
        y4 = y3;
        y3 = y2;
        y2 = y1;
        y1 = output;
        outputs[i] = output;
    }
    x = {x1, x1, x2, x3, x4};
    y = {y1, y1, y2, y3, y4};
}

using DirectFormStep = float (*)(const Coefficients&, const Coefficients&, History&, History&, float);
using DirectFormRun = void (*)(const Coefficients&, const Coefficients&, History&, History&, const float*,
                               float*, size_t);

float directFormPortable(const Coefficients& a, const Coefficients& b, History& x, History& y, float sample) {
    return directForm(a, b, x, y, sample);
}

void directFormRunPortable(const Coefficients& a, const Coefficients& b, History& x, History& y,
                           const float* inputs, float* outputs, size_t count) {
    directFormRun(a, b, x, y, inputs, outputs, count);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Where the build does not assume the fused multiply-add instruction, std::fma is a library call per term;
// this copy uses the instruction on processors that have it. A fused multiply-add rounds once in both, so
// the results are the same to the bit.
__attribute__((target("fma"))) float directFormFma(const Coefficients& a, const Coefficients& b, History& x,
                                                   History& y, float sample) {
    return directForm(a, b, x, y, sample);
}

__attribute__((target("fma"))) void directFormRunFma(const Coefficients& a, const Coefficients& b, History& x,
                                                     History& y, const float* inputs, float* outputs,
                                                     size_t count) {
    directFormRun(a, b, x, y, inputs, outputs, count);
}
#endif

// Whether this processor runs the fused multiply-add copies.
bool useFmaCopies() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

// The step and run functions for this processor.
DirectFormStep chooseDirectFormStep() {
#if defined(__x86_64__) && defined(__GNUC__)
    if (useFmaCopies()) return &directFormFma;
#endif
    return &directFormPortable;
}

DirectFormRun chooseDirectFormRun() {
#if defined(__x86_64__) && defined(__GNUC__)
    if (useFmaCopies()) return &directFormRunFma;
#endif
    return &directFormRunPortable;
}

}  // namespace

ButterworthFilter::ButterworthFilter() : step_(chooseDirectFormStep()), run_(chooseDirectFormRun()) {}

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
    if (!isDesigned()) return;
    for (const float value : samples) {
        if (!isFiniteSample(value)) return;
    }
    setChannelCount(samples.size());
    for (size_t j = 0; j < samples.size(); ++j) {
        latestInputs_[j] = samples[j];
        latestOutputs_[j] = filterStep(histories_[j], samples[j]);
    }
}

float ButterworthFilter::addSingleSampleSlowly(float sample) {
    if (!isDesigned() || !isFiniteSample(sample)) return getLatestOutput(0);
    setChannelCount(1);
    latestInputs_[0] = sample;
    latestOutputs_[0] = filterStep(histories_[0], sample);
    return latestOutputs_[0];
}

void ButterworthFilter::addSingleSamples(const float* inputs, float* outputs, size_t count) {
    size_t next = 0;
    while (next < count) {
        // A step that addSingleSample would not take the direct way goes through it alone.
        if (histories_.size() != 1 || a_[0] == 0.0F || !std::isfinite(inputs[next])) {
            outputs[next] = addSingleSample(inputs[next]);
            ++next;
            continue;
        }
        size_t end = next + 1;
        while (end < count && std::isfinite(inputs[end])) ++end;
        run_(a_, b_, histories_[0].inputs, histories_[0].outputs, inputs + next, outputs + next, end - next);
        latestInputs_[0] = inputs[end - 1];
        latestOutputs_[0] = outputs[end - 1];
        next = end;
    }
}

bool ButterworthFilter::isDesigned() const {
    if (a_[0] != 0.0F) return true;
    debugLog.e("%s addSample before initialize; sample ignored", kLogTag);
    return false;
}

bool ButterworthFilter::isFiniteSample(float sample) {
    if (std::isfinite(sample)) return true;
    debugLog.e("%s addSample: non-finite sample %g; step ignored", kLogTag, static_cast<double>(sample));
    return false;
}

void ButterworthFilter::setChannelCount(size_t channels) {
    if (histories_.size() == channels) return;
    histories_.assign(channels, ChannelHistory{});
    latestInputs_.assign(channels, 0.0F);
    latestOutputs_.assign(channels, 0.0F);
}

float ButterworthFilter::filterStep(ChannelHistory& history, float sample) const {
    static_assert(std::is_same_v<decltype(a_), Coefficients> &&
                  std::is_same_v<decltype(history.inputs), History>);
    return step_(a_, b_, history.inputs, history.outputs, sample);
}

}  // namespace VelnoraCpp

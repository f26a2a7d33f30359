#pragma once

// The reference low-pass of the dead-reckoning benchmarks: the 4th-order, 2 Hz Butterworth low-pass as a
// cascade of two direct-form II biquads, designed by the prewarped bilinear transform.

#include <cmath>

namespace VelnoraBench {

// One second-order section with quality factor `q` at `rate_hz`.
struct Biquad {
    float b0, b1, b2, a1, a2;
    float w1 = 0.0F, w2 = 0.0F;

    Biquad(float q, float rate_hz) {
        const float k = std::tan(3.14159274F * 2.0F / rate_hz);
        const float norm = 1.0F / (1.0F + k / q + k * k);
        b0 = k * k * norm;
        b1 = 2.0F * b0;
        b2 = b0;
        a1 = 2.0F * (k * k - 1.0F) * norm;
        a2 = (1.0F - k / q + k * k) * norm;
    }
    float step(float x) {
        const float w = x - a1 * w1 - a2 * w2;
        const float y = b0 * w + b1 * w1 + b2 * w2;
        w2 = w1;
        w1 = w;
        return y;
    }
};

// The two sections of the Butterworth poles: Q = 1 / (2 cos(pi/8)) and 1 / (2 cos(3 pi/8)).
struct ButterworthLowPass {
    explicit ButterworthLowPass(float rate_hz) : first(0.5411961F, rate_hz), second(1.3065630F, rate_hz) {}
    float step(float x) { return second.step(first.step(x)); }
    Biquad first;
    Biquad second;
};

}  // namespace VelnoraBench

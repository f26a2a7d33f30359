#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <type_traits>

#include "engine/utils/math/RandVarSampler.h"

namespace VelnoraCpp {

// Draws evenly from the closed interval [lower, upper]. Seeded from RandomSeed, so a test that fixes the
// seed gets the same draws every run. No lock: one owner draws at a time.
template <typename T>
class UniformSampler : public RandVarSampler<T> {
    static_assert(std::is_floating_point_v<T>, "UniformSampler draws floating-point values");

  public:
    // The interval [0, 1].
    UniformSampler() : UniformSampler(T(0), T(1)) {}
    // The interval [min, max]. An interval that is empty, a single point, or not finite (bounds or width)
    // gives `min` at every draw.
    UniformSampler(T min, T max) : lower_(min), upper_(max) { rebuild(); }

    void setLower(T lower) {
        lower_ = lower;
        rebuild();
    }
    void setUpper(T upper) {
        upper_ = upper;
        rebuild();
    }

    // The standard library may round a draw up to the bound it leaves out: clamped.
    T sample() override {
        if (!isInterval_) return lower_;
        return std::min(distribution_(this->get_prng()), upper_);
    }

  private:
    // The standard distribution leaves its upper bound out: the next value above `upper` puts it back
    // in, unless that makes the width overflow.
    void rebuild() {
        isInterval_ = lower_ < upper_ && std::isfinite(upper_ - lower_);
        if (!isInterval_) return;
        const T above = std::nextafter(upper_, std::numeric_limits<T>::infinity());
        distribution_ =
            std::uniform_real_distribution<T>(lower_, std::isfinite(above - lower_) ? above : upper_);
    }

    T lower_;
    T upper_;
    bool isInterval_ = false;
    std::uniform_real_distribution<T> distribution_;
};

}  // namespace VelnoraCpp

#pragma once

#include <cmath>
#include <random>
#include <type_traits>

#include "engine/utils/math/RandVarSampler.h"

namespace VelnoraCpp {

// Draws from a normal distribution: mean + deviation * z, z standard normal. Seeded from RandomSeed, so a
// test that fixes the seed gets the same draws every run. No lock: one owner draws at a time.
template <typename T>
class GaussianSampler : public RandVarSampler<T> {
    static_assert(std::is_floating_point_v<T>, "GaussianSampler draws floating-point values");

  public:
    // The standard normal distribution.
    GaussianSampler() : GaussianSampler(T(0), T(1)) {}
    // The distribution of mean `mean` and standard deviation `std`. A deviation that is not a positive
    // finite number gives `mean` at every draw.
    GaussianSampler(T mean, T std) : mean_(mean), std_(std) {}

    void setMean(T mean) { mean_ = mean; }
    void setStdDev(T std) { std_ = std; }

    T sample() override {
        if (!(std_ > T(0)) || !std::isfinite(std_)) return mean_;
        return std::fma(std_, normal_(this->get_prng()), mean_);
    }

  private:
    T mean_;
    T std_;
    std::normal_distribution<T> normal_{T(0), T(1)};
};

}  // namespace VelnoraCpp

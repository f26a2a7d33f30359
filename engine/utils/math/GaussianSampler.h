#pragma once

#include <cmath>
#include <optional>
#include <random>
#include <type_traits>

#include "engine/utils/math/SeededDraws.h"

namespace VelnoraCpp {

// Draws from a normal distribution. Seeded from RandomSeed, so a test that fixes the seed gets the same
// draws every run. No lock: one owner draws at a time.
template <typename T>
class GaussianSampler {
    static_assert(std::is_floating_point_v<T>, "GaussianSampler draws floating-point values");

  public:
    // The distribution of mean `mean` and standard deviation `std`. A deviation that is not a positive
    // finite number gives `mean` at every draw.
    GaussianSampler(T mean, T std) : draws_(distribution(mean, std), mean) {}

    // One draw.
    T sample() { return draws_.draw(); }

  private:
    static std::optional<std::normal_distribution<T>> distribution(T mean, T std) {
        if (!(std > T(0)) || !std::isfinite(std)) return std::nullopt;
        return std::normal_distribution<T>(mean, std);
    }

    SeededDraws<std::normal_distribution<T>> draws_;
};

}  // namespace VelnoraCpp

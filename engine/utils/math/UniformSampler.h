#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <type_traits>

#include "engine/utils/math/SeededDraws.h"

namespace VelnoraCpp {

// Draws evenly from the closed interval [min, max]. Seeded from RandomSeed, so a test that fixes the seed
// gets the same draws every run. No lock: one owner draws at a time.
template <typename T>
class UniformSampler {
    static_assert(std::is_floating_point_v<T>, "UniformSampler draws floating-point values");

  public:
    // The interval [min, max]. An interval that is empty, a single point, or not finite (bounds or width)
    // gives `min` at every draw.
    UniformSampler(T min, T max)
        : draws_(distribution(min, max), min),
          upper_(isInterval(min, max) ? max : std::numeric_limits<T>::infinity()) {}

    // One draw. The standard library may round a draw up to the bound it leaves out: clamped.
    T sample() { return std::min(draws_.draw(), upper_); }

  private:
    // The standard distribution leaves its upper bound out: the next value above `max` puts `max` back
    // in, unless that makes the width overflow.
    static bool isInterval(T min, T max) { return min < max && std::isfinite(max - min); }
    static std::optional<std::uniform_real_distribution<T>> distribution(T min, T max) {
        if (!isInterval(min, max)) return std::nullopt;
        const T above = std::nextafter(max, std::numeric_limits<T>::infinity());
        return std::uniform_real_distribution<T>(min, std::isfinite(above - min) ? above : max);
    }

    SeededDraws<std::uniform_real_distribution<T>> draws_;
    // `max` for an interval; no limit for the constant.
    T upper_;
};

}  // namespace VelnoraCpp

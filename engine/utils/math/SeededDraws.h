#pragma once

#include <optional>
#include <random>
#include <utility>

#include "engine/utils/math/RandomSeed.h"

namespace VelnoraCpp {

// Draws from a standard-library distribution with an engine seeded from RandomSeed, so that a test that
// fixes the seed gets the same draws every run; or a constant, for parameters that define no
// distribution. What the samplers share. No lock: one owner draws at a time.
template <typename Distribution>
class SeededDraws {
  public:
    using Value = typename Distribution::result_type;

    // Draws from `distribution`, or gives `constant` at every draw when there is none.
    SeededDraws(std::optional<Distribution> distribution, Value constant)
        : distribution_(std::move(distribution)), constant_(constant), engine_(RandomSeed::next()) {}

    // One draw.
    Value draw() { return distribution_ ? (*distribution_)(engine_) : constant_; }

  private:
    std::optional<Distribution> distribution_;
    Value constant_;
    std::mt19937_64 engine_;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "engine/utils/math/RandomSeed.h"

namespace VelnoraCpp {

// The pseudo-random engine every sampler of the engine draws from: a 32-bit Mersenne Twister seeded from
// RandomSeed, the one seeding place, so that a test or a replay that fixes the seed gets the same draws
// every run. The seed is taken when the sampler is made; the engine is seeded with it at the first
// get_prng(), so that a sampler that makes the engine's sequence by other means (from seed()) does not
// pay for seeding one it never draws from. No lock: one owner draws at a time.
class BaseRandVarSampler {
  public:
    BaseRandVarSampler() : seed_(RandomSeed::next()) {}
    BaseRandVarSampler(const BaseRandVarSampler&) = delete;
    BaseRandVarSampler& operator=(const BaseRandVarSampler&) = delete;
    virtual ~BaseRandVarSampler() = default;

    std::mt19937& get_prng() {
        if (!prng_) prng_.emplace(static_cast<std::mt19937::result_type>(seed_));
        return *prng_;
    }

  protected:
    // The seed the engine is made with.
    uint64_t seed() const { return seed_; }

  private:
    uint64_t seed_;
    std::optional<std::mt19937> prng_;
};

// A sampler of one random variable of type T.
template <typename T>
class RandVarSampler : public BaseRandVarSampler {
  public:
    ~RandVarSampler() override = default;

    // One draw.
    virtual T sample() = 0;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <random>

#include "engine/utils/math/RandomSeed.h"

namespace VelnoraCpp {

// The pseudo-random engine every sampler of the engine draws from: a 32-bit Mersenne Twister seeded from
// RandomSeed, the one seeding place, so that a test or a replay that fixes the seed gets the same draws
// every run. No lock: one owner draws at a time.
class BaseRandVarSampler {
  public:
    BaseRandVarSampler() : seed_(RandomSeed::next()), prng_(static_cast<std::mt19937::result_type>(seed_)) {}
    BaseRandVarSampler(const BaseRandVarSampler&) = delete;
    BaseRandVarSampler& operator=(const BaseRandVarSampler&) = delete;
    virtual ~BaseRandVarSampler() = default;

    std::mt19937& get_prng() { return prng_; }

  protected:
    // The seed the engine was made with: a subclass that produces the engine's sequence by other means
    // starts from it.
    uint64_t seed() const { return seed_; }

  private:
    uint64_t seed_;
    std::mt19937 prng_;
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

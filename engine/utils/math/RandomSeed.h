#pragma once

#include <cstdint>
#include <optional>

namespace VelnoraCpp {

// Seeds for the engine's pseudo-random engines, all taken from here so that a test can make every draw
// repeatable. Any thread may call.
class RandomSeed {
  public:
    RandomSeed() = delete;

    // A new seed: fresh entropy at each call, or, while a test has fixed the seed, the next value of a
    // sequence that depends on that seed alone.
    static uint64_t next();

    // Makes `next` return the sequence that starts from `seed`; an empty value goes back to fresh
    // entropy. Not to be called while other threads take seeds.
    static void fixForTesting(std::optional<uint64_t> seed);
};

}  // namespace VelnoraCpp

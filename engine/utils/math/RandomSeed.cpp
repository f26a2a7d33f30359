#include "engine/utils/math/RandomSeed.h"

#include <atomic>

#include "engine/utils/tools/EngineClock.h"

namespace VelnoraCpp {
namespace {

// The increment and finaliser of SplitMix64: consecutive counter values give well-spread seeds.
constexpr uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ULL;

uint64_t mix(uint64_t value) {
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

std::atomic<bool> fixed{false};
std::atomic<uint64_t> counter{0};

}  // namespace

uint64_t RandomSeed::next() {
    const uint64_t step = counter.fetch_add(kGoldenGamma, std::memory_order_relaxed) + kGoldenGamma;
    if (fixed.load(std::memory_order_relaxed)) return mix(step);
    // The counter keeps two seeds taken within one tick of the monotonic counter apart.
    return mix(step ^ mix(EngineClock::entropyTicks()));
}

void RandomSeed::fixForTesting(std::optional<uint64_t> seed) {
    counter.store(seed.value_or(0), std::memory_order_relaxed);
    fixed.store(seed.has_value(), std::memory_order_relaxed);
}

}  // namespace VelnoraCpp

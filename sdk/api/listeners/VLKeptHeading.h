#pragma once

// The last heading a heading manager was told, kept narrowed to a 32-bit float; absent until the first.
// Any thread may store and read it; a read sees the last store that happened before it (release and
// acquire order: the value carries nothing else with it, so it needs no full fence on the hot path).
// The float's bits and a presence bit share one 64-bit word, which every compiler keeps lock-free at
// any optimisation level (an atomic optional float is not, and would need the atomic library).

#include <atomic>
#include <bit>
#include <cstdint>
#include <optional>

namespace Velnora {

class VLKeptHeading {
  public:
    // Keeps `headingRad` rounded to the nearest float.
    void store(double headingRad) {
        bits_.store(kPresent | std::bit_cast<uint32_t>(static_cast<float>(headingRad)),
                    std::memory_order_release);
    }
    // The kept heading in radians, or nothing before the first.
    std::optional<float> get() const {
        const uint64_t bits = bits_.load(std::memory_order_acquire);
        if ((bits & kPresent) == 0) return std::nullopt;
        return std::bit_cast<float>(static_cast<uint32_t>(bits));
    }
    // Back to absent.
    void reset() { bits_.store(0); }

  private:
    static constexpr uint64_t kPresent = uint64_t{1} << 32;
    // A cache line of its own: every notification writes it, while the listener list beside it in a
    // manager is only read, and overlapping notifications would otherwise contend for that line too.
    alignas(64) std::atomic<uint64_t> bits_{0};
};

}  // namespace Velnora

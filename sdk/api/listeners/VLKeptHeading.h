#pragma once

// The last heading a heading manager was told, kept narrowed to a 32-bit float; absent until the first.
// Any thread may store and read it; a read sees the last store that happened before it (release and
// acquire order: the value carries nothing else with it, so it needs no full fence on the hot path).

#include <atomic>
#include <optional>

namespace Velnora {

class VLKeptHeading {
  public:
    // Keeps `headingRad` rounded to the nearest float.
    void store(double headingRad) { value_.store(static_cast<float>(headingRad), std::memory_order_release); }
    // The kept heading in radians, or nothing before the first.
    std::optional<float> get() const { return value_.load(std::memory_order_acquire); }
    // Back to absent.
    void reset() { value_.store(std::nullopt); }

  private:
    std::atomic<std::optional<float>> value_{std::nullopt};
};

}  // namespace Velnora

#pragma once

// The last heading a heading manager was told, kept narrowed to a 32-bit float; absent until the first.
// Any thread may store and read it.

#include <atomic>
#include <optional>

namespace Velnora {

class VLKeptHeading {
  public:
    // Keeps `headingRad` rounded to the nearest float.
    void store(double headingRad) { value_.store(static_cast<float>(headingRad)); }
    // The kept heading in radians, or nothing before the first.
    std::optional<float> get() const { return value_.load(); }
    // Back to absent.
    void reset() { value_.store(std::nullopt); }

  private:
    std::atomic<std::optional<float>> value_{std::nullopt};
};

}  // namespace Velnora

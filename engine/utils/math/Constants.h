#pragma once

#include <limits>
#include <string>

namespace VelnoraCpp {

// Engine-wide numeric and string constants. No state beyond these; safe to read from any thread.
class Constants {
  public:
    // The log-domain zero: the floor of every LogProb (probability 0). Single precision, -1e20.
    static constexpr float LOG_PROB_NEG_INF = -1e20F;
    // The largest finite single-precision number; stands for "no distance" in comparisons.
    static constexpr float MAX_FLOAT = std::numeric_limits<float>::max();
    // An empty string that lives as long as the engine library.
    static const std::string EMPTY_STRING;

    // Minutes per second, 1/60 in single precision (0.016666668).
    static constexpr float SECONDS_TO_MINUTES() { return 1.0F / 60.0F; }
};

}  // namespace VelnoraCpp

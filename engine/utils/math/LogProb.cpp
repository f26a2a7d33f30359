#include "engine/utils/math/LogProb.h"

#include <cmath>

#include "engine/utils/math/Prob.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

float LogProb::repair(float value) {
    // A log-probability above 0 or NaN comes from a caller's arithmetic going wrong (often a NaN likelihood
    // from data). Stopping the engine for it is worse than continuing with the nearest valid value, so it
    // is logged and clamped in every build.
    const bool isNan = std::isnan(value);
    debugLog.e("%s verify failed: %s (value %g, using %s)", kLogTag, "val <= 0.0F && \"LogProb is > 0.0\"",
               static_cast<double>(value), isNan ? "probability 0" : "probability 1");
    return isNan ? Constants::LOG_PROB_NEG_INF : 0.0F;
}

Prob LogProb::toProb() const {
    if (isZeroProb()) return Prob(0.0);
    return Prob(static_cast<double>(std::exp(value_)));
}

}  // namespace VelnoraCpp

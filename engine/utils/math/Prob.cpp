#include "engine/utils/math/Prob.h"

#include <cmath>

#include "engine/utils/math/Constants.h"
#include "engine/utils/math/LogProb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

double Prob::repair(double value) {
    // As for LogProb: a caller's error is logged and clamped in every build, never fatal.
    if (value < 0.0) {
        debugLog.e("%s verify failed: %s (value %g, using 0)", kLogTag, "val >= 0.0 && \"Prob is < 0.0\"",
                   value);
        return 0.0;
    }
    const bool isNan = std::isnan(value);
    debugLog.e("%s verify failed: %s (value %g, using %s)", kLogTag, "val <= 1.0 && \"Prob is > 1.0\"", value,
               isNan ? "0" : "1");
    return isNan ? 0.0 : 1.0;
}

LogProb Prob::toLogProb() const {
    if (value_ == 0.0) return LogProb(Constants::LOG_PROB_NEG_INF);
    return LogProb(static_cast<float>(std::log(value_)));
}

}  // namespace VelnoraCpp

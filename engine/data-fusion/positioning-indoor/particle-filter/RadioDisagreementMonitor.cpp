/*
 * Reduces a stream of fingerprint and estimate pairs to an occasional reset request. Each call
 * tests the fingerprint against the estimate, then compares a disagreeing one with the disagreeing
 * one before it. The stored position and time mean something only while the run length is above
 * zero.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/RadioDisagreementMonitor.h"

#include <algorithm>
#include <cmath>

namespace VelnoraCpp {

bool RadioDisagreementMonitor::observe(double fingerprintX, double fingerprintY, double accuracy_m,
                                       double estimateX, double estimateY, double mapToMetres,
                                       double time_ms) {
    const double distance_m = std::hypot(fingerprintX - estimateX, fingerprintY - estimateY) * mapToMetres;
    // Accuracy 10 m gives a limit of 20 m, as 1.5 × 10 is only 15; accuracy 20 m gives 30 m.
    const double limit_m = std::max(kMinDisagreement_m, kDisagreementPerAccuracy * accuracy_m);
    // Written so that a NaN distance or accuracy counts as agreement: it proves nothing against the estimate.
    const bool disagrees = distance_m > limit_m && accuracy_m <= kMaxAccuracy_m;
    if (!disagrees) {
        runLength_ = 0;
        return false;
    }
    bool continuesRun = false;
    if (runLength_ > 0) {
        const double apart_m = std::hypot(fingerprintX - lastX_, fingerprintY - lastY_) * mapToMetres;
        // A time earlier than the last one counts as none elapsed, so the allowance stays at least
        // 8 m.
        const double elapsed_s = std::max(0.0, time_ms - lastTime_ms_) / 1000.0;
        continuesRun = apart_m <= kRunRadius_m + kWalkingSpeed_mps * elapsed_s;
    }
    runLength_ = continuesRun ? runLength_ + 1 : 1;
    lastX_ = fingerprintX;
    lastY_ = fingerprintY;
    lastTime_ms_ = time_ms;
    if (runLength_ < kRunLength) return false;
    runLength_ = 0;
    return true;
}

}  // namespace VelnoraCpp

/*
 * Grades a particle cloud after each prediction and decides when it has been bad for long enough
 * to call for a reset. estimate() reduces the particles to a median age and a median step scale,
 * then tests the states in a fixed order in which the first match wins. A bad result outside the
 * reset buffer opens an observation window, and endsInReset() judges that window by its share of
 * bad results. The last state is kept between calls because it selects the motion model parameters
 * for the next one.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/ConvergenceEstimator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/PFConfidenceLogic.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFMotionModelConstants.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseInjectableParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseStepHeadingParticle.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// The element at position ceil(n/2) - 1 of the sorted values (the lower middle
// for even n); n > 0.
float lowerMedian(std::vector<float>& values) {
    // Four values give index 1, five give index 2. Zero values would wrap around, which estimate()
    // prevents by returning early on an empty cloud. nth_element reorders the caller's vector.
    const size_t middle = (values.size() + 1) / 2 - 1;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    return values[middle];
}

}  // namespace

// With numPredictions at 0, bad results cannot open a window before the eighth counted prediction.
ConvergenceEstimator::ConvergenceEstimator()
    : _resetBadHitRatio(0.5F),
      _possibleReset(false),
      _possibleResetStart(0.0),
      numPredictions(0),
      badHits(0),
      _resetBufferTime(5000),
      _resetBufferPredictions(8),
      _lastEstimate(PF_OVER_CONVERGED) {}

// All returns of estimate() pass through here, so _lastEstimate matches what the caller was told.
PFConfidenceState ConvergenceEstimator::updateAndReturnConfidenceState(PFConfidenceState state) {
    _lastEstimate = state;
    return state;
}

// Both limits must be passed: 8 predictions within 4 s are still inside, and so are 5 predictions
// after 6 s.
bool ConvergenceEstimator::isInResetBuffer() const {
    return TimeHelper::unixTime_ms() - _possibleResetStart < static_cast<double>(_resetBufferTime) ||
           numPredictions < _resetBufferPredictions;
}

PFConfidenceState ConvergenceEstimator::estimate(int32_t /*propertyId*/, int32_t buildingId,
                                                 int32_t /*floorId*/,
                                                 const BaseParticle::Particles& particles,
                                                 float particleAccuracy, double lastResetTime_ms,
                                                 int32_t stepsSinceReset, int32_t particleCount,
                                                 int32_t invalidParticleCount) {
    if (MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId) == nullptr || particles.empty()) {
        return updateAndReturnConfidenceState(kPfBadConvergence);
    }
    ++numPredictions;

    const double now = TimeHelper::unixTime_ms();
    std::vector<float> ages;
    std::vector<float> stepScfs;
    ages.reserve(particles.size());
    stepScfs.reserve(particles.size());
    for (const auto& particle : particles) {
        const auto* created = dynamic_cast<const BaseCreatedAtParticle*>(particle.get());
        const auto* stepHeading = dynamic_cast<const BaseStepHeadingParticle*>(particle.get());
        if (created == nullptr) {
            debugLog.v("%s WARNING => particle could not be dynamically cast", kLogTag);
        }
        if (stepHeading == nullptr) {
            debugLog.v("%s WARNING => particle could not be dynamically cast", kLogTag);
        }
        // The subtraction is done in double; a float holding Unix milliseconds would be too coarse
        // for an age. A failed cast counts as age 0 and scale 1.
        ages.push_back(created == nullptr ? 0.0F : static_cast<float>(now - created->getCreatedAt()));
        stepScfs.push_back(stepHeading == nullptr ? 1.0F : stepHeading->getStepLengthSCF());
    }
    const float medianLifeSpan = lowerMedian(ages);
    const float medianStepScf = lowerMedian(stepScfs);

    const double dt = now - lastResetTime_ms;
    // Used for the log alone; the confidence logic receives the raw counts.
    const float invalidPercent =
        static_cast<float>(invalidParticleCount) / static_cast<float>(particleCount) * 100.0F;
    debugLog.v("%s dt_last_reset(s) = %.2F s, step_count_last_reset = %d", kLogTag, dt / 1000.0,
               stepsSinceReset);
    debugLog.v(
        "%s particleAccuracy = %.2F m medianLifeSpan(s) = %.2F s, "
        "median_step_scf = %.2F, particleCount = %d, "
        "percentageInvalidParticle = %.2F",
        kLogTag, particleAccuracy, medianLifeSpan / 1000.0F, medianStepScf,
        static_cast<int>(particles.size()), invalidPercent);

    const PFConfidenceInfo info(PFMotionModelConstants::getMotionModelParams(_lastEstimate), dt,
                                stepsSinceReset, medianLifeSpan, medianStepScf, particleAccuracy,
                                particleCount, invalidParticleCount);
    // Returning here skips the window check, but the call has already raised numPredictions and so
    // lowers the share of bad results.
    if (PFConfidenceLogic::isConverging(info)) {
        return updateAndReturnConfidenceState(kPfIsConverging);
    }

    const bool bad = PFConfidenceLogic::isBadConvergence(info);
    // endsInReset() changes the counters, so it must run only while a window is open.
    if (_possibleReset && endsInReset(bad, now)) {
        return updateAndReturnConfidenceState(kPfBadConvergence);
    }
    // The opening call counts as the window's first prediction and first bad hit. A window that
    // has just ended without a reset can be followed by a new one in the same call.
    if (bad && !isInResetBuffer()) {
        _possibleReset = true;
        _possibleResetStart = now;
        badHits = 1;
        numPredictions = 1;
        debugLog.v("%s Possible Reset Expected...", kLogTag);
    }

    if (PFConfidenceLogic::isOverConverged(info)) {
        return updateAndReturnConfidenceState(PF_OVER_CONVERGED);
    }
    if (PFConfidenceLogic::isUnderConverged(info)) {
        return updateAndReturnConfidenceState(PF_UNDER_CONVERGED);
    }
    return updateAndReturnConfidenceState(kPfMedium);
}

bool ConvergenceEstimator::endsInReset(bool bad, double now) {
    debugLog.v("%s Possible Reset Expected => timer = %.2F s, numPredictions = %d ", kLogTag,
               (now - _possibleResetStart) / 1000.0, numPredictions);
    if (isInResetBuffer()) {
        if (bad) {
            ++badHits;
        }
        return false;
    }
    _possibleReset = false;
    // The share must exceed one half: 4 bad of 8 avoids the reset, 5 of 8 (0.625) triggers it.
    if (numPredictions != 0 &&
        static_cast<float>(badHits) / static_cast<float>(numPredictions) > _resetBadHitRatio) {
        debugLog.v("%s RESET TRIGGERED => badHits = %d, totalSteps = %d ", kLogTag, badHits, numPredictions);
        return true;
    }
    debugLog.v("%s RESET AVOIDED => badHits = %d, totalSteps = %d ", kLogTag, badHits, numPredictions);
    return false;
}

}  // namespace VelnoraCpp

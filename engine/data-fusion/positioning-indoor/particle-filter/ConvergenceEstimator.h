#pragma once

#include <cstdint>

#include "engine/data-fusion/positioning-indoor/particle-filter/PPFConvergenceEstimator.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/PFConfidenceState.h"

namespace VelnoraCpp {

// The convergence estimator of the particle filter: after each step it judges
// the cloud from the particles' median age and step-length scale factor and the
// spread the filter passes in (PFConfidenceLogic), and turns repeated bad
// judgements into one reset request. A suspicion opens on a bad cycle outside
// the reset buffer (at least 5 s and 8 estimates since the last suspicion
// started); the first cycle after the buffer ends it, with kPfBadConvergence
// when more than half of its estimates were bad. The last state chooses the
// motion model of the next prediction.
//
// The estimator writes no process-wide state: the filter that owns it decides
// what a reset request does. Times are Unix milliseconds on the engine clock.
// Not thread-safe: called on the filter's queue only.
class ConvergenceEstimator : public PPFConvergenceEstimator {
  public:
    // The log tag, "ConvergenceEstimator:".
    static constexpr char kLogTag[] = "ConvergenceEstimator:";

    // No suspicion open; the last state PF_OVER_CONVERGED.
    ConvergenceEstimator();
    ~ConvergenceEstimator() override = default;

    // Judges the particle set; kPfBadConvergence without the building's cached
    // positioning data, for an empty set, or when a suspicion ends with too many
    // bad judgements. The result is stored as the last estimate.
    PFConfidenceState estimate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                               const BaseParticle::Particles& particles, float particleAccuracy,
                               double lastResetTime_ms, int32_t stepsSinceReset, int32_t particleCount,
                               int32_t invalidParticleCount) override;
    // The state of the last estimate (PF_OVER_CONVERGED before the first).
    PFConfidenceState getLastEstimate() override { return _lastEstimate; }

    // Stores `state` as the last estimate and returns it.
    PFConfidenceState updateAndReturnConfidenceState(PFConfidenceState state);
    // Whether the current (or last) suspicion is younger than 5 s or than 8
    // estimates.
    bool isInResetBuffer() const;

  private:
    // Counts a bad judgement during a suspicion, or ends it; kPfBadConvergence
    // when it ends triggered.
    bool endsInReset(bool bad, double now);

    float _resetBadHitRatio;
    bool _possibleReset;
    double _possibleResetStart;
    int32_t numPredictions;
    int32_t badHits;
    int32_t _resetBufferTime;
    int32_t _resetBufferPredictions;
    PFConfidenceState _lastEstimate;
};

}  // namespace VelnoraCpp

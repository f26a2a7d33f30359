#pragma once

#include <memory>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcData.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleScoringData.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/StepBasedVarianceDissimilarityScore.h"
#include "engine/utils/tools/ThreadSafe.h"

namespace VelnoraCpp {

class BaseParticle;
class BaseParticleHistory;
class LevelMagneticMap;
class MagneticData;

// Relative magnetic matching of one particle: its recent path against the floor's magnetic map, scored
// for its current hex and, as perturbations, for the hex it came from and the hexes just ahead of it,
// into the shared collector of the update.
//
// Static functions only. scoreParticle and processMagneticScores run on the update's pool threads, one
// particle each: the map, the measured steps and the particle's own history are only read.
// processMagneticScores makes a particle's writes to the collector (its entry and its scores) under one
// hold of the collector's lock; a pooled update rather keeps each particle's part (scoreParticle) and
// enters them all in the particle set's order once the pool is done, so that its workers never wait on
// one another and the record is the same whatever their number.
class MagFieldMatching {
  public:
    static constexpr char kLogTag[] = "MagFieldMatching:";

    // What one particle adds to the collector. The hexes it points to are the particle history's and
    // the map's: it is entered while both are alive.
    struct ParticleScores {
        // False when the particle adds nothing (no history or no current hex).
        bool entered = false;
        int32_t particleId = 0;
        const std::shared_ptr<HexCube>* current = nullptr;
        LogProb cumulative{0.0F};
        std::vector<StepBasedVarianceDissimilarityScore::HypothesisScore> scores;

        // Enters the particle and its scores into `data`, as processMagneticScores does.
        void enterInto(DissimilarityScoreProcData& data) const;
    };

    MagFieldMatching() = delete;

    // One scoring point per point of the history, oldest first, with the map's values where the point's
    // hex has a valid reference; null for an empty history or a point without a hex.
    static std::shared_ptr<std::vector<ParticleScoringData>> genParticleScoringData(
        const BaseParticleHistory& history, const LevelMagneticMap& levelMagneticMap);

    // Enters the particle (id, current hex, cumulative MagneticRelative log-probability) into `procData`
    // and, when its current hex has a valid reference and enough steps have map values, the scores of its
    // hypotheses. `magneticData` holds the measured steps, oldest first. A particle without a history or
    // a current hex adds nothing.
    static void processMagneticScores(ThreadSafe<DissimilarityScoreProcData>& procData,
                                      const std::shared_ptr<BaseParticle>& particle,
                                      const LevelMagneticMap& levelMagneticMap,
                                      const std::vector<std::shared_ptr<MagneticData>>& magneticData);
    // The same particle's part, into `out` (its earlier content replaced, its storage reused).
    static void scoreParticle(ParticleScores& out, const BaseParticle& particle,
                              const LevelMagneticMap& levelMagneticMap,
                              const std::vector<std::shared_ptr<MagneticData>>& magneticData);
};

}  // namespace VelnoraCpp

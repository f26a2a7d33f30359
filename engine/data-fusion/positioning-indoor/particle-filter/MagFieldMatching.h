#pragma once

#include <memory>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcData.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleScoringData.h"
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
// Static functions only. processMagneticScores runs on the update's pool threads, one particle each: the
// map, the measured steps and the particle's own history are only read, and a particle's writes to the
// collector (its entry and its scores) are made under one hold of the collector's lock.
class MagFieldMatching {
  public:
    static constexpr char kLogTag[] = "MagFieldMatching:";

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
};

}  // namespace VelnoraCpp

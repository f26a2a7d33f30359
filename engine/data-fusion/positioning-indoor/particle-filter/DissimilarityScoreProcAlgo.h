#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcData.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/WhichStat.h"
#include "engine/utils/math/LogProb.h"
#include "engine/utils/tools/EngineClock.h"

namespace VelnoraCpp {

// Turns the per-hex dissimilarity scores of one magnetic update into one MagneticRelative
// log-probability per particle, once a subclass has chosen the score scale: every particle gets the
// transformed score of its hex, or that of the median score when its hex was not scored.
//
// Lives for one update, on the filter's thread; no lock.
class DissimilarityScoreProcAlgo {
  public:
    using ParticleMissingScoreMap = std::unordered_map<int32_t, bool>;

    static constexpr char kLogTag[] = "DissimilarityScoreProcAlgo:";

    DissimilarityScoreProcAlgo();
    DissimilarityScoreProcAlgo(const DissimilarityScoreProcAlgo&) = delete;
    DissimilarityScoreProcAlgo& operator=(const DissimilarityScoreProcAlgo&) = delete;
    virtual ~DissimilarityScoreProcAlgo() = default;

    // Chooses the scale and assigns every particle of `data` its log-probability; false (and nothing
    // assigned) when the data or the algorithm's parameter do not allow it.
    virtual bool processData(const DissimilarityScoreProcData& data) = 0;
    // The algorithm's display name; "UNKNOWN" here.
    virtual std::string DissimilarityScoreProcAlgoTypeName() const;

    // The particle's log-probability, or that of the missing score for an id without one.
    float getLogProb(int32_t particleId) const;
    // The score scale; the lowest float until set.
    float getMagneticScale() const { return magnetic_scale_; }
    int32_t numParticlesInDistribution() const;
    // Median: the log-probability of the missing (median) score; minimum and maximum over the particles
    // (none without particles); none for any other value.
    std::optional<LogProb> calculateStatForLogProb(WhichStat which) const;
    // For each occupied hex of `data`, the share of one of its particles in the particles' summed
    // probability; null when `data` has no particles or nothing was assigned.
    std::shared_ptr<DissimilarityScoreProcData::HexScoreMap> getNormalizedInstLobProbDistribution(
        const DissimilarityScoreProcData& data) const;

  protected:
    // The per-particle assignment with `scale` (stored first): the missing score's log-probability, then
    // every particle's; logs the time elapsed since `started`.
    void assignLogProbs(const DissimilarityScoreProcData& data, float scale, EngineClock::time_point started);

    std::shared_ptr<DissimilarityScoreProcData::ParticleLogProbMap> log_prob_;
    std::shared_ptr<ParticleMissingScoreMap> is_missing_score_;
    LogProb missing_log_prob_;
    float magnetic_scale_;
};

}  // namespace VelnoraCpp

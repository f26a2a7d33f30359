#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/data-fusion/positioning-indoor/particle-filter/WhichStat.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

// The dissimilarity scores of one magnetic update, collected per hex from every particle's scoring, with
// each particle's current hex and its cumulative magnetic log-probability before the update.
//
// The maps are held through shared pointers: a copy of the record shares them with the original. Hex keys
// are hashed and compared by their coordinates. No lock of its own: the update's pool threads write it
// through a ThreadSafe holder, one exclusive lock per write, and read it after the pool has been joined.
class DissimilarityScoreProcData {
  public:
    using ParticleToHexMap = std::unordered_map<int32_t, std::shared_ptr<HexCube>>;
    using ParticleLogProbMap = std::unordered_map<int32_t, LogProb>;
    using HexScoreMap = std::unordered_map<std::shared_ptr<HexCube>, float, HexCube::Hash, HexCube::Compare>;
    using HexCountMap =
        std::unordered_map<std::shared_ptr<HexCube>, int32_t, HexCube::Hash, HexCube::Compare>;

    static constexpr char kLogTag[] = "DissimilarityScoreProcData:";

    // An empty record. A hex score below `scoreThreshold` makes the update informative; a threshold not
    // above 0 makes every update non-informative (the lowest float is stored).
    explicit DissimilarityScoreProcData(float scoreThreshold);
    DissimilarityScoreProcData(const DissimilarityScoreProcData&) = default;
    DissimilarityScoreProcData& operator=(const DissimilarityScoreProcData&) = default;
    virtual ~DissimilarityScoreProcData() = default;

    // Enters a particle's current hex and cumulative log-probability; a null hex is ignored and an id
    // already entered keeps its first entries. The hex pointer is copied only when it is entered.
    void addParticleInfo(int32_t particleId, const std::shared_ptr<HexCube>& hex, LogProb logProb);
    // Enters one score of a hex: the hex keeps its lowest score (with that score's step count) and counts
    // every score. Ignored for a null hex and an absent, NaN or negative score.
    void addScoreInfo(std::optional<float> score, int32_t numPts, const std::shared_ptr<HexCube>& hex);

    int32_t numParticlesInDistribution() const;
    int32_t numHexWithScores() const;
    // Particles whose hex has a score.
    int32_t numParticlesWithNonMissingScore() const;

    // Median, minimum or maximum of the hex scores; none when there is no score or `which` is not one of
    // the three.
    std::optional<float> calculateStatForScore(WhichStat which) const;
    // The same over the particles' cumulative log-probabilities.
    std::optional<LogProb> calculateStatForCumCurrentLogProb(WhichStat which) const;
    // The median hex score, which stands for the score of a hex that got none; none without scores.
    std::optional<float> calculateMissingScore() const;
    // The score of the particle's hex, else `missingScore` (also for an id the record does not hold).
    float calculateScore(int32_t particleId, float missingScore) const;
    // Whether some hex scored below the threshold.
    bool isInformative() const;

    float getScoreThreshold() const { return score_threshold_; }
    std::shared_ptr<const ParticleToHexMap> getParticleToHexMapping() const { return particle_to_hex_; }
    std::shared_ptr<const ParticleLogProbMap> getParticleCumCurrentLogProbDistribution() const {
        return particle_cum_current_log_prob_;
    }
    std::shared_ptr<const HexScoreMap> getDissimilarityScoreHexDistribution() const {
        return dissimilarity_score_hex_;
    }
    std::shared_ptr<const HexCountMap> getScoreNumPtsHexDistribution() const { return score_num_pts_hex_; }
    std::shared_ptr<const HexCountMap> getCountHexDistribution() const { return count_hex_; }

  private:
    std::shared_ptr<ParticleToHexMap> particle_to_hex_;
    std::shared_ptr<ParticleLogProbMap> particle_cum_current_log_prob_;
    // Lowest score reported for each hex, the number of steps behind it, and the number of scores.
    std::shared_ptr<HexScoreMap> dissimilarity_score_hex_;
    std::shared_ptr<HexCountMap> score_num_pts_hex_;
    std::shared_ptr<HexCountMap> count_hex_;
    float score_threshold_;
};

}  // namespace VelnoraCpp

/*
 * Gathers one update's particles and hex scores and derives its statistics. addParticleInfo and
 * addScoreInfo fill separate maps, which are joined through the hex: a particle's score is looked
 * up by its hex's coordinates. Nothing derived is cached, so each query reflects the entries made
 * so far, and the median and informativeness are final only once every score has been added.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

// A NaN threshold also fails the comparison and is stored as the lowest float.
DissimilarityScoreProcData::DissimilarityScoreProcData(float scoreThreshold)
    : particle_to_hex_(std::make_shared<ParticleToHexMap>()),
      particle_cum_current_log_prob_(std::make_shared<ParticleLogProbMap>()),
      dissimilarity_score_hex_(std::make_shared<HexScoreMap>()),
      score_num_pts_hex_(std::make_shared<HexCountMap>()),
      count_hex_(std::make_shared<HexCountMap>()),
      score_threshold_(scoreThreshold > 0.0F ? scoreThreshold : std::numeric_limits<float>::lowest()) {
    debugLog.v("%s Parameters: (score_threshold = %.4f)", kLogTag, score_threshold_);
}

void DissimilarityScoreProcData::addParticleInfo(int32_t particleId, const std::shared_ptr<HexCube>& hex,
                                                 LogProb logProb) {
    if (!hex) return;
    // Both maps are filled together under the same id, so they hold the same set of particles.
    particle_to_hex_->try_emplace(particleId, hex);
    particle_cum_current_log_prob_->try_emplace(particleId, logProb);
}

void DissimilarityScoreProcData::addScoreInfo(std::optional<float> score, int32_t numPts,
                                              const std::shared_ptr<HexCube>& hex) {
    // Keeping NaN out matters because it has no place in the ordering behind the minimum and
    // median. Keeping negatives out guarantees that no score lies below the lowest-float
    // threshold.
    if (!hex || !score || std::isnan(*score) || *score < 0.0F) return;
    const auto [entry, inserted] = dissimilarity_score_hex_->try_emplace(hex, *score);
    if (inserted) {
        (*score_num_pts_hex_)[hex] = numPts;
        (*count_hex_)[hex] = 1;
        return;
    }
    // The step count moves only with a strictly lower score, so a tie keeps the earlier one.
    // Scores 12 (30 steps), 7 (20 steps) and 9 (40 steps) leave the hex with score 7, 20 steps and
    // a count of 3.
    if (*score < entry->second) {
        entry->second = *score;
        (*score_num_pts_hex_)[hex] = numPts;
    }
    ++(*count_hex_)[hex];
}

int32_t DissimilarityScoreProcData::numParticlesInDistribution() const {
    return static_cast<int32_t>(particle_to_hex_->size());
}

int32_t DissimilarityScoreProcData::numHexWithScores() const {
    return static_cast<int32_t>(dissimilarity_score_hex_->size());
}

int32_t DissimilarityScoreProcData::numParticlesWithNonMissingScore() const {
    int32_t count = 0;
    // Counts particles rather than hexes: two particles on one scored hex add 2.
    for (const auto& [id, hex] : *particle_to_hex_) {
        if (dissimilarity_score_hex_->count(hex) > 0) ++count;
    }
    return count;
}

std::optional<float> DissimilarityScoreProcData::calculateStatForScore(WhichStat which) const {
    std::vector<float> scores;
    scores.reserve(dissimilarity_score_hex_->size());
    for (const auto& [hex, score] : *dissimilarity_score_hex_) scores.push_back(score);
    return calculateWhichStat(std::move(scores), which);
}

std::optional<LogProb> DissimilarityScoreProcData::calculateStatForCumCurrentLogProb(WhichStat which) const {
    std::vector<float> values;
    values.reserve(particle_cum_current_log_prob_->size());
    for (const auto& [id, logProb] : *particle_cum_current_log_prob_) values.push_back(logProb.get());
    const std::optional<float> stat = calculateWhichStat(std::move(values), which);
    if (!stat) return std::nullopt;
    return LogProb(*stat);
}

// Each scored hex enters the median once with its lowest score, regardless of how many particles
// or scores it has.
std::optional<float> DissimilarityScoreProcData::calculateMissingScore() const {
    return calculateStatForScore(WhichStat::Median);
}

float DissimilarityScoreProcData::calculateScore(int32_t particleId, float missingScore) const {
    const auto particle = particle_to_hex_->find(particleId);
    if (particle == particle_to_hex_->end()) return missingScore;
    const auto score = dissimilarity_score_hex_->find(particle->second);
    return score == dissimilarity_score_hex_->end() ? missingScore : score->second;
}

bool DissimilarityScoreProcData::isInformative() const {
    const std::optional<float> lowest = calculateStatForScore(WhichStat::Minimum);
    // The comparison is strict, so a lowest score equal to the threshold is not informative;
    // neither is a record without scores.
    return lowest && *lowest < score_threshold_;
}

}  // namespace VelnoraCpp

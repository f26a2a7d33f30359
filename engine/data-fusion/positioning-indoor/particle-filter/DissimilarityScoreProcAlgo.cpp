/*
 * Spreads the hex scores of one update over its particles and answers queries on the result. A
 * subclass's processData checks the data, settles a scale and calls assignLogProbs, which fills
 * the two per-particle maps and the fallback value that the query methods read. Until then the
 * maps are empty, so getLogProb returns the default fallback for every id and the normalized
 * distribution is null.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcAlgo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreNormalTransform.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/LogProbShares.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

DissimilarityScoreProcAlgo::DissimilarityScoreProcAlgo()
    : log_prob_(std::make_shared<DissimilarityScoreProcData::ParticleLogProbMap>()),
      is_missing_score_(std::make_shared<ParticleMissingScoreMap>()),
      missing_log_prob_(),
      magnetic_scale_(std::numeric_limits<float>::lowest()) {}

std::string DissimilarityScoreProcAlgo::DissimilarityScoreProcAlgoTypeName() const { return "UNKNOWN"; }

float DissimilarityScoreProcAlgo::getLogProb(int32_t particleId) const {
    const auto entry = log_prob_->find(particleId);
    return entry == log_prob_->end() ? missing_log_prob_.get() : entry->second.get();
}

int32_t DissimilarityScoreProcAlgo::numParticlesInDistribution() const {
    return static_cast<int32_t>(log_prob_->size());
}

std::optional<LogProb> DissimilarityScoreProcAlgo::calculateStatForLogProb(WhichStat which) const {
    // The median is not taken over the particles: it is the stored fallback, so it is answered
    // even when no particle was assigned.
    if (which == WhichStat::Median) return missing_log_prob_;
    std::vector<float> values;
    values.reserve(log_prob_->size());
    for (const auto& [id, logProb] : *log_prob_) values.push_back(logProb.get());
    const std::optional<float> stat = calculateWhichStat(std::move(values), which);
    if (!stat) return std::nullopt;
    return LogProb(*stat);
}

std::shared_ptr<DissimilarityScoreProcData::HexScoreMap>
DissimilarityScoreProcAlgo::getNormalizedInstLobProbDistribution(
    const DissimilarityScoreProcData& data) const {
    const auto particleToHex = data.getParticleToHexMapping();
    if (!particleToHex || particleToHex->empty() || log_prob_->empty()) return nullptr;
    std::vector<float> values;
    values.reserve(log_prob_->size());
    for (const auto& [id, logProb] : *log_prob_) values.push_back(logProb.get());
    // At least one value goes into the sum, because an empty log_prob_ has already returned above.
    const float logSum = *LogProbShares::logSumOf(values);
    auto distribution = std::make_shared<DissimilarityScoreProcData::HexScoreMap>();
    for (const auto& [id, logProb] : *log_prob_) {
        const auto hex = particleToHex->find(id);
        // A particle that `data` does not place gets no entry, yet its probability is still part
        // of logSum.
        if (hex == particleToHex->end()) continue;
        // The first particle met in a hex sets its value and later ones are ignored, so shares are
        // not added up per hex. With three equally likely particles, two in one hex and one in
        // another, both hexes get 1/3 and the map sums to 2/3.
        distribution->try_emplace(hex->second, LogProbShares::shareOf(logProb.get(), logSum));
    }
    return distribution;
}

void DissimilarityScoreProcAlgo::assignLogProbs(const DissimilarityScoreProcData& data, float scale,
                                                EngineClock::time_point started) {
    magnetic_scale_ = scale;
    // Callers check that there is a missing score before they assign.
    const float missingScore = data.calculateMissingScore().value_or(NAN);
    // An absent median arrives here as NaN, which the transform turns into probability 0.
    missing_log_prob_ = DissimilarityScoreNormalTransform::transformToLogProb(missingScore, scale);
    const auto hexScores = data.getDissimilarityScoreHexDistribution();
    // The mapping and the scores are dereferenced unchecked, so a subclass must rule out null
    // before calling. With scale 5 and hex scores 10, 40 and 90, the particles there get -0.4,
    // -1.6 and -3.6; one on an unscored hex gets the median's -1.6 and is flagged as missing.
    for (const auto& [id, hex] : *data.getParticleToHexMapping()) {
        const auto score = hexScores->find(hex);
        const bool missing = score == hexScores->end();
        (*log_prob_)[id] = missing
                               ? missing_log_prob_
                               : DissimilarityScoreNormalTransform::transformToLogProb(score->second, scale);
        (*is_missing_score_)[id] = missing;
    }
    const std::chrono::duration<double, std::milli> elapsed = EngineClock::now() - started;
    debugLog.v("%s processData dt_total(ms): %d", kLogTag, static_cast<int>(std::lround(elapsed.count())));
}

}  // namespace VelnoraCpp

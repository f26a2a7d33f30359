/*
 * Rates how far the field magnitudes measured over a particle's last steps depart from the map
 * magnitudes along its path, as a weighted variance of their differences. calculateAll turns its
 * inputs into plain structs and hands them to scoreInto, which works in stages: copy the last
 * measurements, collect the valid path points, fill one map slot per step, then score each
 * hypothesis. The three score functions differ in how they shift map steps against measured steps,
 * and share one accumulator and one final check. The buffers in the caller's workspace are cleared
 * before each use, so no values carry over between calls.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/StepBasedVarianceDissimilarityScore.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/LinearInterpolator.h"
#include "engine/data-processing/mag-field/models/MagneticData.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Gives the free functions below the class's tag under the same short name that the member
// functions use.
constexpr const char* kLogTag = StepBasedVarianceDissimilarityScore::kLogTag;

using OptionalValues = std::vector<std::optional<float>>;

// The weighted variance of the differences d = m - mu of the pairs added, with weight 1 / (v + sigma^2)
// (or 1 / v without the map's uncertainty), v the measured variance raised to the smallest allowed.
class WeightedDifferenceVariance {
  public:
    explicit WeightedDifferenceVariance(bool accountForMapUncertainty)
        : accountForMapUncertainty_(accountForMapUncertainty) {}

    // Adds one pair to the running sums, so no list of differences is needed. With measSd 0.1 the
    // square 0.01 is raised to 0.05 and the weight is 20; a mapSd of 0.2 adds 0.04 and lowers the
    // weight to about 11.1.
    void add(float measMean, float measSd, float mapMean, float mapSd) {
        const float d = measMean - mapMean;
        // The floor keeps the weight finite when measSd is 0, and keeps one very steady step from
        // outweighing all the others.
        const float v = std::max(StepBasedVarianceDissimilarityScore::kMinMagneticFieldMeasurementVariance,
                                 measSd * measSd);
        const float w = accountForMapUncertainty_ ? 1.0F / (v + mapSd * mapSd) : 1.0F / v;
        weightSum_ += w;
        first_ = std::fma(w, d, first_);
        second_ = std::fma(w * d, d, second_);
        ++pairs_;
    }

    // None without pairs.
    std::optional<float> result() const {
        // Without this test an empty accumulator would compute 0 / 0 and return NaN.
        if (pairs_ == 0) return std::nullopt;
        // The weighted mean of d² minus the square of the weighted mean of d. Differences 1 and 3
        // with weight 1 each give 10 / 2 - 16 / 2 / 2 = 1. Regrouping the divisions would change
        // how the result rounds.
        return second_ / weightSum_ - first_ * first_ / weightSum_ / weightSum_;
    }

  private:
    bool accountForMapUncertainty_;
    // Sums over the pairs added: weightSum_ of w, first_ of w·d and second_ of w·d².
    float weightSum_ = 0.0F;
    float first_ = 0.0F;
    float second_ = 0.0F;
    int32_t pairs_ = 0;
};

// Does no bounds check: i must be below the length of both vectors, so callers test lengths and
// small n first.
bool hasValues(const OptionalValues& mapMean, const OptionalValues& mapSd, std::size_t i) {
    return mapMean[i].has_value() && mapSd[i].has_value();
}

// The checks every variant makes before pairing: equal lengths and, when asked, a consistent map.
bool inputsUsable(const std::vector<float>& measMean, const std::vector<float>& measSd,
                  const OptionalValues& mapMean, const OptionalValues& mapSd, bool checkConsistency) {
    // Once these lengths agree, the score loops can index all four vectors with the single length
    // n.
    if (measMean.size() != measSd.size() || mapMean.size() != mapSd.size() ||
        measMean.size() != mapMean.size()) {
        return false;
    }
    // scoreInto passes false for checkConsistency, so it still scores a path whose map values have
    // a gap, over the pairs that are present.
    if (checkConsistency && !StepBasedVarianceDissimilarityScore::testConsistency(mapMean, mapSd)) {
        debugLog.v("%s PROBLEM!! testConsistency failed", kLogTag);
        return false;
    }
    return true;
}

// The accumulated score when it is a finite number at least 0; otherwise the problem is logged with the
// inputs and there is no score. A NaN or infinite score can only come from broken values.
std::optional<float> checkedScore(const WeightedDifferenceVariance& variance, int32_t particleId,
                                  const std::vector<float>& measMean, const std::vector<float>& measSd,
                                  const OptionalValues& mapMean, const OptionalValues& mapSd,
                                  DissimilarityScorePerturbationStatus status) {
    const std::optional<float> score = variance.result();
    // Nothing is logged here. The three score functions each add at least one pair before they
    // call this, so they don't end here.
    if (!score) return std::nullopt;
    // A comparison with NaN is false, so the isfinite test is what catches it; the second test
    // alone would let NaN through as a score.
    if (!std::isfinite(*score) || *score < 0.0F) {
        debugLog.v("%s PROBLEM!! score invalid %d", kLogTag, particleId);
        StepBasedVarianceDissimilarityScore::printInputs(particleId, measMean, measSd, mapMean, mapSd, *score,
                                                         status);
        return std::nullopt;
    }
    return score;
}

// DissimilarityScoreTypeName without a string built for every logged score.
const char* scoreTypeName(bool accountForMapUncertainty) {
    return accountForMapUncertainty ? "VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY" : "VARIANCE";
}

void logScore(const char* variant, bool accountForMapUncertainty, int32_t particleId, float score,
              int32_t count) {
    debugLog.v("%s %s score (%s). (%d, %.3f, %d)", kLogTag, scoreTypeName(accountForMapUncertainty), variant,
               particleId, score, count);
}

// A missing magnitude or deviation becomes NaN. On a valid point that makes scoreInto reject the
// whole path; on any other point it does no harm, since only the timestamp is read there.
StepBasedVarianceDissimilarityScore::PathPoint toPathPoint(const ParticleScoringData& point) {
    return {point.timestamp_, point.mag_.value_or(NAN), point.sd_.value_or(NAN),
            point.status_ == ParticleScoringDataStatus::ValidMapReference};
}

}  // namespace

std::string StepBasedVarianceDissimilarityScore::DissimilarityScoreTypeName(bool accountForMapUncertainty) {
    return scoreTypeName(accountForMapUncertainty);
}

std::shared_ptr<std::vector<DissimilarityScoreOutput>> StepBasedVarianceDissimilarityScore::calculateAll(
    int32_t particleId, const std::vector<std::shared_ptr<MagneticData>>& magneticData,
    const std::vector<ParticleScoringData>& scoringData, int32_t numSteps,
    const std::vector<DissimilarityScoreInput>& inputs, bool accountForMapUncertainty) {
    std::vector<PathPoint> points;
    points.reserve(scoringData.size());
    for (const ParticleScoringData& point : scoringData) points.push_back(toPathPoint(point));
    std::vector<Hypothesis> hypotheses;
    hypotheses.reserve(inputs.size());
    // The loop variable must stay a reference: each hypothesis keeps the address of the input's
    // own hex_, which would dangle if input were a copy. The addresses are read again when the
    // outputs are built, while inputs is still alive.
    for (const DissimilarityScoreInput& input : inputs)
        hypotheses.push_back({input.status_, input.mag_, input.sd_, &input.hex_});
    Workspace workspace;
    std::vector<HypothesisScore> scores;
    if (!scoreInto(particleId, magneticData, points, numSteps, hypotheses, accountForMapUncertainty,
                   workspace, scores)) {
        // Null tells the caller that the path could not be scored at all, while an empty vector
        // means that no single hypothesis gave a score.
        return nullptr;
    }
    auto outputs = std::make_shared<std::vector<DissimilarityScoreOutput>>();
    outputs->reserve(scores.size());
    for (const HypothesisScore& score : scores) outputs->emplace_back(score.score, score.numPts, *score.hex);
    return outputs;
}

bool StepBasedVarianceDissimilarityScore::scoreInto(
    int32_t particleId, const std::vector<std::shared_ptr<MagneticData>>& magneticData,
    const std::vector<PathPoint>& points, int32_t numSteps, const std::vector<Hypothesis>& hypotheses,
    bool accountForMapUncertainty, Workspace& workspace, std::vector<HypothesisScore>& scores) {
    scores.clear();
    // Must come before the cast, which would turn a negative count into a huge unsigned one.
    if (numSteps < 0) return false;
    const auto steps = static_cast<std::size_t>(numSteps);
    // Keeps the unsigned subtraction in the loop below from wrapping. With 10 measurements and 4
    // steps the loop reads indices 6 to 9.
    if (magneticData.size() < steps) return false;

    // References into the workspace, so that clear() empties the buffers but keeps their capacity
    // for the next particle.
    std::vector<float>& measMean = workspace.measMean;
    std::vector<float>& measSd = workspace.measSd;
    measMean.clear();
    measSd.clear();
    for (std::size_t i = magneticData.size() - steps; i < magneticData.size(); ++i) {
        const std::shared_ptr<MagneticData>& datum = magneticData[i];
        if (!datum) {
            debugLog.v("%s PROBLEM!! data not available in MagneticDataVector", kLogTag);
            return false;
        }
        // One NaN step rejects the whole path instead of being skipped: dropping it would shift
        // all later measurements against their map steps.
        if (std::isnan(datum->magnitudeMean) || std::isnan(datum->magnitudeStd)) {
            debugLog.v("%s PROBLEM!! nan data in MagneticDataVector", kLogTag);
            return false;
        }
        measMean.push_back(datum->magnitudeMean);
        measSd.push_back(datum->magnitudeStd);
    }

    // Guards the subtraction points.size() - steps further down, as the earlier check does for the
    // measurements.
    if (points.size() < steps) return false;

    // The valid path points, between which the others are interpolated.
    std::vector<double>& times = workspace.times;
    std::vector<float>& magnitudes = workspace.magnitudes;
    std::vector<float>& sds = workspace.sds;
    times.clear();
    magnitudes.clear();
    sds.clear();
    // Runs over the whole path, not just the last steps, so a valid point older than the scored
    // window can still anchor an interpolation. The three vectors grow together and share one
    // index.
    for (const PathPoint& point : points) {
        if (!point.valid) continue;
        if (std::isnan(point.mag) || std::isnan(point.sd)) {
            debugLog.v("%s PROBLEM!! nan data in ParticleScoringDataVector", kLogTag);
            return false;
        }
        times.push_back(point.timestamp);
        magnitudes.push_back(point.mag);
        sds.push_back(point.sd);
    }
    // Interpolation needs a point on either side, but the rule holds even when no scored step
    // would need interpolating.
    if (times.size() < 2) return false;

    OptionalValues& mapMean = workspace.mapMean;
    OptionalValues& mapSd = workspace.mapSd;
    mapMean.clear();
    mapSd.clear();
    // Counts the steps that get map values, measured or interpolated alike; it becomes numPts of
    // the scores below.
    int32_t count = 0;
    // The index returned by one interpolation is passed to the next as its hint; valid points and
    // failed interpolations leave it unchanged.
    int hint = 1;
    // Pushes one entry to both map vectors for each step, so that mapMean[i] and mapSd[i] belong
    // to the same step as measMean[i].
    for (std::size_t i = points.size() - steps; i < points.size(); ++i) {
        const PathPoint& point = points[i];
        if (point.valid) {
            mapMean.emplace_back(point.mag);
            mapSd.emplace_back(point.sd);
            ++count;
            continue;
        }
        const auto interpolated =
            LinearInterpolator::interpolate(point.timestamp, times, magnitudes, sds, hint);
        if (interpolated) {
            hint = interpolated->index;
            mapMean.push_back(interpolated->value);
            mapSd.push_back(interpolated->sigma);
            ++count;
        } else {
            // The empty entries hold the step's place. Leaving them out would pair later map
            // values with the wrong measurements.
            mapMean.emplace_back();
            mapSd.emplace_back();
        }
    }
    // count can't exceed numSteps, so a numSteps below min_history ends here however good the path
    // is.
    if (count < AlgorithmParams::MagneticProcessingParams::min_history.load()) return false;

    // Inside the switch, continue moves on to the next hypothesis without a score, while break
    // goes on to store one. The result can therefore be shorter than hypotheses, and entries must
    // be matched by hex, not by index.
    for (const Hypothesis& hypothesis : hypotheses) {
        std::optional<float> score;
        int32_t numPts = count;
        switch (hypothesis.status) {
            case DissimilarityScorePerturbationStatus::None:
                score = calculateScore(particleId, measMean, measSd, mapMean, mapSd, accountForMapUncertainty,
                                       false);
                // The unperturbed case alone drops a hypothesis whose hex is null; the other two
                // don't look at the hex.
                if (!*hypothesis.hex || !score) continue;
                logScore("unperturbed", accountForMapUncertainty, particleId, *score, numPts);
                break;
            case DissimilarityScorePerturbationStatus::Backward:
                score = calculateScoreBackwardPerturbation(particleId, measMean, measSd, mapMean, mapSd,
                                                           accountForMapUncertainty, false);
                // The shift leaves the newest map step without a partner: with 5 steps that all
                // have map values, 4 pairs are scored.
                numPts = count - 1;
                if (!score) continue;
                logScore("backward", accountForMapUncertainty, particleId, *score, numPts);
                break;
            case DissimilarityScorePerturbationStatus::Forward:
                // The candidate's values stand in for the map step after the last one, so both are
                // needed. With 5 steps that all have map values, 4 shifted pairs and the candidate
                // keep the number at 5.
                if (!hypothesis.mag || !hypothesis.sd) continue;
                score = calculateScoreForwardPerturbation(particleId, measMean, measSd, mapMean, mapSd,
                                                          *hypothesis.mag, *hypothesis.sd,
                                                          accountForMapUncertainty, false);
                if (!score) continue;
                logScore("forward", accountForMapUncertainty, particleId, *score, numPts);
                break;
        }
        scores.push_back({*score, numPts, hypothesis.hex});
        // Exactly 0 means the computed differences showed no spread, as can happen with a single
        // pair. The score is kept all the same; this just logs what led to it.
        if (*score == 0.0F) printRawInputs(particleId, magneticData, points);
    }
    return true;
}

std::optional<float> StepBasedVarianceDissimilarityScore::calculateScore(
    int32_t particleId, const std::vector<float>& measMean, const std::vector<float>& measSd,
    const OptionalValues& mapMean, const OptionalValues& mapSd, bool accountForMapUncertainty,
    bool checkConsistency) {
    if (!inputsUsable(measMean, measSd, mapMean, mapSd, checkConsistency)) return std::nullopt;
    const std::size_t n = measMean.size();
    // n == 0 is tested first because n - 1 would wrap. Requiring the last step also ensures that
    // at least one pair is added below.
    if (n == 0 || !hasValues(mapMean, mapSd, n - 1)) {
        debugLog.v("%s PROBLEM!! particle data invalid", kLogTag);
        return std::nullopt;
    }
    WeightedDifferenceVariance variance(accountForMapUncertainty);
    // Steps without map values are left out. Measured 50, 52, 51 against map 48, 50, 47 gives
    // differences 2, 2, 4; with equal weights of 1 the score is 24 / 3 - 64 / 9, about 0.89. A map
    // value of 49 at the end would make it 0.
    for (std::size_t i = 0; i < n; ++i) {
        if (hasValues(mapMean, mapSd, i)) variance.add(measMean[i], measSd[i], *mapMean[i], *mapSd[i]);
    }
    return checkedScore(variance, particleId, measMean, measSd, mapMean, mapSd,
                        DissimilarityScorePerturbationStatus::None);
}

std::optional<float> StepBasedVarianceDissimilarityScore::calculateScoreBackwardPerturbation(
    int32_t particleId, const std::vector<float>& measMean, const std::vector<float>& measSd,
    const OptionalValues& mapMean, const OptionalValues& mapSd, bool accountForMapUncertainty,
    bool checkConsistency) {
    if (!inputsUsable(measMean, measSd, mapMean, mapSd, checkConsistency)) return std::nullopt;
    const std::size_t n = measMean.size();
    // Step n - 2 is the map partner of the newest measurement, so this is the shifted form of the
    // last-step check in calculateScore. n < 2 comes first to keep n - 2 from wrapping.
    if (n < 2 || !hasValues(mapMean, mapSd, n - 2)) {
        debugLog.v("%s PROBLEM!! particle data invalid", kLogTag);
        return std::nullopt;
    }
    WeightedDifferenceVariance variance(accountForMapUncertainty);
    // With n = 4 the measured and map indices pair as (1, 0), (2, 1) and (3, 2); map step 3 stays
    // unused.
    for (std::size_t i = 1; i < n; ++i) {
        if (hasValues(mapMean, mapSd, i - 1))
            variance.add(measMean[i], measSd[i], *mapMean[i - 1], *mapSd[i - 1]);
    }
    return checkedScore(variance, particleId, measMean, measSd, mapMean, mapSd,
                        DissimilarityScorePerturbationStatus::Backward);
}

std::optional<float> StepBasedVarianceDissimilarityScore::calculateScoreForwardPerturbation(
    int32_t particleId, const std::vector<float>& measMean, const std::vector<float>& measSd,
    const OptionalValues& mapMean, const OptionalValues& mapSd, float candidateMean, float candidateSd,
    bool accountForMapUncertainty, bool checkConsistency) {
    if (!inputsUsable(measMean, measSd, mapMean, mapSd, checkConsistency)) return std::nullopt;
    const std::size_t n = measMean.size();
    // Protects the index n - 1 used for the candidate. Unlike the other variants, this one needs
    // no map value at a particular step, because the candidate always supplies a pair.
    if (n == 0) return std::nullopt;
    WeightedDifferenceVariance variance(accountForMapUncertainty);
    // With n = 4 the pairs are (0, 1), (1, 2) and (2, 3), and then measurement 3 with the
    // candidate; map step 0 stays unused. With n = 1 the candidate is the sole pair.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (hasValues(mapMean, mapSd, i + 1))
            variance.add(measMean[i], measSd[i], *mapMean[i + 1], *mapSd[i + 1]);
    }
    variance.add(measMean[n - 1], measSd[n - 1], candidateMean, candidateSd);
    return checkedScore(variance, particleId, measMean, measSd, mapMean, mapSd,
                        DissimilarityScorePerturbationStatus::Forward);
}

// Walks the steps once with two flags: the first value starts the run and the first gap after it
// ends the run. Gaps before or after the run are fine, so empty, present, present, empty passes,
// while present, empty, present fails at the third step. Vectors that are empty or hold no values
// pass.
bool StepBasedVarianceDissimilarityScore::testConsistency(const OptionalValues& mapMean,
                                                          const OptionalValues& mapSd) {
    if (mapMean.size() != mapSd.size()) return false;
    bool runStarted = false;
    bool runEnded = false;
    for (std::size_t i = 0; i < mapMean.size(); ++i) {
        if (mapMean[i].has_value() != mapSd[i].has_value()) return false;
        if (mapMean[i].has_value()) {
            if (runEnded) return false;
            runStarted = true;
        } else if (runStarted) {
            runEnded = true;
        }
    }
    return true;
}

void StepBasedVarianceDissimilarityScore::printRawInputs(
    int32_t particleId, const std::vector<std::shared_ptr<MagneticData>>& magneticData,
    const std::vector<ParticleScoringData>& scoringData) {
    std::vector<PathPoint> points;
    points.reserve(scoringData.size());
    for (const ParticleScoringData& point : scoringData) points.push_back(toPathPoint(point));
    printRawInputs(particleId, magneticData, points);
}

void StepBasedVarianceDissimilarityScore::printRawInputs(
    int32_t particleId, const std::vector<std::shared_ptr<MagneticData>>& magneticData,
    const std::vector<PathPoint>& points) {
    for (const auto& datum : magneticData) {
        // scoreInto checks just the last numSteps entries for null, while this dump covers all of
        // them, so an older entry may still be null.
        if (!datum) continue;
        debugLog.d("%s PROBLEM!! raw collected data (%d, %.3f, %.3f, %.3f)", kLogTag, particleId,
                   datum->meanTime_ms, datum->magnitudeMean, datum->magnitudeStd);
    }
    for (const PathPoint& point : points) {
        // The magnitude and deviation of a point that isn't valid may be NaN placeholders, so its
        // time alone is printed.
        if (point.valid) {
            debugLog.d("%s PROBLEM!! raw particle data (%d, %.3f, %.3f, %.3f)", kLogTag, particleId,
                       point.timestamp, point.mag, point.sd);
        } else {
            debugLog.d("%s PROBLEM!! raw particle data (%d, %.3f)", kLogTag, particleId, point.timestamp);
        }
    }
}

// Lists the values index by index, without the shift of the backward and forward variants. For
// those two the rows are not the pairs that were scored, and the forward candidate is not listed.
void StepBasedVarianceDissimilarityScore::printInputs(int32_t particleId, const std::vector<float>& measMean,
                                                      const std::vector<float>& measSd,
                                                      const OptionalValues& mapMean,
                                                      const OptionalValues& mapSd, float score,
                                                      DissimilarityScorePerturbationStatus status) {
    debugLog.d("%s PROBLEM!! (%s) %d score = %.3f", kLogTag,
               DissimilarityScorePerturbationStatusName(status).c_str(), particleId, score);
    // Stops at the shortest vector, because this function can be called directly and does not
    // require equal lengths.
    const std::size_t n = std::min({measMean.size(), measSd.size(), mapMean.size(), mapSd.size()});
    for (std::size_t i = 0; i < n; ++i) {
        if (hasValues(mapMean, mapSd, i)) {
            debugLog.d("%s PROBLEM!! %d collected data (%.3f, %.3f) particle data (%.3f, %.3f) score = %.3f",
                       kLogTag, particleId, measMean[i], measSd[i], *mapMean[i], *mapSd[i], score);
        } else {
            debugLog.d("%s PROBLEM!! %d collected data (%.3f, %.3f) particle data (NA, NA)", kLogTag,
                       particleId, measMean[i], measSd[i]);
        }
    }
}

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreInput.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreOutput.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleScoringData.h"

namespace VelnoraCpp {

class MagneticData;

// The magnetic dissimilarity of a particle's path: the weighted variance of the step-by-step differences
// between the field magnitudes the phone measured and those the floor's map records along the path, so
// that a constant offset between phone and map costs nothing. Also the same score with the particle
// taken one step behind (backward) or one step ahead (forward) of its path.
//
// Stateless: static functions only, safe on any thread. Scores are accumulated in single precision with
// fused multiply-adds, so results are the same on every platform.
class StepBasedVarianceDissimilarityScore {
  public:
    static constexpr char kLogTag[] = "StepBasedVarianceDissimilarityScore:";
    // The smallest variance a measured step carries.
    static constexpr float kMinMagneticFieldMeasurementVariance = 0.05F;

    StepBasedVarianceDissimilarityScore() = delete;

    // "VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY" for true, "VARIANCE" for false.
    static std::string DissimilarityScoreTypeName(bool accountForMapUncertainty);

    // One path point as the scores read it: its time and, when its hex has a valid map reference
    // (`valid`), the map's magnitude and standard deviation there.
    struct PathPoint {
        double timestamp;
        float mag;
        float sd;
        bool valid;
    };
    // One hypothesis to score, as DissimilarityScoreInput but with the hex left where the caller keeps
    // it: `hex` points to the caller's (possibly null) hex pointer, which must outlive the scores.
    struct Hypothesis {
        DissimilarityScorePerturbationStatus status;
        std::optional<float> mag;
        std::optional<float> sd;
        const std::shared_ptr<HexCube>* hex;
    };
    // One score, as DissimilarityScoreOutput, for the hex its hypothesis pointed to.
    struct HypothesisScore {
        float score;
        int32_t numPts;
        const std::shared_ptr<HexCube>* hex;
    };
    // The buffers of one scoring. A caller that scores many particles keeps one per thread, so that each
    // particle reuses them instead of allocating its own.
    struct Workspace {
        std::vector<float> measMean;
        std::vector<float> measSd;
        std::vector<double> times;
        std::vector<float> magnitudes;
        std::vector<float> sds;
        std::vector<std::optional<float>> mapMean;
        std::vector<std::optional<float>> mapSd;
    };

    // The scores of `inputs` for the last `numSteps` measured steps (oldest first) against the last
    // `numSteps` path points; steps whose hex has no valid map reference take values interpolated between
    // the valid points of the path. Null when there are too few measured steps or path points, when a
    // measured step is missing or NaN, when a valid path point carries NaN, when fewer than two path
    // points are valid, or when fewer than `min_history` steps get map values. Otherwise one output per
    // input that could be scored, in input order (possibly none).
    static std::shared_ptr<std::vector<DissimilarityScoreOutput>> calculateAll(
        int32_t particleId, const std::vector<std::shared_ptr<MagneticData>>& magneticData,
        const std::vector<ParticleScoringData>& scoringData, int32_t numSteps,
        const std::vector<DissimilarityScoreInput>& inputs, bool accountForMapUncertainty);

    // The score of the particle on its path: pairs every measured step with the map values of the same
    // step. None when the lengths differ, the last step has no map values, no step pairs, or the result
    // is not a finite number at least 0.
    static std::optional<float> calculateScore(int32_t particleId, const std::vector<float>& measMean,
                                               const std::vector<float>& measSd,
                                               const std::vector<std::optional<float>>& mapMean,
                                               const std::vector<std::optional<float>>& mapSd,
                                               bool accountForMapUncertainty, bool checkConsistency);
    // The score with the particle one step behind: measured step i against map step i - 1 (the oldest
    // measured step is not used); the map must have values at the second-to-last step.
    static std::optional<float> calculateScoreBackwardPerturbation(
        int32_t particleId, const std::vector<float>& measMean, const std::vector<float>& measSd,
        const std::vector<std::optional<float>>& mapMean, const std::vector<std::optional<float>>& mapSd,
        bool accountForMapUncertainty, bool checkConsistency);
    // The score with the particle one step ahead: measured step i against map step i + 1, and the last
    // measured step against the candidate hex's values.
    static std::optional<float> calculateScoreForwardPerturbation(
        int32_t particleId, const std::vector<float>& measMean, const std::vector<float>& measSd,
        const std::vector<std::optional<float>>& mapMean, const std::vector<std::optional<float>>& mapSd,
        float candidateMean, float candidateSd, bool accountForMapUncertainty, bool checkConsistency);

    // calculateAll on plain path points and hypotheses, in `workspace`: false where calculateAll gives
    // null; otherwise `scores` holds what calculateAll's outputs would (it is cleared first either way).
    static bool scoreInto(int32_t particleId, const std::vector<std::shared_ptr<MagneticData>>& magneticData,
                          const std::vector<PathPoint>& points, int32_t numSteps,
                          const std::vector<Hypothesis>& hypotheses, bool accountForMapUncertainty,
                          Workspace& workspace, std::vector<HypothesisScore>& scores);

    // Whether at every index both or neither of the two map values are present, and the present ones form
    // one contiguous run.
    static bool testConsistency(const std::vector<std::optional<float>>& mapMean,
                                const std::vector<std::optional<float>>& mapSd);

    // Debug dumps of the raw measured steps and path points, and of one score's inputs.
    static void printRawInputs(int32_t particleId,
                               const std::vector<std::shared_ptr<MagneticData>>& magneticData,
                               const std::vector<ParticleScoringData>& scoringData);
    static void printRawInputs(int32_t particleId,
                               const std::vector<std::shared_ptr<MagneticData>>& magneticData,
                               const std::vector<PathPoint>& points);
    static void printInputs(int32_t particleId, const std::vector<float>& measMean,
                            const std::vector<float>& measSd,
                            const std::vector<std::optional<float>>& mapMean,
                            const std::vector<std::optional<float>>& mapSd, float score,
                            DissimilarityScorePerturbationStatus status);
};

}  // namespace VelnoraCpp

#pragma once

#include <optional>
#include <string>

#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcAlgo.h"

namespace VelnoraCpp {

// Searches the scale (1 to 20) at which the occupied hexes that scored worse than the median carry the
// share large_score_weight_percentage of the probability mass, interpolating between the two bracketing
// whole scales.
class DissimilarityScoreProcAlgoVariableMagScale : public DissimilarityScoreProcAlgo {
  public:
    static constexpr char kLogTag[] = "DissimilarityScoreProcAlgoVariableMagScale:";
    // The largest scale the search tries, and the one it settles on when no scale reaches the share.
    static constexpr int kMaxScale = 20;

    // Keeps the share only when it lies strictly between 0 and 1; otherwise processData refuses.
    explicit DissimilarityScoreProcAlgoVariableMagScale(float largeScoreWeightPercentage);

    // False when the share is not strictly between 0 and 1, `data` has no particles or no scores; else
    // searches the scale and assigns.
    bool processData(const DissimilarityScoreProcData& data) override;
    // "Variable magnetic scale:".
    std::string DissimilarityScoreProcAlgoTypeName() const override;

    // The share of the probability mass of the hexes in `hexScores` that the hexes scoring above
    // `medianScore` carry at `scale`; none when the scale is not above 0 or the map is null or empty.
    std::optional<float> calculateCumulativeWeight(
        float scale, const std::shared_ptr<const DissimilarityScoreProcData::HexScoreMap>& hexScores,
        float medianScore) const;

  private:
    float large_score_weight_percentage_;
};

}  // namespace VelnoraCpp

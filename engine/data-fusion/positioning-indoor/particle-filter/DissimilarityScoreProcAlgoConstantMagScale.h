#pragma once

#include <string>

#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcAlgo.h"

namespace VelnoraCpp {

// Divides the scores by one fixed scale (the magnetic parameters' score_distribution_scale).
class DissimilarityScoreProcAlgoConstantMagScale : public DissimilarityScoreProcAlgo {
  public:
    static constexpr char kLogTag[] = "DissimilarityScoreProcAlgoConstantMagScale:";

    // Keeps `magneticScale` only when it is above 0; otherwise processData refuses.
    explicit DissimilarityScoreProcAlgoConstantMagScale(float magneticScale);

    // False when the scale is not above 0, `data` has no particles or no scores; else assigns.
    bool processData(const DissimilarityScoreProcData& data) override;
    // "Constant magnetic scale:".
    std::string DissimilarityScoreProcAlgoTypeName() const override;
};

}  // namespace VelnoraCpp

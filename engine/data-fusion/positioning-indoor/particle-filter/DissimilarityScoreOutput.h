#pragma once

#include <memory>

#include "engine/hex-processing/HexCube.h"

namespace VelnoraCpp {

// One dissimilarity score: the weighted variance of the step differences (at least 0), the number of
// steps behind it and the hex it belongs to. A plain value.
class DissimilarityScoreOutput {
  public:
    DissimilarityScoreOutput(float score, int numPts, std::shared_ptr<HexCube> hex)
        : score_(score), num_pts_(numPts), hex_(std::move(hex)) {}
    virtual ~DissimilarityScoreOutput() = default;

    float score_;
    int num_pts_;
    std::shared_ptr<HexCube> hex_;
};

}  // namespace VelnoraCpp

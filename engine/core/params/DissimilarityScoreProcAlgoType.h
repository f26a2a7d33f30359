#pragma once

#include <cstdint>

namespace VelnoraCpp {

// How magnetic dissimilarity scores are turned into probabilities: with a constant or a variable scale.
enum class DissimilarityScoreProcAlgoType : int32_t {
    CONSTANT_SCALE = 0,
    VARIABLE_SCALE = 1,
};

}  // namespace VelnoraCpp

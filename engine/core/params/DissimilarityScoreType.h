#pragma once

#include <cstdint>

namespace VelnoraCpp {

// Which magnetic dissimilarity score is computed: the variance, or the variance accounting for the map's
// uncertainty.
enum class DissimilarityScoreType : int32_t {
    VARIANCE = 0,
    VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY = 1,
};

}  // namespace VelnoraCpp

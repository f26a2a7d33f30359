/*
 * Converts a cluster's stored natural-log score to a plain probability and back; the zero score is
 * tested before exp, so it reads as exactly 0.0.
 */
#include "engine/data-processing/wireless-rss/models/FloorClusterIdProb.h"

#include <cmath>

#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

Prob FloorClusterIdProb::getProb() const { return Prob(getProbDbl()); }

double FloorClusterIdProb::getProbDbl() const {
    if (logProb.isZeroProb()) return 0.0;
    return std::exp(static_cast<double>(logProb.get()));
}

void FloorClusterIdProb::setProbDbl(Prob p) { logProb = p.toLogProb(); }

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>

#include "engine/utils/math/Prob.h"

namespace VelnoraCpp {

// One candidate of an evidence report: a floor id in floor detection, a building id in building detection
// (-1 there stands for being on the property outside every building), with its probability. A plain value.
class LocationStateEstimate {
  public:
    LocationStateEstimate(int32_t id, Prob prob) : id(id), prob(prob) {}
    LocationStateEstimate(const LocationStateEstimate&) = default;
    LocationStateEstimate& operator=(const LocationStateEstimate&) = default;
    virtual ~LocationStateEstimate() = default;

    int32_t id;
    Prob prob;
};

}  // namespace VelnoraCpp

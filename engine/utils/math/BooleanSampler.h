#pragma once

#include <random>

#include "engine/utils/math/RandVarSampler.h"

namespace VelnoraCpp {

// A fair coin: true when a uniform [0, 1) draw is above 0.5. No lock: one owner draws at a time.
class BooleanSampler : public BaseRandVarSampler {
  public:
    bool sample() { return uniform_(get_prng()) > 0.5F; }

  private:
    std::uniform_real_distribution<float> uniform_{0.0F, 1.0F};
};

}  // namespace VelnoraCpp

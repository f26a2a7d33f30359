#pragma once

#include <cmath>
#include <random>
#include <type_traits>

#include "engine/utils/math/RandVarSampler.h"

namespace VelnoraCpp {

// Draws from a Rayleigh distribution of the given scale: scale * sqrt(-2 ln u), u drawn from (0, 1] so
// that every draw is finite. No lock: one owner draws at a time.
template <typename T>
class RayleighSampler : public RandVarSampler<T> {
    static_assert(std::is_floating_point_v<T>, "RayleighSampler draws floating-point values");

  public:
    explicit RayleighSampler(T scale = T(1)) : scale_(scale) {}

    void setScale(T scale) { scale_ = scale; }

    T sample() override {
        // uniform_real_distribution draws from [0, 1): 1 - u lies in (0, 1].
        const T u = T(1) - uniform_(this->get_prng());
        return scale_ * std::sqrt(T(-2) * std::log(u));
    }

  private:
    T scale_;
    std::uniform_real_distribution<T> uniform_{T(0), T(1)};
};

}  // namespace VelnoraCpp

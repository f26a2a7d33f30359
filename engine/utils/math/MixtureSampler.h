#pragma once

#include <memory>
#include <numeric>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/utils/math/RandVarSampler.h"
#include "engine/utils/math/UniformSampler.h"

namespace VelnoraCpp {

// Draws from a weighted mixture of samplers: a uniform draw picks the sampler, which then draws. The
// weights are the engine's own constants; invalid ones are a programming error and throw
// std::invalid_argument at construction. No lock: one owner draws at a time.
template <typename T>
class MixtureSampler : public RandVarSampler<T> {
    static_assert(std::is_floating_point_v<T>, "MixtureSampler draws floating-point values");

  public:
    MixtureSampler(std::vector<std::shared_ptr<RandVarSampler<T>>> samplers, std::vector<T> weights)
        : samplers_(std::move(samplers)), weights_(std::move(weights)), unit_(T(0), T(1)) {
        if (samplers_.empty()) throw std::invalid_argument("Samplers cannot be empty");
        if (samplers_.size() != weights_.size())
            throw std::invalid_argument("Samplers and weights must be of the same size");
        for (T weight : weights_)
            if (!(weight >= T(0))) throw std::invalid_argument("Each weight must be >= 0");
        sumWeight_ = std::accumulate(weights_.begin(), weights_.end(), T(0));
        if (!(sumWeight_ > T(0))) throw std::invalid_argument("Sum weights must be > 0");
    }

    // The draw of the first present sampler whose cumulative share reaches the uniform draw; 0 when none
    // does (an empty entry, or rounding in the running sum).
    T sample() override {
        const T u = unit_.sample();
        T running = T(0);
        for (size_t i = 0; i < samplers_.size(); ++i) {
            if (!samplers_[i]) continue;
            running += weights_[i];
            if (u <= running / sumWeight_) return samplers_[i]->sample();
        }
        return T(0);
    }

  private:
    std::vector<std::shared_ptr<RandVarSampler<T>>> samplers_;
    std::vector<T> weights_;
    T sumWeight_ = T(0);
    UniformSampler<T> unit_;
};

}  // namespace VelnoraCpp

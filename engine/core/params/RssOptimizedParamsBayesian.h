#pragma once

#include "engine/core/params/RssOptimizedParams.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The fingerprint-processing parameters fitted by the Bayesian method for one floor: those of the
// maximum-likelihood fit plus the thresholds of the prior and of the fused probability. A value type,
// read-only once built.
class RssOptimizedParamsBayesian : public RssOptimizedParams {
  public:
    explicit RssOptimizedParamsBayesian(const PositioningProto::RssOptimizedParamsBayesian& message);
    ~RssOptimizedParamsBayesian() override = default;

    float getPriorRelativeProbThreshold() const { return prior_relative_prob_th_; }
    float getFusedRelativeProbThreshold() const { return fused_relative_prob_th_; }

  private:
    float prior_relative_prob_th_;
    float fused_relative_prob_th_;
};

}  // namespace VelnoraCpp

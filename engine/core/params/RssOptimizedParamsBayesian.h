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

    float getPriorRelativeProbThreshold() const { return priorRelativeProbTh_; }
    float getFusedRelativeProbThreshold() const { return fusedRelativeProbTh_; }

  private:
    float priorRelativeProbTh_;
    float fusedRelativeProbTh_;
};

}  // namespace VelnoraCpp

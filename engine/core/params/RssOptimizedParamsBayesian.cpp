#include "engine/core/params/RssOptimizedParamsBayesian.h"

namespace VelnoraCpp {

RssOptimizedParamsBayesian::RssOptimizedParamsBayesian(
    const PositioningProto::RssOptimizedParamsBayesian& message)
    : RssOptimizedParams(message.processingtype(), message.probabilitycalctype(), message.use5ghz(),
                         message.score(), message.relativeprobth()),
      prior_relative_prob_th_(message.priorrelativeprobth()),
      fused_relative_prob_th_(message.fusedrelativeprobth()) {}

}  // namespace VelnoraCpp

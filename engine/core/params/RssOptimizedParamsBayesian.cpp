/*
 * Passes the values shared with the maximum-likelihood message to the protected base constructor,
 * which maps the enums, and keeps the two extra thresholds unchanged.
 */
#include "engine/core/params/RssOptimizedParamsBayesian.h"

namespace VelnoraCpp {

RssOptimizedParamsBayesian::RssOptimizedParamsBayesian(
    const PositioningProto::RssOptimizedParamsBayesian& message)
    : RssOptimizedParams(message.processingtype(), message.probabilitycalctype(), message.use5ghz(),
                         message.score(), message.relativeprobth()),
      priorRelativeProbTh_(message.priorrelativeprobth()),
      fusedRelativeProbTh_(message.fusedrelativeprobth()) {}

}  // namespace VelnoraCpp

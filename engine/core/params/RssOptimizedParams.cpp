#include "engine/core/params/RssOptimizedParams.h"

#include "engine/core/params/RssCalcParams.h"
#include "engine/core/params/RssProcessingParamsManual.h"

namespace VelnoraCpp {

RssOptimizedParams::RssOptimizedParams(const PositioningProto::RssOptimizedParams& message)
    : RssOptimizedParams(message.processingtype(), message.probabilitycalctype(), message.use5ghz(),
                         message.score(), message.relativeprobth()) {}

RssOptimizedParams::RssOptimizedParams(PositioningProto::RssProcessingType processingType,
                                       PositioningProto::RssProbabilityCalc probabilityCalc, bool use5GHz,
                                       float score, float relativeProbThreshold)
    : processing_type_(RssProcessingParamsManual::getProcessingType(processingType)),
      probability_calc_(RssCalcParams::getProbabilityCalc(probabilityCalc)),
      use_5_ghz_(use5GHz),
      score_(score),
      relative_prob_th_(relativeProbThreshold) {}

}  // namespace VelnoraCpp

/*
 * Turns the values of a fitted-parameters message into the engine's own: the two enum fields pass
 * through the static mappers of RssProcessingParamsManual and RssCalcParams, and the remaining
 * values are stored as they come, with no range check.
 */
#include "engine/core/params/RssOptimizedParams.h"

#include "engine/core/params/RssCalcParams.h"
#include "engine/core/params/RssProcessingParamsManual.h"

namespace VelnoraCpp {

RssOptimizedParams::RssOptimizedParams(const PositioningProto::RssOptimizedParams& message)
    : RssOptimizedParams(message.processingtype(), message.probabilitycalctype(), message.use5ghz(),
                         message.score(), message.relativeprobth()) {}

// The mappers accept unknown values: processing type 20 gives WNN and anything else GC, so a newer
// message value still yields a usable calculator.
RssOptimizedParams::RssOptimizedParams(PositioningProto::RssProcessingType processingType,
                                       PositioningProto::RssProbabilityCalc probabilityCalc, bool use5GHz,
                                       float score, float relativeProbThreshold)
    : processingType_(RssProcessingParamsManual::getProcessingType(processingType)),
      probabilityCalc_(RssCalcParams::getProbabilityCalc(probabilityCalc)),
      use5Ghz_(use5GHz),
      score_(score),
      relativeProbTh_(relativeProbThreshold) {}

}  // namespace VelnoraCpp

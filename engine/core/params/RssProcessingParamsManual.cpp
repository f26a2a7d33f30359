/*
 * Builds the manual setting either from fixed defaults, which depend on the calculator, or from a
 * message, and holds the calculator mapping that the fitted parameters use too.
 */
#include "engine/core/params/RssProcessingParamsManual.h"

#include "engine/core/params/RssCalcParams.h"

namespace VelnoraCpp {

RssProcessingParamsManual::RssProcessingParamsManual() : RssProcessingParamsManual(RssEnums::WNN) {}

// The threshold follows the type only here: a later setProcessingType from WNN to GC leaves it at
// 0.6.
RssProcessingParamsManual::RssProcessingParamsManual(RssEnums::Type type)
    : processingType_(type),
      probabilityCalc_(RssEnums::FLAT_GAUSSIAN),
      use5Ghz_(true),
      relativeProbTh_(type == RssEnums::GC ? 0.3f : 0.6f) {}

RssProcessingParamsManual::RssProcessingParamsManual(
    const PositioningProto::RssProcessingParamsManual& message)
    : processingType_(getProcessingType(message.processingtype())),
      probabilityCalc_(RssCalcParams::getProbabilityCalc(message.probabilitycalctype())),
      use5Ghz_(message.has_use5ghz_manual() ? message.use5ghz_manual() : true),
      relativeProbTh_(message.relativeprobth()) {}

// An unknown value gives GC, although the default constructor chooses WNN.
RssEnums::Type RssProcessingParamsManual::getProcessingType(PositioningProto::RssProcessingType type) {
    return type == PositioningProto::RSS_PROCESSING_TYPE_20 ? RssEnums::WNN : RssEnums::GC;
}

}  // namespace VelnoraCpp

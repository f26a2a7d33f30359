#include "engine/core/params/RssProcessingParamsManual.h"

#include "engine/core/params/RssCalcParams.h"

namespace VelnoraCpp {

RssProcessingParamsManual::RssProcessingParamsManual() : RssProcessingParamsManual(RssEnums::WNN) {}

RssProcessingParamsManual::RssProcessingParamsManual(RssEnums::Type type)
    : processing_type_(type),
      probability_calc_(RssEnums::FLAT_GAUSSIAN),
      use_5_ghz_(true),
      relative_prob_th_(type == RssEnums::GC ? 0.3f : 0.6f) {}

RssProcessingParamsManual::RssProcessingParamsManual(
    const PositioningProto::RssProcessingParamsManual& message)
    : processing_type_(getProcessingType(message.processingtype())),
      probability_calc_(RssCalcParams::getProbabilityCalc(message.probabilitycalctype())),
      use_5_ghz_(message.has_use5ghz_manual() ? message.use5ghz_manual() : true),
      relative_prob_th_(message.relativeprobth()) {}

RssEnums::Type RssProcessingParamsManual::getProcessingType(PositioningProto::RssProcessingType type) {
    return type == PositioningProto::RSS_PROCESSING_TYPE_20 ? RssEnums::WNN : RssEnums::GC;
}

}  // namespace VelnoraCpp

/*
 * Converts the building's parameters and each floor's first entry up front, so later lookups by
 * floor only read finished values.
 */
#include "engine/core/params/PredictedPathConfig.h"

namespace VelnoraCpp {

PredictedPathConfig::PredictedPathConfig(const PositioningProto::PredictedPathConfig& message)
    : values_(PredictedPathParams(message.buildingpredictedpath()), message.perfloorpredictedpath(),
              [](const PositioningProto::PredictedPathParams& value) { return PredictedPathParams(value); }) {
}

}  // namespace VelnoraCpp

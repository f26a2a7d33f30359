/*
 * Converts the building's fusion message and the per-floor ones alike into DataFusionParams, which
 * settles the scheme for the running device.
 */
#include "engine/core/params/DataFusionConfig.h"

namespace VelnoraCpp {

DataFusionConfig::DataFusionConfig(const PositioningProto::DataFusionConfig& message)
    : values_(DataFusionParams(message.buildingdatafusionparams()),
              message.perfloorbuildingdatafusionparams(),
              [](const PositioningProto::DataFusionParams& value) { return DataFusionParams(value); }) {}

}  // namespace VelnoraCpp

/*
 * Converts the building's parameters and each floor's first entry with the same MotionModelParams
 * constructor, so its fallbacks apply per floor.
 */
#include "engine/core/params/MotionModelConfig.h"

namespace VelnoraCpp {

MotionModelConfig::MotionModelConfig(const PositioningProto::MotionModelConfig& message)
    : values_(MotionModelParams(message.buildingmotionmodel()), message.perfloormotionmodel(),
              [](const PositioningProto::MotionModelParams& value) { return MotionModelParams(value); }) {}

}  // namespace VelnoraCpp

/*
 * Builds the IMDF settings from a bare switch or from a full message, with the same default
 * accuracy for both.
 */
#include "engine/core/params/ImdfParams.h"

namespace VelnoraCpp {

namespace {

constexpr float kDefaultMinAccuracy = 10.0f;

}  // namespace

ImdfParams::ImdfParams(bool enabled) : enabled_(enabled), minAccuracy_(kDefaultMinAccuracy) {}

// Presence decides about the default accuracy, not the value: an explicit 0 stays 0.
ImdfParams::ImdfParams(const PositioningProto::ImdfParams& message)
    : enabled_(message.enabled()),
      transformation_(message.has_transformation() ? TransformationParams(message.transformation())
                                                   : TransformationParams()),
      minAccuracy_(message.has_minaccuracy() ? message.minaccuracy() : kDefaultMinAccuracy,
                   message.perfloorminaccuracy(), [](float accuracy) { return accuracy; }) {}

}  // namespace VelnoraCpp

/*
 * Settles the particle weighting scheme once, at construction: a scheme given for the running
 * device wins over the general one, and the choice is then converted to the engine's own
 * enumeration.
 */
#include "engine/core/params/DataFusionParams.h"

#include "engine/core/Common.h"
#include "engine/core/Current.h"

namespace VelnoraCpp {

namespace {

PositioningProto::ParticleProbWeightingScheme schemeForDevice(
    const PositioningProto::DataFusionParams& message) {
    if (Current::device_type == Common::DEVICE_ANDROID && message.has_particleprobweighting_android()) {
        return message.particleprobweighting_android();
    }
    if (Current::device_type == Common::DEVICE_IOS && message.has_particleprobweighting_ios()) {
        return message.particleprobweighting_ios();
    }
    // Also reached on Android when the message has only an iOS scheme.
    return message.particleprobweighting();
}

}  // namespace

DataFusionParams::DataFusionParams(const PositioningProto::DataFusionParams& message)
    : particleWeightingScheme_(toParticleMaxProbWeightingScheme(schemeForDevice(message))) {}

}  // namespace VelnoraCpp

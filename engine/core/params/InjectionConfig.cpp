/*
 * Turns the message's injection settings into one building level and per-floor levels for the
 * running device, once, in the constructor. levelsForDevice picks the Android or iOS fields and
 * hands convert on to PerFloorValues, so building and floor levels go through the same mapping.
 * The static functions then translate a level into numbers or a label without touching an object.
 */
#include "engine/core/params/InjectionConfig.h"

#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/utils/helpers/StringHelper.h"

namespace VelnoraCpp {

namespace {

PerFloorValues<InjectionConfig::InjectionLevel> levelsForDevice(
    const PositioningProto::InjectionConfig& message) {
    const auto convert = [](PositioningProto::InjectionLevel level) {
        return InjectionConfig::convert(level);
    };
    // Read once, at construction: a later change of the device type leaves the levels of a built
    // object as they are.
    switch (Current::device_type) {
        case Common::DEVICE_ANDROID:
            return PerFloorValues<InjectionConfig::InjectionLevel>(
                convert(message.buildinginjectionlevel_android()), message.perfloorinjectionlevel_android(),
                convert);
        case Common::DEVICE_IOS:
            return PerFloorValues<InjectionConfig::InjectionLevel>(
                convert(message.buildinginjectionlevel_ios()), message.perfloorinjectionlevel_ios(), convert);
        default:
            return PerFloorValues<InjectionConfig::InjectionLevel>(InjectionConfig::NO_INJECTION);
    }
}

}  // namespace

InjectionConfig::InjectionConfig(const PositioningProto::InjectionConfig& message)
    : values_(levelsForDevice(message)) {}

InjectionConfig::InjectionLevel InjectionConfig::convert(PositioningProto::InjectionLevel level) {
    switch (level) {
        case PositioningProto::INJECTION_LEVEL_NONE:
            return NO_INJECTION;
        case PositioningProto::INJECTION_LEVEL_MEDIUM:
            return MEDIUM_INJECTION;
        case PositioningProto::INJECTION_LEVEL_HIGH:
            return HIGH_INJECTION;
        // Only the explicit none value switches injection off; a value not listed here ends in
        // ratio 0.5, not 0.
        default:
            return LOW_INJECTION;
    }
}

float InjectionConfig::getInjectionSearchEllipseIsoline(InjectionLevel level) {
    switch (level) {
        case LOW_INJECTION:
            return 0.99f;
        case MEDIUM_INJECTION:
            return 0.95f;
        case HIGH_INJECTION:
            return 0.68f;
        // NO_INJECTION lands here too.
        default:
            return 1.0f;
    }
}

float InjectionConfig::getInjectionRatio(InjectionLevel level) {
    switch (level) {
        case LOW_INJECTION:
            return 0.5f;
        // Medium and high differ only in the isoline, 0.95 against 0.68.
        case MEDIUM_INJECTION:
        case HIGH_INJECTION:
            return 1.0f;
        default:
            return 0.0f;
    }
}

std::string InjectionConfig::labelInjectionConfig(InjectionLevel level) {
    const char* name = "No Injection";
    switch (level) {
        case LOW_INJECTION:
            name = "Low Injection";
            break;
        case MEDIUM_INJECTION:
            name = "Medium Injection";
            break;
        case HIGH_INJECTION:
            name = "High Injection";
            break;
        default:
            break;
    }
    // %.3g drops trailing zeros and float noise: NO_INJECTION prints "No Injection: isoline: 1,
    // ratio: 0".
    return StringHelper::format("%s: isoline: %.3g, ratio: %.3g", name,
                                static_cast<double>(getInjectionSearchEllipseIsoline(level)),
                                static_cast<double>(getInjectionRatio(level)));
}

}  // namespace VelnoraCpp

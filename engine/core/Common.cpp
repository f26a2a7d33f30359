#include "engine/core/Common.h"

#include "engine/core/Current.h"

namespace VelnoraCpp {

std::string Common::getPositioningModeName(PositioningMode mode) {
    switch (mode) {
        case MODE_RD_TESTING:
            return "MODE_RD_TESTING";
        case MODE_CMS_STAGING:
            return "MODE_CMS_STAGING";
        case MODE_INFO:
            return "MODE_INFO";
        case MODE_CALIBRATION:
            return "MODE_CALIBRATION";
        case MODE_WAYFINDING:
            return "MODE_WAYFINDING";
        case MODE_POSITIONING:
            return "MODE_POSITIONING";
        default:
            return "UNKNOWN_MODE";
    }
}

std::string Common::getThrottleModeName(ThrottleMode mode) {
    switch (mode) {
        case SCANNING_UNAVAILABLE:
            return "SCANNING_UNAVAILABLE";
        case UNKNOWN_THROTTLE:
            return "UNKNOWN_THROTTLE";
        case THROTTLED:
            return "THROTTLED";
        case UNTHROTTLED_SCANS:
            return "UNTHROTTLED_SCANS";
        case UNTHROTTLED_SYSTEM:
            return "UNTHROTTLED_SYSTEM";
        default:
            return "UNKNOWN";
    }
}

std::string Common::getSensorTypeName(SensorType type) {
    switch (type) {
        case ACCELEROMETER:
            return "Accelerometer";
        case GYROSCOPE:
            return "Gyroscope";
        case MAGNETOMETER:
            return "Magnetometer";
        case BAROMETER:
            return "Barometer";
        case GRAVITY:
            return "Gravity";
        case SMOOTH_ACCELEROMETER:
            return "SmoothAccelerometer";
        case SMOOTH_GRAVITY:
            return "SmoothGravity";
        default:
            return "UNKNOWN";
    }
}

std::string Common::getValidBlueDotErrorType(ValidBlueDotErrorType type) {
    switch (type) {
        case BLUE_DOT_NO_ERROR:
            return "NoError";
        case BLUE_DOT_ALWAYS_DISABLE:
            return "AlwaysDisable";
        case BLUE_DOT_MISSING_INERTIAL_SENSORS:
            return "MissingInertialSensors";
        case BLUE_DOT_MISSING_BAROMETER:
            return "MissingBarometer";
        case BLUE_DOT_UNRELIABLE_DATA:
            return "UnreliableData";
        default:
            return "UnknownValidBlueDotErrorType";
    }
}

std::string Common::getAssistPosInputTypeName(AssistPosInputType type) {
    switch (type) {
        case ASSIST_POS_INPUT_USER:
            return "User";
        case ASSIST_POS_INPUT_AR:
            return "AR";
        default:
            return "UnknownInputType";
    }
}

std::string Common::getDirectionName(Direction direction) {
    switch (direction) {
        case DIRECTION_DOWN:
            return "Down";
        case DIRECTION_HORIZONTAL:
            return "Horizontal";
        case DIRECTION_UP:
            return "Up";
        default:
            return "";
    }
}

std::string Common::getConfidenceName(Confidence confidence) {
    switch (confidence) {
        case CONFIDENCE_LOW:
            return "Low";
        case CONFIDENCE_MEDIUM:
            return "Medium";
        case CONFIDENCE_HIGH:
            return "High";
        default:
            return "Unknown";
    }
}

std::string Common::getEntranceExitType(EntranceExitType type) {
    switch (type) {
        case PRIMARY_ENTRANCE:
            return "PRIMARY_ENTRANCE";
        case SECONDARY_ENTRANCE:
            return "SECONDARY_ENTRANCE";
        case EMERGENCY_EXIT:
            return "EMERGENCY_EXIT";
        case RESTRICTED_ENTRANCE:
            return "RESTRICTED_ENTRANCE";
        case BUILDING_TO_BUILDING_ENTRANCE:
            return "BUILDING_TO_BUILDING_ENTRANCE";
        default:
            return "UNKNOWN_ENTRANCE_TYPE";
    }
}

std::string Common::getTransitionType(TransitionType type) {
    switch (type) {
        case ENTRANCE_EXIT_TYPE:
            return "ENTRANCE_EXIT_TYPE";
        case STAIRS_TYPE:
            return "STAIRS_TYPE";
        case ESCALATOR_TYPE:
            return "ESCALATOR_TYPE";
        case ELEVATOR_TYPE:
            return "ELEVATOR_TYPE";
        case SUBWAY_STATION_TYPE:
            return "SUBWAY_STATION_TYPE";
        case TRAIN_STATION_TYPE:
            return "TRAIN_STATION_TYPE";
        case BUS_STOP_TYPE:
            return "BUS_STOP_TYPE";
        case SHUTTLE_TYPE:
            return "SHUTTLE_TYPE";
        case GATE_TYPE:
            return "GATE_TYPE";
        case ACCESSIBLE_RAMP_TYPE:
            return "ACCESSIBLE_RAMP_TYPE";
        case CONVEYOR_BELT_TYPE:
            return "CONVEYOR_BELT_TYPE";
        case STEPS_TYPE:
            return "STEPS_TYPE";
        case INACCESSIBLE_GENERAL_TYPE:
            return "INACCESSIBLE_GENERAL_TYPE";
        default:
            return "UNKNOWN_TRANSITION";
    }
}

std::string Common::getSdkError(SdkErrorType code) {
    switch (code) {
        case SDK_MISSING_CALLBACK:
            return "Missing Callback";
        case SDK_NETWORK_ERROR:
            return "Network Error";
        default:
            return "No Error";
    }
}

std::string Common::getSdkUpdate(SdkUpdateType code) {
    switch (code) {
        case SDK_FETCHING_PROPERTY_LIST:
            return "Fetching Property List";
        default:
            return "No Update";
    }
}

// The message enumerations are open: a message may carry any 32-bit value, so every conversion
// switches on the integer and lists its table explicitly.

Common::Device Common::convertDeviceType(PositioningProto::DeviceType type) {
    switch (static_cast<int32_t>(type)) {
        case 1:
            return DEVICE_ANDROID;
        case 2:
            return DEVICE_IOS;
        default:
            return DEVICE_UNKNOWN;
    }
}

int32_t Common::convertMapDataType(PositioningProto::MapDataType type) {
    const int32_t value = static_cast<int32_t>(type);
    return value == 1 || value == 2 ? value : 0;
}

Common::RssType Common::convertRssType(PositioningProto::RssType type) {
    switch (static_cast<int32_t>(type)) {
        case 1:
            return RSS_WIFI;
        case 2:
            return RSS_BLE;
        default:
            return RSS_UNKNOWN;
    }
}

namespace {

// Transition codes 10, 20, ... up to `last` keep their value; anything else is unknown.
TransitionType transitionUpTo(int32_t value, int32_t last) {
    if (value >= 10 && value <= last && value % 10 == 0) return static_cast<TransitionType>(value);
    return UNKNOWN_TRANSITION;
}

}  // namespace

TransitionType Common::convertTransition(PositioningProto::TransitionType type) {
    return transitionUpTo(static_cast<int32_t>(type), INACCESSIBLE_GENERAL_TYPE);
}

TransitionType Common::convertTransition(EnumsProto::TransitionType type) {
    // This table has no entry for the inaccessible transition (130): it reads as unknown.
    return transitionUpTo(static_cast<int32_t>(type), STEPS_TYPE);
}

EntranceExitType Common::convertEntranceExit(PositioningProto::EntranceExitType type) {
    const int32_t value = static_cast<int32_t>(type);
    if (value >= 10 && value <= 50 && value % 10 == 0) return static_cast<EntranceExitType>(value);
    return UNKNOWN_ENTRANCE_TYPE;
}

PositioningMode Common::convertPositioningMode(const std::string& name) {
    if (name == "MODE_POSITIONING") return MODE_POSITIONING;
    if (name == "MODE_CALIBRATION") return MODE_CALIBRATION;
    if (name == "MODE_WAYFINDING") return MODE_WAYFINDING;
    if (name == "MODE_INFO") return MODE_INFO;
    if (name == "MODE_CMS_STAGING") return MODE_CMS_STAGING;
    if (name == "MODE_RD_TESTING") return MODE_RD_TESTING;
    return MODE_UNKNOWN;
}

PositioningMode Common::getPositioningModeForMaxRootData(const std::map<PositioningMode, int32_t>& modes) {
    if (Current::sdk_mode == 2) {
        if (modes.contains(MODE_CALIBRATION)) return MODE_CALIBRATION;
        if (modes.contains(MODE_POSITIONING)) return MODE_POSITIONING;
        return MODE_INFO;
    }
    if (modes.contains(MODE_POSITIONING)) return MODE_POSITIONING;
    if (modes.contains(MODE_WAYFINDING)) return MODE_WAYFINDING;
    if (modes.contains(MODE_CALIBRATION)) return MODE_CALIBRATION;
    return MODE_INFO;
}

}  // namespace VelnoraCpp

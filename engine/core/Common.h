#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/AssistPosInputType.h"
#include "engine/core/Confidence.h"
#include "engine/core/Direction.h"
#include "engine/core/EntranceExitType.h"
#include "engine/core/PositioningMode.h"
#include "engine/core/SdkErrorType.h"
#include "engine/core/SdkUpdateType.h"
#include "engine/core/ThrottleMode.h"
#include "engine/core/TransitionType.h"
#include "engine/core/ValidBlueDotErrorType.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The engine's shared enumerations, their display names, and the conversions from the map data's
// message enumerations into engine values. Stateless: every function is pure (the mode choice from map
// data also reads Current::sdk_mode) and may be called from any thread. Every value without an entry of
// its own gets the default value or name.
class Common {
  public:
    Common() = delete;

    // Device platform; Current::device_type holds one of these.
    enum Device : int32_t {
        DEVICE_UNKNOWN = 0,
        DEVICE_ANDROID = 1,
        DEVICE_IOS = 2,
    };

    // Kind of radio signal.
    enum RssType : int32_t {
        RSS_UNKNOWN = 0,
        RSS_WIFI = 1,
        RSS_BLE = 2,
    };

    // Sensor kinds, with the smoothed streams the engine derives from two of them.
    enum SensorType : int32_t {
        ACCELEROMETER = 1,
        GYROSCOPE = 2,
        MAGNETOMETER = 3,
        BAROMETER = 4,
        GRAVITY = 5,
        SMOOTH_ACCELEROMETER = 1001,
        SMOOTH_GRAVITY = 1005,
    };

    // User demographic; Current::gender holds one of these.
    enum Gender : int32_t {
        GENDER_UNKNOWN = 0,
    };

    // --- Display names (each a new string).

    // "MODE_RD_TESTING", "MODE_CMS_STAGING", "MODE_INFO", "MODE_CALIBRATION", "MODE_WAYFINDING",
    // "MODE_POSITIONING"; "UNKNOWN_MODE" for any other value.
    static std::string getPositioningModeName(PositioningMode mode);
    // "SCANNING_UNAVAILABLE", "UNKNOWN_THROTTLE", "THROTTLED", "UNTHROTTLED_SCANS", "UNTHROTTLED_SYSTEM";
    // "UNKNOWN" for any other value.
    static std::string getThrottleModeName(ThrottleMode mode);
    // "Accelerometer", "Gyroscope", "Magnetometer", "Barometer", "Gravity", "SmoothAccelerometer",
    // "SmoothGravity"; "UNKNOWN" for any other value.
    static std::string getSensorTypeName(SensorType type);
    // "NoError", "AlwaysDisable", "MissingInertialSensors", "MissingBarometer", "UnreliableData";
    // "UnknownValidBlueDotErrorType" for any other value.
    static std::string getValidBlueDotErrorType(ValidBlueDotErrorType type);
    // "User", "AR"; "UnknownInputType" for 0 and any other value.
    static std::string getAssistPosInputTypeName(AssistPosInputType type);
    // "Down", "Horizontal", "Up"; the empty string for any other value.
    static std::string getDirectionName(Direction direction);
    // "Low", "Medium", "High"; "Unknown" for 0 and any other value.
    static std::string getConfidenceName(Confidence confidence);
    // "PRIMARY_ENTRANCE", ... "BUILDING_TO_BUILDING_ENTRANCE"; "UNKNOWN_ENTRANCE_TYPE" otherwise.
    static std::string getEntranceExitType(EntranceExitType type);
    // "ENTRANCE_EXIT_TYPE", ... "INACCESSIBLE_GENERAL_TYPE"; "UNKNOWN_TRANSITION" otherwise.
    static std::string getTransitionType(TransitionType type);
    // "Missing Callback" (11), "Network Error" (20); "No Error" for 0 and any other code.
    static std::string getSdkError(SdkErrorType code);
    // "Fetching Property List" (19); "No Update" for 0 and any other code.
    static std::string getSdkUpdate(SdkUpdateType code);

    // --- Conversions from message enumerations.

    // 1 Android, 2 iOS; any other value DEVICE_UNKNOWN.
    static Device convertDeviceType(PositioningProto::DeviceType type);
    // 1 property, 2 building; any other value 0.
    static int32_t convertMapDataType(PositioningProto::MapDataType type);
    // 1 Wi-Fi, 2 BLE; any other value RSS_UNKNOWN.
    static RssType convertRssType(PositioningProto::RssType type);
    // 10, 20, ... 130 keep their value; any other value UNKNOWN_TRANSITION.
    static TransitionType convertTransition(PositioningProto::TransitionType type);
    // 10, 20, ... 120 keep their value; any other value (130 included) UNKNOWN_TRANSITION.
    static TransitionType convertTransition(EnumsProto::TransitionType type);
    // 10, 20, 30, 40, 50 keep their value; any other value UNKNOWN_ENTRANCE_TYPE.
    static EntranceExitType convertEntranceExit(PositioningProto::EntranceExitType type);
    // The mode of an exact, case-sensitive mode name ("MODE_POSITIONING" 40, ...); MODE_UNKNOWN (0) for
    // any other text.
    static PositioningMode convertPositioningMode(const std::string& name);

    // The mode to run in, given the modes for which the map data offers a version (only the keys count).
    // In calibration (Current::sdk_mode 2): MODE_CALIBRATION, else MODE_POSITIONING, else MODE_INFO, the
    // first that is present. Otherwise: MODE_POSITIONING, else MODE_WAYFINDING, else MODE_CALIBRATION,
    // else MODE_INFO.
    static PositioningMode getPositioningModeForMaxRootData(const std::map<PositioningMode, int32_t>& modes);
};

}  // namespace VelnoraCpp

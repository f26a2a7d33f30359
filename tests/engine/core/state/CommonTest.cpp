/*
 * Checks the static conversions in Common: enum values to display texts, message enum values to
 * plain integers, mode names to modes, and the choice of a positioning mode from the map data
 * versions at hand. Each test is a table of inputs and expected results walked by one loop. The
 * functions that take enums are wrapped so that the tables can hold raw integers, which lets
 * values without an entry reach the fallback results. Only the mode choice sets global state here,
 * through Current::sdk_mode, and the fixture resets Current around each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/Current.h"

namespace VelnoraCpp {
namespace {

// Current is reset before the test as well as after it, so a test neither inherits values that
// another suite left in the same process nor leaves its own sdk_mode behind.
class CommonTest : public ::testing::Test {
  protected:
    void SetUp() override { Current::resetForTesting(); }
    void TearDown() override { Current::resetForTesting(); }
};

// One row of a name table. The name function returns a std::string, so comparing its result with
// expected compares the characters and not the pointers.
struct NameCase {
    std::function<std::string(int32_t)> name;
    int32_t value;
    const char* expected;
};

// Gives functions with different enum parameters one common type, so that a single table can mix
// them. Enum is deduced from the address passed in, which works only while that function has no
// second overload of the same shape.
template <typename Enum>
std::function<std::string(int32_t)> named(std::string (*function)(Enum)) {
    // The function pointer is captured by value, so the wrapper stays valid after this call
    // returns. The cast lets through integers that have no name, such as -1 for the throttle mode.
    return [function](int32_t value) { return function(static_cast<Enum>(value)); };
}

// The fallback text differs from function to function: "UNKNOWN_MODE" for modes, "Unknown" for
// confidence, an empty string for directions. The throttle names have two similar texts to keep
// apart: value 1 is itself "UNKNOWN_THROTTLE", while an unlisted value such as -1 gives "UNKNOWN".
TEST_F(CommonTest, DisplayNamesWithTheirDefaults) {
    const auto mode = named(&Common::getPositioningModeName);
    const auto throttle = named(&Common::getThrottleModeName);
    const auto sensor = named(&Common::getSensorTypeName);
    const auto blueDot = named(&Common::getValidBlueDotErrorType);
    const auto assist = named(&Common::getAssistPosInputTypeName);
    const auto direction = named(&Common::getDirectionName);
    const auto confidence = named(&Common::getConfidenceName);
    const auto entrance = named(&Common::getEntranceExitType);
    const auto transition = named(&Common::getTransitionType);
    // Rows without a name probe the gaps and edges of each table. Sensor 1002 lies between the
    // named 1001 and 1005 and is still "UNKNOWN", although 2 has a name, and entrance 15 is not
    // rounded to 10 or 20.
    const NameCase cases[] = {
        {mode, 4, "MODE_RD_TESTING"},
        {mode, 6, "MODE_CMS_STAGING"},
        {mode, 10, "MODE_INFO"},
        {mode, 20, "MODE_CALIBRATION"},
        {mode, 30, "MODE_WAYFINDING"},
        {mode, 40, "MODE_POSITIONING"},
        {mode, 0, "UNKNOWN_MODE"},
        {mode, 41, "UNKNOWN_MODE"},
        {throttle, 0, "SCANNING_UNAVAILABLE"},
        {throttle, 1, "UNKNOWN_THROTTLE"},
        {throttle, 2, "THROTTLED"},
        {throttle, 3, "UNTHROTTLED_SCANS"},
        {throttle, 4, "UNTHROTTLED_SYSTEM"},
        {throttle, -1, "UNKNOWN"},
        {sensor, 1, "Accelerometer"},
        {sensor, 2, "Gyroscope"},
        {sensor, 3, "Magnetometer"},
        {sensor, 4, "Barometer"},
        {sensor, 5, "Gravity"},
        {sensor, 1001, "SmoothAccelerometer"},
        {sensor, 1005, "SmoothGravity"},
        {sensor, 1002, "UNKNOWN"},
        {blueDot, 0, "NoError"},
        {blueDot, 10, "AlwaysDisable"},
        {blueDot, 20, "MissingInertialSensors"},
        {blueDot, 30, "MissingBarometer"},
        {blueDot, 40, "UnreliableData"},
        {blueDot, 50, "UnknownValidBlueDotErrorType"},
        {assist, 10, "User"},
        {assist, 20, "AR"},
        {assist, 0, "UnknownInputType"},
        {assist, 30, "UnknownInputType"},
        {direction, -1, "Down"},
        {direction, 0, "Horizontal"},
        {direction, 1, "Up"},
        {direction, 2, ""},
        {confidence, 1, "Low"},
        {confidence, 2, "Medium"},
        {confidence, 3, "High"},
        {confidence, 0, "Unknown"},
        {confidence, 4, "Unknown"},
        {entrance, 10, "PRIMARY_ENTRANCE"},
        {entrance, 20, "SECONDARY_ENTRANCE"},
        {entrance, 30, "EMERGENCY_EXIT"},
        {entrance, 40, "RESTRICTED_ENTRANCE"},
        {entrance, 50, "BUILDING_TO_BUILDING_ENTRANCE"},
        {entrance, 0, "UNKNOWN_ENTRANCE_TYPE"},
        {entrance, 15, "UNKNOWN_ENTRANCE_TYPE"},
        {transition, 10, "ENTRANCE_EXIT_TYPE"},
        {transition, 20, "STAIRS_TYPE"},
        {transition, 30, "ESCALATOR_TYPE"},
        {transition, 40, "ELEVATOR_TYPE"},
        {transition, 50, "SUBWAY_STATION_TYPE"},
        {transition, 60, "TRAIN_STATION_TYPE"},
        {transition, 70, "BUS_STOP_TYPE"},
        {transition, 80, "SHUTTLE_TYPE"},
        {transition, 90, "GATE_TYPE"},
        {transition, 100, "ACCESSIBLE_RAMP_TYPE"},
        {transition, 110, "CONVEYOR_BELT_TYPE"},
        {transition, 120, "STEPS_TYPE"},
        {transition, 130, "INACCESSIBLE_GENERAL_TYPE"},
        {transition, 0, "UNKNOWN_TRANSITION"},
        {transition, 140, "UNKNOWN_TRANSITION"},
    };
    // Only the number is added to a failure message. The same number occurs under several
    // functions, so the expected text is what identifies the row.
    for (const NameCase& c : cases) EXPECT_EQ(c.name(c.value), c.expected) << c.value;
}

// The two functions share a number range but not their meanings: 11 is an error and no update,
// while 19 is an update and no error. A value that belongs to the other function gives the "No
// ..." text.
TEST_F(CommonTest, SdkErrorAndUpdateMessages) {
    const auto error = named(&Common::getSdkError);
    const auto update = named(&Common::getSdkUpdate);
    const NameCase cases[] = {
        {error, 11, "Missing Callback"}, {error, 20, "Network Error"},           {error, 0, "No Error"},
        {error, 19, "No Error"},         {update, 19, "Fetching Property List"}, {update, 0, "No Update"},
        {update, 11, "No Update"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(c.name(c.value), c.expected) << c.value;
}

// A listed value comes back as the same integer and everything else becomes 0. The rows cover
// values past the end (140), between entries (15, 25) and below zero, down to INT32_MIN.
TEST_F(CommonTest, MessageEnumerationsConvertThroughTheirTables) {
    using Convert = std::function<int32_t(int32_t)>;
    const Convert device = [](int32_t v) {
        return Common::convertDeviceType(static_cast<PositioningProto::DeviceType>(v));
    };
    const Convert mapData = [](int32_t v) {
        return Common::convertMapDataType(static_cast<PositioningProto::MapDataType>(v));
    };
    const Convert rss = [](int32_t v) {
        return Common::convertRssType(static_cast<PositioningProto::RssType>(v));
    };
    // convertTransition is overloaded on two enum types, so the type named in the cast selects the
    // overload. This is why these wrappers are written out as lambdas.
    const Convert transition = [](int32_t v) {
        return Common::convertTransition(static_cast<PositioningProto::TransitionType>(v));
    };
    // The second overload has a shorter table: 130 maps to 130 for the PositioningProto type above
    // but to 0 here.
    const Convert enumsTransition = [](int32_t v) {
        return Common::convertTransition(static_cast<EnumsProto::TransitionType>(v));
    };
    const Convert entrance = [](int32_t v) {
        return Common::convertEntranceExit(static_cast<PositioningProto::EntranceExitType>(v));
    };
    const struct {
        const char* what;
        Convert convert;
        int32_t in, out;
    } cases[] = {
        {"device", device, 1, 1},
        {"device", device, 2, 2},
        {"device", device, 0, 0},
        {"device", device, 3, 0},
        {"device", device, -1, 0},
        {"mapData", mapData, 1, 1},
        {"mapData", mapData, 2, 2},
        {"mapData", mapData, 0, 0},
        {"mapData", mapData, 3, 0},
        {"rss", rss, 1, 1},
        {"rss", rss, 2, 2},
        {"rss", rss, -1, 0},
        {"rss", rss, 3, 0},
        {"transition", transition, 10, 10},
        {"transition", transition, 60, 60},
        {"transition", transition, 120, 120},
        {"transition", transition, 130, 130},
        {"transition", transition, 0, 0},
        {"transition", transition, 140, 0},
        {"transition", transition, 15, 0},
        {"transition", transition, -10, 0},
        {"enumsTransition", enumsTransition, 10, 10},
        {"enumsTransition", enumsTransition, 120, 120},
        {"enumsTransition", enumsTransition, 130, 0},
        {"enumsTransition", enumsTransition, 140, 0},
        {"enumsTransition", enumsTransition, 0, 0},
        {"entrance", entrance, 10, 10},
        {"entrance", entrance, 50, 50},
        {"entrance", entrance, 0, 0},
        {"entrance", entrance, 60, 0},
        {"entrance", entrance, 25, 0},
        {"entrance", entrance, INT32_MIN, 0},
    };
    // Inputs repeat across the converters, so the message needs the converter's label next to the
    // number.
    for (const auto& c : cases) EXPECT_EQ(c.convert(c.in), c.out) << c.what << " " << c.in;
}

// The match is on the whole text and is case sensitive: lower case, a trailing space and an empty
// name all give MODE_UNKNOWN. So does "UNKNOWN_MODE", the fallback text of getPositioningModeName.
TEST_F(CommonTest, PositioningModeNamesConvertExactly) {
    const struct {
        const char* name;
        PositioningMode mode;
    } cases[] = {
        {"MODE_POSITIONING", MODE_POSITIONING}, {"MODE_CALIBRATION", MODE_CALIBRATION},
        {"MODE_WAYFINDING", MODE_WAYFINDING},   {"MODE_INFO", MODE_INFO},
        {"MODE_CMS_STAGING", MODE_CMS_STAGING}, {"MODE_RD_TESTING", MODE_RD_TESTING},
        {"mode_positioning", MODE_UNKNOWN},     {"", MODE_UNKNOWN},
        {"MODE_INFO ", MODE_UNKNOWN},           {"UNKNOWN_MODE", MODE_UNKNOWN},
    };
    for (const auto& c : cases) EXPECT_EQ(Common::convertPositioningMode(c.name), c.mode) << c.name;
}

// The order of preference depends on the sdk mode. With 1 it is positioning, wayfinding,
// calibration, so {calibration, wayfinding} gives wayfinding. With 2 calibration comes before
// positioning and wayfinding is passed over, so wayfinding alone gives MODE_INFO. MODE_INFO is
// also the result for an empty map, and when only the testing and staging modes are available.
TEST_F(CommonTest, ModeForTheAvailableMapDataVersions) {
    const struct {
        int32_t sdkMode;
        std::vector<PositioningMode> available;
        PositioningMode expected;
    } cases[] = {
        {1, {}, MODE_INFO},
        {2, {}, MODE_INFO},
        {4, {}, MODE_INFO},
        {1, {MODE_WAYFINDING}, MODE_WAYFINDING},
        {2, {MODE_WAYFINDING}, MODE_INFO},
        {1, {MODE_CALIBRATION, MODE_WAYFINDING, MODE_POSITIONING}, MODE_POSITIONING},
        {1, {MODE_CALIBRATION, MODE_WAYFINDING}, MODE_WAYFINDING},
        {1, {MODE_CALIBRATION, MODE_INFO}, MODE_CALIBRATION},
        {1, {MODE_RD_TESTING, MODE_CMS_STAGING}, MODE_INFO},
        {2, {MODE_CALIBRATION, MODE_POSITIONING}, MODE_CALIBRATION},
        {2, {MODE_POSITIONING, MODE_WAYFINDING}, MODE_POSITIONING},
        {2, {MODE_WAYFINDING, MODE_INFO}, MODE_INFO},
        {3, {MODE_CALIBRATION}, MODE_CALIBRATION},
    };
    for (const auto& c : cases) {
        Current::sdk_mode = c.sdkMode;
        std::map<PositioningMode, int32_t> versions;
        // Each version is 0 and the modes are still chosen, so it is the presence of the key that
        // makes a mode available, not a positive version number.
        for (PositioningMode mode : c.available) versions[mode] = 0;
        EXPECT_EQ(Common::getPositioningModeForMaxRootData(versions), c.expected)
            << "sdk mode " << c.sdkMode << ", " << c.available.size() << " modes";
    }
}

}  // namespace
}  // namespace VelnoraCpp

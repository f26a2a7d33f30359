/*
 * Exercises the process-wide state in Current: what a reset restores and what it keeps, how the OS
 * version text is parsed, and what follows from it for Wi-Fi throttling. It also covers the
 * unreliable-data flag, the bounds on thread counts and the session identifiers. The tests write
 * to shared static members, so the fixture puts them back before and after each one. Two tests
 * also capture standard output, because the logged text is part of what they check.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"

namespace VelnoraCpp {
namespace {

// Uses resetForTesting and not reset, because reset leaves some members, such as visit_number and
// throttle_mode, at the values a test gave them.
class CurrentStateTest : public ::testing::Test {
  protected:
    void SetUp() override { Current::resetForTesting(); }
    void TearDown() override { Current::resetForTesting(); }
};

// One member of the global state: how to move it off its initial value, whether it holds its initial
// value, and whether reset keeps it.
struct Member {
    const char* name;
    // Must store a value for which isInitial returns false, otherwise the reset test stops at this
    // member.
    std::function<void()> change;
    std::function<bool()> isInitial;
    // True if the changed value has to survive Current::reset(). Current::resetForTesting()
    // restores the member either way.
    bool kept;
};

// The table is written by hand, so a member of Current is covered by the reset test only once it
// has a row here. The lambdas capture nothing and reach static members, so they can be called at
// any time and in any order.
std::vector<Member> allMembers() {
    using C = Current;
    // Initial values are not uniformly zero or empty, so each row spells out its own. Ids and
    // screen sizes start at -1, the scale factors at 1, sdk_mode and visit_number at 1, and the
    // has_ flags at true, which is why their change clears them.
    return {
        {"user_id", [] { C::user_id = "u"; }, [] { return C::user_id.get().empty(); }, false},
        {"device_type", [] { C::device_type = 2; }, [] { return C::device_type == 0; }, false},
        {"os_version_code", [] { C::os_version_code = "13"; },
         [] { return C::os_version_code.get().empty(); }, false},
        {"sdk_mode", [] { C::sdk_mode = 2; }, [] { return C::sdk_mode == 1; }, false},
        {"data_capture_id", [] { C::data_capture_id = 7; }, [] { return C::data_capture_id == -1; }, false},
        {"data_capture_unix_time_ms_offset", [] { C::data_capture_unix_time_ms_offset = 5.0; },
         [] { return C::data_capture_unix_time_ms_offset.load() == 0.0; }, false},
        {"data_capture_unix_time_ms_offset_set", [] { C::data_capture_unix_time_ms_offset_set = true; },
         [] { return !C::data_capture_unix_time_ms_offset_set.load(); }, false},
        {"property_id", [] { C::property_id = 5; }, [] { return C::property_id.load() == -1; }, false},
        {"building_id", [] { C::building_id = 6; }, [] { return C::building_id.load() == -1; }, false},
        {"floor_id", [] { C::floor_id = 7; }, [] { return C::floor_id.load() == -1; }, false},
        {"real_to_map_scf", [] { C::real_to_map_scf = 2.0f; },
         [] { return C::real_to_map_scf.load() == 1.0f; }, false},
        {"map_to_real_scf", [] { C::map_to_real_scf = 0.5f; },
         [] { return C::map_to_real_scf.load() == 1.0f; }, false},
        {"position_visibility", [] { C::position_visibility = true; },
         [] { return !C::position_visibility.load(); }, false},
        {"user_position", [] { C::user_position.set(Position()); },
         [] { return !C::user_position.get().has_value(); }, false},
        {"algorithm_service_init", [] { C::algorithm_service_init = true; },
         [] { return !C::algorithm_service_init.load(); }, false},
        {"last_particle_filter_reset_ms", [] { C::last_particle_filter_reset_ms = 9.0; },
         [] { return C::last_particle_filter_reset_ms.load() == 0.0; }, true},
        {"visit_number", [] { C::visit_number = 3; }, [] { return C::visit_number == 1; }, true},
        {"gender", [] { C::gender = 1; }, [] { return C::gender == 0; }, false},
        {"age", [] { C::age = 30; }, [] { return C::age == 0; }, false},
        {"session_start_time", [] { C::session_start_time = 1.0; },
         [] { return C::session_start_time == 0.0; }, false},
        {"location_services_start_time", [] { C::location_services_start_time = 2.0; },
         [] { return C::location_services_start_time == 0.0; }, true},
        {"session_uid", [] { C::session_uid = "s"; }, [] { return C::session_uid.get().empty(); }, false},
        {"email", [] { C::email = "a@b.c"; }, [] { return C::email.get().empty(); }, false},
        {"manufacturer", [] { C::manufacturer = "m"; }, [] { return C::manufacturer.get().empty(); }, false},
        {"model", [] { C::model = "m"; }, [] { return C::model.get().empty(); }, false},
        {"app_name", [] { C::app_name = "a"; }, [] { return C::app_name.get().empty(); }, false},
        {"app_version", [] { C::app_version = "1"; }, [] { return C::app_version.get().empty(); }, false},
        {"mobile_sdk_version", [] { C::mobile_sdk_version = "2"; },
         [] { return C::mobile_sdk_version.get().empty(); }, true},
        {"service_providers", [] { C::service_providers = {"op"}; },
         [] { return C::service_providers.get().empty(); }, false},
        {"screen_px_width", [] { C::screen_px_width = 1080; }, [] { return C::screen_px_width == -1; },
         false},
        {"screen_px_height", [] { C::screen_px_height = 1920; }, [] { return C::screen_px_height == -1; },
         false},
        {"screen_px_density", [] { C::screen_px_density = 3; }, [] { return C::screen_px_density == -1; },
         false},
        {"has_accelerometer", [] { C::has_accelerometer = false; },
         [] { return C::has_accelerometer.load(); }, true},
        {"has_gyroscope", [] { C::has_gyroscope = false; }, [] { return C::has_gyroscope.load(); }, true},
        {"has_barometer", [] { C::has_barometer = false; }, [] { return C::has_barometer.load(); }, true},
        {"has_magnetometer", [] { C::has_magnetometer = false; }, [] { return C::has_magnetometer.load(); },
         true},
        {"has_gravity", [] { C::has_gravity = false; }, [] { return C::has_gravity.load(); }, true},
        {"file_dir", [] { C::file_dir = "/tmp"; }, [] { return C::file_dir.get().empty(); }, false},
        {"positioning_mode", [] { C::setPositioningMode(MODE_POSITIONING); },
         [] { return C::getPositioningMode() == MODE_INFO; }, false},
        {"throttle_mode", [] { C::setWifiThrottleMode(THROTTLED); },
         [] { return C::getWifiThrottleMode() == UNKNOWN_THROTTLE; }, true},
        {"receiving_unreliable_data", [] { C::setReceivingUnreliableData(); },
         [] { return !C::isReceivingUnreliableData().has_value(); }, true},
        {"enable_testing_positioning_mode", [] { C::enable_testing_positioning_mode = true; },
         [] { return !C::enable_testing_positioning_mode.load(); }, true},
        {"awoken_from_deep_sleep", [] { C::awoken_from_deep_sleep = true; },
         [] { return !C::awoken_from_deep_sleep.load(); }, true},
    };
}

// Moves each member off its initial value, then checks both kinds of reset. For example, age goes
// from 0 to 30 and is 0 again after reset, while visit_number goes from 1 to 3, stays 3 after
// reset and returns to 1 only with resetForTesting.
TEST_F(CurrentStateTest, ResetRestoresEveryMemberButTheKeptOnes) {
    const std::vector<Member> members = allMembers();
    for (const Member& member : members) {
        // Checked inside the loop that makes the changes, so it also fails if changing an earlier
        // member disturbs a later one. The assertions end the test, since the checks after the
        // reset would prove nothing for a member that never moved.
        ASSERT_TRUE(member.isInitial()) << member.name << " does not start at its initial value";
        member.change();
        ASSERT_FALSE(member.isInitial()) << member.name << " did not change";
    }

    // The capture starts only after the changes, because setWifiThrottleMode among them logs a
    // line of its own. The text is searched for and not compared as a whole, so reset may log more
    // than this.
    testing::internal::CaptureStdout();
    Current::reset();
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find("Current: reset -> algorithmServiceInit set to false"),
        std::string::npos);
    // Tests both directions: a member that should be restored but was not fails, and so does a
    // kept member that was restored.
    for (const Member& member : members) EXPECT_EQ(member.isInitial(), !member.kept) << member.name;

    Current::resetForTesting();
    for (const Member& member : members) EXPECT_TRUE(member.isInitial()) << member.name;
}

// The text is read as a floating-point number and cut to its whole part: "27.1" gives 27, "-3.1"
// gives -3 and "1e2" gives 100. Leading blanks are accepted and anything after the number is
// ignored. The result is -1 if the text does not start with a number, if the number is not finite,
// or if it does not fit an int, as with "1e10".
TEST_F(CurrentStateTest, OsMajorVersionIsTheLeadingNumber) {
    const struct {
        // A std::string and not a character pointer, so that one row can carry an embedded null
        // character. That row passes its length of 5 explicitly, since construction from the
        // literal alone would stop after "11".
        std::string text;
        int version;
    } cases[] = {
        {"13.4.1", 13},
        {"28", 28},
        {"27.1", 27},
        {"iOS 13.4", -1},
        {"", -1},
        {" 9.0", 9},
        {"-3.1", -3},
        {"14 beta.2", 14},
        {"1e2", 100},
        {"inf", -1},
        {"nan", -1},
        {"1e10", -1},
        {"99999999999", -1},
        {"12\n.5", 12},
        {std::string("11\0.5", 5), 11},
        // Long host texts are read in one pass, without recursion.
        {std::string(1000000, '7') + ".1", -1},
        {std::string(1000000, 'a'), -1},
        {"8." + std::string(1000000, '9'), 8},
    };
    for (const auto& c : cases) {
        Current::os_version_code = c.text;
        // The message is cut to 20 characters because some rows hold a million.
        EXPECT_EQ(Current::getOsVersionCodeInt(), c.version) << c.text.substr(0, 20);
    }
}

// For device type 1, major version 28 is throttled, anything lower is UNTHROTTLED_SYSTEM and 29 is
// unknown. Text without a leading number parses to -1 and so lands on the lower side: "" and "iOS
// 13.4" give UNTHROTTLED_SYSTEM. For the other device types the version makes no difference.
TEST_F(CurrentStateTest, WifiThrottleFollowsTheAndroidVersionOnly) {
    const struct {
        int32_t device;
        const char* os;
        ThrottleMode expected;
    } cases[] = {
        {1, "28", THROTTLED},        {1, "28.0.1", THROTTLED},      {1, "27.1", UNTHROTTLED_SYSTEM},
        {1, "29", UNKNOWN_THROTTLE}, {1, "", UNTHROTTLED_SYSTEM},   {1, "iOS 13.4", UNTHROTTLED_SYSTEM},
        {2, "28", UNKNOWN_THROTTLE}, {2, "27.1", UNKNOWN_THROTTLE}, {2, "", UNKNOWN_THROTTLE},
        {0, "27", UNKNOWN_THROTTLE},
    };
    for (const auto& c : cases) {
        // UNKNOWN_THROTTLE is both an expected result and the initial value, so without this reset
        // a mode left by the previous row could be mistaken for the result of this one.
        Current::resetForTesting();
        Current::device_type = c.device;
        Current::os_version_code = c.os;
        Current::initWifiThrottleByOsVersion();
        EXPECT_EQ(Current::getWifiThrottleMode(), c.expected) << c.device << " " << c.os;
    }
}

// The initial mode is UNKNOWN_THROTTLE, and not knowing counts as throttled. Only modes 1 and 2
// are throttled; an unlisted value such as 9 is stored as it is and counts as not throttled.
TEST_F(CurrentStateTest, ThrottledAtStartAndByMode) {
    EXPECT_TRUE(Current::isThrottled());
    const struct {
        int32_t mode;
        bool throttled;
        const char* name;
    } cases[] = {
        {0, false, "SCANNING_UNAVAILABLE"}, {1, true, "UNKNOWN_THROTTLE"},    {2, true, "THROTTLED"},
        {3, false, "UNTHROTTLED_SCANS"},    {4, false, "UNTHROTTLED_SYSTEM"}, {9, false, "UNKNOWN"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        Current::setWifiThrottleMode(static_cast<ThrottleMode>(c.mode));
        // The capture ends before the expectations run, so that their failure messages reach the
        // console and the next row can start a capture of its own.
        const std::string log = testing::internal::GetCapturedStdout();
        // The whole output is compared, so the setter must log exactly this one line.
        EXPECT_EQ(log, std::string("VELNORALib VERBOSE:    setWifiThrottle: ") + c.name + "\n");
        EXPECT_EQ(Current::getWifiThrottleMode(), c.mode);
        EXPECT_EQ(Current::isThrottled(), c.throttled) << c.mode;
    }
}

// The flag has three states. Empty means that nothing was reported yet, and it compares unequal to
// an optional holding false, which a plain bool could not express.
TEST_F(CurrentStateTest, ReceivingUnreliableDataIsEmptyUntilReported) {
    EXPECT_FALSE(Current::isReceivingUnreliableData().has_value());
    Current::setReceivingUnreliableData();
    EXPECT_EQ(Current::isReceivingUnreliableData(), std::optional<bool>(true));
    Current::setReceivingReliableData();
    EXPECT_EQ(Current::isReceivingUnreliableData(), std::optional<bool>(false));
}

// The result is the smaller of the requested and the hardware count, raised to 1 if that is 0: 64
// on 6 gives 6, 3 on 6 gives 3, and both 0 on 6 and 5 on 0 give 1.
TEST_F(CurrentStateTest, ThreadCountIsBoundedByHardwareAndAtLeastOne) {
    const struct {
        unsigned requested, hardware, expected;
    } cases[] = {
        {64, 6, 6}, {3, 6, 3}, {6, 6, 6}, {0, 6, 1}, {0, 0, 1}, {5, 0, 1}, {UINT_MAX, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Current::getNumThreads(c.requested, c.hardware), c.expected)
            << c.requested << "/" << c.hardware;

    // hardware_concurrency may return 0 when the count is not known, so the expected value gets
    // the same lower bound of 1.
    const unsigned hardware = std::max(std::thread::hardware_concurrency(), 1u);
    EXPECT_EQ(Current::getNumThreads(0), 1u);
    EXPECT_EQ(Current::getNumThreads(1), 1u);
    EXPECT_EQ(Current::getNumThreads(UINT_MAX), hardware);

    // A thread limit (a reproducible replay or test) bounds every pool, and 0 lifts it.
    Current::thread_limit.store(1);
    EXPECT_EQ(Current::getNumThreads(8, 6), 1u);
    EXPECT_EQ(Current::getNumThreads(UINT_MAX), 1u);
    Current::thread_limit.store(3);
    // The limit is one more upper bound and not a fixed count: with a limit of 3, a request for 8
    // on 6 gives 3, while a request for 2 stays at 2.
    EXPECT_EQ(Current::getNumThreads(8, 6), 3u);
    EXPECT_EQ(Current::getNumThreads(2, 6), 2u);
    Current::thread_limit.store(0);
    EXPECT_EQ(Current::getNumThreads(8, 6), 6u);
}

// Accepts only the 36-character lower-case form: 32 hexadecimal digits with hyphens at positions
// 8, 13, 18 and 23.
bool isVersion4UuidText(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    // Position 14 holds the version digit. Position 19 holds the variant, whose top two bits are
    // 10, which leaves 8, 9, a or b.
    return text[14] == '4' && std::string("89ab").find(text[19]) != std::string::npos;
}

TEST_F(CurrentStateTest, SessionIdentifiersAreFreshVersion4Uuids) {
    // Set to a recognizable value first, so that the test can check that the session identifier
    // does not contain it.
    Current::user_id = "user-42";
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string uid = Current::generateUID();
        EXPECT_TRUE(isVersion4UuidText(uid)) << uid;
        seen.insert(uid);
    }
    // The set drops duplicates, so it reaches 100 entries only if all the identifiers differ.
    EXPECT_EQ(seen.size(), 100u);

    Current::initSessionUID();
    EXPECT_TRUE(isVersion4UuidText(Current::session_uid.get())) << Current::session_uid.get();
    EXPECT_EQ(Current::session_uid.get().find("user-42"), std::string::npos);
    EXPECT_EQ(seen.count(Current::session_uid.get()), 0u);
}

}  // namespace
}  // namespace VelnoraCpp

/*
 * Checks unit conversions and the reading of date texts into milliseconds since 1970 in UTC. Each
 * date case runs under its own ScopedBridgeServices, whose recorded lines are then compared, so
 * the log wording, level and function name are part of the contract. A successful read leaves one
 * line at level 1; a failed one returns no value and leaves a second line at level 3.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bridge/utils/VLObjcDateUtils.h"
#include "bridge/utils/VLObjcUnitUtils.h"
#include "tests/support/RecordingBridgeServices.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::ScopedBridgeServices;

constexpr char kFunction[] = "+[VLObjcDateUtils getDate:formatString:timeZone:]";
// 2021-03-04 00:00 UTC.
constexpr double kMarch4_ms = 1614816000000.0;
constexpr double kHour_ms = 3600000.0;
constexpr double kMinute_ms = 60000.0;

// EXPECT_DOUBLE_EQ tolerates a few units in the last place, since a factor such as 0.001 has no
// exact double. -0.25 times 1000 is exact, so plain equality holds there.
TEST(VLObjcUnitUtilsTest, ConversionsMultiply) {
    EXPECT_DOUBLE_EQ(VLObjcUnitUtils::convertMsToS(1500.0), 1.5);
    EXPECT_DOUBLE_EQ(VLObjcUnitUtils::convertSToMs(1.5), 1500.0);
    EXPECT_DOUBLE_EQ(VLObjcUnitUtils::convertNsToS(2500000000.0), 2.5);
    EXPECT_EQ(VLObjcUnitUtils::convertSToMs(-0.25), -250.0);
}

TEST(VLObjcDateUtilsTest, TextsAreReadInTheGivenZoneWithEnglishNames) {
    struct Case {
        const char* text;
        const char* format;
        const char* zone;
        double expected_ms;
    };
    // Worked from 05:06 local time: GMT+02:00 gives 03:06 UTC, and Paris, on winter time (UTC+1)
    // in early March, gives 04:06.
    const Case cases[] = {
        {"2021-03-04 05:06", "yyyy-MM-dd HH:mm", "GMT+02:00", kMarch4_ms + 3 * kHour_ms + 6 * kMinute_ms},
        {"2021-03-04 05:06", "yyyy-MM-dd HH:mm", "Europe/Paris", kMarch4_ms + 4 * kHour_ms + 6 * kMinute_ms},
        {"Thursday, 4 March 2021 05:06", "EEEE, d MMMM yyyy HH:mm", "UTC",
         kMarch4_ms + 5 * kHour_ms + 6 * kMinute_ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" in ") + c.zone);
        ScopedBridgeServices services;
        EXPECT_EQ(VLObjcDateUtils::getDate_formatString_timeZone(c.text, c.format, c.zone), c.expected_ms);
        const auto lines = services->lines();
        ASSERT_EQ(lines.size(), 1U);
        EXPECT_EQ(lines[0].level, 1);
        EXPECT_EQ(lines[0].function, kFunction);
        EXPECT_EQ(lines[0].message, std::string("string: ") + c.text + ", format: " + c.format);
    }
}

TEST(VLObjcDateUtilsTest, TextsThatDoNotMatchGiveNothingAndAnErrorLine) {
    struct Case {
        const char* what;
        const char* text;
        const char* zone;
    };
    // A text must match the pattern to its end: the second row starts with a valid date and is
    // still refused.
    const Case cases[] = {
        {"other shape", "04/03/2021", "UTC"},
        {"trailing text", "2021-03-04 05:06 extra", "UTC"},
        {"month out of range", "2021-13-04 05:06", "UTC"},
        {"empty text", "", "UTC"},
        {"unknown zone", "2021-03-04 05:06", "Mars/Olympus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedBridgeServices services;
        EXPECT_EQ(VLObjcDateUtils::getDate_formatString_timeZone(c.text, "yyyy-MM-dd HH:mm", c.zone),
                  std::nullopt);
        const auto lines = services->lines();
        // Stops the test before lines[1] is read if the error line is absent.
        ASSERT_EQ(lines.size(), 2U);
        EXPECT_EQ(lines[1].level, 3);
        EXPECT_EQ(lines[1].function, kFunction);
        EXPECT_EQ(lines[1].message,
                  std::string("Cannot format date. formatString: yyyy-MM-dd HH:mm, dataString: ") + c.text +
                      ", timeZone: " + c.zone);
    }
}

}  // namespace
}  // namespace Velnora

/*
 * Checks how a tag's age becomes a short text, and how the tag helpers read and change its name
 * and time text. The age comes from two times in seconds, whereas the creating helper takes the
 * present from a clock that the fixture pins in milliseconds. Locale and time zone are pinned as
 * well, since the expected texts are English and days are counted on the local calendar.
 */
#include "sdk/search/VLTagExtension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/utils/tools/TimeHelper.h"
#include "platform/PlatformLocale.h"

namespace Velnora {
namespace {

// 2024-05-17 09:03:41 UTC.
constexpr double kNow_s = 1715936621.0;

class VLTagExtensionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformLocale::setCurrentIdentifier("en_US");
        PlatformLocale::setCurrentTimeZoneIdentifier("UTC");
        VelnoraCpp::TimeHelper::setClock([] { return kNow_s * 1000.0; });
    }
    void TearDown() override {
        VelnoraCpp::TimeHelper::setClock({});
        PlatformLocale::setCurrentTimeZoneIdentifier(std::nullopt);
        PlatformLocale::setCurrentIdentifier(std::nullopt);
    }
};

TEST_F(VLTagExtensionTest, TheTimeTextNamesOnlyTheLargestNonZeroUnit) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // Smaller units are cut off, not rounded: 250 s is 4 minutes and 10 seconds and gives "4m
    // ago". Less than a whole second, a future time and a time that is not finite share one text.
    const struct {
        double ago_s;
        const char* text;
    } cases[] = {
        {90.0, "1m ago"},
        {26 * 3600.0, "1d ago"},
        {59.0, "59s ago"},
        {29 * 3600.0, "1d ago"},  // 1 day 5 hours
        {250.0, "4m ago"},        // 4 minutes 10 seconds
        {5 * 3600.0 + 59.0, "5h ago"},
        {400 * 86400.0, "400d ago"},
        {0.0, "Just a moment ago"},
        {0.5, "Just a moment ago"},
        {-100.0, "Just a moment ago"},  // in the future
        {-3 * 86400.0, "Just a moment ago"},
        {kNaN, "Just a moment ago"},
        {-std::numeric_limits<double>::infinity(), "Just a moment ago"},
        {-1e300, "Just a moment ago"},
        {1e12, "11574074d ago"},  // some 31,700 years
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ago_s);
        // The age is subtracted from now, so a negative one puts the tag's time in the future.
        EXPECT_EQ(VLTagExtension::relativeTimeText(kNow_s - c.ago_s, kNow_s), c.text);
    }
}

TEST_F(VLTagExtensionTest, DaysFollowTheUsersCalendarAcrossAClockChange) {
    // 2024-03-31 in Paris has 23 hours: from 00:30 on the 31st to 00:30 on 1 April is one calendar day.
    PlatformLocale::setCurrentTimeZoneIdentifier("Europe/Paris");
    const double start = 1711837800.0;  // 2024-03-30 23:30 UTC, 00:30 in Paris
    // Both spans are under 24 hours, so dividing by 86,400 seconds would give hours for each. On
    // the local calendar 23 hours reach the same wall-clock time on the next day, and 22 hours
    // fall short of it.
    EXPECT_EQ(VLTagExtension::relativeTimeText(start, start + 23 * 3600.0), "1d ago");
    EXPECT_EQ(VLTagExtension::relativeTimeText(start, start + 22 * 3600.0), "22h ago");
}

TEST_F(VLTagExtensionTest, TheConstructorWritesTheTimeTextAgainstTheCurrentClock) {
    // The text is stored on the tag when it is made, which is why the setter below can replace it
    // with any wording.
    const auto tag = VLTagExtension::make("Desk", 3, nullptr, kNow_s - 90.0);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getType(), 0);
    EXPECT_EQ(VLTagExtension::timeDescription(*tag), "1m ago");
    EXPECT_EQ(VLTagExtension::name(*tag), "Desk");

    VLTagExtension::updateName(*tag, "Bench");
    EXPECT_EQ(tag->nameOfTag(), "Bench");
    VLTagExtension::setTimeDescription(*tag, "yesterday");
    EXPECT_EQ(tag->getTimeStampDescription(), std::optional<std::string>("yesterday"));

    // A tag made without a time text reads as "".
    EXPECT_EQ(VLTagExtension::timeDescription(*VLTag::initWithName_tagId_position("Desk", 3, nullptr)), "");
}

}  // namespace
}  // namespace Velnora

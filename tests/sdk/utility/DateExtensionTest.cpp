#include "sdk/utility/DateExtension.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/PlatformLocale.h"

namespace Velnora {
namespace {

// 17 May 2024 09:03:41.750 UTC.
constexpr double kDate_ms = 1715936621750.0;
constexpr double kMidnightUtc_ms = 1715904000000.0;

class DateExtensionTest : public ::testing::Test {
  protected:
    void TearDown() override {
        PlatformLocale::setCurrentIdentifier(std::nullopt);
        PlatformLocale::setCurrentTimeZoneIdentifier(std::nullopt);
    }
};

TEST_F(DateExtensionTest, UtcStampsIgnoreTheDeviceLocaleAndCalendar) {
    // A device with a non-Gregorian calendar and non-Latin digits writes the same stamp.
    for (const char* locale :
         {"en_US", "ar_EG", "th_TH@calendar=buddhist", "ja_JP@calendar=japanese", "fa_IR"}) {
        SCOPED_TRACE(locale);
        PlatformLocale::setCurrentIdentifier(locale);
        EXPECT_EQ(DateExtension::utcString(kDate_ms), "20240517T090341Z");
        EXPECT_EQ(DateExtension::rruleString(kDate_ms), "20240517T090341Z");
        EXPECT_EQ(DateExtension::utcDate(kDate_ms), kDate_ms - 750.0);
    }
    EXPECT_EQ(DateExtension::utcString(NAN), "");
    EXPECT_FALSE(DateExtension::utcDate(INFINITY).has_value());
}

TEST_F(DateExtensionTest, StartOfDayInTheDeviceZoneAndInUtc) {
    struct Case {
        const char* zone;
        double date_ms;
        double startOfDay_ms;
    };
    const Case cases[] = {
        {"UTC", kDate_ms, kMidnightUtc_ms},
        // 05:03:41 in Toronto (UTC-4 in May): midnight there is 04:00 UTC.
        {"America/Toronto", kDate_ms, kMidnightUtc_ms + 4 * 3600000.0},
        // 18:03:41 in Tokyo (UTC+9): its day began at 15:00 UTC the day before.
        {"Asia/Tokyo", kDate_ms, kMidnightUtc_ms - 9 * 3600000.0},
        // 23:30 UTC on 16 May is already 17 May in Tokyo.
        {"Asia/Tokyo", kMidnightUtc_ms - 1800000.0, kMidnightUtc_ms - 9 * 3600000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        PlatformLocale::setCurrentTimeZoneIdentifier(c.zone);
        EXPECT_EQ(DateExtension::startOfDay(c.date_ms), c.startOfDay_ms);
    }
    // The UTC day does not depend on the device's zone, also across a daylight-saving change.
    for (const char* zone : {"UTC", "America/Toronto", "Asia/Tokyo", "Australia/Lord_Howe"}) {
        SCOPED_TRACE(zone);
        PlatformLocale::setCurrentTimeZoneIdentifier(zone);
        EXPECT_EQ(DateExtension::startOfDayUTC(kDate_ms), kMidnightUtc_ms);
        EXPECT_EQ(DateExtension::startOfDayUTC(kMidnightUtc_ms), kMidnightUtc_ms);
        EXPECT_EQ(DateExtension::startOfDayUTC(kMidnightUtc_ms - 1.0), kMidnightUtc_ms - 86400000.0);
        EXPECT_EQ(DateExtension::startOfDayUTC(1710054000000.0), 1710028800000.0);  // 10 Mar 2024 07:00
    }
}

}  // namespace
}  // namespace Velnora

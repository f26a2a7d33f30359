#include "sdk/content/WeeklyBusinessHours.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/utils/tools/TimeHelper.h"
#include "platform/PlatformLocale.h"
#include "sdk/content/CMSEntityInfo.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora {
namespace {

// Wednesday 1 January 2025, 00:00 UTC.
constexpr double kWednesdayMidnightUtc_ms = 1735689600000.0;
constexpr int64_t kWednesday = 3;

double at(int hour, int minute) { return kWednesdayMidnightUtc_ms + (hour * 60.0 + minute) * 60000.0; }

std::shared_ptr<VLDailyBusinessHour> period(int64_t opens, int64_t hourOpens, int64_t minuteOpens,
                                            int64_t closes, int64_t hourCloses, int64_t minuteCloses) {
    auto p = std::make_shared<VLDailyBusinessHour>();
    p->setDayOpens(static_cast<VLDayOfWeek>(opens));
    p->setHourOpens(hourOpens);
    p->setMinuteOpens(minuteOpens);
    p->setDayCloses(static_cast<VLDayOfWeek>(closes));
    p->setHourCloses(hourCloses);
    p->setMinuteCloses(minuteCloses);
    p->setOpen(1);
    return p;
}

class WeeklyBusinessHoursTest : public SdkSettingsFixture {
  protected:
    void SetUp() override {
        SdkSettingsFixture::SetUp();
        PlatformLocale::setCurrentIdentifier("en_US");
        PlatformLocale::setCurrentTimeZoneIdentifier("UTC");
    }
    void TearDown() override {
        VelnoraCpp::TimeHelper::setClock({});
        PlatformLocale::setCurrentTimeZoneIdentifier(std::nullopt);
        PlatformLocale::setCurrentIdentifier(std::nullopt);
        SdkSettingsFixture::TearDown();
    }
    static void setNow(double unixTime_ms) {
        VelnoraCpp::TimeHelper::setClock([unixTime_ms] { return unixTime_ms; });
    }
};

TEST_F(WeeklyBusinessHoursTest, TodaysPeriodDecidesAroundItsOpeningAndClosingMinutes) {
    const WeeklyBusinessHours hours({period(kWednesday, 9, 0, kWednesday, 17, 0)});
    struct Case {
        int hour, minute;
        bool isOpen;
        const char* opening;
        const char* closing;
    };
    const Case cases[] = {
        {8, 59, false, "9 AM", ""},
        {9, 0, true, "", "5 PM"},
        {17, 0, true, "", "5 PM"},
        {17, 1, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        setNow(at(c.hour, c.minute));
        const auto hint = hours.getTimeHint(std::nullopt);
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->isValid);
        EXPECT_EQ(hint->isOpen, c.isOpen);
        EXPECT_EQ(hint->dayOfBusiness, kWednesday);
        EXPECT_EQ(hint->openingTimeString, c.opening);
        EXPECT_EQ(hint->closingTimeString, c.closing);
        EXPECT_EQ(hint->openingHour, 9);
        EXPECT_EQ(hint->closingHour, 17);
        EXPECT_FALSE(hint->showOpeningTime);
        EXPECT_FALSE(hint->showClosingTime);
    }
}

TEST_F(WeeklyBusinessHoursTest, NoPeriodTodayOrNoneAtAllGivesNoDecision) {
    setNow(at(10, 0));
    const auto none = WeeklyBusinessHours({}).getTimeHint(std::nullopt);
    EXPECT_FALSE(none->isValid);
    EXPECT_EQ(none->dayOfBusiness, kWednesday);
    EXPECT_EQ(none->openingDay, -1);
    EXPECT_EQ(none->closingMinute, -1);

    const auto otherDays =
        WeeklyBusinessHours({period(1, 9, 0, 1, 17, 0), nullptr}).getTimeHint(std::string("Not/AZone"));
    EXPECT_FALSE(otherDays->isValid);
    EXPECT_EQ(otherDays->dayOfBusiness, kWednesday);
    EXPECT_EQ(otherDays->openingDay, -1);

    // Only the first of today's periods is looked at: at 14:00 the morning one says closed.
    setNow(at(14, 0));
    const auto twoPeriods = WeeklyBusinessHours({period(kWednesday, 9, 0, kWednesday, 12, 0),
                                                 period(kWednesday, 13, 0, kWednesday, 17, 0)})
                                .getTimeHint(std::nullopt);
    EXPECT_TRUE(twoPeriods->isValid);
    EXPECT_FALSE(twoPeriods->isOpen);
    EXPECT_EQ(twoPeriods->closingHour, 12);

    // A period that closes on another weekday is not decided.
    const auto overnight =
        WeeklyBusinessHours({period(kWednesday, 20, 0, 4, 2, 0)}).getTimeHint(std::nullopt);
    EXPECT_FALSE(overnight->isValid);
    EXPECT_EQ(overnight->openingHour, 20);
}

TEST_F(WeeklyBusinessHoursTest, ANamedZoneWhereItIsTomorrowUsesTomorrowsPeriods) {
    setNow(at(23, 30));  // Thursday 08:30 in Tokyo
    const WeeklyBusinessHours hours(
        {period(kWednesday, 9, 0, kWednesday, 23, 59), period(4, 8, 0, 4, 18, 0)});
    const auto tokyo = hours.getTimeHint(std::string("Asia/Tokyo"));
    EXPECT_EQ(tokyo->dayOfBusiness, 4);
    EXPECT_TRUE(tokyo->isOpen);
    EXPECT_EQ(tokyo->closingTimeString, "6 PM");
    const auto device = hours.getTimeHint(std::string(""));
    EXPECT_EQ(device->dayOfBusiness, kWednesday);
    EXPECT_EQ(device->closingTimeString, "11:59 PM");
}

TEST_F(WeeklyBusinessHoursTest, TimesFollowTheTimeFormatPreference) {
    setNow(at(10, 0));
    struct Case {
        bool twentyFour;
        int64_t hour, minute;
        const char* text;
    };
    const Case cases[] = {
        {false, 9, 0, "9 AM"},   {false, 17, 30, "5:30 PM"}, {false, 0, 0, "12 AM"}, {true, 9, 0, "09:00"},
        {true, 17, 30, "17:30"}, {false, 24, 0, ""},         {true, 9, 60, ""},      {false, -1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        VLSettingUtils::shared()->setTimeFormat(c.twentyFour);
        EXPECT_EQ(WeeklyBusinessHours::formatHourAndMinute(c.hour, c.minute), c.text);
    }
}

TEST_F(WeeklyBusinessHoursTest, ARecordsWeeklyHoursAreItsPeriodsSortedAndStable) {
    CMSEntityInfo record(1, 5, -1, -1);
    EXPECT_EQ(record.getBusinessHours(), nullptr);
    const auto friday = period(5, 9, 0, 5, 17, 0);
    const auto mondayLate = period(1, 9, 0, 2, 1, 0);
    const auto mondayA = period(1, 9, 0, 1, 12, 0);
    const auto mondayB = period(1, 13, 0, 1, 17, 0);
    record.setDailyHours(CMSEntityInfo::Periods{friday, mondayLate, mondayA, mondayB});
    const auto weekly = record.getBusinessHours();
    ASSERT_NE(weekly, nullptr);
    EXPECT_EQ(weekly->dailyHours(), (WeeklyBusinessHours::Periods{mondayA, mondayB, mondayLate, friday}));
    // The record's own list keeps its order.
    EXPECT_EQ(record.getOpeningHours()->front(), friday);

    record.setDailyHours(CMSEntityInfo::Periods{});
    ASSERT_NE(record.getBusinessHours(), nullptr);
    EXPECT_TRUE(record.getBusinessHours()->dailyHours().empty());
}

}  // namespace
}  // namespace Velnora

/*
 * Checks what a place's weekly opening periods yield: a hint on whether it is open at the moment,
 * a table of texts for the week, and the date arithmetic and printing behind them. Each test
 * builds its periods, hands them to a WeeklyBusinessHours object and compares the answers with
 * literal values. The hint takes its moment from a replaceable clock, so a test fixes the time
 * before asking; the table and the list of days take their date as an argument. The results also
 * depend on process-wide locale, time zone and time format, which the fixture or the test sets
 * first. The object remembers the weekday of the last date it laid out a week for, so the order of
 * calls matters to indexOfToday.
 */
#include "sdk/content/WeeklyBusinessHours.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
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
// Weekdays count from Sunday as 0, so Wednesday is 3 and Thursday is 4; the table's keys use the
// same numbers.
constexpr int64_t kWednesday = 3;

// Gives an instant on that Wednesday in UTC: at(8, 59) is midnight plus 539 minutes. It equals the
// local time of day only while the zone is UTC, as SetUp makes it.
double at(int hour, int minute) { return kWednesdayMidnightUtc_ms + (hour * 60.0 + minute) * 60000.0; }

// Builds a period flagged open but not all-day. The values go in unchecked, so a caller can make a
// period that closes on another weekday.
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
    // Clock, zone and locale are set through static functions and would outlive the test, so they
    // are given back here, before the base fixture takes down its own state.
    void TearDown() override {
        VelnoraCpp::TimeHelper::setClock({});
        PlatformLocale::setCurrentTimeZoneIdentifier(std::nullopt);
        PlatformLocale::setCurrentIdentifier(std::nullopt);
        SdkSettingsFixture::TearDown();
    }
    static void setNow(double unixTime_ms) {
        // The time is captured by value because the clock is called after this function has
        // returned; it stands still until the next setNow.
        VelnoraCpp::TimeHelper::setClock([unixTime_ms] { return unixTime_ms; });
    }
};

// Both ends belong to the open time: 9:00 and 17:00 count as open, 8:59 and 17:01 do not. Only the
// next event today gets a text, so after closing both texts are empty although the hint is still
// valid.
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
        // The numeric hours describe the chosen period whether it is open or not, unlike the
        // texts.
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
    // The weekday is filled in even without a decision, while the period's fields stay at -1.
    EXPECT_EQ(none->dayOfBusiness, kWednesday);
    EXPECT_EQ(none->openingDay, -1);
    EXPECT_EQ(none->closingMinute, -1);

    const auto otherDays =
        WeeklyBusinessHours({period(1, 9, 0, 1, 17, 0), nullptr}).getTimeHint(std::string("Not/AZone"));
    // The Monday period does not apply, the null entry is passed over, and the unknown zone name
    // still gives the Wednesday of the device's zone.
    EXPECT_FALSE(otherDays->isValid);
    EXPECT_EQ(otherDays->dayOfBusiness, kWednesday);
    EXPECT_EQ(otherDays->openingDay, -1);

    // With two periods today, the one open now decides, else the next to open; after both, closed.
    const WeeklyBusinessHours twoPeriods(
        {period(kWednesday, 9, 0, kWednesday, 12, 0), period(kWednesday, 13, 0, kWednesday, 17, 0)});
    struct Case {
        int hour, minute;
        bool isOpen;
        int64_t closingHour;
        const char* opening;
        const char* closing;
    };
    // closingHour shows which period was chosen: 12 is the morning one, 17 the afternoon one. At
    // 12:30 the gap points to the afternoon; at 18:00 both are over and the hint falls back to the
    // first.
    const Case cases[] = {
        {8, 0, false, 12, "9 AM", ""}, {10, 0, true, 12, "", "12 PM"}, {12, 30, false, 17, "1 PM", ""},
        {14, 0, true, 17, "", "5 PM"}, {18, 0, false, 12, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        setNow(at(c.hour, c.minute));
        const auto hint = twoPeriods.getTimeHint(std::nullopt);
        EXPECT_TRUE(hint->isValid);
        EXPECT_EQ(hint->isOpen, c.isOpen);
        EXPECT_EQ(hint->closingHour, c.closingHour);
        EXPECT_EQ(hint->openingTimeString, c.opening);
        EXPECT_EQ(hint->closingTimeString, c.closing);
    }

    // A period that closes on another weekday is not decided.
    const auto overnight =
        WeeklyBusinessHours({period(kWednesday, 20, 0, 4, 2, 0)}).getTimeHint(std::nullopt);
    EXPECT_FALSE(overnight->isValid);
    // An undecided hint still carries the period's hours, so isValid has to be read before they
    // are used.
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
    // An empty zone name counts as no name: the device's zone, UTC here, keeps it Wednesday 23:30,
    // before the 23:59 closing.
    const auto device = hours.getTimeHint(std::string(""));
    EXPECT_EQ(device->dayOfBusiness, kWednesday);
    EXPECT_EQ(device->closingTimeString, "11:59 PM");
}

// The 12-hour form drops zero minutes and the 24-hour form pads to two digits. An hour of 24 or
// -1, or a minute of 60, gives an empty text and is not rolled over.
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

using Table = std::map<int64_t, std::vector<std::string>>;

TEST_F(WeeklyBusinessHoursTest, TheWeeklyTableShowsEachDaysPeriodsOrClosedInTheTimeFormat) {
    const WeeklyBusinessHours mondayOnly({period(1, 9, 0, 1, 17, 0)});
    // The index stays 0 until a week has been laid out; real values run from 1 for Sunday to 7 for
    // Saturday.
    EXPECT_EQ(mondayOnly.indexOfToday(), 0);
    const Table closedElse = {{0, {"Sunday", "Closed"}},    {2, {"Tuesday", "Closed"}},
                              {3, {"Wednesday", "Closed"}}, {4, {"Thursday", "Closed"}},
                              {5, {"Friday", "Closed"}},    {6, {"Saturday", "Closed"}}};
    struct Case {
        bool twentyFour;
        const char* monday;
    };
    // In the table the 12-hour form pads the hour and keeps zero minutes, "09:00 AM", where the
    // hint says "9 AM".
    for (const Case& c : {Case{true, "09:00 - 17:00"}, Case{false, "09:00 AM - 05:00 PM"}}) {
        SCOPED_TRACE(c.monday);
        VLSettingUtils::shared()->setTimeFormat(c.twentyFour);
        Table expected = closedElse;
        expected[1] = {"Monday", c.monday};
        EXPECT_EQ(mondayOnly.getWorkingHourTable(kWednesdayMidnightUtc_ms), expected);
        // The table was for a Wednesday: weekday number 4, the row of key 3.
        EXPECT_EQ(mondayOnly.indexOfToday(), 4);
    }
}

// A day's row is one flat list in which the day's name is repeated before each period's text.
TEST_F(WeeklyBusinessHoursTest, ADaysPeriodsComeByOpeningHourAndAnAllDayPeriodEndsTheDay) {
    VLSettingUtils::shared()->setTimeFormat(true);
    auto allDay = period(kWednesday, 12, 0, kWednesday, 12, 0);
    // The flag makes the period all-day, not its hours. Its opening hour of 12 still places it in
    // the order, after the period from 9 and before the one from 14.
    allDay->setAllDay(1);
    struct Case {
        const char* what;
        WeeklyBusinessHours::Periods periods;
        std::vector<std::string> wednesday;
    };
    const Case cases[] = {
        {"two periods, the later first",
         {period(kWednesday, 13, 0, kWednesday, 17, 0), period(kWednesday, 9, 0, kWednesday, 12, 0)},
         {"Wednesday", "09:00 - 12:00", "Wednesday", "13:00 - 17:00"}},
        {"an all-day period after a morning one drops the later periods",
         {period(kWednesday, 9, 0, kWednesday, 11, 0), allDay, period(kWednesday, 14, 0, kWednesday, 18, 0)},
         {"Wednesday", "09:00 - 11:00", "Wednesday", "Open 24 Hours"}},
        {"a period from midnight comes first",
         {period(kWednesday, 14, 0, kWednesday, 18, 0), period(kWednesday, 0, 0, kWednesday, 1, 0)},
         {"Wednesday", "00:00 - 01:00", "Wednesday", "14:00 - 18:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WeeklyBusinessHours(c.periods).getWorkingHourTable(kWednesdayMidnightUtc_ms).at(kWednesday),
                  c.wednesday);
    }
    // Opening at hour 0, this one sorts first, so the period from 9 is dropped and one entry
    // remains.
    auto allDayFirst = period(kWednesday, 0, 0, kWednesday, 0, 0);
    allDayFirst->setAllDay(1);
    EXPECT_EQ(WeeklyBusinessHours({allDayFirst, period(kWednesday, 9, 0, kWednesday, 12, 0)})
                  .getWorkingHourTable(kWednesdayMidnightUtc_ms)
                  .at(kWednesday),
              (std::vector<std::string>{"Wednesday", "Open 24 Hours"}));
    // The times are the periods' own, whatever the time of day of the given date.
    EXPECT_EQ(WeeklyBusinessHours({period(kWednesday, 9, 0, kWednesday, 12, 0)})
                  .getWorkingHourTable(at(14, 30))
                  .at(kWednesday),
              (std::vector<std::string>{"Wednesday", "09:00 - 12:00"}));
}

TEST_F(WeeklyBusinessHoursTest, TheWeekRunsSundayToSaturdayAndKeepsTheTimeOfDay) {
    const WeeklyBusinessHours hours({});
    constexpr double kDay_ms = 86400000.0;
    const double wednesdayNoon = at(12, 0);
    const std::vector<double> week = hours.getWeeklyDays(wednesdayNoon);
    ASSERT_EQ(week.size(), 7u);
    // Entry 3 is the given Wednesday itself; entry 0 lies three days before it and entry 6 three
    // days after.
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(week[i], wednesdayNoon + (static_cast<double>(i) - 3) * kDay_ms) << i;
    const double sunday = wednesdayNoon - 3 * kDay_ms;
    // A Sunday opens its own week and does not close the one before.
    EXPECT_EQ(hours.getWeeklyDays(sunday).front(), sunday);
    // Laying out a week updates the index even on a const object, so it must be read before the
    // next such call.
    EXPECT_EQ(hours.indexOfToday(), 1);
    const double saturday = wednesdayNoon + 3 * kDay_ms;
    EXPECT_EQ(hours.getWeeklyDays(saturday).back(), saturday);
    EXPECT_EQ(hours.indexOfToday(), 7);

    // The sum of the hours and minutes, added; beyond what a calendar field holds, nothing.
    EXPECT_EQ(hours.combineDates(wednesdayNoon, 2, 30), wednesdayNoon + 150 * 60000.0);
    // Hours are not limited to a day: 25 leads to 13:00 on Thursday.
    EXPECT_EQ(hours.combineDates(wednesdayNoon, 25, 0), wednesdayNoon + 25 * 3600000.0);
    EXPECT_EQ(hours.combineDates(wednesdayNoon, INT64_MAX, 0), std::nullopt);
    EXPECT_EQ(hours.combineDates(wednesdayNoon, 0, INT64_MIN), std::nullopt);
}

TEST_F(WeeklyBusinessHoursTest, AWeekAcrossAClockChangeKeepsItsDaysAndTimes) {
    PlatformLocale::setCurrentTimeZoneIdentifier("Europe/Berlin");
    VLSettingUtils::shared()->setTimeFormat(true);
    // Wednesday 2 April 2025, 00:00 in Berlin (summer time); its Sunday, 30 March, began in winter time.
    constexpr double kBerlinWednesday_ms = 1743544800000.0;
    // The clocks went forward that Sunday, so three calendar days back is 71 hours and not 72;
    // subtracting fixed 24-hour days would miss midnight.
    constexpr double kBerlinSunday_ms = 1743289200000.0;
    const WeeklyBusinessHours hours({period(0, 9, 0, 0, 17, 0)});
    const std::vector<double> week = hours.getWeeklyDays(kBerlinWednesday_ms);
    ASSERT_EQ(week.size(), 7u);
    EXPECT_EQ(week[0], kBerlinSunday_ms);  // midnight still, 71 hours before
    // The table keeps the period's wall-clock times; texts made by adding hours to that midnight
    // would read 10:00 - 18:00.
    EXPECT_EQ(hours.getWorkingHourTable(kBerlinWednesday_ms).at(0),
              (std::vector<std::string>{"Sunday", "09:00 - 17:00"}));
    // An addition of nine hours to that midnight lands at 10:00 summer time.
    EXPECT_EQ(hours.combineDates(kBerlinSunday_ms, 9, 0), kBerlinSunday_ms + 9 * 3600000.0);
}

// The first instant is 36 hours before the Wednesday midnight, noon on that Monday.
TEST_F(WeeklyBusinessHoursTest, APrintedDateCarriesItsCalendarYear) {
    // Monday 30 December 2024 lies in the first week of 2025: the year printed is still 2024.
    EXPECT_EQ(WeeklyBusinessHours({}).getString(1735560000000.0), "December 30, 2024");
    EXPECT_EQ(WeeklyBusinessHours({}).getString(kWednesdayMidnightUtc_ms), "January 1, 2025");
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
    // Periods sort by opening day, then closing day: mondayLate opens at 9 like mondayA but closes
    // on Tuesday, so it follows mondayB. Comparing shared pointers also shows that the result
    // holds the record's own period objects, not copies.
    EXPECT_EQ(weekly->dailyHours(), (WeeklyBusinessHours::Periods{mondayA, mondayB, mondayLate, friday}));
    // The record's own list keeps its order.
    EXPECT_EQ(record.getOpeningHours()->front(), friday);

    // An empty list differs from one never set: it gives an object without periods, where the
    // untouched record gave null.
    record.setDailyHours(CMSEntityInfo::Periods{});
    ASSERT_NE(record.getBusinessHours(), nullptr);
    EXPECT_TRUE(record.getBusinessHours()->dailyHours().empty());
}

}  // namespace
}  // namespace Velnora

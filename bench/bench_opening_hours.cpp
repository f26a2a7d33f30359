// The opening-hours texts a list of places shows: the open-now hint of a place open 09:00-17:00 every day,
// and the weekly table of the same week. Ours builds its calendar and formatters on every call; the
// references compute the same texts with one calendar and formatters made once and reused, which shows
// what building them each time costs.

#include <benchmark/benchmark.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/utils/tools/TimeHelper.h"
#include "platform/PlatformLocale.h"
#include "sdk/content/WeeklyBusinessHours.h"

namespace {

using namespace Velnora;

// Wednesday 1 January 2025, 10:00 UTC, and the midnight of that day.
constexpr double kNow_ms = 1735725600000.0;
constexpr double kMidnight_ms = 1735689600000.0;

// The position in the list is the weekday number, 0 for Sunday to 6 for Saturday. The references
// index the list by weekday, so the order and the seven entries must be kept.
WeeklyBusinessHours::Periods everyDay() {
    WeeklyBusinessHours::Periods periods;
    for (int day = 0; day < 7; ++day) {
        auto period = std::make_shared<VLDailyBusinessHour>();
        period->setDayOpens(static_cast<VLDayOfWeek>(day));
        period->setHourOpens(9);
        period->setDayCloses(static_cast<VLDayOfWeek>(day));
        period->setHourCloses(17);
        periods.push_back(period);
    }
    return periods;
}

// The device settings of the run: en_US in UTC at a fixed moment.
class Setting {
  public:
    // These settings belong to the whole process, so each benchmark creates this object first and
    // keeps it until its other locals are gone.
    Setting() {
        PlatformLocale::setCurrentIdentifier("en_US");
        PlatformLocale::setCurrentTimeZoneIdentifier("UTC");
        VelnoraCpp::TimeHelper::setClock([] { return kNow_ms; });
    }
    ~Setting() {
        // An empty clock function and empty identifiers take the overrides away again, so the
        // fixed moment does not stay set for later benchmarks.
        VelnoraCpp::TimeHelper::setClock({});
        PlatformLocale::setCurrentTimeZoneIdentifier(std::nullopt);
        PlatformLocale::setCurrentIdentifier(std::nullopt);
    }
};

// Formatters and a calendar made once.
struct Cached {
    // The status must stay the first member, since the initialisers below write to it. ICU calls
    // do nothing once it holds a failure, so an early error carries through to the later calls.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale{"en_US"};
    std::unique_ptr<icu::Calendar> calendar{
        icu::Calendar::createInstance(icu::TimeZone::createTimeZone("UTC"), locale, status)};
    icu::SimpleDateFormat hourFormat{icu::UnicodeString("h a"), locale, status};
    icu::SimpleDateFormat dayFormat{icu::UnicodeString("EEEE"), locale, status};
    icu::SimpleDateFormat timeFormat{icu::UnicodeString("hh:mm a"), locale, status};
    Cached() {
        // Each formatter takes ownership of the zone it is given, so each needs a new one; a
        // shared zone would be deleted more than once.
        for (icu::SimpleDateFormat* format : {&hourFormat, &dayFormat, &timeFormat})
            format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    }
    std::string format(icu::SimpleDateFormat& formatter, double date) {
        icu::UnicodeString text;
        formatter.format(date, text);
        std::string out;
        text.toUTF8String(out);
        return out;
    }
    // Keeps the date of the given day and replaces its time, so kNow_ms with 17 and 0 gives 17:00
    // on the same Wednesday. The shared calendar is left at that moment, so callers must set it
    // again before reading or adding to it.
    double at(double day, int hour, int minute) {
        calendar->setTime(day, status);
        calendar->set(UCAL_HOUR_OF_DAY, hour);
        calendar->set(UCAL_MINUTE, minute);
        calendar->set(UCAL_SECOND, 0);
        calendar->set(UCAL_MILLISECOND, 0);
        return calendar->getTime(status);
    }
};

void TimeHint_Ours(benchmark::State& state) {
    Setting setting;
    const WeeklyBusinessHours hours(everyDay());
    for (auto _ : state) benchmark::DoNotOptimize(hours.getTimeHint(std::nullopt));
}
BENCHMARK(TimeHint_Ours)->Unit(benchmark::kMicrosecond);

void TimeHint_RefCachedFormatters(benchmark::State& state) {
    Setting setting;
    const WeeklyBusinessHours::Periods periods = everyDay();
    Cached cached;
    for (auto _ : state) {
        cached.calendar->setTime(VelnoraCpp::TimeHelper::unixTime_ms(), cached.status);
        // ICU counts weekdays from 1 for Sunday, the list from 0. Wednesday is 4 in ICU and so
        // entry 3.
        const int today = cached.calendar->get(UCAL_DAY_OF_WEEK, cached.status) - 1;
        const int now = cached.calendar->get(UCAL_HOUR_OF_DAY, cached.status) * 60 +
                        cached.calendar->get(UCAL_MINUTE, cached.status);
        auto hint = std::make_shared<DailyBusinessHours>(today);
        const VLDailyBusinessHour& p = *periods[static_cast<size_t>(today)];
        hint->setHours({today, p.hourOpens(), p.minuteOpens()}, {today, p.hourCloses(), p.minuteCloses()});
        hint->isValid = true;
        // In minutes of the day this is 540 <= 600 <= 1020, so the place is open. Both ends count
        // as open, and whole hours are enough because the periods set no minutes.
        hint->isOpen = p.hourOpens() * 60 <= now && now <= p.hourCloses() * 60;
        // Gives "5 PM". Moving the calendar here does no harm, as the weekday and the current
        // minute were read before.
        hint->closingTimeString = cached.format(
            cached.hourFormat,
            cached.at(VelnoraCpp::TimeHelper::unixTime_ms(), static_cast<int>(p.hourCloses()), 0));
        benchmark::DoNotOptimize(hint);
    }
}
BENCHMARK(TimeHint_RefCachedFormatters)->Unit(benchmark::kMicrosecond);

void WorkingHourTable_Ours(benchmark::State& state) {
    Setting setting;
    const WeeklyBusinessHours hours(everyDay());
    for (auto _ : state) benchmark::DoNotOptimize(hours.getWorkingHourTable(kMidnight_ms));
}
BENCHMARK(WorkingHourTable_Ours)->Unit(benchmark::kMicrosecond);

void WorkingHourTable_RefCachedFormatters(benchmark::State& state) {
    Setting setting;
    const WeeklyBusinessHours::Periods periods = everyDay();
    Cached cached;
    for (auto _ : state) {
        std::map<int64_t, std::vector<std::string>> table;
        cached.calendar->setTime(kMidnight_ms, cached.status);
        // Read once before the loop, because the calendar moves to other days inside it.
        const int weekday = cached.calendar->get(UCAL_DAY_OF_WEEK, cached.status);
        for (int index = 0; index < 7; ++index) {
            // The calendar was left on another day by the previous round, and the step below is
            // relative, so without this the offsets would add up.
            cached.calendar->setTime(kMidnight_ms, cached.status);
            // Steps from the current weekday to the wanted one, within a week that starts on
            // Sunday. With Wednesday as 4, index 0 moves back 3 days to 29 December and index 6
            // moves on 3 days to 4 January.
            cached.calendar->add(UCAL_DATE, index - weekday + 1, cached.status);
            const double day = cached.calendar->getTime(cached.status);
            const std::string name = cached.format(cached.dayFormat, day);
            const VLDailyBusinessHour& p = *periods[static_cast<size_t>(index)];
            // Each row holds the day name and the hours, for index 0 "Sunday" and "09:00 AM -
            // 05:00 PM".
            table[index] = {
                name,
                cached.format(cached.timeFormat, cached.at(day, static_cast<int>(p.hourOpens()), 0)) + " - " +
                    cached.format(cached.timeFormat, cached.at(day, static_cast<int>(p.hourCloses()), 0))};
        }
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(WorkingHourTable_RefCachedFormatters)->Unit(benchmark::kMicrosecond);

}  // namespace

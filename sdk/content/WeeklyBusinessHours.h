#pragma once

// The opening periods of one property, building or store: the week of a date, a printable date, the weekly
// table of day names and opening times, and the hint for the present moment that the SDK's objects show.
// Periods are used as stored (not validated) and never changed. Dates are Unix times in milliseconds; the
// present moment is the engine's wall clock (TimeHelper). Everything is read in the device's calendar,
// locale and time zone unless a known zone is named. Weekday indexes run 0 = Sunday to 6 = Saturday; the
// calendar's weekday numbers 1 to 7. Each thread keeps the calendars and formatters it made, by locale,
// zone and pattern; an object may be used from any thread.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/data/VLDailyBusinessHour.h"
#include "sdk/content/DailyBusinessHours.h"

namespace Velnora {

class WeeklyBusinessHours {
  public:
    using Periods = std::vector<std::shared_ptr<VLDailyBusinessHour>>;

    // Holds `businessHours` (possibly empty) in the given order; null periods are skipped.
    explicit WeeklyBusinessHours(Periods businessHours);

    // The periods, in the order given.
    const Periods& dailyHours() const { return dailyHours_; }

    // The calendar weekday number (1 = Sunday to 7 = Saturday) of the date last given to `getWeeklyDays`
    // or `getWorkingHourTable`; 0 before either was called.
    int64_t indexOfToday() const { return indexOfToday_.load(); }

    // The seven dates of `from`'s week, Sunday first, each `from` moved by whole days in the device's
    // calendar (so each keeps `from`'s time of day). Remembers `from`'s weekday for `indexOfToday`. Empty
    // when the calendar cannot place `from`.
    std::vector<double> getWeeklyDays(double from) const;

    // `from` as "MMMM d, yyyy" in the device's locale and zone ("December 30, 2024").
    std::string getString(double from) const;

    // For each weekday index 0 to 6 of `date`'s week, the texts shown for that day: pairs of the day name
    // and "Closed" (no period opens that day), "Open 24 Hours" (an all-day period; later periods of the day
    // are left out) or "<opening> - <closing>" ("HH:mm" with the 24-hour preference, else "hh:mm a"), one
    // pair per period in the order of their opening hours. Each time is the period's hour and minute on
    // that day's date, whatever `date`'s time of day and on the days the clocks change too. Remembers
    // `date`'s weekday for `indexOfToday`. Empty when the calendar cannot place `date`.
    std::map<int64_t, std::vector<std::string>> getWorkingHourTable(double date) const;

    // The date `hour` hours and `minute` minutes after `now` (an addition, not a time of day); nothing when
    // the calendar cannot compute it.
    std::optional<double> combineDates(double now, int64_t hour, int64_t minute) const;

    // A new hint for now, in the zone `timeZoneName` when it names one the platform knows, else in the
    // device's zone. Of today's periods that close today, the one open now decides (open, with its closing
    // time; opening and closing minutes included), else the next one to open (not yet open, with its
    // opening time); when neither exists, the first of today's periods: closed for the rest of the day.
    // No period at all: a hint that is not valid; no period today, or a deciding period that closes on
    // another weekday: an invalidated hint. Never null.
    std::shared_ptr<DailyBusinessHours> getTimeHint(const std::optional<std::string>& timeZoneName) const;

    // Today's `hour`:`minute` in the device's locale: "HH:mm" with the 24-hour preference, else "h a" for
    // a whole hour and "h:mm a" otherwise (so "9 AM", "5:30 PM"). The empty text for an hour or minute
    // that a day does not have.
    static std::string formatHourAndMinute(int64_t hour, int64_t minute);

  private:
    const Periods dailyHours_;
    // The weekday number behind `indexOfToday`; 0 while absent.
    mutable std::atomic<int64_t> indexOfToday_{0};
};

}  // namespace Velnora

#include "sdk/content/WeeklyBusinessHours.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

#include "engine/utils/tools/TimeHelper.h"
#include "platform/PlatformLocale.h"
#include "sdk/utility/LocalizationManager.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora {

namespace {

// Calendars, zones and formatters are costly to make, and the texts of a list of places ask for many. Each
// thread keeps those it made, by locale, zone and pattern, and uses them for one call at a time; the
// results are the same as from new ones.
struct ThreadCache {
    std::map<std::string, bool> knownZones;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<icu::Calendar>> calendars;
    std::map<std::tuple<std::string, std::string, std::string>, std::unique_ptr<icu::SimpleDateFormat>>
        formats;
};
ThreadCache& threadCache() {
    // Zone names come from content and the host: the kept answers and calendars are bounded, and start
    // over when full.
    constexpr size_t kMaxKept = 64;
    thread_local ThreadCache cache;
    if (cache.knownZones.size() > kMaxKept) cache.knownZones.clear();
    if (cache.calendars.size() > kMaxKept) cache.calendars.clear();
    if (cache.formats.size() > kMaxKept) cache.formats.clear();
    return cache;
}

// The identifier of the zone `name` names when the platform knows it, else of the device's zone.
std::string zoneFor(const std::optional<std::string>& name) {
    if (name && !name->empty()) {
        auto [known, added] = threadCache().knownZones.try_emplace(*name, false);
        if (added) {
            const std::unique_ptr<icu::TimeZone> named(
                icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*name)));
            known->second = named && *named != icu::TimeZone::getUnknown();
        }
        if (known->second) return *name;
    }
    return PlatformLocale::currentTimeZoneIdentifier();
}

// The thread's calendar of the device's locale in zone `zoneId`, set to `date`; null when the platform
// cannot make one or place `date`.
icu::Calendar* calendarAt(double date, const std::string& zoneId) {
    const std::string locale = PlatformLocale::currentIdentifier();
    std::unique_ptr<icu::Calendar>& calendar = threadCache().calendars[{locale, zoneId}];
    UErrorCode status = U_ZERO_ERROR;
    if (!calendar) {
        calendar.reset(
            icu::Calendar::createInstance(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId)),
                                          icu::Locale(locale.c_str()), status));
        if (U_FAILURE(status)) calendar.reset();
        if (!calendar) return nullptr;
    }
    calendar->setTime(date, status);
    return U_FAILURE(status) ? nullptr : calendar.get();
}

icu::Calendar* calendarAt(double date) { return calendarAt(date, zoneFor(std::nullopt)); }

// `date` as `pattern` in the device's locale and zone; empty when the formatter cannot be made.
std::string formatted(double date, const char* pattern) {
    const std::string locale = PlatformLocale::currentIdentifier();
    const std::string zoneId = zoneFor(std::nullopt);
    std::unique_ptr<icu::SimpleDateFormat>& format = threadCache().formats[{locale, zoneId, pattern}];
    if (!format) {
        UErrorCode status = U_ZERO_ERROR;
        format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern),
                                                         icu::Locale(locale.c_str()), status);
        if (U_FAILURE(status)) {
            format.reset();
            return "";
        }
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId)));
    }
    icu::UnicodeString text;
    format->format(date, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The week of `date` (Sunday first) and `date`'s calendar weekday number; nothing when the calendar
// cannot place it or move it by days.
std::optional<std::pair<std::vector<double>, int64_t>> weekOf(double date) {
    icu::Calendar* const calendar = calendarAt(date);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    if (U_FAILURE(status)) return std::nullopt;
    std::vector<double> days;
    for (int32_t index = 0; index < 7; ++index) {
        calendar->setTime(date, status);
        calendar->add(UCAL_DATE, index - weekday + 1, status);
        const UDate day = calendar->getTime(status);
        if (U_FAILURE(status)) return std::nullopt;
        days.push_back(day);
    }
    return std::make_pair(std::move(days), static_cast<int64_t>(weekday));
}

// `day`'s date at the wall-clock time `hour`:`minute` in the device's calendar (an hour of 24 or more runs
// into the next day); nothing when the calendar cannot set it. Setting the time of day, rather than adding
// hours to the day's start, keeps the shown times right on the days the clocks change.
std::optional<double> atTimeOfDay(double day, int64_t hour, int64_t minute) {
    constexpr int64_t kMaxField = 1 << 20;
    if (hour < -kMaxField || hour > kMaxField || minute < -kMaxField || minute > kMaxField)
        return std::nullopt;
    icu::Calendar* const calendar = calendarAt(day);
    if (!calendar) return std::nullopt;
    calendar->set(UCAL_HOUR_OF_DAY, static_cast<int32_t>(hour));
    calendar->set(UCAL_MINUTE, static_cast<int32_t>(minute));
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate date = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return date;
}

// Minutes since midnight, so that times of day compare by hour, then minute.
int64_t minuteOfDay(int64_t hour, int64_t minute) { return hour * 60 + minute; }

}  // namespace

WeeklyBusinessHours::WeeklyBusinessHours(Periods businessHours)
    : dailyHours_([&businessHours] {
          businessHours.erase(std::remove(businessHours.begin(), businessHours.end(), nullptr),
                              businessHours.end());
          return std::move(businessHours);
      }()) {}

std::shared_ptr<DailyBusinessHours> WeeklyBusinessHours::getTimeHint(
    const std::optional<std::string>& timeZoneName) const {
    icu::Calendar* const calendar = calendarAt(VelnoraCpp::TimeHelper::unixTime_ms(), zoneFor(timeZoneName));
    UErrorCode status = U_ZERO_ERROR;
    const int64_t today = calendar ? calendar->get(UCAL_DAY_OF_WEEK, status) - 1 : -1;
    const int64_t hour = calendar ? calendar->get(UCAL_HOUR_OF_DAY, status) : 0;
    const int64_t minute = calendar ? calendar->get(UCAL_MINUTE, status) : 0;
    auto hint = std::make_shared<DailyBusinessHours>(U_FAILURE(status) ? -1 : today);
    if (dailyHours_.empty()) return hint;

    const int64_t now = minuteOfDay(hour, minute);
    // Of today's periods that close today: the one open now, else the next to open; otherwise the first of
    // today's periods decides, as with a single period.
    const VLDailyBusinessHour* chosen = nullptr;
    const VLDailyBusinessHour* next = nullptr;
    const VLDailyBusinessHour* first = nullptr;
    for (const auto& candidate : dailyHours_) {
        if (static_cast<int64_t>(candidate->dayOpens()) != hint->dayOfBusiness) continue;
        if (first == nullptr) first = candidate.get();
        if (candidate->dayCloses() != candidate->dayOpens()) continue;
        const int64_t opens = minuteOfDay(candidate->hourOpens(), candidate->minuteOpens());
        const int64_t closes = minuteOfDay(candidate->hourCloses(), candidate->minuteCloses());
        if (opens <= now && now <= closes) {
            chosen = candidate.get();
            break;
        }
        if (now < opens && (next == nullptr || opens < minuteOfDay(next->hourOpens(), next->minuteOpens())))
            next = candidate.get();
    }
    if (chosen == nullptr) chosen = next != nullptr ? next : first;
    if (hint->dayOfBusiness < 0 || chosen == nullptr) {
        hint->invalidate();
        return hint;
    }
    const VLDailyBusinessHour& p = *chosen;
    hint->setHours({static_cast<int64_t>(p.dayOpens()), p.hourOpens(), p.minuteOpens()},
                   {static_cast<int64_t>(p.dayCloses()), p.hourCloses(), p.minuteCloses()});

    const int64_t opens = minuteOfDay(p.hourOpens(), p.minuteOpens());
    const int64_t closes = minuteOfDay(p.hourCloses(), p.minuteCloses());
    // A period that runs past midnight is not decided here.
    if (p.dayCloses() != p.dayOpens()) {
        hint->invalidate();
        return hint;
    }
    hint->isValid = true;
    if (closes < now) return hint;  // closed for the rest of the day
    if (now < opens) {
        hint->openingTimeString = formatHourAndMinute(p.hourOpens(), p.minuteOpens());
    } else {
        hint->isOpen = true;
        hint->closingTimeString = formatHourAndMinute(p.hourCloses(), p.minuteCloses());
    }
    return hint;
}

std::vector<double> WeeklyBusinessHours::getWeeklyDays(double from) const {
    auto week = weekOf(from);
    if (!week) return {};
    indexOfToday_.store(week->second);
    return std::move(week->first);
}

std::string WeeklyBusinessHours::getString(double from) const {
    // The calendar year: the week-based year ("YYYY") would print the next year for the last days of
    // December whose week belongs to it.
    return formatted(from, "MMMM d, yyyy");
}

std::map<int64_t, std::vector<std::string>> WeeklyBusinessHours::getWorkingHourTable(double date) const {
    const auto week = weekOf(date);
    if (!week) return {};
    indexOfToday_.store(week->second);
    const LocalizationManager& texts = LocalizationManager::shared();
    const char* timePattern = VLSettingUtils::shared()->preferredTimeFormat() == 24 ? "HH:mm" : "hh:mm a";
    std::map<int64_t, std::vector<std::string>> table;
    for (int64_t index = 0; index < 7; ++index) {
        const double day = week->first[static_cast<size_t>(index)];
        const std::string dayName = formatted(day, "EEEE");
        std::vector<std::shared_ptr<VLDailyBusinessHour>> periods;
        for (const auto& period : dailyHours_) {
            if (static_cast<int64_t>(period->dayOpens()) == index) periods.push_back(period);
        }
        std::stable_sort(periods.begin(), periods.end(),
                         [](const auto& a, const auto& b) { return a->hourOpens() < b->hourOpens(); });
        std::vector<std::string>& entry = table[index];
        if (periods.empty()) {
            entry = {dayName, texts.getLocalizedString("Closed", "Closed")};
            continue;
        }
        VLPrint::p(VLPrint::Level::debug, __FILE__, "getWorkingHourTable(date:)", __LINE__, "All day : %s",
                   dayName.c_str());
        for (const auto& period : periods) {
            if (period->allDay() != 0) {
                entry.insert(entry.end(),
                             {dayName, texts.getLocalizedString("Open 24 Hours", "Open 24 Hours")});
                break;
            }
            const std::optional<double> opens = atTimeOfDay(day, period->hourOpens(), period->minuteOpens());
            const std::optional<double> closes =
                atTimeOfDay(day, period->hourCloses(), period->minuteCloses());
            const std::string opening = opens ? formatted(*opens, timePattern) : "";
            const std::string closing = closes ? formatted(*closes, timePattern) : "";
            entry.insert(entry.end(), {dayName, opening + " - " + closing});
        }
    }
    return table;
}

std::optional<double> WeeklyBusinessHours::combineDates(double now, int64_t hour, int64_t minute) const {
    // The offset in seconds must fit the calendar's field; beyond it the calendar cannot compute the date.
    constexpr int64_t kMaxSeconds = std::numeric_limits<int32_t>::max();
    if (hour < -kMaxSeconds / 3600 || hour > kMaxSeconds / 3600 || minute < -kMaxSeconds / 60 ||
        minute > kMaxSeconds / 60) {
        return std::nullopt;
    }
    const int64_t seconds = hour * 3600 + minute * 60;
    if (seconds < -kMaxSeconds || seconds > kMaxSeconds) return std::nullopt;
    icu::Calendar* const calendar = calendarAt(now);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(UCAL_SECOND, static_cast<int32_t>(seconds), status);
    const UDate date = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return date;
}

std::string WeeklyBusinessHours::formatHourAndMinute(int64_t hour, int64_t minute) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return "";
    const char* pattern = VLSettingUtils::shared()->preferredTimeFormat() == 24 ? "HH:mm"
                          : minute <= 0                                         ? "h a"
                                                                                : "h:mm a";
    const std::optional<double> date = atTimeOfDay(VelnoraCpp::TimeHelper::unixTime_ms(), hour, minute);
    return date ? formatted(*date, pattern) : "";
}

}  // namespace Velnora

#include "sdk/content/WeeklyBusinessHours.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <utility>

#include "engine/utils/tools/TimeHelper.h"
#include "platform/PlatformLocale.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora {

namespace {

// The device's zone, or the zone `name` names when the platform knows it.
std::unique_ptr<icu::TimeZone> zoneFor(const std::optional<std::string>& name) {
    if (name && !name->empty()) {
        std::unique_ptr<icu::TimeZone> named(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*name)));
        if (named && *named != icu::TimeZone::getUnknown()) return named;
    }
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(PlatformLocale::currentTimeZoneIdentifier())));
}

// A calendar of the device's locale in `zone`, set to now; null when the platform cannot make one.
std::unique_ptr<icu::Calendar> calendarAtNow(std::unique_ptr<icu::TimeZone> zone) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        zone.release(), icu::Locale(PlatformLocale::currentIdentifier().c_str()), status));
    if (U_FAILURE(status) || !calendar) return nullptr;
    calendar->setTime(VelnoraCpp::TimeHelper::unixTime_ms(), status);
    return U_FAILURE(status) ? nullptr : std::move(calendar);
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
    const auto calendar = calendarAtNow(zoneFor(timeZoneName));
    UErrorCode status = U_ZERO_ERROR;
    const int64_t today = calendar ? calendar->get(UCAL_DAY_OF_WEEK, status) - 1 : -1;
    const int64_t hour = calendar ? calendar->get(UCAL_HOUR_OF_DAY, status) : 0;
    const int64_t minute = calendar ? calendar->get(UCAL_MINUTE, status) : 0;
    auto hint = std::make_shared<DailyBusinessHours>(U_FAILURE(status) ? -1 : today);
    if (dailyHours_.empty()) return hint;

    const auto period = std::find_if(dailyHours_.begin(), dailyHours_.end(), [&](const auto& p) {
        return static_cast<int64_t>(p->dayOpens()) == hint->dayOfBusiness;
    });
    if (hint->dayOfBusiness < 0 || period == dailyHours_.end()) {
        hint->invalidate();
        return hint;
    }
    const VLDailyBusinessHour& p = **period;
    hint->setHours({static_cast<int64_t>(p.dayOpens()), p.hourOpens(), p.minuteOpens()},
                   {static_cast<int64_t>(p.dayCloses()), p.hourCloses(), p.minuteCloses()});

    const int64_t now = minuteOfDay(hour, minute);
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

std::string WeeklyBusinessHours::formatHourAndMinute(int64_t hour, int64_t minute) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return "";
    const char* pattern = VLSettingUtils::shared()->preferredTimeFormat() == 24 ? "HH:mm"
                          : minute <= 0                                         ? "h a"
                                                                                : "h:mm a";
    auto calendar = calendarAtNow(zoneFor(std::nullopt));
    if (!calendar) return "";
    calendar->set(UCAL_HOUR_OF_DAY, static_cast<int32_t>(hour));
    calendar->set(UCAL_MINUTE, static_cast<int32_t>(minute));
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate date = calendar->getTime(status);
    icu::SimpleDateFormat format(icu::UnicodeString(pattern),
                                 icu::Locale(PlatformLocale::currentIdentifier().c_str()), status);
    if (U_FAILURE(status)) return "";
    format.adoptTimeZone(zoneFor(std::nullopt).release());
    icu::UnicodeString text;
    format.format(date, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace Velnora

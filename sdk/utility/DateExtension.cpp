/*
 * Writes dates as UTC stamps through ICU, reads them back, and finds where a day begins. A stamp
 * comes from a formatter built anew for each call, so threads share no formatter state. Reading
 * back uses the same pattern, locale and zone as writing, and these must stay in step. Local days
 * need a calendar because zone offsets vary, while UTC days are plain arithmetic.
 */
#include "sdk/utility/DateExtension.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>

#include "platform/PlatformDateFormat.h"
#include "platform/PlatformLocale.h"

namespace Velnora {

namespace {

constexpr double kDay_ms = 86400000.0;
constexpr char kUtcPattern[] = "yyyyMMdd'T'HHmmss'Z'";
constexpr char kPosixLocale[] = "en_US_POSIX";

}  // namespace

std::unique_ptr<icu::SimpleDateFormat> DateExtension::UTCFormatter() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale posix(kPosixLocale);
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(kUtcPattern), posix, status);
    if (U_FAILURE(status)) return nullptr;
    const std::unique_ptr<icu::TimeZone> utc(icu::TimeZone::createTimeZone(icu::UnicodeString("UTC")));
    auto calendar = std::make_unique<icu::GregorianCalendar>(*utc, posix, status);
    if (U_FAILURE(status)) return nullptr;
    // The formatter takes ownership of the calendar, hence release(). The zone is kept in the
    // calendar, so it is set after this swap; set earlier, it would be lost with the replaced
    // calendar.
    format->adoptCalendar(calendar.release());
    format->setTimeZone(*utc);
    return format;
}

std::string DateExtension::utcString(double self) {
    const auto format = UTCFormatter();
    if (!format || !std::isfinite(self)) return "";
    icu::UnicodeString text;
    format->format(self, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string DateExtension::rruleString(double self) { return utcString(self); }

std::optional<double> DateExtension::utcDate(double self) {
    const std::string stamp = utcString(self);
    if (stamp.empty()) return std::nullopt;
    return PlatformDateFormat::parse(stamp, kUtcPattern, kPosixLocale, "UTC");
}

double DateExtension::startOfDay(double self) {
    if (!std::isfinite(self)) return self;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(PlatformLocale::currentTimeZoneIdentifier())));
    const std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        *zone, icu::Locale(PlatformLocale::currentIdentifier().c_str()), status));
    if (U_FAILURE(status) || !calendar) return self;
    // A failure here stays in `status` and is caught by the check after getTime, which then gives
    // the input date back.
    calendar->setTime(self, status);
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    const UDate start = calendar->getTime(status);
    return U_FAILURE(status) ? self : start;
}

double DateExtension::startOfDayUTC(double self) {
    // Unix time has no leap seconds, so UTC days are whole multiples of 86,400,000 ms.
    if (!std::isfinite(self)) return self;
    // Rounding down, not towards zero, keeps dates before 1970 right: -1 ms gives -86400000, where
    // truncation would give 0, a moment after the date itself.
    return std::floor(self / kDay_ms) * kDay_ms;
}

}  // namespace Velnora

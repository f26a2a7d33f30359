#include "sdk/utility/DateExtension.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>

#include "platform/PlatformLocale.h"

namespace Velnora {

namespace {

constexpr double kDay_ms = 86400000.0;

}  // namespace

std::unique_ptr<icu::SimpleDateFormat> DateExtension::UTCFormatter() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale posix("en_US_POSIX");
    auto format =
        std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString("yyyyMMdd'T'HHmmss'Z'"), posix, status);
    if (U_FAILURE(status)) return nullptr;
    const std::unique_ptr<icu::TimeZone> utc(icu::TimeZone::createTimeZone(icu::UnicodeString("UTC")));
    auto calendar = std::make_unique<icu::GregorianCalendar>(*utc, posix, status);
    if (U_FAILURE(status)) return nullptr;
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
    const auto format = UTCFormatter();
    if (stamp.empty() || !format) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const UDate date = format->parse(icu::UnicodeString::fromUTF8(stamp), status);
    if (U_FAILURE(status)) return std::nullopt;
    return date;
}

double DateExtension::startOfDay(double self) {
    if (!std::isfinite(self)) return self;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(PlatformLocale::currentTimeZoneIdentifier())));
    const std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        *zone, icu::Locale(PlatformLocale::currentIdentifier().c_str()), status));
    if (U_FAILURE(status) || !calendar) return self;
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
    return std::floor(self / kDay_ms) * kDay_ms;
}

}  // namespace Velnora

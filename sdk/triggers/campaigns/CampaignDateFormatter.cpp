/*
 * Converts between instants and the fixed 24-character date form by way of an ICU calendar set to
 * the formatter's zone. The constructor settles the zone once, and each `format` or `parse` call
 * builds its own calendar from it. Text is checked in stages when parsing: layout, digits, simple
 * ranges, and finally the calendar, which knows how long each month is.
 */
#include "sdk/triggers/campaigns/CampaignDateFormatter.h"

#include <cmath>
#include <cstdio>

#include <unicode/gregocal.h>
#include <unicode/locid.h>

namespace Velnora {
namespace {

// A Gregorian calendar in `zone` that rejects out-of-range fields instead of rolling them over.
std::unique_ptr<icu::GregorianCalendar> calendarIn(const icu::TimeZone& zone) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone, icu::Locale::getRoot(), status);
    if (U_FAILURE(status)) return nullptr;
    calendar->setLenient(false);
    return calendar;
}

// The caller must ensure that `from + count` lies within `text`. Signs and spaces are refused, and
// leading zeros are harmless: "042" builds up as 0, 4, 42.
bool digitsAt(std::string_view text, std::size_t from, std::size_t count, int& out) {
    out = 0;
    for (std::size_t index = from; index < from + count; ++index) {
        const char c = text[index];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

}  // namespace

CampaignDateFormatter::CampaignDateFormatter(std::string_view timeZone) {
    if (!timeZone.empty()) {
        const icu::UnicodeString id = icu::UnicodeString::fromUTF8(
            icu::StringPiece(timeZone.data(), static_cast<int32_t>(timeZone.size())));
        std::unique_ptr<icu::TimeZone> named(icu::TimeZone::createTimeZone(id));
        // For an id it does not know, ICU returns its "unknown" zone, which behaves like GMT, and
        // not null. Without this comparison a misspelt zone would pass as GMT instead of falling
        // back to the default zone.
        if (named && *named != icu::TimeZone::getUnknown()) zone_ = std::move(named);
    }
    if (!zone_) zone_.reset(icu::TimeZone::createDefault());
}

std::string CampaignDateFormatter::format(double unixMs) const {
    if (!std::isfinite(unixMs)) return "";
    auto calendar = calendarIn(*zone_);
    if (!calendar) return "";
    UErrorCode status = U_ZERO_ERROR;
    // Rounding down keeps instants before 1970 in order: -0.5 becomes -1, which in UTC is
    // 23:59:59.999 on 31 December 1969. ICU calls do nothing once `status` holds a failure, so the
    // single check after the fields are read covers them all.
    calendar->setTime(std::floor(unixMs), status);
    auto field = [&](UCalendarDateFields name) { return calendar->get(name, status); };
    int year = field(UCAL_YEAR);
    // ICU counts years before the common era upwards from 1, so 1 BC becomes 0 here and fails the
    // range check instead of being printed as year 1.
    if (field(UCAL_ERA) == icu::GregorianCalendar::BC) year = 1 - year;
    const int month = field(UCAL_MONTH) + 1;
    const int day = field(UCAL_DATE);
    const int hour = field(UCAL_HOUR_OF_DAY);
    const int minute = field(UCAL_MINUTE);
    const int second = field(UCAL_SECOND);
    const int millisecond = field(UCAL_MILLISECOND);
    // The pattern holds four-digit years of the common era only; the parser takes no others, so an
    // instant outside them has no text rather than one that cannot be read back.
    if (U_FAILURE(status) || year < 1 || year > 9999) return "";
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", year, month, day, hour, minute,
                  second, millisecond);
    return text;
}

std::optional<double> CampaignDateFormatter::parse(std::string_view text) const {
    // yyyy-MM-ddTHH:mm:ss.SSSZ
    if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != '.' || text[23] != 'Z') {
        return std::nullopt;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    if (!digitsAt(text, 0, 4, year) || !digitsAt(text, 5, 2, month) || !digitsAt(text, 8, 2, day) ||
        !digitsAt(text, 11, 2, hour) || !digitsAt(text, 14, 2, minute) || !digitsAt(text, 17, 2, second) ||
        !digitsAt(text, 20, 3, millisecond)) {
        return std::nullopt;
    }
    // February 30 gets past this test, because the length of the month is left to the calendar;
    // hour 24 and second 60 are stopped here.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    auto calendar = calendarIn(*zone_);
    if (!calendar) return std::nullopt;
    // A new calendar holds the current time; clearing it leaves only the fields set below to
    // decide the instant.
    calendar->clear();
    // ICU months start at 0, so "03" is passed as 2. This overload has no milliseconds, hence the
    // separate call.
    calendar->set(year, month - 1, day, hour, minute, second);
    calendar->set(UCAL_MILLISECOND, millisecond);
    UErrorCode status = U_ZERO_ERROR;
    const UDate instant = calendar->getTime(status);
    // A non-lenient calendar fails for a day past the end of its month.
    if (U_FAILURE(status)) return std::nullopt;
    return instant;
}

}  // namespace Velnora

/*
 * Builds a fresh ICU formatter for each call, so calls share no state, and gives nothing when the
 * zone, the pattern or the text cannot be used in full.
 */
#include "platform/PlatformDateFormat.h"

#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace Velnora {

std::optional<double> PlatformDateFormat::parse(const std::string& text, const std::string& pattern,
                                                const std::string& localeIdentifier,
                                                const std::string& timeZoneIdentifier) {
    const std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneIdentifier)));
    // ICU answers an unknown identifier with its "Etc/Unknown" zone (which acts as UTC) rather than failing.
    if (!zone || *zone == icu::TimeZone::getUnknown()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8(pattern), icu::Locale(localeIdentifier.c_str()),
                                 status);
    if (U_FAILURE(status)) return std::nullopt;
    format.setTimeZone(*zone);
    // Lenient parsing would roll an hour of 25 over into the next day instead of failing.
    format.setLenient(false);
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    const UDate date = format.parse(input, position);
    // ICU may stop early without an error: with "HH:mm" the text "12:30x" parses to index 5 of 6,
    // which only the length test refuses.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return date;
}

}  // namespace Velnora

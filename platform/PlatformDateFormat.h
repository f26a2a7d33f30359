#pragma once

// Reading dates written in a pattern (the platform's date formatter, with Unicode date patterns such as
// "yyyy-MM-dd HH:mm"). Parsing is strict: the whole text must match the pattern and every field must be
// in range. Every operation may be called from any thread.

#include <optional>
#include <string>

namespace Velnora {

class PlatformDateFormat {
  public:
    // The date, in Unix milliseconds, that `text` writes in `pattern`, read with the locale
    // `localeIdentifier` (for month and day names) in the zone `timeZoneIdentifier` (an Olson name such as
    // "Europe/Paris", or an offset such as "GMT+02:00"). Nothing when the text does not match, or the
    // pattern or the zone is unknown.
    static std::optional<double> parse(const std::string& text, const std::string& pattern,
                                       const std::string& localeIdentifier,
                                       const std::string& timeZoneIdentifier);
};

}  // namespace Velnora

#pragma once

// The one date form of campaign schedules, "yyyy-MM-dd'T'HH:mm:ss.SSS'Z'", read and written in a chosen
// time zone. The trailing Z is a literal letter: the digits are those of the formatter's zone.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/timezone.h>

namespace Velnora {

/// Turns Unix milliseconds into text and back in one zone, with the Gregorian calendar and ASCII digits.
/// Parsing is strict: exactly 24 characters of the form above, fields in range. Not shared between
/// threads; make one per use.
class CampaignDateFormatter {
  public:
    /// A formatter in `timeZone` when it names a zone that ICU knows, else in the device's default zone.
    explicit CampaignDateFormatter(std::string_view timeZone);

    /// The text of `unixMs` (cut to whole milliseconds); "" for a value that is not finite or whose year
    /// in this zone is outside 1 to 9999, so that every text given is one `parse` reads back.
    std::string format(double unixMs) const;
    /// The instant `text` stands for in this zone, in Unix milliseconds; nothing when it does not match.
    std::optional<double> parse(std::string_view text) const;

  private:
    std::unique_ptr<icu::TimeZone> zone_;
};

}  // namespace Velnora

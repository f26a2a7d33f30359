#pragma once

// Operations on dates (Unix milliseconds) for the SDK and the host: compact UTC stamps as recurrence
// rules write them ("20240517T090341Z") and the start of a day. Every operation may be called from any
// thread.

#include <unicode/smpdtfmt.h>

#include <memory>
#include <optional>
#include <string>

namespace Velnora {

class DateExtension {
  public:
    // A new formatter for the stamp "yyyyMMdd'T'HHmmss'Z'" in UTC, with a fixed POSIX locale and the
    // Gregorian calendar, so that neither the device's calendar nor its digits change the stamp. Null
    // only if the platform cannot make one.
    static std::unique_ptr<icu::SimpleDateFormat> UTCFormatter();

    // The UTC stamp of `self`, for example "20240517T090341Z"; "" for a date that is not finite.
    static std::string utcString(double self);
    // The same text; the form recurrence rules use.
    static std::string rruleString(double self);
    // `utcString` read back: the date without its fraction of a second; nothing when it cannot be read.
    static std::optional<double> utcDate(double self);

    // The start of `self`'s day in the device's current calendar and time zone.
    static double startOfDay(double self);
    // The start of `self`'s day in UTC (a UTC Gregorian calendar), whatever the device's zone.
    static double startOfDayUTC(double self);
};

}  // namespace Velnora

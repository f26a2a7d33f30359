#pragma once

// Reading date texts for the SDK layer. Class-level only; any thread.

#include <optional>
#include <string>

namespace Velnora {

class VLObjcDateUtils {
  public:
    VLObjcDateUtils() = delete;

    // The date (Unix milliseconds) that `string` writes in the pattern `formatString`, read in the zone
    // `timeZone` (an Olson name or an offset such as "GMT+02:00") with English month and day names
    // ("en_US") whatever the device's language. Logs the request at debug level; a text that does not
    // match the pattern (or an unknown zone) gives nothing and an error line.
    static std::optional<double> getDate_formatString_timeZone(const std::string& string,
                                                               const std::string& formatString,
                                                               const std::string& timeZone);
};

}  // namespace Velnora

#pragma once

// Loading of a recorded replay resource and the reading of its fields. A recording is comma-separated
// text: lines split at every Unicode line or paragraph separator (a carriage return followed by a line
// feed therefore leaves an empty line between them), fields split at every "," with no quoting. Numbers
// are read leniently: leading spaces skipped, the longest numeric prefix read, 0 when there is none.
// All functions are pure except `loadLines`, which reads a file, and may be called from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextFile.h"

namespace Velnora {

class VLReplayResource {
  public:
    VLReplayResource() = delete;

    // Resource names (type "csv") of the recorded inertial and radio recordings.
    static std::string getInertialFileName();
    static std::string getWirelessFileName();

    // The lines of the recording at `path`, read in the encoding its bytes show (`encodingShownBy`,
    // `encoding` when they show none), or, without a path, of the resource `name` of type "csv", read as
    // `encoding`; nothing (and a warning, tagged `logTag`) when there is no such resource or it cannot be
    // read.
    static std::optional<std::vector<std::string>> loadLines(const std::optional<std::string>& path,
                                                             const std::string& name, TextEncoding encoding,
                                                             const char* logTag);

    // The kind of a line of the radio recording: the kind whose text field 0 begins with.
    enum class RadioKind { Gps, Wifi, ConnectWifi, Ble, AdHocBle, Other };
    static RadioKind radioKind(std::string_view field0);

    // The radio recording's lines (`loadLines` with the lines of fewer than 3 fields removed); nothing
    // when it cannot be loaded. `passedOver` counts the removed lines that are not empty.
    static std::optional<std::vector<std::string>> loadRadioLines(const std::optional<std::string>& path,
                                                                  TextEncoding encoding, const char* logTag,
                                                                  uint64_t& passedOver);
    // The time of the first line with a numeric field 1 (milliseconds, as nanoseconds): the line from
    // which a radio reader sets the replay clock.
    static std::optional<int64_t> firstLineTime_ns(const std::vector<std::string>& lines);

    // `text` split at U+000A to U+000D, U+0085, U+2028 and U+2029; every piece is kept, empty ones too.
    static std::vector<std::string> splitLines(std::string_view text);
    // `line` split at every ","; views into `line`.
    static std::vector<std::string_view> splitFields(std::string_view line);

    // The longest numeric prefix of `text` after leading spaces and tabs (sign, digits, fraction,
    // exponent); nothing when there is none. Out-of-range values become the largest finite double.
    static std::optional<double> leadingNumber(std::string_view text);
    // leadingNumber(text), or 0.
    static double number(std::string_view text);
    // number(text) truncated toward 0, saturated to the 64-bit range.
    static int64_t integer(std::string_view text);
    // A time field in units of `unit_ns` nanoseconds (1e6 for milliseconds, 1 for nanoseconds) as whole
    // nanoseconds, saturated to +-2^62; nothing when the field has no numeric prefix.
    static std::optional<int64_t> time_ns(std::string_view text, double unit_ns);

    // `value` truncated toward 0 and saturated to the 64-bit range (NaN gives 0).
    static int64_t toInt64(double value);
    // `value` as a 32-bit float, saturated to the float range.
    static float toFloat(double value);
    // a + b, saturated to the 64-bit range.
    static int64_t addSaturated(int64_t a, int64_t b);
};

}  // namespace Velnora

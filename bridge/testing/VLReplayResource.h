#pragma once

// Loading of a recorded replay resource and the reading of its fields. A recording is comma-separated
// text: lines split at every Unicode line or paragraph separator (a carriage return followed by a line
// feed therefore leaves an empty line between them), fields split at every "," with no quoting. Numbers
// are read leniently: leading spaces skipped, the longest numeric prefix read, 0 when there is none.
// All functions are pure except `loadLines`, which reads a file, and may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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

    // A loaded recording: its text, its lines (views into the text, which the recording owns, so that a
    // long recording is held once), the line number of each (from 1, as a text editor counts them: a
    // carriage return and the line feed after it end one line) and the encoding it was read in, nothing
    // when it holds no text (an empty file shows no encoding). Moving it keeps the views valid.
    struct Recording {
        std::unique_ptr<const std::string> text;
        std::vector<std::string_view> lines;
        std::vector<size_t> lineNumbers;  // lineNumbers[i] is the line number of lines[i]
        std::optional<TextEncoding> encoding;
    };

    // A recording's text before it is split into lines, and the encoding it was read in (nothing when it
    // holds no text).
    struct Text {
        std::string text;
        std::optional<TextEncoding> encoding;
    };
    // The text that `loadLines` splits, read and logged as it reads it; nothing when it cannot be read.
    static std::optional<Text> loadText(const std::optional<std::string>& path, const std::string& name,
                                        TextEncoding encoding, const char* logTag);

    // The text that `loadText` reads, handed to `visit` in pieces of whole characters as the file is read
    // (the pieces joined are that text), so that a long recording is never held whole; `encodingRead`
    // receives the encoding, nothing for an empty text. False (logged as by loadText) when it cannot be
    // read; a failure in the middle of the file may come after some pieces.
    static bool readText(const std::optional<std::string>& path, const std::string& name,
                         TextEncoding encoding, const char* logTag,
                         const std::function<void(std::string_view piece)>& visit,
                         std::optional<TextEncoding>& encodingRead);

    // The lines of the recording at `path`, read in the encoding its bytes show (`encodingShownBy`,
    // `encoding` when they show none), or, without a path, of the resource `name` of type "csv", read as
    // `encoding`; nothing (and a warning, tagged `logTag`) when there is no such resource or it cannot be
    // read.
    static std::optional<Recording> loadLines(const std::optional<std::string>& path, const std::string& name,
                                              TextEncoding encoding, const char* logTag);

    // The kind of a line of the radio recording: the kind whose text field 0 begins with.
    enum class RadioKind { Gps, Wifi, ConnectWifi, Ble, AdHocBle, Other };
    static RadioKind radioKind(std::string_view field0);

    // Whether `line` has the 3 fields or more of a radio row.
    static bool hasRadioFields(std::string_view line);
    // The radio recording's lines (`loadLines` with the lines of fewer than 3 fields removed); nothing
    // when it cannot be loaded. `shortLines` receives the line numbers of the removed lines that are not
    // empty.
    static std::optional<Recording> loadRadioLines(const std::optional<std::string>& path,
                                                   TextEncoding encoding, const char* logTag,
                                                   std::vector<size_t>& shortLines);
    // Why a radio line is passed over by both radio-side replays: too short, or of no kind.
    static constexpr char kShortRadioLine[] = "fewer than 3 fields: not a radio row";
    static std::string unknownKindReason(std::string_view field0);
    // Why a row is passed over: field `field` (its text `text`) holds no time; a `kind` row has `fields`
    // fields where it needs `needed`.
    static std::string noTimeReason(size_t field, std::string_view text);
    static std::string shortRowReason(std::string_view kind, size_t needed, size_t fields);
    // The time of the first line with a numeric field 1 (milliseconds, as nanoseconds): the line from
    // which a radio reader sets the replay clock.
    static std::optional<int64_t> firstLineTime_ns(const std::vector<std::string_view>& lines);

    // `text` split at U+000A to U+000D, U+0085, U+2028 and U+2029; every piece is kept, empty ones too;
    // views into `text`. `lineNumbers`, when given, receives each piece's line number as an editor counts
    // it (the empty piece between a carriage return and its line feed has the number of the line after
    // it).
    static std::vector<std::string_view> splitLines(std::string_view text,
                                                    std::vector<size_t>* lineNumbers = nullptr);
    // Calls visit(piece, lineNumber) for each piece of `text` that splitLines returns, in order, without
    // building the lists: a reader that parses a long recording row by row holds no list of its lines.
    static void forEachLine(std::string_view text,
                            const std::function<void(std::string_view line, size_t lineNumber)>& visit);
    // forEachLine for a text that comes in pieces, each of whole UTF-8 characters: `feed` the pieces in
    // order, then `finish`; `visit` sees exactly the lines and line numbers that forEachLine gives for
    // the joined text, each line as soon as its end has come (a line cut by a piece's end is copied).
    class LineStream {
      public:
        using Visit = std::function<void(std::string_view line, size_t lineNumber)>;
        void feed(std::string_view text, const Visit& visit);
        // Visits the last line (empty when the text ends with a line end) and starts over.
        void finish(const Visit& visit);

      private:
        std::string pending_;  // the start of a line cut by a piece's end
        size_t number_ = 1;
        bool afterCarriageReturn_ = false;
    };

    // `line` split at every ","; views into `line`.
    static std::vector<std::string_view> splitFields(std::string_view line);
    // The same into `fields` (cleared first), so that a reader splitting line after line reuses one
    // vector's storage.
    static void splitFields(std::string_view line, std::vector<std::string_view>& fields);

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

    // `text` as a short quotable excerpt for a message: at most 24 bytes ("..." marks a cut), control
    // characters shown as "?".
    static std::string excerpt(std::string_view text);

    // number(text) as a float, for a recorded sensor or radio value; nothing when `text` (after leading
    // spaces and tabs and a sign) names NaN or infinity, or its number lies beyond the float range.
    static std::optional<float> finiteFloat(std::string_view text);
    // The same value as a double (number(text)), nothing where finiteFloat gives nothing: a row's number
    // checked and read in one reading.
    static std::optional<double> finiteNumber(std::string_view text);
    static std::string notFiniteReason(size_t field, std::string_view text);

    // `value` truncated toward 0 and saturated to the 64-bit range (NaN gives 0).
    static int64_t toInt64(double value);
    // `value` as a 32-bit float, saturated to the float range.
    static float toFloat(double value);
    // a + b, saturated to the 64-bit range.
    static int64_t addSaturated(int64_t a, int64_t b);
};

}  // namespace Velnora

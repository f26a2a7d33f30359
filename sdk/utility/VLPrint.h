#pragma once

// The SDK's logger. Every SDK class writes its diagnostic lines through `p`, and the bridge's classes
// through `objcP`. A line is a fixed prefix, the date (UTC), the level's mark, the message and the
// caller's location, written to standard output with one line feed. Lines are written one at a time and
// the caller returns only after its own line is out, so lines from different threads never interleave.
// Whether verbose and debug lines are written, and whether an error line ends the process, is read from
// the settings (`VLSettingUtils`) at every call.
//
// Messages are printf formats: text from outside (names, identifiers) goes in as a "%s" argument, never
// as the format; the format attribute lets the compiler check every call. A log call must not be made
// while another log call of the same thread is writing (nothing in the logger calls out).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Velnora {

class VLPrint {
  public:
    // Log levels; `raw` gives each one's mark.
    enum class Level : int64_t { verbose = 0, debug = 1, warning = 2, error = 3 };
    // The mark written for `level`: "👀", "⛏", "⚠️" or "🚫".
    static std::string_view raw(Level level);

    // Module tags for callers' own use; no log operation takes one.
    enum class Module : int64_t { positioning, map, ui, app };
    // "Positioning", "Map", "UI" or "App".
    static std::string_view raw(Module module);
    // The module whose text is exactly `text`; nothing for any other text.
    static std::optional<Module> moduleFromRaw(std::string_view text);

    // Writes "Velnora Log: <date> |<mark>|: <message> [File: <file>, Function: <function>, Line#: <line>]"
    // when `l` is enabled: warning and error always, verbose and debug when their settings are on. After
    // an error line the process aborts when the setting `wtfAbortEnable` is on.
    static void p(Level l, const char* file, const char* function, int64_t line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    // The same for the bridge's classes, with one text naming the caller:
    // "Velnora Log: <date> |<mark>|: <message> [Objective-C: File/Function: <f>]". A level outside 0 to
    // 3 is written as a warning (always written, never aborts).
    static void objcP(int64_t l, const char* f, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    // Whether a bridge line of level `l` (as `objcP` reads it) would be written now.
    static bool isEnabled(int64_t l);
    // Hands the verbose and debug switches to the engine's log, so that its lines of those levels are
    // written only when the SDK's own would be (read at every line, before any formatting). The SDK's
    // start-up calls it; calling it again changes nothing.
    static void governEngineLog();
    // Writes `text` from the engine layer as an error line of this file, function "cppPrint(_:)", line 15.
    static void cppPrint(const std::string& text);

    // The date as the line writes it: "2024-05-17 09:03:41 +0000" for Unix time `unixTime_ms`.
    static std::string dateText(double unixTime_ms);
};

}  // namespace Velnora

#include "sdk/utility/VLPrint.h"

#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "engine/utils/tools/TimeHelper.h"
#include "sdk/utility/VLSettingUtils.h"

// Design: one process-wide mutex stands for the logger's serial queue. The date is taken and the line
// built and written while it is held, so lines come out whole and in the order the calls took the lock;
// the settings reads and the abort decision happen on the calling thread outside it.

namespace Velnora {

namespace {

std::mutex& writeMutex() {
    // Never destroyed, so lines logged during static destruction still serialise.
    static std::mutex* const mutex = new std::mutex();
    return *mutex;
}

bool isPrintable(VLPrint::Level level) {
    switch (level) {
        case VLPrint::Level::verbose:
            return VLSettingUtils::shared()->vLogEnable();
        case VLPrint::Level::debug:
            return VLSettingUtils::shared()->dLogEnable();
        default:
            return true;
    }
}

// The date text of the second that `unixTime_ms` falls in. Lines come many to a second, so the last
// second's text is kept; called under the write mutex only.
const std::string& dateTextOf(double unixTime_ms) {
    static double* const lastSecond = new double(std::nan(""));
    static std::string* const lastText = new std::string();
    const double second = std::floor(unixTime_ms / 1000.0);
    if (second != *lastSecond) {
        *lastText = VLPrint::dateText(unixTime_ms);
        *lastSecond = second;
    }
    return *lastText;
}

// Appends the text that `format` and `args` expand to (nothing when they do not expand).
void appendFormatted(std::string& out, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));
void appendFormatted(std::string& out, const char* format, va_list args) {
    constexpr size_t kFirstTry = 240;
    const size_t start = out.size();
    out.resize(start + kFirstTry);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(out.data() + start, kFirstTry, format, copy);
    va_end(copy);
    if (length < 0) {
        out.resize(start);
        return;
    }
    if (static_cast<size_t>(length) >= kFirstTry) {
        out.resize(start + static_cast<size_t>(length) + 1);
        std::vsnprintf(out.data() + start, static_cast<size_t>(length) + 1, format, args);
    }
    out.resize(start + static_cast<size_t>(length));
}

// Writes "<prefix><date> |<mark>|: <message><tail>" and a line feed, whole, under the write mutex (the
// line is built in one buffer that the mutex guards), then aborts after an error line when the settings
// ask for it. Standard output keeps its own buffering (by line on a terminal); an error line is flushed
// at once, since the process may end right after it. Callers check `isPrintable` first, so that a
// disabled line costs no formatting.
template <typename AppendTail>
void writeLine(VLPrint::Level level, const char* format, va_list args, AppendTail appendTail)
    __attribute__((format(printf, 2, 0)));
template <typename AppendTail>
void writeLine(VLPrint::Level level, const char* format, va_list args, AppendTail appendTail) {
    {
        std::lock_guard<std::mutex> lock(writeMutex());
        static std::string* const line = new std::string();
        line->assign("Velnora Log: ");
        *line += dateTextOf(VelnoraCpp::TimeHelper::unixTime_ms());
        *line += " |";
        *line += VLPrint::raw(level);
        *line += "|: ";
        if (format != nullptr) appendFormatted(*line, format, args);
        appendTail(*line);
        *line += '\n';
        std::fwrite(line->data(), 1, line->size(), stdout);
        if (level != VLPrint::Level::error) return;
        std::fflush(stdout);
    }
    if (VLSettingUtils::shared()->wtfAbortEnable()) std::abort();
}

}  // namespace

std::string_view VLPrint::raw(Level level) {
    switch (level) {
        case Level::verbose:
            return "\U0001F440";
        case Level::debug:
            return "\u26CF";
        case Level::warning:
            return "\u26A0\uFE0F";
        case Level::error:
            return "\U0001F6AB";
    }
    return "";
}

std::string_view VLPrint::raw(Module module) {
    switch (module) {
        case Module::positioning:
            return "Positioning";
        case Module::map:
            return "Map";
        case Module::ui:
            return "UI";
        case Module::app:
            return "App";
    }
    return "";
}

std::optional<VLPrint::Module> VLPrint::moduleFromRaw(std::string_view text) {
    for (const Module module : {Module::positioning, Module::map, Module::ui, Module::app}) {
        if (text == raw(module)) return module;
    }
    return std::nullopt;
}

void VLPrint::p(Level l, const char* file, const char* function, int64_t line, const char* format, ...) {
    if (!isPrintable(l)) return;
    va_list args;
    va_start(args, format);
    writeLine(l, format, args, [&](std::string& out) {
        out += " [File: ";
        out += file != nullptr ? file : "";
        out += ", Function: ";
        out += function != nullptr ? function : "";
        char number[24];
        std::snprintf(number, sizeof number, "%" PRId64, line);
        out += ", Line#: ";
        out += number;
        out += ']';
    });
    va_end(args);
}

namespace {

VLPrint::Level bridgeLevel(int64_t l) {
    return l >= 0 && l <= 3 ? static_cast<VLPrint::Level>(l) : VLPrint::Level::warning;
}

}  // namespace

bool VLPrint::isEnabled(int64_t l) { return isPrintable(bridgeLevel(l)); }

void VLPrint::objcP(int64_t l, const char* f, const char* format, ...) {
    const Level level = bridgeLevel(l);
    if (!isPrintable(level)) return;
    va_list args;
    va_start(args, format);
    writeLine(level, format, args, [f](std::string& out) {
        out += " [Objective-C: File/Function: ";
        out += f != nullptr ? f : "";
        out += ']';
    });
    va_end(args);
}

void VLPrint::cppPrint(const std::string& text) {
    p(Level::error, __FILE__, "cppPrint(_:)", 15, "%s", text.c_str());
}

std::string VLPrint::dateText(double unixTime_ms) {
    // Out of the range that a four-digit year covers (and for NaN) the text is that of time 0.
    const double seconds = std::floor(unixTime_ms / 1000.0);
    const time_t whole =
        seconds >= -62167219200.0 && seconds < 253402300800.0 ? static_cast<time_t>(seconds) : 0;
    tm parts{};
    gmtime_r(&whole, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

}  // namespace Velnora

#include "sdk/utility/VLPrint.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <mutex>
#include <string>

#include "engine/utils/tools/DebugLogOutput.h"
#include "engine/utils/tools/TimeHelper.h"
#include "sdk/utility/VLSettingUtils.h"

// Design: one process-wide mutex stands for the logger's serial queue. The date is taken and the line
// written while it is held, so lines come out whole and in the order the calls took the lock; the
// settings reads and the abort decision happen on the calling thread outside it. The line goes out in
// three stdio writes under the lock of standard output, so no other writer of standard output comes
// between them either (that lock alone would do, but the thread sanitizer does not see it).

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
            return VLSettingUtils::current().vLogEnable();
        case VLPrint::Level::debug:
            return VLSettingUtils::current().dLogEnable();
        default:
            return true;
    }
}

// Holds the lock of standard output.
class StdoutLock {
  public:
    StdoutLock() { flockfile(stdout); }
    ~StdoutLock() { funlockfile(stdout); }
    StdoutLock(const StdoutLock&) = delete;
    StdoutLock& operator=(const StdoutLock&) = delete;
};

// The end of the line being written (from the caller's location to the line feed): one buffer for the
// process, used under the write mutex. It only grows, so a line costs no allocation once the
// buffer has held an end as long.
class LineEnd {
  public:
    void clear() { length_ = 0; }
    void append(std::string_view text) {
        if (text_.size() - length_ < text.size()) grow(text.size());
        std::memcpy(text_.data() + length_, text.data(), text.size());
        length_ += text.size();
    }
    std::string_view text() const { return std::string_view(text_.data(), length_); }

  private:
    // Makes room for `more` bytes after the text (rarely: the buffer only grows).
    __attribute__((noinline)) void grow(size_t more) {
        text_.resize(std::max(text_.size() * 2, length_ + more));
    }
    std::string text_ = std::string(256, '\0');
    size_t length_ = 0;
};

constexpr VLPrint::Level kLevels[] = {VLPrint::Level::verbose, VLPrint::Level::debug, VLPrint::Level::warning,
                                      VLPrint::Level::error};

// The start of a line of `level` up to its message, "Velnora Log: <date> |<mark>|: ", for the second
// that `unixTime_ms` falls in (the second `dateText` writes). Lines come many to a second, so the last
// second's texts are kept; called under the write mutex only.
std::string_view lineStartOf(double unixTime_ms, VLPrint::Level level) {
    struct Second {
        double second = std::nan("");
        // Times from `start_ms` up to `safeEnd_ms` fall in `second` for sure: a comparison instead of a
        // division and a rounding. Nearer the second's end the quotient may round up, so the second is
        // computed.
        double start_ms = std::nan("");
        double safeEnd_ms = std::nan("");
        std::string starts[std::size(kLevels)];
    };
    static Second* const last = new Second();
    const auto index = static_cast<size_t>(level);
    if (unixTime_ms >= last->start_ms && unixTime_ms < last->safeEnd_ms) return last->starts[index];
    const double second = std::floor(unixTime_ms / 1000.0);
    if (second != last->second) {
        const std::string date = VLPrint::dateText(unixTime_ms);
        for (const VLPrint::Level each : kLevels) {
            std::string& start = last->starts[static_cast<size_t>(each)];
            start = "Velnora Log: " + date + " |";
            start += VLPrint::raw(each);
            start += "|: ";
        }
        last->second = second;
        last->start_ms = second * 1000.0;
        last->safeEnd_ms = second * 1000.0 + 999.0;
    }
    return last->starts[index];
}

// Writes "<prefix><date> |<mark>|: <message><tail>" and a line feed, whole, under the write mutex: the start
// and the end straight from their kept texts, the message formatted straight into the stream. Then aborts
// after an error line when the settings ask for it. Standard output keeps its own buffering (by line on a
// terminal); an error line is flushed at once, since the process may end right after it. Callers check
// `isPrintable` first, so that a disabled line costs no formatting.
template <typename AppendTail>
void writeLine(VLPrint::Level level, const char* format, va_list args, AppendTail appendTail)
    __attribute__((format(printf, 2, 0)));
template <typename AppendTail>
void writeLine(VLPrint::Level level, const char* format, va_list args, AppendTail appendTail) {
    {
        std::lock_guard<std::mutex> lock(writeMutex());
        static LineEnd* const end = new LineEnd();
        end->clear();
        appendTail(*end);
        end->append("\n");
        const std::string_view start = lineStartOf(VelnoraCpp::TimeHelper::unixTime_ms(), level);
        const StdoutLock stdoutLock;
        fwrite_unlocked(start.data(), 1, start.size(), stdout);
        if (format != nullptr) std::vfprintf(stdout, format, args);
        fwrite_unlocked(end->text().data(), 1, end->text().size(), stdout);
        if (level != VLPrint::Level::error) return;
        std::fflush(stdout);
    }
    if (VLSettingUtils::current().wtfAbortEnable()) std::abort();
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
    writeLine(l, format, args, [&](LineEnd& out) {
        out.append(" [File: ");
        out.append(file != nullptr ? file : "");
        out.append(", Function: ");
        out.append(function != nullptr ? function : "");
        char number[24];
        const auto written = std::to_chars(number, number + sizeof number, line);
        out.append(", Line#: ");
        out.append(std::string_view(number, static_cast<size_t>(written.ptr - number)));
        out.append("]");
    });
    va_end(args);
}

namespace {

VLPrint::Level bridgeLevel(int64_t l) {
    return l >= 0 && l <= 3 ? static_cast<VLPrint::Level>(l) : VLPrint::Level::warning;
}

}  // namespace

void VLPrint::governEngineLog() {
    VelnoraCpp::DebugLogOutput::setFilter([](VelnoraCpp::DebugLogOutput::Level level) {
        switch (level) {
            case VelnoraCpp::DebugLogOutput::Level::verbose:
                return isPrintable(Level::verbose);
            case VelnoraCpp::DebugLogOutput::Level::debug:
                return isPrintable(Level::debug);
            case VelnoraCpp::DebugLogOutput::Level::info:
                break;
        }
        return true;
    });
}

bool VLPrint::isEnabled(int64_t l) { return isPrintable(bridgeLevel(l)); }

void VLPrint::objcP(int64_t l, const char* f, const char* format, ...) {
    const Level level = bridgeLevel(l);
    if (!isPrintable(level)) return;
    va_list args;
    va_start(args, format);
    writeLine(level, format, args, [f](LineEnd& out) {
        out.append(" [Objective-C: File/Function: ");
        out.append(f != nullptr ? f : "");
        out.append("]");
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

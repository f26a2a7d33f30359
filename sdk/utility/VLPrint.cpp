#include "sdk/utility/VLPrint.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "engine/utils/helpers/StringHelper.h"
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

// Writes "<prefix><date> |<mark>|: <message><tail>" and a line feed, whole, under the write mutex.
void writeLine(VLPrint::Level level, const std::string& message, const std::string& tail) {
    std::lock_guard<std::mutex> lock(writeMutex());
    std::string line = "Velnora Log: ";
    line += VLPrint::dateText(VelnoraCpp::TimeHelper::unixTime_ms());
    line += " |";
    line += VLPrint::raw(level);
    line += "|: ";
    line += message;
    line += tail;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// The steps shared by both entries: gate, write, then abort after an error line when asked to.
void log(VLPrint::Level level, const std::string& message, const std::string& tail) {
    if (level == VLPrint::Level::warning) {
        writeLine(level, message, tail);
        return;
    }
    if (!isPrintable(level)) return;
    writeLine(level, message, tail);
    if (level == VLPrint::Level::error && VLSettingUtils::shared()->wtfAbortEnable()) std::abort();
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
    va_list args;
    va_start(args, format);
    const std::string message = VelnoraCpp::StringHelper::vformat(format, args);
    va_end(args);
    std::string tail = " [File: ";
    tail += file != nullptr ? file : "";
    tail += ", Function: ";
    tail += function != nullptr ? function : "";
    tail += ", Line#: " + std::to_string(line) + "]";
    log(l, message, tail);
}

namespace {

VLPrint::Level bridgeLevel(int64_t l) {
    return l >= 0 && l <= 3 ? static_cast<VLPrint::Level>(l) : VLPrint::Level::warning;
}

}  // namespace

bool VLPrint::isEnabled(int64_t l) { return isPrintable(bridgeLevel(l)); }

void VLPrint::objcP(int64_t l, const char* f, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = VelnoraCpp::StringHelper::vformat(format, args);
    va_end(args);
    const Level level = bridgeLevel(l);
    log(level, message, std::string(" [Objective-C: File/Function: ") + (f != nullptr ? f : "") + "]");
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

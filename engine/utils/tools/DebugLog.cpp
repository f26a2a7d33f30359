#include "engine/utils/tools/DebugLog.h"

#include "engine/utils/tools/DebugLogOutput.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace VelnoraCpp {

const DebugLog debugLog;

namespace {

constexpr const char* kErrorPrefix = "VELNORALib ERROR:    ";
constexpr const char* kVerbosePrefix = "VELNORALib VERBOSE:    ";
constexpr const char* kDebugPrefix = "VELNORALib DEBUG:    ";
constexpr const char* kInfoPrefix = "VELNORALib INFO:    ";

// Whether the verbose, debug and info levels write. Fuzz builds define VELNORA_LOG_ERRORS_ONLY: a fuzzer
// runs millions of inputs through code that logs on every one, and writing those lines would cost more
// than running the inputs.
#ifdef VELNORA_LOG_ERRORS_ONLY
constexpr bool kBelowErrorWrites = false;
#else
constexpr bool kBelowErrorWrites = true;
#endif

// Set by a program that runs the engine and keeps standard output for its own results.
std::atomic<bool> errorsOnly{false};
std::atomic<std::FILE*> output{nullptr};  // null: standard output
std::atomic<DebugLogOutput::Filter> filter{nullptr};

}  // namespace

void DebugLogOutput::setFilter(Filter value) { filter.store(value); }

bool DebugLogOutput::writes(Level level) {
    if (!writesBelowError()) return false;
    const Filter current = filter.load(std::memory_order_relaxed);
    return current == nullptr || current(level);
}

void DebugLogOutput::setErrorsOnly(bool enabled) { errorsOnly.store(enabled); }

bool DebugLogOutput::writesBelowError() {
    return kBelowErrorWrites && !errorsOnly.load(std::memory_order_relaxed);
}

void DebugLogOutput::setStream(std::FILE* stream) { output.store(stream); }

void DebugLog::write(const char* prefix, const char* format, va_list args) {
    // The line is assembled first and written with one call, so that concurrent lines never mix.
    std::string line(prefix);
    const size_t prefixLength = line.size();
    char small[512];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0) {
        line += "<unformattable log line>";
    } else if (static_cast<size_t>(length) < sizeof small) {
        line.append(small, static_cast<size_t>(length));
    } else {
        line.resize(prefixLength + static_cast<size_t>(length) + 1);
        std::vsnprintf(line.data() + prefixLength, static_cast<size_t>(length) + 1, format, args);
        line.resize(prefixLength + static_cast<size_t>(length));
    }
    line += '\n';
    std::FILE* const stream = output.load() != nullptr ? output.load() : stdout;
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

#define VELNORA_DEBUG_LOG_LEVEL(name, prefix, enabled)   \
    void DebugLog::name(const char* format, ...) const { \
        if (!(enabled)) return;                          \
        va_list args;                                    \
        va_start(args, format);                          \
        write(prefix, format, args);                     \
        va_end(args);                                    \
    }

VELNORA_DEBUG_LOG_LEVEL(e, kErrorPrefix, true)
VELNORA_DEBUG_LOG_LEVEL(v, kVerbosePrefix, DebugLogOutput::writes(DebugLogOutput::Level::verbose))
VELNORA_DEBUG_LOG_LEVEL(d, kDebugPrefix, DebugLogOutput::writes(DebugLogOutput::Level::debug))
VELNORA_DEBUG_LOG_LEVEL(i, kInfoPrefix, DebugLogOutput::writes(DebugLogOutput::Level::info))

#undef VELNORA_DEBUG_LOG_LEVEL

}  // namespace VelnoraCpp

#pragma once

#include <cstdarg>
#include <type_traits>

namespace VelnoraCpp {

// The engine's logger: four levels, each writing one whole line (level prefix, printf-formatted text,
// line end) to standard output and flushing it. There is no time stamp or file, and no filtering except
// in builds that define VELNORA_LOG_ERRORS_ONLY (the fuzz preset), which write the error level alone.
// Safe to call from any thread; lines from different threads never mix within a line.
//
// Text that comes from outside the engine (names, identifiers) must be passed as a "%s" argument, never
// as the format: the format attribute lets the compiler check every call.
//
// Stateless and trivially destructible, so that the process-wide instance is usable until the process
// ends: objects destroyed at exit after it (a static engine manager) still log from their destructors.
class DebugLog {
  public:
    // Error level, prefix "VELNORALib ERROR:    ".
    void e(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // Verbose level, prefix "VELNORALib VERBOSE:    ".
    void v(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // Debug level, prefix "VELNORALib DEBUG:    ".
    void d(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // Info level, prefix "VELNORALib INFO:    ".
    void i(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  private:
    static void write(const char* prefix, const char* format, va_list args)
        __attribute__((format(printf, 2, 0)));
};

// The process-wide logger, alive from static initialisation until the process ends.
extern const DebugLog debugLog;
static_assert(std::is_trivially_destructible_v<DebugLog>);

}  // namespace VelnoraCpp

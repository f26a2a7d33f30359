#pragma once

#include <cstdio>

namespace VelnoraCpp {

// Where the engine's log (DebugLog) goes. A program that keeps standard output for its own results (the
// `velnora` command) turns the levels below error off and sends the lines elsewhere; a layer above the
// engine with logging switches of its own hands them over as a filter. Any thread may call; a line being
// written when a setting changes follows the old or the new setting.
class DebugLogOutput {
  public:
    DebugLogOutput() = delete;

    // The levels below error, as a filter sees them.
    enum class Level { verbose, debug, info };
    // Asked before each line of a level below error is formatted: false drops the line. It must not log,
    // and any thread may call it. Null (the start) lets every line through.
    using Filter = bool (*)(Level level);
    static void setFilter(Filter filter);

    // While true, the verbose, debug and info levels write nothing. False at start.
    static void setErrorsOnly(bool enabled);
    // Whether the verbose, debug and info levels write now (the filter aside); a caller that would
    // compute costly values only for such a line asks first.
    static bool writesBelowError();
    // Whether a line of `level` would be written now, the filter included.
    static bool writes(Level level);
    // The stream every line goes to; null (the start) means standard output.
    static void setStream(std::FILE* stream);
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdio>

namespace VelnoraCpp {

// Where the engine's log (DebugLog) goes. A program that keeps standard output for its own results (the
// `velnora` command) turns the levels below error off and sends the lines elsewhere. Any thread may call;
// a line being written when a setting changes follows the old or the new setting.
class DebugLogOutput {
  public:
    DebugLogOutput() = delete;

    // While true, the verbose, debug and info levels write nothing. False at start.
    static void setErrorsOnly(bool enabled);
    // Whether the verbose, debug and info levels write now; a caller that would compute costly values
    // only for such a line asks first.
    static bool writesBelowError();
    // The stream every line goes to; null (the start) means standard output.
    static void setStream(std::FILE* stream);
};

}  // namespace VelnoraCpp

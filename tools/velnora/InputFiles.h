#pragma once

// The checks of the files named on the command line, made before a run starts so that a mistake in a
// path shows at once and not after the replay: every bad one is reported, each with the reason.

#include <string>

namespace Velnora::Tools {

// What keeps the file at `path` from being read as an input (missing, a directory, unreadable); empty
// when it can be read.
std::string inputFileProblem(const std::string& path);

// What keeps a file from being written at `path` (its folder missing, not a folder or not writable, or
// `path` a directory); empty when it can be written. The check creates nothing.
std::string outputFileProblem(const std::string& path);

// The message of a write to `path` that failed: the path, and the system's reason when errno holds one.
std::string writeFailure(const std::string& path);

}  // namespace Velnora::Tools

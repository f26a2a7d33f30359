#pragma once

// The day's SDK processes as the supervisor starts them: this program again, with the arguments of a
// child, its output in a log file of its own, its report lines on descriptor 3 (a pipe to the
// supervisor) and, when asked for, its commands on descriptor 4 (a pipe from the supervisor). The child
// dies with the supervisor, however that ends. The sanitizer's quarantine is kept small in the child, so
// that its resident memory tells what the SDK holds.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Velnora::Day {

// The descriptors the supervisor keeps of one child; -1 where there is none.
struct ChildProcess {
    pid_t pid = -1;
    // The read end of the report pipe, non-blocking.
    int reports = -1;
    // The write end of the command pipe.
    int commands = -1;
};

// Starts this program with `arguments` (the first one after the program's name) writing its output to
// `log`; with `withCommands`, also a command pipe. False when a pipe or the fork failed.
bool spawnChild(const std::vector<std::string>& arguments, const std::filesystem::path& log,
                bool withCommands, ChildProcess& process);

// Reads what `fd` holds now (without blocking) onto `pending` and returns the complete lines taken off
// it, oldest first, without their line ends.
std::vector<std::string> readLines(int fd, std::string& pending);

}  // namespace Velnora::Day

/*
 * Starts a copy of this program by fork and execve, and turns the bytes that come back over its
 * report pipe into lines. The caller gets the pipe ends through ChildProcess and owns them from
 * then on. It then polls readLines with one pending string per pipe, which carries an unfinished
 * line from call to call.
 */
#include "tests/day/ChildProcess.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace Velnora::Day {

bool spawnChild(const std::vector<std::string>& childArguments, const std::filesystem::path& log,
                bool withCommands, ChildProcess& process) {
    int reports[2];
    int commands[2] = {-1, -1};
    // Close-on-exec keeps the ends held for one child from leaking into the next, where a stray
    // write end would hold back end of file.
    if (pipe2(reports, O_CLOEXEC) != 0) return false;
    if (withCommands && pipe2(commands, O_CLOEXEC) != 0) {
        close(reports[0]);
        close(reports[1]);
        return false;
    }
    // All strings and arrays are built before the fork, since allocating in the child could
    // deadlock if another thread held the heap lock.
    std::vector<std::string> arguments = childArguments;
    arguments.insert(arguments.begin(), "velnora_day_in_the_life");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The sanitizer's quarantine of freed memory, which holds up to 256 MB by default, kept small so that
    // the resident memory tells what the SDK holds.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "ASAN_OPTIONS=", 13) != 0) environment.push_back(*entry);
    }
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Appended last, so it overrides an earlier quarantine setting: "a=1" becomes
    // "ASAN_OPTIONS=a=1:quarantine_size_mb=16".
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                          "quarantine_size_mb=16");
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string logPath = log.string();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // The SDK process dies with the supervisor, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        dup2(reports[1], 3);
        if (withCommands) dup2(commands[0], 4);
        execve("/proc/self/exe", argv.data(), envp.data());
        // Reached only when execve failed; _exit skips the exit handlers and stdio buffers copied
        // from the supervisor.
        _exit(127);
    }
    close(reports[1]);
    fcntl(reports[0], F_SETFL, O_NONBLOCK);
    if (withCommands) close(commands[0]);
    process.pid = pid;
    process.reports = reports[0];
    process.commands = commands[1];
    return true;
}

std::vector<std::string> readLines(int fd, std::string& pending) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // Empty for now, end of file and an error all end the loop alike.
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
    }
    std::vector<std::string> lines;
    // With "ab\ncd" pending, "ab" is returned and "cd" waits for its line end.
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        lines.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
    return lines;
}

}  // namespace Velnora::Day

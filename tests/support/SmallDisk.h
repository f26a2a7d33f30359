#pragma once

// A small file system that a test can fill to its last byte, to see what the code under test does on a
// full disk for real (the kernel's ENOSPC, not a stand-in): a tmpfs of a given size, mounted in a mount
// namespace of a child process of the test's own, so that no other process sees it and it goes with the
// child however the child ends. The child runs the test's work and _exits; the work reports what it
// finds wrong through `check`, and the parent turns each report into a test failure.
//
// The namespace needs CAP_SYS_ADMIN (root, as in CI) or, without it, an unprivileged user namespace (most
// Linux systems allow them); with neither, `runOnSmallDisk` says why and the test skips. Fork from a test
// before it has made threads or process-wide services: the child starts them afresh.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace VelnoraCpp::TestSupport {

class SmallDisk {
  public:
    explicit SmallDisk(std::filesystem::path root) : root_(std::move(root)) {}

    // The mounted file system's root, empty at the start.
    const std::filesystem::path& root() const { return root_; }

    // Fills the file system with a ballast file beside what the test writes, until not one byte more
    // fits. True when it is full.
    bool fill() {
        const int fd = open(ballast().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return false;
        const std::string chunk(64 * 1024, '\0');
        while (write(fd, chunk.data(), chunk.size()) > 0) {
        }
        bool full = errno == ENOSPC;
        // The last bytes of a partly used block.
        while (write(fd, chunk.data(), 1) == 1) {
        }
        full = full && errno == ENOSPC;
        close(fd);
        return full;
    }
    // Frees the ballast's space.
    void empty() {
        std::error_code ignored;
        std::filesystem::remove(ballast(), ignored);
    }

  private:
    std::filesystem::path ballast() const { return root_ / ".ballast"; }

    std::filesystem::path root_;
};

// What the child reported.
struct SmallDiskRun {
    // Whether the work ran; when it did not, why (no namespace or no tmpfs for this process).
    bool ran = false;
    std::string whyNot;
    // Each failed check's text; a child that died or exited with a status other than 0 adds a line.
    std::vector<std::string> failures;
};

// Reports `text` as a failure when `ok` is false.
using SmallDiskCheck = std::function<void(bool ok, const std::string& text)>;

// Runs `work` in a child process on a fresh SmallDisk of `size` (a tmpfs size option, such as "2m").
inline SmallDiskRun runOnSmallDisk(const std::string& size,
                                   const std::function<void(SmallDisk&, const SmallDiskCheck&)>& work) {
    constexpr int kCannotRun = 77;
    SmallDiskRun run;
    ScratchFolder mountPoint("velnora-small-disk");
    int fds[2];
    if (pipe(fds) != 0) {
        run.whyNot = std::string("no pipe: ") + std::strerror(errno);
        return run;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int out = fds[1];
        const auto say = [out](const std::string& line) {
            const std::string text = line + "\n";
            if (write(out, text.data(), text.size()) < 0) {
            }
        };
        const auto cannot = [&](const std::string& why) {
            say("cannot " + why + ": " + std::strerror(errno));
            _exit(kCannotRun);
        };
        if (unshare(CLONE_NEWNS) != 0) {
            // Without the right to mount here, a user namespace of our own gives it for our mounts only.
            const uid_t uid = getuid();
            const gid_t gid = getgid();
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) cannot("make a mount namespace");
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            cannot("make the mounts private");
        if (mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
            cannot("mount a tmpfs");
        say("ran");
        SmallDisk disk(mountPoint.path());
        work(disk, [&](bool ok, const std::string& text) {
            if (!ok) say("failed " + text);
        });
        std::fflush(nullptr);
        _exit(0);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        run.whyNot = std::string("no child: ") + std::strerror(errno);
        return run;
    }
    std::string received;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        received.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    for (size_t start = 0, end; (end = received.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = received.substr(start, end - start);
        if (line == "ran") {
            run.ran = true;
        } else if (line.rfind("failed ", 0) == 0) {
            run.failures.push_back(line.substr(7));
        } else {
            run.whyNot = line;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotRun && !run.ran) return run;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.failures.push_back(WIFSIGNALED(status)
                                   ? "the child died of signal " + std::to_string(WTERMSIG(status))
                                   : "the child exited with " + std::to_string(WEXITSTATUS(status)));
    }
    return run;
}

}  // namespace VelnoraCpp::TestSupport

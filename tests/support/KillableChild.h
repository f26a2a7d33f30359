#pragma once

// A child process that a test kills at a chosen point: the child runs `work`, which calls `report()`
// each time it reaches a point the test may wait for (one byte on a pipe); the parent waits for the
// child's n-th report and then kills it with SIGKILL, as a crash or the system would, without any
// cleanup in the child. The child ends with _exit, never returning into the test framework.
//
// Fork from a test thread while no other thread of the test holds a lock the child needs.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace VelnoraCpp::TestSupport {

class KillableChild {
  public:
    using Report = std::function<void()>;

    // Forks and runs `work(report)` in the child; a child whose work returns exits with status 0.
    explicit KillableChild(const std::function<void(const Report&)>& work) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int out = fds[1];
            work([out] {
                const char byte = 1;
                while (write(out, &byte, 1) < 0) {
                }
            });
            _exit(0);
        }
        close(fds[1]);
        reports_ = fds[0];
    }
    ~KillableChild() {
        kill();
        if (reports_ >= 0) close(reports_);
    }
    KillableChild(const KillableChild&) = delete;
    KillableChild& operator=(const KillableChild&) = delete;

    // Whether the fork succeeded.
    bool started() const { return pid_ > 0; }

    // Blocks until the child has reported `count` times in all; false when it ended before.
    bool waitForReports(int count) {
        while (received_ < count) {
            char byte;
            const ssize_t n = read(reports_, &byte, 1);
            if (n == 1) {
                ++received_;
            } else if (n == 0 || errno != EINTR) {
                return false;
            }
        }
        return true;
    }

    // Blocks until the child ends and reaps it; its exit status, or -1 when a signal ended it.
    int waitForExit() {
        if (pid_ <= 0) return -1;
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Kills the child with SIGKILL (when it still runs) and reaps it; true when SIGKILL ended it.
    bool kill() {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

  private:
    pid_t pid_ = -1;
    int reports_ = -1;
    int received_ = 0;
};

}  // namespace VelnoraCpp::TestSupport

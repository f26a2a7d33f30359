#include "tools/velnora/SandboxFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/velnora/DemoFiles.h"

namespace Velnora::Tools {
namespace {

namespace fs = std::filesystem;

// The temporary folders in `temp` (the sandboxes a run leaves, among them).
std::vector<std::string> entries(const fs::path& temp) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp)) names.push_back(entry.path().filename().string());
    return names;
}

class SandboxFolderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ =
            new fs::path(fs::temp_directory_path() / ("velnora-sandbox-test-" + std::to_string(::getpid())));
        std::string error;
        ASSERT_TRUE(writeDemoFiles((*dir_ / "demo").string(), DemoWalk::Short, 3, error)) << error;
    }
    static void TearDownTestSuite() {
        fs::remove_all(*dir_);
        delete dir_;
    }

    // Starts `velnora replay` of the demonstration's walk in real time, in a child process whose
    // temporary folder is `temp`, and waits until its sandbox exists; the child's pid, or -1. With
    // `atOnce`, returns the moment the folder is made (told by inotify), while the run may still be
    // setting the folder up.
    static pid_t startReplay(const fs::path& temp, bool atOnce = false) {
        fs::create_directories(temp);
        const int watch = atOnce ? ::inotify_init1(IN_CLOEXEC) : -1;
        if (watch >= 0) ::inotify_add_watch(watch, temp.c_str(), IN_CREATE | IN_ONLYDIR);
        const std::vector<std::string> before = entries(temp);
        const fs::path demo = *dir_ / "demo";
        std::vector<std::string> args = {VELNORA_COMMAND, "replay",
                                         "--venue",       (demo / "venue").string(),
                                         "--sensors",     (demo / "sensors.csv").string(),
                                         "--radio",       (demo / "radio.csv").string()};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> environment = {"TMPDIR=" + temp.string()};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (!std::string_view(*entry).starts_with("TMPDIR=")) environment.emplace_back(*entry);
        }
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(devNull);
        if (pid < 0) return -1;
        if (watch >= 0) {
            const bool made = folderAppears(watch);
            ::close(watch);
            if (made) return pid;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        // The sandbox is made once the venue is checked: the first new folder of its name. A generous bound
        // against a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const std::string& name : entries(temp)) {
                if (name.starts_with("velnora-sandbox-") &&
                    std::find(before.begin(), before.end(), name) == before.end())
                    return pid;
            }
            if (::waitpid(pid, nullptr, WNOHANG) == pid) return -1;  // ended without a sandbox
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }

    // Waits (a generous bound against a hang) until inotify tells of a sandbox folder made.
    static bool folderAppears(int watch) {
        alignas(inotify_event) char buffer[4096];
        pollfd ready = {watch, POLLIN, 0};
        while (::poll(&ready, 1, 180000) > 0) {
            const ssize_t n = ::read(watch, buffer, sizeof buffer);
            if (n <= 0) return false;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::string_view(event->name).starts_with("velnora-sandbox-"))
                    return true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return false;
    }

    // Sends `signal` to `pid` and reaps it; the signal that ended it, or 0.
    static int killAndReap(pid_t pid, int signal) {
        ::kill(pid, signal);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

    static fs::path* dir_;
};

fs::path* SandboxFolderTest::dir_ = nullptr;

// A replay ended by a signal a user or the system sends removes its sandbox and still ends by that signal.
TEST_F(SandboxFolderTest, ARunEndedByASignalLeavesNoSandbox) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const fs::path temp = *dir_ / ("temp-" + std::to_string(signal));
        const pid_t pid = startReplay(temp);
        ASSERT_GT(pid, 0) << "the replay made no sandbox";
        EXPECT_EQ(killAndReap(pid, signal), signal);
        EXPECT_EQ(entries(temp), std::vector<std::string>{});
    }
}

// A signal that comes while the run is still setting its sandbox up, and may reach any of the threads the
// engine has started by then, still removes the folder: the run ends by that signal.
TEST_F(SandboxFolderTest, ASignalTheMomentTheSandboxIsMadeStillRemovesIt) {
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        const fs::path temp = *dir_ / ("temp-at-once-" + std::to_string(run));
        const pid_t pid = startReplay(temp, true);
        ASSERT_GT(pid, 0) << "the replay made no sandbox";
        EXPECT_EQ(killAndReap(pid, SIGTERM), SIGTERM);
        EXPECT_EQ(entries(temp), std::vector<std::string>{});
    }
}

// The engine's threads go on writing into the sandbox while a signal removes it: the folder still goes.
TEST_F(SandboxFolderTest, ASignalRemovesTheSandboxWhileAnotherThreadWritesIntoIt) {
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        const fs::path temp = *dir_ / ("temp-writing-" + std::to_string(run));
        fs::create_directories(temp);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("TMPDIR", temp.c_str(), 1);
            SandboxFolder folder;
            if (folder.path().empty()) ::_exit(3);
            std::atomic<bool> writing{false};
            std::thread writer([&] {
                for (long i = 0;; ++i) {
                    const std::string name = folder.path() + "/file-" + std::to_string(i % 64);
                    const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
                    if (fd >= 0) ::close(fd);
                    if (i % 64 == 63) ::unlink(name.c_str());
                    writing.store(true);
                }
            });
            while (!writing.load()) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ::kill(::getpid(), SIGTERM);
            std::this_thread::sleep_for(std::chrono::seconds(30));
            ::_exit(4);  // the signal did not end the process
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_EQ(entries(temp), std::vector<std::string>{});
    }
}

// SIGKILL cannot be caught: the killed run's sandbox stays, and the next run removes it, since its
// process is gone; the sandbox of a live process stays.
TEST_F(SandboxFolderTest, TheNextRunRemovesTheSandboxOfARunKilledBySigkill) {
    const fs::path temp = *dir_ / "temp-kill";
    const pid_t killed = startReplay(temp);
    ASSERT_GT(killed, 0) << "the replay made no sandbox";
    ASSERT_EQ(killAndReap(killed, SIGKILL), SIGKILL);
    ASSERT_EQ(entries(temp).size(), 1u);
    const std::string live = "velnora-sandbox-" + std::to_string(::getpid()) + "-live";
    fs::create_directory(temp / live);

    const pid_t next = startReplay(temp);
    ASSERT_GT(next, 0) << "the replay made no sandbox";
    const std::vector<std::string> left = entries(temp);
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(std::count_if(left.begin(), left.end(),
                            [&](const std::string& name) {
                                return name.starts_with("velnora-sandbox-" + std::to_string(killed) + "-");
                            }),
              0);
    EXPECT_NE(std::find(left.begin(), left.end(), live), left.end());
    EXPECT_EQ(killAndReap(next, SIGTERM), SIGTERM);
    EXPECT_EQ(entries(temp), std::vector<std::string>{live});
}

}  // namespace
}  // namespace Velnora::Tools

#include "tools/velnora/SandboxFolder.h"

#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace Velnora::Tools {
namespace {

constexpr char kPrefix[] = "velnora-sandbox-";

// The write end of the pipe of the folder that exists, or -1. The handler only writes the signal's
// number to it (write is async-signal-safe); the watcher thread does the removal.
std::atomic<int> signalPipe{-1};

// Removes `path` and what it holds. The engine's threads may still be writing into the folder while it
// goes (a signal stops none of them), and a file made after the listing would make the folder's own
// removal fail. So the folder is first renamed (its name keeps the pid, for the next run's clean-up):
// files made by the old path fail from then on, and what was being made at that moment goes with a
// second try.
//
// With `blockPath` (a signal's end, while the engine still runs), a thread making its folders
// (create_directories) would make the old path again after the rename, and that folder would be left
// behind. So a file takes the old path's place as soon as it is free, which no folder can be made in; it
// is renamed again if a folder was made first. Returns whether the file stands there: the caller removes
// it just before the process ends.
bool removeFolder(const std::string& path, bool blockPath) {
    constexpr int kAttempts = 10;
    bool blocked = false;
    std::vector<std::string> renamed;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string gone = path + "-gone" + (attempt == 0 ? "" : "-" + std::to_string(attempt));
        if (::rename(path.c_str(), gone.c_str()) == 0) renamed.push_back(gone);
        if (!blockPath) break;
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            blocked = true;
            break;
        }
    }
    // Nothing renamed: the folder is removed where it stands, unless the file already stands there.
    if (renamed.empty() && !blocked) renamed.push_back(path);
    for (const std::string& target : renamed) {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            std::error_code error;
            std::filesystem::remove_all(target, error);
            if (!error) break;
        }
    }
    return blocked;
}

void onSignal(int signal) {
    const int fd = signalPipe.load();
    if (fd < 0) return;
    const auto byte = static_cast<unsigned char>(signal);
    const int saved = errno;
    while (write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
    errno = saved;
}

}  // namespace

SandboxFolder::SandboxFolder() {
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) return;
    removeFoldersOfEndedProcesses(temp.string());
    std::string path = (temp / (kPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (::pipe2(pipe_, O_CLOEXEC) != 0) return;
    // The handlers are in place before the folder exists, so that no signal ends the process with the
    // folder left behind: blocking the signals instead would hold them on this thread only, and the
    // process's other threads (the engine may have started some) would still take them by their default
    // action. A signal that comes before the folder is made waits on the watcher until it is.
    watcher_ = std::thread([this] { watch(); });
    signalPipe.store(pipe_[1]);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
    const bool made = ::mkdtemp(path.data()) != nullptr;
    {
        const std::lock_guard lock(mutex_);
        if (made) path_ = path;
        made_ = true;
    }
    madeChanged_.notify_all();
    if (!made) stopWatching();
}

SandboxFolder::~SandboxFolder() {
    if (path_.empty()) return;
    removeFolder(path_, false);
    // A signal that comes from here on finds the folder gone; the watcher still ends the process by it.
    stopWatching();
}

void SandboxFolder::stopWatching() {
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
    signalPipe.store(-1);
    const unsigned char stop = 0;
    while (::write(pipe_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    watcher_.join();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
    pipe_[0] = pipe_[1] = -1;
}

void SandboxFolder::watch() {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::read(pipe_[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n != 1 || byte == 0) return;
        std::string path;
        {
            std::unique_lock lock(mutex_);
            madeChanged_.wait(lock, [this] { return made_; });
            path = path_;
        }
        const bool blocked = !path.empty() && removeFolder(path, true);
        // The signal's own action from here on (the one before the folder was made): by default it ends
        // the process, as the signal would have.
        const int signal = byte;
        for (size_t i = 0; i < std::size(kSignals); ++i) {
            if (kSignals[i] == signal) ::sigaction(signal, &previous_[i], nullptr);
        }
        // The thread's mask is its maker's: let the raised signal through here.
        sigset_t raised;
        sigemptyset(&raised);
        sigaddset(&raised, signal);
        ::pthread_sigmask(SIG_UNBLOCK, &raised, nullptr);
        // The file that kept the folder from being made again goes last, a moment before the end.
        if (blocked) ::unlink(path.c_str());
        ::raise(signal);
    }
}

void SandboxFolder::removeFoldersOfEndedProcesses(const std::string& temp) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(temp, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kPrefix)) continue;
        const char* begin = name.data() + std::size(kPrefix) - 1;
        const char* last = name.data() + name.size();
        pid_t pid = 0;
        const auto [next, parsed] = std::from_chars(begin, last, pid);
        if (parsed != std::errc() || next == last || *next != '-' || pid <= 0 || pid == ::getpid()) continue;
        // A process that exists (ours or another user's, EPERM) keeps its folder.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        std::filesystem::remove_all(it->path(), ignored);
    }
}

}  // namespace Velnora::Tools

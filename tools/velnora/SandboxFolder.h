#pragma once

// The temporary folder of one engine session's platform files, "<temp>/velnora-sandbox-<pid>-XXXXXX",
// that no end of the process leaves behind: it is removed when the object goes, and when SIGTERM, SIGINT,
// SIGHUP or SIGQUIT ends the process while it exists (the process then ends by that signal, as it would
// have without the folder). SIGKILL cannot be caught, so making a folder first removes the folders of
// this name whose process has ended. One folder at a time per process.

#include <signal.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace Velnora::Tools {

class SandboxFolder {
  public:
    // Removes the folders of ended processes, then makes this process's folder; `path()` is empty when it
    // cannot be made.
    SandboxFolder();
    ~SandboxFolder();
    SandboxFolder(const SandboxFolder&) = delete;
    SandboxFolder& operator=(const SandboxFolder&) = delete;

    const std::string& path() const { return path_; }

    // The signals on which the folder is removed before the process ends.
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

  private:
    // Removes "velnora-sandbox-<pid>-*" folders in `temp` whose process no longer exists.
    static void removeFoldersOfEndedProcesses(const std::string& temp);
    // On the watcher thread: waits for a signal's byte on the pipe, then for the folder to be made,
    // removes it and ends the process by the signal; returns on the byte 0 that `stopWatching` sends.
    void watch();
    // Puts the signals' previous actions back and ends the watcher.
    void stopWatching();

    std::mutex mutex_;
    std::condition_variable madeChanged_;
    bool made_ = false;  // the folder's making is over (`path_` is set if it was made); by `mutex_`
    std::string path_;
    int pipe_[2] = {-1, -1};
    struct sigaction previous_[std::size(kSignals)] = {};
    std::thread watcher_;
};

}  // namespace Velnora::Tools

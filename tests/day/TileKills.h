#pragma once

// SIGKILLs aimed at the SDK process while it brings in the tile package, one per stage, in order, each
// at the first moment its stage is reached after the previous one's kill:
//   body    the file-storage service has sent half the package's body (the download is in memory);
//   write   a tile package's temporary file shows in the repository's map-tile folder (it is being
//           written);
//   merge   the host has said it merges the package and the tile store's rollback journal shows (the
//           merge's transaction is open).
// The body kill comes from the server's thread (halfBodySent); the others from a thread of this object's
// own that watches the sandbox's folders with inotify, so that they land within a fraction of a
// millisecond of the moment, while the step is still under way.
//
// Threads: setTarget, hostMerging and the readers are called by the supervisor, halfBodySent by the
// server; `mutex_` guards the members below it.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Velnora::Day {

enum class TileKillStage : int32_t { body = 0, write, merge };

// The name of a stage as the figures print it.
const char* tileKillStageName(TileKillStage stage);

class TileKills {
  public:
    // Kills at `stages` (in order) the SDK process of the sandbox `sandbox`.
    TileKills(std::filesystem::path sandbox, std::vector<TileKillStage> stages);
    ~TileKills();
    TileKills(const TileKills&) = delete;
    TileKills& operator=(const TileKills&) = delete;

    // The SDK process the kills go to from now on; -1 for none (between processes, or once it drains).
    void setTarget(pid_t pid);
    // The host of process `pid` has started to merge the package (true) or has ended its merge (false).
    void hostMerging(pid_t pid, bool merging);
    // Called by the server once half the tile package's body has gone out.
    void halfBodySent();

    // Whether one of these kills ended process `pid`, and when it was sent.
    bool killed(pid_t pid) const;
    std::optional<std::chrono::steady_clock::time_point> killedAt(pid_t pid) const;
    // One kill done: its stage and whether it landed while its step was still under way (the body not
    // complete, the temporary file or the journal still there after the process had died).
    struct Done {
        TileKillStage stage;
        bool landed = false;
    };
    std::vector<Done> done() const;
    // The stages not reached.
    std::vector<TileKillStage> pending() const;

  private:
    void watch();
    // Adds a watch on `folder` and on the folders below it, and looks at what they hold now.
    void watchTree(const std::filesystem::path& folder);
    // Kills the target at `stage` when it is the next stage; `leftover` is the file whose presence after
    // the kill says the kill landed mid-step (empty: landed by definition).
    void killAt(TileKillStage stage, const std::filesystem::path& leftover);
    // The file `name` of `folder` was created, or found there.
    void seen(const std::filesystem::path& folder, const std::string& name);

    const std::filesystem::path sandbox_;
    int inotify_ = -1;
    std::atomic<bool> stop_{false};
    std::thread watcher_;
    // The watched folders by watch descriptor; the watcher thread's own.
    std::vector<std::pair<int, std::filesystem::path>> folders_;

    mutable std::mutex mutex_;
    std::vector<TileKillStage> stages_;
    size_t next_ = 0;
    pid_t target_ = -1;
    pid_t merging_ = -1;
    std::vector<std::pair<pid_t, std::chrono::steady_clock::time_point>> killed_;
    std::vector<Done> done_;
};

}  // namespace Velnora::Day

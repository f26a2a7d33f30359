/*
 * Sends SIGKILL to the SDK process at chosen points of its tile download, write and merge, and
 * notes for each kill whether the step was still open. A watcher thread turns file events in the
 * sandbox into calls of seen, which matches file names to stages, and killAt decides under the
 * mutex whether that stage is due. Stages are used up in order through next_, so a sighting for a
 * later stage has no effect while an earlier one is pending. A kill clears the target, so
 * setTarget must name a process again before the next one.
 */
#include "tests/day/TileKills.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <utility>

#include "platform/AtomicFile.h"

namespace Velnora::Day {

namespace {

namespace fs = std::filesystem;

// The tile store's rollback journal while a transaction on it is open.
constexpr char kStoreJournal[] = "map.mbtiles-journal";
constexpr char kTileFolder[] = "map_tiles";
// How often the watcher looks for the journal while a merge is under way, and how long a killed
// process may take to die.
constexpr int kLookInterval_ms = 2;
constexpr auto kLongestDeath = std::chrono::seconds(2);

// Whether process `pid` has died (gone, or a zombie waiting to be reaped).
bool dead(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The command name stands in parentheses and may itself hold a ')', so the state letter is
    // sought after the last one: in "12 (a) b) Z 1" the last ')' is at index 8 and the 'Z' at 10.
    const size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' ||
           line[close + 2] == 'X';
}

}  // namespace

const char* tileKillStageName(TileKillStage stage) {
    switch (stage) {
        case TileKillStage::body:
            return "mid-body";
        case TileKillStage::write:
            return "mid-write";
        case TileKillStage::merge:
            return "mid-merge";
    }
    return "?";
}

TileKills::TileKills(fs::path sandbox, std::vector<TileKillStage> stages)
    : sandbox_(std::move(sandbox)), stages_(std::move(stages)) {
    // Without stages there is no descriptor and no thread. When inotify_init1 fails the thread is
    // not started either, and only the body stage can still be reached, through halfBodySent.
    if (stages_.empty()) return;
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ >= 0) watcher_ = std::thread([this] { watch(); });
}

TileKills::~TileKills() {
    // The descriptor is closed only after the join, because the watcher polls and reads it until
    // it sees stop_.
    stop_ = true;
    if (watcher_.joinable()) watcher_.join();
    if (inotify_ >= 0) close(inotify_);
}

void TileKills::setTarget(pid_t pid) {
    const std::lock_guard<std::mutex> lock(mutex_);
    target_ = pid;
}

void TileKills::hostMerging(pid_t pid, bool merging) {
    const std::lock_guard<std::mutex> lock(mutex_);
    merging_ = merging ? pid : -1;
}

void TileKills::halfBodySent() { killAt(TileKillStage::body, {}); }

bool TileKills::killed(pid_t pid) const { return killedAt(pid).has_value(); }

std::optional<std::chrono::steady_clock::time_point> TileKills::killedAt(pid_t pid) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [killedPid, at] : killed_) {
        if (killedPid == pid) return at;
    }
    return std::nullopt;
}

std::vector<TileKills::Done> TileKills::done() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

std::vector<TileKillStage> TileKills::pending() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<TileKillStage>(stages_.begin() + static_cast<std::ptrdiff_t>(next_), stages_.end());
}

void TileKills::killAt(TileKillStage stage, const fs::path& leftover) {
    pid_t pid = -1;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A sighting that comes too early is dropped, not remembered; for the merge stage, watch
        // makes up for this by looking for the journal again.
        if (next_ >= stages_.size() || stages_[next_] != stage || target_ < 0) return;
        // SQLite can open a rollback journal for any write to the store, so the journal alone does
        // not prove a merge: the current target must have announced one.
        if (stage == TileKillStage::merge && merging_ != target_) return;
        pid = target_;
        // The entry is made before the signal and under the same lock, so a caller of killed that
        // has just seen the process die finds it recorded.
        killed_.emplace_back(pid, std::chrono::steady_clock::now());
        kill(pid, SIGKILL);
        ++next_;
        // The process is gone for the kills that follow; the supervisor names the next one.
        target_ = -1;
    }
    bool landed = true;
    // The wait runs without the lock, so other callers are not held up. The file is looked for
    // after the death because a live process could still finish the step and remove it. Until this
    // ends, done lacks a kill that killed already reports.
    if (!leftover.empty()) {
        const auto limit = std::chrono::steady_clock::now() + kLongestDeath;
        while (!dead(pid) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::error_code error;
        landed = fs::exists(leftover, error);
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    done_.push_back({stage, landed});
}

void TileKills::seen(const fs::path& folder, const std::string& name) {
    // ".<id>.mbtiles.XXXXXX": the temporary file of a tile package's write.
    const std::string target = name.size() > 8 ? name.substr(1, name.size() - 8) : std::string();
    // The name without its leading dot and last seven characters is the final one: the 17
    // characters of ".p.mbtiles.Ab12Cd" leave the 9 of "p.mbtiles". More than 8 are required so
    // that an id precedes the extension.
    const bool tilePackage = target.size() > 8 && target.compare(target.size() - 8, 8, ".mbtiles") == 0;
    if (folder.filename() == kTileFolder && tilePackage && AtomicFile::isLeftoverOf(name, target)) {
        killAt(TileKillStage::write, folder / name);
    } else if (name == kStoreJournal) {
        killAt(TileKillStage::merge, folder / name);
    }
}

void TileKills::watchTree(const fs::path& folder) {
    // The watch is added before the folder is listed, so a file created in between is not missed;
    // it may be seen twice instead.
    const int descriptor = inotify_add_watch(inotify_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
    if (descriptor < 0) return;
    folders_.emplace_back(descriptor, folder);
    // What the folder held before its watch.
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::end(it); it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind)) {
            watchTree(it->path());
        } else {
            seen(folder, it->path().filename().string());
        }
    }
}

void TileKills::watch() {
    // The thread may run before the sandbox exists, so it retries every 10 ms until the root
    // folder is watched.
    while (!stop_ && folders_.empty()) {
        std::error_code error;
        if (fs::is_directory(sandbox_, error)) watchTree(sandbox_);
        if (folders_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    alignas(inotify_event) char buffer[16384];
    while (!stop_) {
        pollfd wait = {inotify_, POLLIN, 0};
        poll(&wait, 1, kLookInterval_ms);
        for (;;) {
            const ssize_t n = read(inotify_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The length of an event includes the padding of its name. Advancing here, before
                // the checks below, lets them skip an event without stalling the loop.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->len == 0) continue;
                const auto folder =
                    std::find_if(folders_.begin(), folders_.end(),
                                 [event](const auto& entry) { return entry.first == event->wd; });
                if (folder == folders_.end()) continue;
                const fs::path path = folder->second / event->name;
                if (event->mask & IN_ISDIR) {
                    // This call can grow folders_ and so invalidate the iterator `folder`; the
                    // path was copied out beforehand for that reason.
                    watchTree(path);
                } else {
                    seen(folder->second, event->name);
                }
            }
        }
        // A journal made before the host said it merges is found by looking.
        bool lookForJournal = false;
        {
            // The lock ends with this block because seen leads to killAt, which takes the same
            // non-recursive mutex.
            const std::lock_guard<std::mutex> lock(mutex_);
            lookForJournal = next_ < stages_.size() && stages_[next_] == TileKillStage::merge &&
                             merging_ >= 0 && merging_ == target_;
        }
        if (!lookForJournal) continue;
        for (const auto& [descriptor, folder] : folders_) {
            std::error_code error;
            if (fs::exists(folder / kStoreJournal, error)) seen(folder, kStoreJournal);
        }
    }
}

}  // namespace Velnora::Day

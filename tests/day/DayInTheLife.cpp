// A day in the life of the SDK under faults: a supervisor (this process) runs the SDK in child processes
// (this program again, with --child) on one sandbox through a simulated day on the manual engine clock,
// against loopback servers, while it injects faults on a schedule drawn from a seed: the servers answer
// 500, stall past the client's time-out or cut their replies half-way, the sandbox's disk fills up for a
// while, and the SDK process is killed with SIGKILL at random moments and started again on the sandbox as
// it is. Each SDK process, as its host, defines geofences on the walks' floors (on entering, on leaving) and
// gives one campaign per floor whose trigger fires on entering it. After the day a surveyor's SDK process
// calibrates in the venue's building while another device publishes hex-score updates through a mosquitto
// broker that this process runs and restarts on the schedule (CalibrationStretch). At the end it checks what
// the day left: no crash but ours, resident memory flat after warm-up, every store whole, every analytics
// package received once, each walk's floor entered and its campaign trigger fired once with every process's
// geofence events in turn, every hex-score update applied once, the map packages (the host's tile package
// and the SDK's style archives, TilePackages) stored whole and the tile package merged into the tile
// store, no temporary file left. Besides the kills at random moments, the tile-kill fault kills the SDK
// process at three moments of its tile package's arrival: half-way through the body, while the file is
// written and while the host merges it (TileKills); and the first requests for a tile package meet each
// HTTP fault of the day once, whatever the hour.
//
// usage: velnora_day_in_the_life --sample DIR --work DIR [--seed N] [--hours H] [--walks N] [--kills N]
//                                [--faults LIST] [--stall-ms MS] [--timeout-ms MS] [--updates N]
//                                [--broker-restarts N] [--days D]
//   --sample   the unpacked real sample: venue/ and tests/<walk>/ (sensors.csv, radio.csv)
//   --work     a folder of the run's own (made empty); the sandbox, the logs, the broker's folder
//   --faults   comma-separated kinds among http-500, http-stall, http-cut-body, disk-full, kill,
//              tile-kill, broker-restart ("all", the default, or "none")
//   --updates  the hex-score updates of the calibration stretch (30; 0 leaves the stretch out)
//   --broker-restarts  the broker's restarts among them (3), with the broker-restart fault
//   --days     D simulated days in a row: --hours, --walks and --kills default to D times 24, 8 and 5
// Exit status 0 when every check passed, 1 when one failed, 2 on bad usage.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/store/VenueDirectory.h"
#include "tests/day/CalibrationChild.h"
#include "tests/day/CalibrationStretch.h"
#include "tests/day/ChildProcess.h"
#include "tests/day/FaultServer.h"
#include "tests/day/SandboxChecks.h"
#include "tests/day/SdkChild.h"
#include "tests/day/TileKills.h"
#include "tests/day/TilePackages.h"

namespace Velnora::Day {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The day starts at midnight, 2027-01-01 UTC, in engine time.
constexpr int64_t kDayStart_ms = 1798761600000;
constexpr int64_t kHour_ms = 3600000;
// A restarted SDK comes back this much engine time after the last moment its predecessor reported; one
// that did not start tries again this much later.
constexpr int64_t kRestartGap_ms = 60000;
constexpr int64_t kRetryGap_ms = 1800000;
// A child that reports nothing for this long is taken for hung; the most children a day may take.
constexpr auto kHangLimit = std::chrono::seconds(240);
constexpr int32_t kMostChildren = 60;
// The day is given up after this many SDK processes in a row ended by themselves.
constexpr int32_t kMostCrashesInARow = 3;
// Once the day has passed a moment of SIGKILL, the kill comes within this much real time, so that it
// lands in the middle of whatever the SDK is doing then.
constexpr double kKillJitter_s = 2.0;
// The content server publishes a new version of the venue's content every this many hours of the day.
constexpr int32_t kContentHours = 6;
// What the aimed full-disk window leaves free until a tile package's write has been refused: less than a
// tile package (about 6 MB), more than a start's small writes.
constexpr int64_t kAimedReserve = 1 << 20;
// The tmpfs that holds the sandbox, when this process may mount one.
constexpr char kTmpfsSize[] = "size=256m";
// The reason a host's report gives when the repository could not write the tile package.
constexpr char kTileWriteRefused[] = "could_not_write";
// The log lines of a write that a full disk refused: SQLite's for a store, the system's for a file.
constexpr char kStoreFullLine[] = "database or disk is full";
constexpr char kFileFullLine[] = "No space left on device";
// Memory after warm-up (the first walk) counts as flat when the last figure is within this of it.
constexpr double kFlatRatio = 1.10;
constexpr int64_t kFlatSlack_kB = 32 * 1024;

int usage() {
    std::fprintf(stderr,
                 "usage: velnora_day_in_the_life --sample DIR --work DIR [--seed N] [--hours H] [--walks N] "
                 "[--kills N] [--faults LIST] [--stall-ms MS] [--timeout-ms MS] [--updates N] "
                 "[--broker-restarts N] [--days D]\n");
    return 2;
}

struct Options {
    std::string sample;
    std::string work;
    uint64_t seed = 1;
    int32_t hours = 24;
    int32_t walks = 8;
    int32_t kills = 5;
    std::set<std::string> faults;
    int32_t stall_ms = 3000;
    int32_t timeout_ms = 2000;
    int32_t updates = 30;
    int32_t brokerRestarts = 3;
    int32_t days = 1;
};

const std::set<std::string> kAllFaults = {"http-500", "http-stall", "http-cut-body", "disk-full",
                                          "kill",     "tile-kill",  "broker-restart"};

bool readOptions(int argc, char** argv, Options& options) {
    std::string faults = "all";
    std::set<std::string> given;
    for (int i = 1; i + 1 < argc; i += 2) {
        given.insert(argv[i]);
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--sample") {
            options.sample = value;
        } else if (key == "--work") {
            options.work = value;
        } else if (key == "--seed") {
            options.seed = std::stoull(value);
        } else if (key == "--hours") {
            options.hours = std::stoi(value);
        } else if (key == "--walks") {
            options.walks = std::stoi(value);
        } else if (key == "--kills") {
            options.kills = std::stoi(value);
        } else if (key == "--faults") {
            faults = value;
        } else if (key == "--stall-ms") {
            options.stall_ms = std::stoi(value);
        } else if (key == "--timeout-ms") {
            options.timeout_ms = std::stoi(value);
        } else if (key == "--updates") {
            options.updates = std::stoi(value);
        } else if (key == "--broker-restarts") {
            options.brokerRestarts = std::stoi(value);
        } else if (key == "--days") {
            options.days = std::stoi(value);
        } else {
            return false;
        }
    }
    if (argc % 2 == 0 || options.days < 1) return false;
    // A run of several days is that many days of the default one, unless the option says otherwise.
    if (!given.count("--hours")) options.hours = 24 * options.days;
    if (!given.count("--walks")) options.walks = 8 * options.days;
    if (!given.count("--kills")) options.kills = 5 * options.days;
    if (faults == "all") {
        options.faults = kAllFaults;
    } else if (faults != "none") {
        std::stringstream list(faults);
        for (std::string kind; std::getline(list, kind, ',');) {
            if (!kAllFaults.count(kind)) return false;
            options.faults.insert(kind);
        }
    }
    return !options.sample.empty() && !options.work.empty() && options.hours > 0 && options.walks > 0 &&
           options.kills >= 0 && options.updates >= 0 && options.brokerRestarts >= 0;
}

// The schedule of the day's faults, drawn from the seed: for each hour of the day the servers' fault,
// and the hours whose disk is full.
struct Schedule {
    std::vector<HttpFault> http;
    std::set<int32_t> diskFullHours;
    // The moments of the day (engine Unix ms) at which the SDK process is killed, earliest first.
    std::vector<int64_t> kills;
    // The hex-score updates of the calibration stretch before which the broker restarts.
    std::set<int32_t> brokerRestartsBefore;
    // The moment from which the disk fills up at the host's next tile package download (so that the window
    // meets a tile write), until that write has been refused, the process killed and its successor started
    // on the full disk (store writes refused, the stores read), and an hour has passed. None without the
    // disk-full fault.
    std::optional<int64_t> aimedDiskFullFrom_ms;
};

Schedule drawSchedule(const Options& options, std::mt19937_64& random) {
    Schedule schedule;
    std::vector<HttpFault> kinds;
    if (options.faults.count("http-500")) kinds.push_back(HttpFault::error500);
    if (options.faults.count("http-stall")) kinds.push_back(HttpFault::stall);
    if (options.faults.count("http-cut-body")) kinds.push_back(HttpFault::cutBody);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int32_t hour = 0; hour < options.hours; ++hour) {
        // About half the hours have a server fault, the kinds equally likely.
        const double draw = unit(random);
        schedule.http.push_back(
            kinds.empty() || draw >= 0.5
                ? HttpFault::none
                : kinds[static_cast<size_t>(draw * 2.0 * static_cast<double>(kinds.size()))]);
    }
    // Each kind at least once: a kind the draw left out takes an hour that has none.
    std::uniform_int_distribution<int32_t> anyHour(0, options.hours - 1);
    for (const HttpFault kind : kinds) {
        if (std::count(schedule.http.begin(), schedule.http.end(), kind) > 0) continue;
        for (int32_t tries = 0; tries < 4 * options.hours; ++tries) {
            HttpFault& slot = schedule.http[static_cast<size_t>(anyHour(random))];
            if (slot != HttpFault::none) continue;
            slot = kind;
            break;
        }
    }
    if (options.faults.count("disk-full")) {
        // Two hours of full disk a day, or one in a short day.
        std::uniform_int_distribution<int32_t> hour(0, options.hours - 1);
        const size_t wanted = options.hours >= 4 ? std::max<size_t>(2, options.hours / 12) : 1;
        while (schedule.diskFullHours.size() < wanted) schedule.diskFullHours.insert(hour(random));
    }
    if (options.faults.count("kill")) {
        std::uniform_int_distribution<int64_t> moment(kDayStart_ms,
                                                      kDayStart_ms + options.hours * kHour_ms - 1);
        for (int32_t kill = 0; kill < options.kills; ++kill) schedule.kills.push_back(moment(random));
        std::sort(schedule.kills.begin(), schedule.kills.end());
    }
    if (options.faults.count("broker-restart") && options.updates > 1) {
        // Never before the first update: the SDK's first subscription is the start, not a return.
        std::uniform_int_distribution<int32_t> update(1, options.updates - 1);
        const size_t wanted = std::min<size_t>(options.brokerRestarts, options.updates - 1);
        while (schedule.brokerRestartsBefore.size() < wanted)
            schedule.brokerRestartsBefore.insert(update(random));
    }
    if (options.faults.count("disk-full")) {
        // In the middle half of the first day, drawn last so that the draws above stay those of the seed.
        const int64_t span_ms = std::min<int64_t>(options.hours, 24) * kHour_ms;
        std::uniform_int_distribution<int64_t> moment(kDayStart_ms + span_ms / 4,
                                                      kDayStart_ms + 3 * span_ms / 4);
        schedule.aimedDiskFullFrom_ms = moment(random);
    }
    return schedule;
}

// The sandbox's file system: a tmpfs of its own when this process may mount one, so that it can be
// filled; else a plain folder on the disk, which the day cannot fill.
class SandboxDisk {
  public:
    explicit SandboxDisk(const fs::path& root) : root_(root) {
        fs::create_directories(root_);
        mounted_ = mount("tmpfs", root_.c_str(), "tmpfs", 0, kTmpfsSize) == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SandboxDisk() {
        empty();
        if (mounted_) umount2(root_.c_str(), MNT_DETACH);
    }
    SandboxDisk(const SandboxDisk&) = delete;
    SandboxDisk& operator=(const SandboxDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return why_; }
    bool full() const { return full_; }
    bool reserved() const { return reserved_; }

    // Fills the file system with a ballast file beside the sandbox until a write fails.
    void fill() {
        if (!mounted_ || full_) return;
        const int fd = open(ballast().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return;
        const std::string chunk(1 << 20, '\0');
        for (;;) {
            const ssize_t n = write(fd, chunk.data(), chunk.size());
            if (n <= 0) break;
        }
        // The last bytes: a write of one byte at a time takes what the big ones could not.
        while (write(fd, chunk.data(), 1) == 1) {
        }
        close(fd);
        full_ = true;
        reserved_ = false;
    }
    // Fills the file system with the ballast file until only `free` bytes are left (or fewer, when fewer
    // were free): small writes still fit, a larger one is refused.
    void fillAllBut(int64_t free) {
        if (!mounted_ || full_ || reserved_) return;
        struct statvfs space {};
        if (statvfs(root_.c_str(), &space) != 0) return;
        int64_t left = static_cast<int64_t>(space.f_bavail) * static_cast<int64_t>(space.f_frsize) - free;
        const int fd = open(ballast().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return;
        const std::string chunk(1 << 20, '\0');
        while (left > 0) {
            const size_t size =
                static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size())));
            const ssize_t n = write(fd, chunk.data(), size);
            if (n <= 0) break;
            left -= n;
        }
        close(fd);
        reserved_ = true;
    }
    // Frees the space again.
    void empty() {
        if (!full_ && !reserved_) return;
        fs::remove(ballast());
        full_ = reserved_ = false;
    }

  private:
    fs::path ballast() const { return root_ / "ballast"; }

    fs::path root_;
    bool mounted_ = false;
    bool full_ = false;
    bool reserved_ = false;
    std::string why_;
};

// Watches the sandbox's analytics folder and keeps each package file that appears under its own name
// ("Analytics_<identifier>", renamed into place by the uploader's atomic write) and when a package file
// was removed (the uploader removes a file once the server took it). The temporary file of a write is no
// package: a save killed before the rename recorded nothing.
class PackageWatch {
  public:
    explicit PackageWatch(fs::path folder) : folder_(std::move(folder)) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    ~PackageWatch() {
        if (fd_ >= 0) close(fd_);
    }
    PackageWatch(const PackageWatch&) = delete;
    PackageWatch& operator=(const PackageWatch&) = delete;

    // Reads what happened in the folder since the last call.
    void poll() {
        if (fd_ < 0) return;
        if (watch_ < 0) {
            if (!fs::is_directory(folder_)) return;
            watch_ = inotify_add_watch(fd_, folder_.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE);
            if (watch_ < 0) return;
            // What arrived before the watch.
            for (const auto& entry : fs::directory_iterator(folder_)) seen(entry.path().filename().string());
        }
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) {
                    if (event->mask & IN_DELETE) {
                        removed(event->name);
                    } else {
                        seen(event->name);
                    }
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    // The identifier a package file named `name` is uploaded with; "" for a name that is no package's.
    static std::string packageIdOf(const std::string& name) {
        return name.rfind(kPrefix, 0) == 0 && name.size() > sizeof kPrefix - 1
                   ? name.substr(sizeof kPrefix - 1)
                   : std::string();
    }
    // The package files seen, by identifier, and when a package's file was removed.
    const std::set<std::string>& packages() const { return packages_; }
    std::optional<Clock::time_point> removedAt(const std::string& id) const {
        const auto found = removed_.find(id);
        return found == removed_.end() ? std::nullopt : std::optional<Clock::time_point>(found->second);
    }

  private:
    static constexpr char kPrefix[] = "Analytics_";

    void seen(const std::string& name) {
        const std::string id = packageIdOf(name);
        if (!id.empty()) packages_.insert(id);
    }
    void removed(const std::string& name) {
        const std::string id = packageIdOf(name);
        if (!id.empty()) removed_.emplace(id, Clock::now());
    }

    fs::path folder_;
    int fd_ = -1;
    int watch_ = -1;
    std::set<std::string> packages_;
    std::map<std::string, Clock::time_point> removed_;
};

// One SDK process of the day and what it told.
struct Child {
    int32_t index = 0;
    pid_t pid = -1;
    int reports = -1;
    std::string pending;
    Clock::time_point spawned, lastReport, ended;
    std::optional<Clock::time_point> killAt;
    // When our SIGKILL was sent, when one was.
    std::optional<Clock::time_point> killedAt;
    bool started = false, killed = false, draining = false, done = false;
    // The disk was full when the process was started (in the aimed window); the aimed window killed it.
    bool spawnedOnFullDisk = false, spawnedInAimedWindow = false, diskKill = false;
    bool storesHeldAStart = false;
    // A write of the tile package was refused (the repository could not write it).
    bool tileWriteRefused = false;
    // The host said it merges the tile package and has not said it ended.
    bool tileMerging = false;
    ResidentMemory memory;
    std::vector<int64_t> rssAfterWalks;
    std::string failure;
    // The geofence and campaign trigger events this process reported, in order: the walk (-1: between
    // walks) and the geofence or trigger (their ids differ).
    std::vector<std::pair<int32_t, std::string>> geofenceEvents;
};

// The aimed full-disk window. From its moment on, at the first report of a started process, the disk is
// filled but for kAimedReserve bytes (less than a tile package) and that process is killed, so that the
// next one starts on a newer property list whose tile package its host asks for: the package's write is
// refused for want of space. While none has been, the window kills the process again an hour after the
// last time. Once one has been, the disk fills to its last byte and the process is killed again, so that
// the next one starts on the full disk: it reads its stores, and its writes to them are refused. The window
// closes when that process has started and an hour has passed since the disk filled up, or when the day
// ends.
class AimedDiskFull {
  public:
    enum class State { waiting, reserving, full, closed };
    // What the supervisor does now: fill the disk but for kAimedReserve, or to its last byte; kill the
    // process.
    struct Step {
        bool reserve = false;
        bool full = false;
        bool kill = false;
    };

    // Moves the window on with what process `child` has told so far, at `now_ms` of the day; `quiet`
    // once the day is over, `allowed` while the window may open (a tmpfs).
    Step step(std::optional<int64_t> from_ms, Child& child, int64_t now_ms, bool quiet, bool allowed) {
        Step step;
        if (state_ == State::waiting) {
            if (!from_ms || quiet || !allowed || now_ms < *from_ms || !child.started || child.killed)
                return step;
            state_ = State::reserving;
            opened_ms_ = now_ms;
            child.tileWriteRefused = false;
        }
        if (state_ == State::closed) return step;
        if (quiet) {
            state_ = State::closed;
            closed_ms_ = now_ms;
            return step;
        }
        const bool canKill = child.started && !child.killed && !child.draining;
        if (state_ == State::reserving) {
            if (child.tileWriteRefused) {
                state_ = State::full;
                metChild_ = child.index;
                full_ms_ = now_ms;
                step.full = true;
                step.kill = canKill;
                kills_ += step.kill ? 1 : 0;
                return step;
            }
            step.reserve = true;
            if (canKill && (kills_ == 0 || now_ms >= lastKill_ms_ + kHour_ms)) {
                step.kill = true;
                ++kills_;
                lastKill_ms_ = now_ms;
            }
            return step;
        }
        // Full: open until a process started on the full disk has started and an hour has passed.
        if (child.started && child.spawnedInAimedWindow) restarted_ = true;
        if (restarted_ && now_ms >= full_ms_ + kHour_ms) {
            state_ = State::closed;
            closed_ms_ = now_ms;
            return step;
        }
        step.full = true;
        return step;
    }

    State state() const { return state_; }
    int64_t opened_ms() const { return opened_ms_; }
    int64_t full_ms() const { return full_ms_; }
    int64_t closed_ms() const { return closed_ms_; }
    // Whether a tile package write was refused in the window, and by which process; whether a process
    // started on its full disk.
    bool met() const { return metChild_ >= 0; }
    int32_t metChild() const { return metChild_; }
    bool restarted() const { return restarted_; }
    int32_t kills() const { return kills_; }

  private:
    State state_ = State::waiting;
    int64_t opened_ms_ = 0, full_ms_ = 0, closed_ms_ = 0, lastKill_ms_ = 0;
    int32_t metChild_ = -1;
    bool restarted_ = false;
    int32_t kills_ = 0;
};

// Starts `plan` in a child process: this program with --child, its reports on descriptor 3, its output in
// `log`.
bool spawn(Child& child, const ChildPlan& plan, const fs::path& log) {
    ChildProcess process;
    if (!spawnChild(childArguments(plan), log, false, process)) return false;
    child.pid = process.pid;
    child.reports = process.reports;
    child.spawned = child.lastReport = Clock::now();
    return true;
}

// The day's state as the children report it.
struct Day {
    int64_t now_ms = kDayStart_ms;
    int32_t lastWalkDone = -1;
    std::map<int32_t, int64_t> positionsPerWalk;
    // The geofence and campaign trigger events of each walk, from the process that walked it to its end;
    // the events between walks; the processes whose geofences the SDK refused; the events out of turn.
    std::map<int32_t, std::vector<std::string>> geofenceEvents;
    int64_t geofenceEventsBetweenWalks = 0;
    int32_t geofencesRefused = 0;
    std::vector<std::string> geofencesOutOfTurn;
    int64_t unsentAtEnd = -1;
    bool finished = false;
    // The SDK processes that reported their start.
    int32_t starts = 0;
    // The hosts' tries at the tile package, by what each ended with ("merged", "held", "failed", ...),
    // and the reasons of the failed ones.
    std::map<std::string, int64_t> tileTries;
    std::map<std::string, int64_t> tileFailures;
};

// Reads the child's complete report lines into `day`.
void readReports(Child& child, Day& day) {
    for (const std::string& line : readLines(child.reports, child.pending)) {
        child.lastReport = Clock::now();
        int64_t a = 0, b = 0, c = 0;
        char id[128];
        if (std::sscanf(line.c_str(), "geofence %" SCNd64 " %127s", &a, id) == 2 ||
            std::sscanf(line.c_str(), "campaign %" SCNd64 " %127s", &a, id) == 2) {
            child.geofenceEvents.emplace_back(static_cast<int32_t>(a), id);
            if (a < 0) ++day.geofenceEventsBetweenWalks;
        } else if (line == "geofences-refused") {
            ++day.geofencesRefused;
        } else if (std::sscanf(line.c_str(), "progress %" SCNd64 " %" SCNd64, &a, &b) == 2) {
            day.now_ms = std::max(day.now_ms, b);
        } else if (std::sscanf(line.c_str(), "started %" SCNd64, &a) == 1) {
            child.started = true;
            ++day.starts;
            day.now_ms = std::max(day.now_ms, a);
        } else if (std::sscanf(line.c_str(), "walk %" SCNd64 " %" SCNd64 " %" SCNd64, &a, &b, &c) == 3) {
            day.lastWalkDone = static_cast<int32_t>(a);
            day.positionsPerWalk[static_cast<int32_t>(a)] = c;
            std::vector<std::string>& events = day.geofenceEvents[static_cast<int32_t>(a)];
            events.clear();
            for (const auto& [walk, geofence] : child.geofenceEvents) {
                if (walk == a) events.push_back(geofence);
            }
            day.now_ms = std::max(day.now_ms, b);
        } else if (std::sscanf(line.c_str(), "rss %" SCNd64, &a) == 1) {
            child.rssAfterWalks.push_back(a);
        } else if (std::sscanf(line.c_str(), "draining %" SCNd64, &a) == 1) {
            child.draining = true;
        } else if (std::sscanf(line.c_str(), "drained %" SCNd64, &a) == 1) {
            day.unsentAtEnd = a;
        } else if (line == "done") {
            child.done = true;
        } else if (line.rfind("tiles ", 0) == 0) {
            std::istringstream words(line.substr(6));
            std::string outcome, why;
            words >> outcome >> why;
            child.tileMerging = outcome == "merging";
            if (outcome == "merging") continue;
            ++day.tileTries[outcome];
            if (outcome == "failed" && why.rfind(kTileWriteRefused, 0) == 0) child.tileWriteRefused = true;
            // The path in a refused write's reason differs from one version to the next.
            if (!why.empty())
                ++day.tileFailures[why.rfind(kTileWriteRefused, 0) == 0 ? kTileWriteRefused : why];
        } else if (line.rfind("failed ", 0) == 0) {
            child.failure = line.substr(7);
        }
    }
}

// The floor of each walk folder: the floor of the venue's first property whose short name starts the
// folder's name ("F2_..." walks on floor "F2"); -1 for a folder that names no floor.
std::vector<int32_t> walkFloorIds(const VenueContents& venue, const std::vector<std::string>& walks) {
    std::map<std::string, int32_t> floorsByName;
    const nlohmann::json description = nlohmann::json::parse(venue.descriptions.front(), nullptr, false);
    if (description.is_object() && description.contains("buildingInfoMap")) {
        for (const auto& [buildingId, building] : description["buildingInfoMap"].items()) {
            if (!building.contains("floorInfoMap")) continue;
            for (const auto& [floorId, floor] : building["floorInfoMap"].items()) {
                if (floor.contains("floorNameShort"))
                    floorsByName[floor["floorNameShort"].get<std::string>()] = std::stoi(floorId);
            }
        }
    }
    std::vector<int32_t> floors;
    for (const std::string& walk : walks) {
        const std::string name = fs::path(walk).filename().string();
        const auto found = floorsByName.find(name.substr(0, name.find('_')));
        floors.push_back(found == floorsByName.end() ? -1 : found->second);
    }
    return floors;
}

// The geofence events of one SDK process out of turn: for each floor, its enter and exit events
// alternate from an enter on (its geofences are defined before the first position), so an event lost or
// told twice leaves two of a kind in a row.
std::vector<std::string> geofenceEventsOutOfTurn(const Child& child, const std::set<int32_t>& floors) {
    std::vector<std::string> problems;
    std::map<int32_t, bool> inside;
    for (const auto& [walk, geofence] : child.geofenceEvents) {
        for (const int32_t floorId : floors) {
            const bool enter = geofence == enterGeofenceId(floorId);
            if (!enter && geofence != exitGeofenceId(floorId)) continue;
            if (enter == inside[floorId])
                problems.push_back("child " + std::to_string(child.index) + ", walk " + std::to_string(walk) +
                                   ": " + geofence + " twice in a row");
            inside[floorId] = enter;
        }
    }
    return problems;
}

std::string clockText(int64_t unix_ms) {
    const int64_t into = unix_ms - kDayStart_ms;
    char text[32];
    std::snprintf(text, sizeof text, "day %" PRId64 " %02" PRId64 ":%02" PRId64, into / (24 * kHour_ms) + 1,
                  (into / kHour_ms) % 24, (into / 60000) % 60);
    return text;
}

int runDay(const Options& options) {
    const fs::path work = fs::absolute(options.work);
    const fs::path sample = fs::absolute(options.sample);
    std::printf("day-in-the-life: seed %" PRIu64 ", %d simulated hours, %d walks, %d SIGKILLs, faults:",
                options.seed, options.hours, options.walks, options.faults.count("kill") ? options.kills : 0);
    for (const std::string& kind : options.faults) std::printf(" %s", kind.c_str());
    std::printf("\n");
    std::vector<std::string> problems;
    std::optional<VenueContents> venue = loadVenueDirectory((sample / "venue").string(), problems);
    SurveyZone surveyZone;
    if (!venue || !findSurveyZone(*venue, surveyZone)) {
        std::fprintf(stderr, "day-in-the-life: the sample's venue does not load\n");
        return 1;
    }
    // The building's calibration hexes, which a calibration session needs and the sample does not have.
    if (options.updates > 0) addCalibrationHexes(*venue, surveyZone, options.updates);
    std::vector<std::string> walks;
    for (const auto& entry : fs::directory_iterator(sample / "tests")) walks.push_back(entry.path().string());
    std::sort(walks.begin(), walks.end());
    if (walks.empty()) return usage();

    fs::create_directories(work / "logs");
    const SandboxDisk disk(work / "fs");
    SandboxDisk& mutableDisk = const_cast<SandboxDisk&>(disk);
    if (!disk.mounted())
        std::printf("day-in-the-life: no tmpfs for the sandbox (%s): the disk-full fault is left out\n",
                    disk.whyNot().c_str());
    const fs::path sandbox = work / "fs" / "sandbox";
    fs::create_directories(sandbox);

    std::mt19937_64 random(options.seed);
    const Schedule schedule = drawSchedule(options, random);
    std::uniform_real_distribution<double> killJitter(0.0, kKillJitter_s);
    size_t nextKill = 0;
    std::printf("day-in-the-life: the schedule:");
    for (size_t hour = 0; hour < schedule.http.size(); ++hour) {
        if (schedule.http[hour] != HttpFault::none)
            std::printf(" %02zu:00 %s;", hour, httpFaultName(schedule.http[hour]));
    }
    for (const int32_t hour : schedule.diskFullHours) std::printf(" %02d:00 disk-full;", hour);
    for (const int64_t moment : schedule.kills) std::printf(" %s SIGKILL;", clockText(moment).c_str());
    for (const int32_t update : schedule.brokerRestartsBefore)
        std::printf(" before hex-score update %d broker-restart;", update);
    if (schedule.aimedDiskFullFrom_ms)
        std::printf(" from %s disk-full at the host's next tile package download;",
                    clockText(*schedule.aimedDiskFullFrom_ms).c_str());
    std::printf("\n");
    std::fflush(stdout);
    std::optional<TilePackages> packages;
    try {
        packages.emplace(*venue, work.string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "day-in-the-life: %s\n", e.what());
        return 1;
    }
    FaultServer server(*venue, *packages, options.stall_ms);
    PackageWatch watch(sandbox / "Documents" / "Analytics");
    std::vector<TileKillStage> tileKillStages;
    if (options.faults.count("tile-kill"))
        tileKillStages = {TileKillStage::body, TileKillStage::write, TileKillStage::merge};
    TileKills tileKills(sandbox, tileKillStages);
    server.setTileHalfSentHook([&tileKills] { tileKills.halfBodySent(); });
    // The first requests for a tile package meet each HTTP fault of the day once, so that the host's
    // download fails in each way and is tried again.
    std::vector<HttpFault> tileFaults;
    for (const HttpFault kind : {HttpFault::error500, HttpFault::stall, HttpFault::cutBody}) {
        if (options.faults.count(httpFaultName(kind))) tileFaults.push_back(kind);
    }
    server.setTileFaults(tileFaults);

    ChildPlan plan;
    plan.sandbox = sandbox.string();
    plan.serverUrl = server.baseUrl();
    plan.walkFolders = walks;
    plan.walkFloors = walkFloorIds(*venue, walks);
    plan.propertyId = surveyZone.propertyId;
    plan.dayStart_ms = kDayStart_ms;
    plan.dayEnd_ms = kDayStart_ms + options.hours * kHour_ms;
    plan.walks = options.walks;
    plan.requestTimeout_ms = options.timeout_ms;

    Day day;
    std::vector<Child> children;
    int32_t killsDone = 0, startsRefused = 0, diskFullWindows = 0;
    std::vector<std::string> crashes;
    int32_t lastDiskHour = -1;
    AimedDiskFull aimed;
    const auto wallStart = Clock::now();

    int32_t crashesInARow = 0;
    while (!day.finished && static_cast<int32_t>(children.size()) < kMostChildren &&
           crashesInARow < kMostCrashesInARow) {
        Child child;
        child.index = static_cast<int32_t>(children.size());
        plan.firstWalk = day.lastWalkDone + 1;
        plan.start_ms = children.empty() ? kDayStart_ms : day.now_ms + kRestartGap_ms;
        if (!spawn(child, plan, work / "logs" / ("child-" + std::to_string(child.index) + ".log"))) {
            std::fprintf(stderr, "day-in-the-life: cannot start a child\n");
            return 1;
        }
        tileKills.setTarget(child.pid);
        child.spawnedOnFullDisk = disk.full();
        child.spawnedInAimedWindow = child.spawnedOnFullDisk && aimed.state() == AimedDiskFull::State::full;
        // Whether a process of the day had started before: the stores then hold what a start needs.
        child.storesHeldAStart = day.starts > 0;
        int status = 0;
        for (;;) {
            readReports(child, day);
            tileKills.hostMerging(child.pid, child.tileMerging);
            watch.poll();
            const ResidentMemory memory = residentMemory(std::to_string(child.pid));
            if (memory.peak_kB > 0) child.memory = memory;
            // The faults of the hour the day has reached; none once the day is over and the uploads drain.
            const int32_t hour = static_cast<int32_t>((day.now_ms - kDayStart_ms) / kHour_ms);
            const bool quiet = child.draining || hour >= options.hours;
            server.setFault(quiet ? HttpFault::none : schedule.http[static_cast<size_t>(hour)]);
            // The property list moves on after each start and every few hours, so that each start asks
            // for later content than its store holds (and a tile package of a later map version).
            server.setContentVersion(hour / kContentHours + day.starts);
            const AimedDiskFull::Step aimedStep =
                aimed.step(schedule.aimedDiskFullFrom_ms, child, day.now_ms, quiet, disk.mounted());
            const bool aimedFull = aimedStep.full;
            // The aimed tile kills wait while the window is open: its own kills are what it needs.
            const bool windowOpen = aimed.state() == AimedDiskFull::State::reserving ||
                                    aimed.state() == AimedDiskFull::State::full;
            tileKills.setTarget(windowOpen || child.draining ? -1 : child.pid);
            if (aimedStep.kill) {
                // So that the next process starts on the full disk.
                child.killedAt = Clock::now();
                kill(child.pid, SIGKILL);
                child.killed = child.diskKill = true;
                child.killAt.reset();
            }
            if (aimedFull || (!quiet && schedule.diskFullHours.count(hour) && disk.mounted())) {
                if (!disk.full()) {
                    mutableDisk.fill();
                    if (!aimedFull && hour != lastDiskHour) ++diskFullWindows;
                    if (!aimedFull) lastDiskHour = hour;
                }
            } else if (aimedStep.reserve) {
                if (disk.full()) mutableDisk.empty();
                mutableDisk.fillAllBut(kAimedReserve);
            } else if (disk.full() || disk.reserved()) {
                mutableDisk.empty();
            }
            if (!child.killAt && !child.killed && nextKill < schedule.kills.size() &&
                day.now_ms >= schedule.kills[nextKill]) {
                child.killAt =
                    Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(killJitter(random) * 1000));
                ++nextKill;
            }
            if (child.killAt && Clock::now() >= *child.killAt && !child.draining && !child.killed) {
                child.killedAt = Clock::now();
                kill(child.pid, SIGKILL);
                child.killed = true;
                child.killAt.reset();
            }
            if (Clock::now() - child.lastReport > kHangLimit) {
                child.failure = "no report for " + std::to_string(kHangLimit.count()) + " s: hung";
                kill(child.pid, SIGABRT);
            }
            const pid_t ended = waitpid(child.pid, &status, WNOHANG);
            if (ended == child.pid) {
                tileKills.setTarget(-1);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        child.ended = Clock::now();
        // A kill that was due but found the process ended already falls on the next one.
        if (child.killAt) --nextKill;
        readReports(child, day);
        close(child.reports);
        watch.poll();
        for (std::string& problem : geofenceEventsOutOfTurn(
                 child, std::set<int32_t>(plan.walkFloors.begin(), plan.walkFloors.end())))
            day.geofencesOutOfTurn.push_back(std::move(problem));
        const bool aimedKill = tileKills.killed(child.pid);
        if (aimedKill) child.killedAt = tileKills.killedAt(child.pid);
        const bool ourKill =
            (child.killed || aimedKill) && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        crashesInARow = 0;
        if (ourKill) {
            if (!aimedKill && !child.diskKill) ++killsDone;
        } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && child.done) {
            day.finished = true;
        } else if (WIFEXITED(status) && WEXITSTATUS(status) == 4) {
            ++startsRefused;
            day.now_ms += kRetryGap_ms;
        } else {
            const std::string how = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                        : "status " + std::to_string(WEXITSTATUS(status));
            crashes.push_back("child " + std::to_string(child.index) + " ended with " + how +
                              (child.failure.empty() ? "" : ": " + child.failure));
            ++crashesInARow;
            day.now_ms += kRetryGap_ms;
        }
        std::printf("day-in-the-life: child %d (%s .. %s): %s, walks done %d, peak %" PRId64
                    " kB, resident %" PRId64 " kB\n",
                    child.index, clockText(plan.start_ms).c_str(),
                    clockText(std::max(plan.start_ms, day.now_ms)).c_str(),
                    ourKill && aimedKill                            ? "killed by SIGKILL at its tile package"
                    : ourKill && child.diskKill                     ? "killed by SIGKILL on the full disk"
                    : ourKill                                       ? "killed by SIGKILL"
                    : day.finished                                  ? "walked the day to its end"
                    : WIFEXITED(status) && WEXITSTATUS(status) == 4 ? "did not start"
                                                                    : "ENDED BY ITSELF",
                    day.lastWalkDone + 1, child.memory.peak_kB, child.memory.rss_kB);
        std::fflush(stdout);
        children.push_back(child);
    }
    server.setFault(HttpFault::none);
    mutableDisk.empty();
    const double wall_s = std::chrono::duration<double>(Clock::now() - wallStart).count();

    CalibrationFigures calibration;
    if (options.updates > 0) {
        CalibrationStretchPlan stretch;
        stretch.work = work;
        stretch.serverUrl = server.baseUrl();
        stretch.zone = surveyZone;
        stretch.updates = options.updates;
        stretch.restartsBefore = schedule.brokerRestartsBefore;
        stretch.start_ms = kDayStart_ms;
        stretch.requestTimeout_ms = options.timeout_ms;
        calibration = runCalibrationStretch(stretch);
    }

    // The figures and the checks.
    bool passed = true;
    const auto check = [&passed](bool ok, const std::string& text) {
        std::printf("day-in-the-life: %s %s\n", ok ? "PASS" : "FAIL", text.c_str());
        passed = passed && ok;
    };
    std::printf("\nday-in-the-life: the day took %.0f s of real time, %zu SDK processes\n", wall_s,
                children.size());
    std::printf("day-in-the-life: faults injected by kind:\n");
    const std::map<HttpFault, int64_t> faults = server.faultCounts();
    for (const HttpFault kind : {HttpFault::error500, HttpFault::stall, HttpFault::cutBody}) {
        int32_t hours = 0;
        for (const HttpFault scheduled : schedule.http) hours += scheduled == kind ? 1 : 0;
        const auto found = faults.find(kind);
        std::printf("  %-14s %3d scheduled hours, %5" PRId64 " requests met it\n", httpFaultName(kind), hours,
                    found == faults.end() ? 0 : found->second);
    }
    std::printf("  %-14s %3d scheduled windows of one hour%s\n", "disk-full", diskFullWindows,
                disk.mounted() ? " (tmpfs filled to its last byte)" : " (no tmpfs: not injected)");
    if (aimed.state() != AimedDiskFull::State::waiting) {
        std::string window = "the aimed window from " + clockText(aimed.opened_ms()) + ": ";
        window += aimed.met() ? "a tile package write refused for want of space (child " +
                                    std::to_string(aimed.metChild()) + "), full to the last byte from " +
                                    clockText(aimed.full_ms())
                              : "NO TILE PACKAGE WRITE MET";
        window += aimed.restarted() ? ", a process started on it" : ", NO PROCESS STARTED ON IT";
        window += aimed.state() == AimedDiskFull::State::closed
                      ? ", closed at " + clockText(aimed.closed_ms())
                      : ", still open";
        window += "; " + std::to_string(aimed.kills()) + " SIGKILLs of its own";
        std::printf("  %-14s     %s\n", "", window.c_str());
    }
    std::printf("  %-14s %3d at random moments\n", "SIGKILL", killsDone);
    std::printf("  %-14s %3d (the SDK reported a failed start-up; started again later)\n", "start refused",
                startsRefused);
    {
        std::string landed;
        for (const TileKills::Done& done : tileKills.done())
            landed += std::string(" ") + tileKillStageName(done.stage) +
                      (done.landed ? " (landed mid-step)" : " (the step had ended)");
        for (const TileKillStage stage : tileKills.pending())
            landed += std::string(" ") + tileKillStageName(stage) + " (NOT REACHED)";
        std::printf("  %-14s %3zu of %zu:%s\n", "tile-kill", tileKills.done().size(), tileKillStages.size(),
                    landed.c_str());
    }
    std::printf("  %-14s %3d of %zu scheduled (during the calibration stretch)\n", "broker-restart",
                calibration.restarts, schedule.brokerRestartsBefore.size());
    std::printf("day-in-the-life: content replies served whole: %" PRId64
                " (a new content version and property list after each start and every %d hours: %d "
                "versions)\n",
                server.contentReplies(), kContentHours, packages->newestVersionNamed() + 1);
    {
        std::printf("day-in-the-life: map packages served (%" PRId64 " requests met a fault):\n",
                    server.packageFaults());
        const std::map<std::string, FaultServer::PackageFigures> figures = server.packageFigures();
        const auto line = [&](const std::string& filerId, const std::string& path, size_t bytes, size_t files,
                              bool tiles) {
            const auto found = figures.find(filerId);
            const FaultServer::PackageFigures served =
                found == figures.end() ? FaultServer::PackageFigures() : found->second;
            // A tile package no host asked for is left out.
            if (tiles && served.requests == 0) return;
            std::printf("  %-28s %8zu bytes, %4zu %s: %3" PRId64 " requests answered, %3" PRId64
                        " bodies sent to their end\n",
                        path.c_str(), bytes, files, tiles ? "tiles" : "files", served.requests,
                        served.sentWhole);
        };
        for (int32_t version = 0; version <= packages->newestVersionNamed(); ++version) {
            const std::string id = packages->tileFilerId(version);
            line(id, "map_tiles/" + id + ".mbtiles", packages->tilePackageBytes(version),
                 packages->tilesPerPackage(), true);
        }
        for (const auto& style : packages->styles())
            line(style->filerId, style->folder + "/" + style->fileName, style->bytes.size(),
                 style->files.size(), false);
        std::string tries, failures;
        for (const auto& [outcome, count] : day.tileTries)
            tries += " " + outcome + " " + std::to_string(count);
        for (const auto& [why, count] : day.tileFailures) failures += " " + why + " " + std::to_string(count);
        std::printf("day-in-the-life: the hosts' tries at the tile package:%s%s%s\n", tries.c_str(),
                    failures.empty() ? "" : "; failed with:", failures.c_str());
    }

    check(day.finished, "the day was walked to its end: " + std::to_string(day.lastWalkDone + 1) + " of " +
                            std::to_string(options.walks) + " walks");
    int64_t positions = 0;
    for (const auto& [walk, count] : day.positionsPerWalk) positions += count;
    check(positions > 0, "positions heard during the walks: " + std::to_string(positions));
    {
        std::string list;
        for (const std::string& crash : crashes) list += "\n    " + crash;
        check(crashes.empty(), "no SDK process ended other than by our SIGKILL: " +
                                   std::to_string(crashes.size()) + " did" + list);
    }
    {
        bool flat = true;
        std::string figures;
        int64_t peak = 0;
        for (const Child& child : children) {
            peak = std::max(peak, child.memory.peak_kB);
            if (child.rssAfterWalks.size() < 2) continue;
            const int64_t warm = child.rssAfterWalks.front(), last = child.rssAfterWalks.back();
            const bool childFlat =
                static_cast<double>(last) <= static_cast<double>(warm) * kFlatRatio + kFlatSlack_kB;
            flat = flat && childFlat;
            figures += "\n    child " + std::to_string(child.index) + ": after its first walk " +
                       std::to_string(warm / 1024) + " MB, last " + std::to_string(last / 1024) +
                       " MB, peak " + std::to_string(child.memory.peak_kB / 1024) + " MB" +
                       (childFlat ? "" : " GROWING") + "; after each walk (MB):";
            for (const int64_t rss : child.rssAfterWalks) figures += " " + std::to_string(rss / 1024);
        }
        const Child& last = children.back();
        check(flat,
              "resident memory flat after warm-up (peak of the day " + std::to_string(peak / 1024) +
                  " MB; last process: peak " + std::to_string(last.memory.peak_kB / 1024) + " MB, final " +
                  std::to_string(
                      (last.rssAfterWalks.empty() ? last.memory.rss_kB : last.rssAfterWalks.back()) / 1024) +
                  " MB)" + figures);
    }
    {
        const std::vector<StoreCheck> stores = checkStores(sandbox.string());
        bool whole = !stores.empty();
        std::string figures;
        for (const StoreCheck& store : stores) {
            whole = whole && store.opens && store.verdict == "ok";
            figures += "\n    " + store.path + ": " + store.verdict + ", " + std::to_string(store.tables) +
                       " tables, " + std::to_string(store.rows) + " rows";
        }
        check(whole,
              std::to_string(stores.size()) + " stores open, pass integrity_check and read whole" + figures);
        const ContentStoreCheck content = checkContentStore(sandbox.string());
        std::string contentProblems;
        for (const std::string& problem : content.problems) contentProblems += "\n    " + problem;
        check(content.buildings > 0 && content.problems.empty(),
              "the content store holds whole saves: " + std::to_string(content.buildings) + " buildings, " +
                  std::to_string(content.entities) + " entities" + contentProblems);
        const MapDataStoreCheck records = checkMapDataStore(sandbox.string());
        std::string problems;
        for (const std::string& problem : records.problems) problems += "\n    " + problem;
        check(records.problems.empty(),
              "the map-data store's records are whole: " + std::to_string(records.payloads) +
                  " downloaded payloads, " + std::to_string(records.packages) +
                  " unsent packages with their files" + problems);
    }
    {
        const TilePackageCheck tiles = checkTilePackages(sandbox.string(), *packages);
        std::string problems;
        for (const std::string& problem : tiles.problems) problems += "\n    " + problem;
        const auto unanswered = day.tileTries.find("unanswered");
        const int64_t triesUnanswered = unanswered == day.tileTries.end() ? 0 : unanswered->second;
        check(tiles.problems.empty() && tiles.absent == 0 && tiles.tilesInStore && triesUnanswered == 0,
              "map packages whole: " + std::to_string(tiles.stored) + " stored byte for byte as served (" +
                  std::to_string(tiles.superseded) + " of them tile packages of another map version; " +
                  std::to_string(tiles.files) + " files inside them compared), " +
                  std::to_string(tiles.absent) + " absent; the tile store's record: " + tiles.record + ", " +
                  std::to_string(tiles.mergedTiles) + " of its " +
                  std::to_string(packages->tilesPerPackage()) +
                  " tiles in the store; host requests left unanswered " + std::to_string(triesUnanswered) +
                  problems);
    }
    {
        // Each package file the day made, by the identifier it is uploaded with: received, or still
        // waiting in the store at the end.
        const std::map<std::string, int32_t> accepted = server.acceptedPackages();
        std::set<std::string> waiting;
        const fs::path folder = sandbox / "Documents" / "Analytics";
        if (fs::is_directory(folder)) {
            for (const auto& entry : fs::directory_iterator(folder))
                waiting.insert(PackageWatch::packageIdOf(entry.path().filename().string()));
        }
        int64_t made = 0, lost = 0, received = 0;
        for (const std::string& id : watch.packages()) {
            ++made;
            if (!accepted.count(id) && !waiting.count(id)) ++lost;
        }
        for (const auto& [id, count] : accepted) received += count;
        const auto withoutId = accepted.find("");
        const int64_t anonymous = withoutId == accepted.end() ? 0 : withoutId->second;
        // A repeat (a package received again under its identifier) is allowed only when our SIGKILL took
        // the process that sent it before between the server's answer and the removal of the package's
        // file: the store keeps a package until the answer's removal has reached the disk, so such a kill
        // means one more receipt, which the identifier lets the server drop, and no loss. Any other repeat
        // (from the same process, after the removal, with another body) fails the day.
        int64_t repeatsAfterKill = 0;
        std::vector<std::string> badRepeats;
        std::map<std::string, std::pair<size_t, FaultServer::Receipt>> last;
        const auto senderOf = [&children](Clock::time_point at) {
            size_t sender = 0;
            while (sender + 1 < children.size() && children[sender].ended < at) ++sender;
            return sender;
        };
        for (const FaultServer::Receipt& receipt : server.receipts()) {
            if (receipt.id.empty()) continue;
            const size_t sender = senderOf(receipt.at);
            const auto [previous, first] = last.emplace(receipt.id, std::make_pair(sender, receipt));
            if (first) continue;
            const Child& before = children[previous->second.first];
            const std::optional<Clock::time_point> removed = watch.removedAt(receipt.id);
            const bool killedInTheWindow = previous->second.first != sender && before.killedAt &&
                                           *before.killedAt >= previous->second.second.at &&
                                           (!removed || *removed > *before.killedAt);
            const bool sameBody = receipt.body == previous->second.second.body;
            if (killedInTheWindow && sameBody) {
                ++repeatsAfterKill;
            } else {
                badRepeats.push_back(
                    receipt.id + " from child " + std::to_string(sender) + " after child " +
                    std::to_string(previous->second.first) + (sameBody ? "" : " with another body") +
                    (killedInTheWindow ? "" : ", no kill of ours between answer and removal"));
            }
            previous->second = std::make_pair(sender, receipt);
        }
        // Packages the uploader could not write (a full disk) are dropped with a logged error: they never
        // became files, so they are counted apart from the losses.
        int64_t droppedAtSave = 0;
        for (const auto& entry : fs::directory_iterator(work / "logs")) {
            std::ifstream log(entry.path());
            for (std::string line; std::getline(log, line);)
                droppedAtSave += line.find("saveAnalyticsData: cannot write") != std::string::npos ? 1 : 0;
        }
        std::string paths, list;
        for (const auto& [path, count] : server.acceptedByPath())
            paths += " " + path + " " + std::to_string(count);
        for (const std::string& repeat : badRepeats) list += "\n    REPEAT " + repeat;
        check(lost == 0 && badRepeats.empty() && anonymous == 0 && day.unsentAtEnd == 0,
              "analytics packages: " + std::to_string(made) + " made, " + std::to_string(received) +
                  " receipts of " + std::to_string(accepted.size()) + " packages," + paths + "; lost " +
                  std::to_string(lost) + ", repeats " + std::to_string(repeatsAfterKill + badRepeats.size()) +
                  " (" + std::to_string(repeatsAfterKill) +
                  " after our SIGKILL between the server's answer and the removal, " +
                  std::to_string(badRepeats.size()) + " otherwise), without an identifier " +
                  std::to_string(anonymous) + ", unsent at the end " + std::to_string(day.unsentAtEnd) +
                  "; dropped unwritten on a full disk (logged) " + std::to_string(droppedAtSave) + list);
    }
    {
        // Every start on a full disk opens its stores and starts from what they hold; the aimed window met a
        // tile package write and store writes, refused with their logged errors.
        int32_t fullStarts = 0, fullStarted = 0;
        int64_t storeRefusals = 0, fileRefusals = 0, aimedStoreRefusals = 0;
        std::string problems;
        for (const Child& child : children) {
            std::ifstream log(work / "logs" / ("child-" + std::to_string(child.index) + ".log"));
            bool storeUnopened = false;
            int64_t childStoreRefusals = 0;
            for (std::string line; std::getline(log, line);) {
                childStoreRefusals += line.find(kStoreFullLine) != std::string::npos ? 1 : 0;
                fileRefusals += line.find(kFileFullLine) != std::string::npos ? 1 : 0;
                storeUnopened = storeUnopened || line.find("Error migrating store") != std::string::npos ||
                                line.find("Unresolved error") != std::string::npos;
            }
            storeRefusals += childStoreRefusals;
            if (child.spawnedInAimedWindow) aimedStoreRefusals += childStoreRefusals;
            if (storeUnopened)
                problems += "\n    child " + std::to_string(child.index) + ": A STORE DID NOT OPEN";
            // A start on a full disk needs stores that a start filled before, and time to start.
            if (!child.spawnedOnFullDisk || !child.storesHeldAStart || (child.killed && !child.started))
                continue;
            ++fullStarts;
            fullStarted += child.started ? 1 : 0;
            if (!child.started)
                problems +=
                    "\n    child " + std::to_string(child.index) + " started on the full disk: NOT STARTED";
        }
        const auto refusedTiles = day.tileFailures.find(kTileWriteRefused);
        const int64_t tileRefusals = refusedTiles == day.tileFailures.end() ? 0 : refusedTiles->second;
        const bool aimedMet = !schedule.aimedDiskFullFrom_ms || !disk.mounted() ||
                              (aimed.met() && aimed.restarted() && aimedStoreRefusals > 0);
        check(problems.empty() && fullStarted == fullStarts && aimedMet,
              "writes on the full disk: " + std::to_string(fullStarted) + " of " +
                  std::to_string(fullStarts) +
                  " processes started on it started, reading their stores; refused and logged: " +
                  std::to_string(tileRefusals) + " tile package writes, " + std::to_string(storeRefusals) +
                  " store writes (" + std::to_string(aimedStoreRefusals) +
                  " by processes started on the aimed window's full disk), " + std::to_string(fileRefusals) +
                  " other file writes" + problems);
    }
    if (options.updates > 0) {
        std::string list;
        for (const std::string& problem : calibration.problems) list += "\n    " + problem;
        check(calibration.failure.empty() && calibration.problems.empty() &&
                  calibration.appliedOnce == options.updates,
              "hex-score updates over the broker (" + std::to_string(calibration.restarts) + " restarts, " +
                  std::to_string(static_cast<int64_t>(calibration.wall_s)) +
                  " s): " + std::to_string(calibration.published) + " published, " +
                  std::to_string(calibration.refused) + " not taken by the broker, " +
                  std::to_string(calibration.appliedOnce) + " applied once, lost " +
                  std::to_string(calibration.lost) + ", applied twice " + std::to_string(calibration.twice) +
                  (calibration.failure.empty() ? "" : "; " + calibration.failure) + list);
    }
    {
        // Each walk walked to its end by one process enters its floor and fires that floor's campaign
        // trigger once; every process's geofence events alternate.
        bool fired = day.geofencesRefused == 0 && day.geofencesOutOfTurn.empty();
        int64_t events = 0, campaigns = 0;
        std::string figures;
        for (int32_t walk = 0; walk <= day.lastWalkDone; ++walk) {
            const int32_t floorId = plan.walkFloors[static_cast<size_t>(walk) % plan.walkFloors.size()];
            const std::vector<std::string>& walkEvents = day.geofenceEvents[walk];
            const auto enters = std::count(walkEvents.begin(), walkEvents.end(), enterGeofenceId(floorId));
            const auto campaign =
                std::count(walkEvents.begin(), walkEvents.end(), campaignTriggerId(floorId));
            fired = fired && enters > 0 && campaign == 1;
            events += static_cast<int64_t>(walkEvents.size());
            campaigns += campaign;
            figures += "\n    walk " + std::to_string(walk) + " on floor " + std::to_string(floorId) + ":";
            for (const std::string& event : walkEvents) figures += " " + event;
            if (enters == 0) figures += " (ITS FLOOR NOT ENTERED)";
            if (campaign != 1) figures += " (ITS CAMPAIGN TRIGGER " + std::to_string(campaign) + " TIMES)";
        }
        for (const std::string& problem : day.geofencesOutOfTurn) figures += "\n    OUT OF TURN " + problem;
        check(fired, "geofence and campaign trigger events: " + std::to_string(events) + " in " +
                         std::to_string(day.lastWalkDone + 1) + " walks (" + std::to_string(campaigns) +
                         " of their floors' campaign triggers), " +
                         std::to_string(day.geofenceEventsBetweenWalks) + " between walks, " +
                         std::to_string(day.geofencesOutOfTurn.size()) + " out of turn, refused by " +
                         std::to_string(day.geofencesRefused) + " processes" + figures);
    }
    {
        const std::vector<std::string> leftovers = leftoverTemporaryFiles(sandbox.string());
        std::string list;
        for (const std::string& file : leftovers) list += "\n    " + file;
        check(leftovers.empty(),
              "temporary files left in the sandbox: " + std::to_string(leftovers.size()) + list);
    }
    std::printf("day-in-the-life: %s\n", passed ? "every check passed" : "A CHECK FAILED");
    return passed ? 0 : 1;
}

}  // namespace
}  // namespace Velnora::Day

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--calibration-child") {
        Velnora::Day::CalibrationPlan plan;
        if (!Velnora::Day::readCalibrationChildArguments(std::vector<std::string>(argv, argv + argc), plan))
            return 2;
        Velnora::Day::runCalibrationChild(plan);
    }
    if (argc > 1 && std::string(argv[1]) == "--child") {
        Velnora::Day::ChildPlan plan;
        if (!Velnora::Day::readChildArguments(std::vector<std::string>(argv, argv + argc), plan)) return 2;
        Velnora::Day::runChild(plan);
    }
    Velnora::Day::Options options;
    if (!Velnora::Day::readOptions(argc, argv, options)) return Velnora::Day::usage();
    return Velnora::Day::runDay(options);
}

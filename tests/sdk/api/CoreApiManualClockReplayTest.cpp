// The SDK started by CoreApi::initialize in data-capture mode, against loopback servers that serve the
// demonstration's venue and a recorded package of its one-minute walk, replays the walk on a manual
// engine clock advanced in steps to the walk's end: every advance returns, and the host's listener hears
// a plausible walk.
//
// The start runs in a child process forked from this binary's only thread, so that it starts the SDK as
// a host process does, from nothing, and ends as a host does, with the SDK's threads still standing: the
// SDK keeps process-wide state (its set-up, its stores, its threads) that a test process could not take
// down again.

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLZone.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/core/Current.h"
#include "engine/utils/tools/EngineClock.h"
#include "platform/PlatformSandbox.h"
#include "sdk/api/CoreApi.h"
#include "sdk/api/CoreInitCallback.h"
#include "sdk/api/TestClock.h"
#include "sdk/api/controllers/LocationControllerInterface.h"
#include "sdk/api/listeners/PositionChangeListenersManager.h"
#include "sdk/store/VenueDirectory.h"
#include "sdk/utility/DeveloperSettings.h"
#include "sdk/utility/VLSdkBridgeServices.h"
#include "tests/support/KillableChild.h"
#include "tests/support/ScratchFolder.h"
#include "tools/velnora/DemoFiles.h"
#include "tools/velnora/EngineSession.h"
#include "tools/velnora/Track.h"

// After the venue headers: the server's system headers define `_res`, a name the matrix library uses.
#include "tests/sdk/store/VenueServer.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int64_t kCaptureId = 4711;
// The walk's noise and the engine's draws.
constexpr uint64_t kWalkSeed = 7;
constexpr uint64_t kEngineSeed = 1;
// The step of each advance, and how far past the walk's last truth row the replay runs.
constexpr auto kStep = 1s;
constexpr double kAfterWalk_ms = 3000.0;
// The most engine time a start-up may take, and the real time after which a run that is still not
// done is taken for an advance that never returns.
constexpr auto kLongestStart = 60s;
constexpr auto kStallLimit = 300s;
// The fewest positions in a building a one-minute walk gives, the most per second of walk, and the
// largest median distance to the truth (as the install check judges the same walk).
constexpr size_t kFewestIndoors = 20;
constexpr double kMostPerSecond = 10.0;
constexpr double kLargestMedianError_m = 10.0;

// The start-up outcome, reported on one of the SDK's threads.
class StartCallback final : public CoreInitCallback {
  public:
    void onSuccess() override { succeeded = true; }
    void onFailure(EnumSdkError errorCode) override { failure = static_cast<int64_t>(errorCode); }
    void onStatusUpdate(EnumSdkUpdate) override {}
    void onStatusMessage(int64_t) override {}

    std::atomic<bool> succeeded{false};
    std::atomic<int64_t> failure{0};
};

// Every position the host's listener hears, at the engine's Unix time of its arrival.
class PositionRecorder final : public PositionChangeListener {
  public:
    void onPositionChange(const std::shared_ptr<VLPosition>& position) override {
        if (!position || !position->zone() || !position->loc()) return;
        Tools::TrackRow row;
        row.time_ms = VelnoraCpp::EngineClock::unixTime_ms();
        row.x = position->loc()->x();
        row.y = position->loc()->y();
        row.buildingId = static_cast<int32_t>(position->zone()->buildingId());
        row.floorId = static_cast<int32_t>(position->zone()->floorId());
        row.accuracy_m = position->accuracy();
        const std::lock_guard<std::mutex> lock(mutex_);
        rows_.push_back(row);
    }
    std::vector<Tools::TrackRow> rows() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return rows_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Tools::TrackRow> rows_;
};

// A run's positions as text for the test process, one line per position with every number in
// hexadecimal floating point (exact); first the recording offset (engine Unix time minus recording time)
// and the engine's ground metres per map metre.
std::string streamText(double offset_ms, double mapToReal, const std::vector<Tools::TrackRow>& rows) {
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line, "offset %a scale %a\n", offset_ms, mapToReal);
    text += line;
    for (const Tools::TrackRow& row : rows) {
        std::snprintf(line, sizeof line, "%a %a %a %" PRId32 " %" PRId32 " %a\n", row.time_ms, row.x, row.y,
                      row.buildingId, row.floorId, row.accuracy_m);
        text += line;
    }
    return text;
}

// Reads what streamText wrote.
bool readStream(const std::string& text, double& offset_ms, double& mapToReal,
                std::vector<Tools::TrackRow>& rows) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) ||
        std::sscanf(line.c_str(), "offset %la scale %la", &offset_ms, &mapToReal) != 2)
        return false;
    while (std::getline(in, line)) {
        Tools::TrackRow row;
        if (std::sscanf(line.c_str(), "%la %la %la %" SCNd32 " %" SCNd32 " %la", &row.time_ms, &row.x, &row.y,
                        &row.buildingId, &row.floorId, &row.accuracy_m) != 6)
            return false;
        rows.push_back(row);
    }
    return true;
}

// `length` in milliseconds.
double ms(std::chrono::milliseconds length) { return static_cast<double>(length.count()); }

// Ends the process with a message when the run is not done within the stall limit of real time: an
// advance that never returns would otherwise hold the test until its time-out.
class StallWatch {
  public:
    StallWatch() {
        thread_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!done_.wait_for(lock, kStallLimit, [this] { return finished_; })) {
                std::fprintf(stderr,
                             "the replay stalled: an advance of the manual clock at engine Unix time %.0f ms "
                             "did not return\n",
                             VelnoraCpp::EngineClock::unixTime_ms());
                std::fflush(stderr);
                _exit(3);
            }
        });
    }
    ~StallWatch() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

// One start of the SDK as a host's deterministic test makes it, in a fresh process, on a test clock with
// a fixed seed: the demonstration's venue and package served from loopback (or, with `localVenue`, the
// venue read from its directory and only the package served), a scratch sandbox, data-capture mode with
// the package's identifier, the listener registered, then CoreApi::initialize; the clock advanced in
// steps until the recording has played to its end. Writes the positions heard to `out`; exits with a
// message and a status other than 0 when the run fails.
void replayOnManualClock(const fs::path& walk, const fs::path& sandbox, const fs::path& out,
                         bool localVenue = false) {
    const auto fail = [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
        _exit(1);
    };
    std::vector<std::string> problems;
    const std::optional<VenueContents> venue = loadVenueDirectory((walk / "venue").string(), problems);
    if (!venue) fail("the demonstration's venue does not load");
    std::ifstream packageFile(walk / "capture.pb", std::ios::binary);
    const std::vector<uint8_t> package((std::istreambuf_iterator<char>(packageFile)),
                                       std::istreambuf_iterator<char>());
    std::string error;
    const std::optional<std::vector<Tools::TruthRow>> truth =
        Tools::loadTruth((walk / "truth.csv").string(), error);
    if (package.empty() || !truth || truth->empty()) fail("no package or truth: " + error);

    const StallWatch watch;
    fs::create_directories(sandbox);
    PlatformSandbox::setRoot(sandbox.string());
    VLSdkBridgeServices::install();
    const StoreTest::VenueServer server(*venue, StoreTest::CapturePackage{kCaptureId, package});
    // As `velnora replay --fast --seed --threads 1` runs the engine: a clock from a fixed time, the
    // engine's threads one at a time in the recording's order, every random draw from one seed.
    TestClock clock(Tools::kManualStartUnix_ms);
    CoreApi::useFixedRandomSeed(kEngineSeed);
    if (localVenue) {
        std::vector<std::string> venueProblems;
        if (!CoreApi::useLocalVenue((walk / "venue").string(), venueProblems))
            fail("the SDK does not start from the venue directory");
    }

    const auto developer = DeveloperSettings::shared();
    developer->setDataCaptureMode(true);
    developer->setDataCaptureID(kCaptureId);
    const auto recorder = std::make_shared<PositionRecorder>();
    CoreApi::LocationManager()->addPositionChangeListener(recorder);
    const auto started = std::make_shared<StartCallback>();
    CoreApi::initialize(started);
    const double startLimit_ms = clock.unixTime_ms() + ms(kLongestStart);
    while (!started->succeeded.load() && started->failure.load() == 0 && clock.unixTime_ms() < startLimit_ms)
        clock.advance(100ms);
    if (!started->succeeded.load())
        fail("the SDK reported no successful start-up (failure " + std::to_string(started->failure.load()) +
             ")");
    if (server.requestsFor("/v4.7/api/DataCapture/GetPackageById/") != 1)
        fail("the SDK did not fetch the capture package once");

    // The replay sets its clock (engine time minus recording time) from its first event.
    const double end_ms = truth->back().time_ms + kAfterWalk_ms;
    const double replayLimit_ms = clock.unixTime_ms() + (end_ms - truth->front().time_ms) + ms(kLongestStart);
    while (clock.unixTime_ms() < replayLimit_ms &&
           !(VelnoraCpp::Current::data_capture_unix_time_ms_offset_set.load() &&
             clock.unixTime_ms() - VelnoraCpp::Current::data_capture_unix_time_ms_offset.load() >= end_ms))
        clock.advance(kStep);
    if (clock.unixTime_ms() >= replayLimit_ms)
        fail("the replay did not reach the walk's end in its engine time");
    const double offset_ms = VelnoraCpp::Current::data_capture_unix_time_ms_offset.load();

    VLVelnoraLib::sharedInstance()->stopLocationServices();
    clock.advance(0ms);
    CoreApi::LocationManager()->removePositionChangeListener(recorder);
    const double mapToReal = VelnoraCpp::Current::map_to_real_scf.load();
    std::ofstream(out, std::ios::binary) << streamText(offset_ms, mapToReal, recorder->rows());
    // The process ends here, with the SDK's threads still standing: a host that is done ends so too.
    std::fflush(nullptr);
    _exit(0);
}

// The threads of this process.
size_t threadCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// In a child process: writes the demonstration's one-minute walk with its package into `walk`, or exits
// with status 1.
void writeWalk(const fs::path& walk) {
    std::string error;
    if (!Tools::writeDemoFiles(walk.string(), Tools::DemoWalk::Short, kWalkSeed, error, true)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        _exit(1);
    }
}

// Runs `body` in a child process that dies with this one; true when it ended with status 0.
bool inChild(const std::function<void()>& body) {
    VelnoraCpp::TestSupport::KillableChild child(
        [&body](const VelnoraCpp::TestSupport::KillableChild::Report&) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            body();
        });
    if (!child.started()) return false;
    return child.waitForExit() == 0;
}

TEST(CoreApiManualClockReplay, TheSdkReplaysACapturedWalkToItsEndOnTheManualClock) {
    const VelnoraCpp::TestSupport::ScratchFolder work("velnora-manual-replay");
    const fs::path walk = work.path() / "walk";
    const fs::path out = work.path() / "positions.txt";
    ASSERT_EQ(threadCount(), 1U) << "the test must fork from a process with one thread";
    ASSERT_TRUE(inChild([&] {
        writeWalk(walk);
        replayOnManualClock(walk, work.path() / "sandbox", out);
    }));
    std::ifstream file(out, std::ios::binary);
    const std::string stream((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    // A plausible walk: positions on the venue's buildings (or outside every building before the walker
    // is placed), a sensible number of them, near the walk's truth.
    std::vector<std::string> problems;
    const std::optional<VenueContents> venue = loadVenueDirectory((walk / "venue").string(), problems);
    ASSERT_TRUE(venue);
    std::string error;
    const std::optional<std::vector<Tools::TruthRow>> truth =
        Tools::loadTruth((walk / "truth.csv").string(), error);
    ASSERT_TRUE(truth) << error;
    double offset_ms = 0.0, mapToReal = 0.0;
    std::vector<Tools::TrackRow> rows;
    ASSERT_TRUE(readStream(stream, offset_ms, mapToReal, rows));
    size_t indoors = 0;
    for (Tools::TrackRow& row : rows) {
        const bool inside = venue->buildings.count(row.buildingId) > 0;
        EXPECT_TRUE(inside || row.buildingId == -1) << "a position in building " << row.buildingId;
        EXPECT_TRUE(std::isfinite(row.x) && std::isfinite(row.y));
        indoors += inside ? 1 : 0;
        row.time_ms -= offset_ms;
    }
    const double walk_s = (truth->back().time_ms - truth->front().time_ms) / 1000.0;
    EXPECT_GE(indoors, kFewestIndoors);
    EXPECT_LE(static_cast<double>(rows.size()), kMostPerSecond * walk_s);
    const Tools::Summary summary = Tools::compareWithTruth(rows, *truth, mapToReal);
    EXPECT_LE(summary.median_m, kLargestMedianError_m);
    std::printf("%zu positions (%zu in a building), median error %.2f m\n", rows.size(), indoors,
                summary.median_m);
}

// Two runs on the test clock with one seed, started from the venue's files, side by side in two fresh
// processes (each the other's load): the same positions at the same times, byte for byte.
TEST(CoreApiManualClockReplay, TwoRunsOnTheTestClockWithOneSeedGiveTheSamePositions) {
    const VelnoraCpp::TestSupport::ScratchFolder work("velnora-manual-replay-twice");
    const fs::path walk = work.path() / "walk";
    ASSERT_EQ(threadCount(), 1U) << "the test must fork from a process with one thread";
    ASSERT_TRUE(inChild([&] { writeWalk(walk); }));
    std::vector<std::unique_ptr<VelnoraCpp::TestSupport::KillableChild>> runs;
    for (const char* name : {"first", "second"}) {
        runs.push_back(std::make_unique<VelnoraCpp::TestSupport::KillableChild>(
            [&, name](const VelnoraCpp::TestSupport::KillableChild::Report&) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                replayOnManualClock(walk, work.path() / (std::string(name) + "-sandbox"),
                                    work.path() / (std::string(name) + ".txt"), true);
            }));
    }
    for (const auto& run : runs) {
        ASSERT_TRUE(run->started());
        ASSERT_EQ(run->waitForExit(), 0);
    }
    const auto read = [&](const char* name) {
        std::ifstream file(work.path() / (std::string(name) + ".txt"), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    const std::string first = read("first");
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 20);
    EXPECT_EQ(first, read("second"));
}

}  // namespace
}  // namespace Velnora

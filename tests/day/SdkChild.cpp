/*
 * Plays a host app through a simulated day in a process of its own and reports progress as text
 * lines on a file descriptor. childArguments and readChildArguments carry a ChildPlan across the
 * command line, and runChild then prepares the host, starts the SDK, feeds the recorded walks and
 * drains the uploads. Engine time comes from a ManualClock that this code steps forward, while
 * downloads and uploads take real time, so the loops that wait for them both advance the clock and
 * sleep. The host setup must come before the start, and the geofences are defined after it. A plan
 * with a later first walk and start time lets a new process take up the day part-way.
 */
#include "tests/day/SdkChild.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "bridge/data/VLBleDataBridge.h"
#include "bridge/data/VLGPSLoc.h"
#include "bridge/data/VLWifiDataBridge.h"
#include "bridge/triggers/CppFloorLocationCriteria.h"
#include "bridge/triggers/CppGeofenceTriggerBuilder.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/utils/tools/EngineClock.h"
#include "examples/host/HostListeners.h"
#include "examples/host/RecordedWalk.h"
#include "platform/PlatformResources.h"
#include "platform/PlatformSandbox.h"
#include "sdk/analytics/VelnoraAnalyticsManager.h"
#include "sdk/api/CoreApi.h"
#include "sdk/api/controllers/GeofenceControllerInterface.h"
#include "sdk/api/controllers/GeofenceEventListener.h"
#include "sdk/api/controllers/LocMarketingControllerInterface.h"
#include "sdk/api/controllers/LocationControllerInterface.h"
#include "sdk/api/core/CoreGeofenceCallback.h"
#include "sdk/api/delegates/LocMarketingDelegateManager.h"
#include "sdk/api/doors/InternalGeofenceManager.h"
#include "sdk/network/VLNetworkUtils.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/utility/VLSdkBridgeServices.h"
#include "tests/day/TileHost.h"

// After the engine headers: the server's system headers define `_res`, a name the matrix library uses.
#include "tests/sdk/store/VenueServer.h"

namespace Velnora::Day {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The engine time a start-up may take, the step of the quiet hours, and the engine time after a walk's
// last row given to its last positions.
constexpr int64_t kLongestStart_ms = 600000;
constexpr auto kQuietStep = 10s;
constexpr auto kAfterWalk = 3s;
// The host's tries at its tile package once the day is over, until it holds it.
constexpr int32_t kLastTileTries = 3;
// The real time the final drain of the uploads may take.
constexpr auto kLongestDrain = 60s;
// The directions of a location criterion.
constexpr int64_t kDirectionEnter = 1;
constexpr int64_t kDirectionExit = 2;

std::string number(int64_t value) { return std::to_string(value); }

// Advances `clock` to `target_ms` in steps of at most `step`, reporting the time after each step.
void advanceTo(VelnoraCpp::ManualClock& clock, int64_t target_ms, std::chrono::milliseconds step, int fd,
               int32_t walk) {
    while (nowOf(clock) < target_ms) {
        // The last step is shortened to land on the target: 25 s in steps of 10 s gives 10, 10 and
        // 5, with three progress lines. When the target is already past, the loop does not run and
        // the clock stays where it is.
        clock.advance(std::min(step, std::chrono::milliseconds(target_ms - nowOf(clock))));
        report(fd, "progress " + number(walk) + " " + number(nowOf(clock)));
    }
}

// Feeds `rows` through the bridge's intake from `start_ms` on, each at its recorded offset in engine time.
void feedWalk(VelnoraCpp::ManualClock& clock, const std::vector<VelnoraExample::RecordedRow>& rows,
              int64_t start_ms, int fd, int32_t walk) {
    const auto bridge = VLVelnoraLib::sharedInstance();
    // Rows of a scan gather in these two lists until its last row arrives, as the bridge takes a
    // scan in one call.
    std::vector<VLWifiDataBridge> wifi;
    std::vector<VLBleDataBridge> beacons;
    int64_t reported_ms = nowOf(clock);
    for (size_t i = 0; i < rows.size(); ++i) {
        const VelnoraExample::RecordedRow& row = rows[i];
        // Offsets count from the first row: with a first row at 5000 and this one at 5200, it is
        // due 200 ms after `start_ms`.
        const int64_t due_ms = start_ms + static_cast<int64_t>(row.time_ms - rows.front().time_ms);
        // Rows sharing a time are fed at the same engine instant, and a row that is already due
        // does not move the clock.
        if (due_ms > nowOf(clock)) clock.advance(std::chrono::milliseconds(due_ms - nowOf(clock)));
        // Recorded rows can lie close together, so progress is limited to about one line per
        // engine second.
        if (nowOf(clock) - reported_ms >= 1000) {
            reported_ms = nowOf(clock);
            report(fd, "progress " + number(walk) + " " + number(reported_ms));
        }
        // A scan is a run of neighbouring rows of one kind and one time. With three wifi rows at
        // 4000 followed by a beacon row at 4000, the third wifi row closes the scan although the
        // time has not changed.
        const bool lastOfScan =
            i + 1 == rows.size() || rows[i + 1].kind != row.kind || rows[i + 1].time_ms != row.time_ms;
        switch (row.kind) {
            case VelnoraExample::RecordedRow::sensor:
                bridge->addSensorData_values_accuracy(row.type, row.values, row.accuracy);
                break;
            case VelnoraExample::RecordedRow::fix:
                bridge->addGpsCellularData(
                    *VLGPSLoc::initWithLatLng_lng_acc(row.values[0], row.values[1], row.values[2]));
                break;
            case VelnoraExample::RecordedRow::wifi:
                wifi.push_back(VLWifiDataBridge::initWithBssid(row.bssid, row.ssid, row.values[0]));
                // The exchange hands the gathered scan over and leaves the list empty for the next
                // one.
                if (lastOfScan) bridge->addWifiData(std::exchange(wifi, {}));
                break;
            case VelnoraExample::RecordedRow::beacon:
                beacons.push_back(VLBleDataBridge::initWithBssid(row.bssid, row.ssid, row.values[0], row.uuid,
                                                                 static_cast<int64_t>(row.values[1]),
                                                                 static_cast<int64_t>(row.values[2])));
                if (lastOfScan) bridge->addBleData(std::exchange(beacons, {}));
                break;
        }
    }
}

// The host's geofence callback and trigger-event listener: reports each geofence and each campaign
// trigger that fires with the walk being walked when it came.
class TriggerReporter final : public CoreGeofenceCallback, public GeofenceEventListener {
  public:
    explicit TriggerReporter(int fd) : fd_(fd) {}
    // Writes a line such as "geofence 2 enter-floor-7", where 2 is the walk's index. One that
    // fires in the quiet hours carries -1. The walk is atomic, so a callback on another thread can
    // read it while runChild changes it.
    void onGeofenceTriggered(int64_t, const std::string& geofenceId) override {
        report(fd_, "geofence " + number(walk.load()) + " " + geofenceId);
    }
    void onGeofenceEvent(int64_t, const std::string& triggerId) override {
        report(fd_, "campaign " + number(walk.load()) + " " + triggerId);
    }
    // The walk being walked; -1 between walks.
    std::atomic<int32_t> walk{-1};

  private:
    const int fd_;
};

// The host's marketing content: for the property, one campaign per floor with one trigger, on entering
// the floor.
class CampaignProvider final : public LocMarketingEventListener {
  public:
    CampaignProvider(int32_t propertyId, std::set<int32_t> floorIds)
        : propertyId_(propertyId), floorIds_(std::move(floorIds)) {}
    std::optional<std::string> onMarketingContentRequest(int64_t propertyId) override {
        // Another property gets no content at all, which differs from an empty campaign list.
        if (propertyId != propertyId_) return std::nullopt;
        nlohmann::json campaigns = nlohmann::json::array();
        for (const int32_t floorId : floorIds_) {
            // The extra level of braces makes "entities" an array with one object in it;
            // "triggers" below is built the same way. Dropping a level would change the JSON's
            // shape.
            const nlohmann::json location = {
                {"activationZone", "FLOOR"},
                {"direction", "ON_ENTER"},
                {"entities", {{{"propertyId", propertyId_}, {"floorId", floorId}}}}};
            // The trigger's id comes from campaignTriggerId, so the floor can be recognised in the
            // id that onGeofenceEvent reports.
            campaigns.push_back(
                {{"_id", "campaign-floor-" + number(floorId)},
                 {"triggers", {{{"_id", campaignTriggerId(floorId)}, {"location", location}}}}});
        }
        return campaigns.dump();
    }

  private:
    const int32_t propertyId_;
    const std::set<int32_t> floorIds_;
};

// Defines, for each of `floorIds`, two geofences of the property: one on entering the floor, one on
// leaving it.
bool defineFloorGeofences(int32_t propertyId, const std::set<int32_t>& floorIds) {
    std::vector<std::shared_ptr<CppGeofenceTriggerBuilder>> builders;
    for (const int32_t floorId : floorIds) {
        // Floor 3 gives "enter-floor-3" and "exit-floor-3". The pair share the floor and differ in
        // direction, so each needs a criterion object of its own.
        for (const auto& [id, direction] : {std::pair{enterGeofenceId(floorId), kDirectionEnter},
                                            std::pair{exitGeofenceId(floorId), kDirectionExit}}) {
            const auto criterion = CppFloorLocationCriteria::initWithFloorId(floorId);
            criterion->setTriggerDirection(direction);
            builders.push_back(CppGeofenceTriggerBuilder::initWithPropertyId_geofenceId(propertyId, id));
            builders.back()->setLocationCriteria(criterion);
        }
    }
    // The geofences of the floors go in with one call, and its answer is the result for the whole
    // set.
    return InternalGeofenceManager::shared()->addGeofenceTriggers(propertyId, builders);
}

// The analytics packages the store still holds unsent.
size_t unsentPackages() {
    return VLCoreDataController::shared().fetchAnalyticsPackagesToPostInternal(-1).size();
}

}  // namespace

void report(int fd, const std::string& line) {
    // The newline ends the record, so a message should not contain one itself.
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        // A write to a pipe may take just part of the text, so the loop goes on from the first
        // byte not yet written.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        // A failed write drops the rest of the line and the child carries on, since reporting has
        // no way to signal an error to its caller.
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Does not return, and callers rely on that: startSdk goes straight on to its "started" line after
// the check. The message goes both to stderr and, as a "failed" line, to the reader of the
// descriptor.
void failChild(int fd, int status, const std::string& message) {
    std::fprintf(stderr, "day child: %s\n", message.c_str());
    report(fd, "failed " + message);
    // `_exit` does not flush the C streams, so buffered output would be lost without this. The
    // report line is written directly and does not depend on it.
    std::fflush(nullptr);
    _exit(status);
}

// The argument is not read: the time comes from the engine's own clock, cut to whole milliseconds.
// Callers thus see the time the engine sees.
int64_t nowOf(const VelnoraCpp::ManualClock&) {
    return static_cast<int64_t>(VelnoraCpp::EngineClock::unixTime_ms());
}

void prepareHost(const std::string& sandboxPath, const std::string& serverUrl, int32_t requestTimeout_ms) {
    // The app's folder and information dictionary, as a host states them before the start.
    const fs::path sandbox = sandboxPath;
    // Existing folders are accepted, so a later process can be started on the same sandbox.
    fs::create_directories(sandbox / "app");
    PlatformSandbox::setRoot(sandbox.string());
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // folder is named as the resource directory.
    std::ofstream(sandbox / "app" / "Info.json")
        << "{\"VLPlatform\": \"Android\", \"VLLicenceId\": \"day\"}\n";
    PlatformResources::setResourceDirectory((sandbox / "app").string());
    VLSdkBridgeServices::install();
    VLUrlManager::setServerRoots(StoreTest::VenueServer::serverRootsFor(serverUrl));
    // Starts from the current settings, so those other than the two timeouts keep their values.
    TransportConfiguration transport = VLNetworkUtils::configuration();
    transport.requestTimeout = std::chrono::milliseconds(requestTimeout_ms);
    // Twice the request timeout: 5000 ms for a request gives 10000 ms here.
    transport.progressTimeout = std::chrono::milliseconds(requestTimeout_ms * 2);
    VLNetworkUtils::setConfiguration(transport);
}

void startSdk(VelnoraCpp::ManualClock& clock, int fd) {
    const auto started = std::make_shared<VelnoraExample::StartCallback>();
    // Shared with the SDK, which sets its atomic flags when the start ends either way; the loop
    // below polls them.
    CoreApi::initialize(started);
    const int64_t startLimit_ms = nowOf(clock) + kLongestStart_ms;
    while (!started->succeeded.load() && started->failure.load() == 0 && nowOf(clock) < startLimit_ms) {
        // The engine gets 100 ms for 10 ms of real sleep. The limit of 600000 ms is therefore 6000
        // steps, which leaves downloads at least a minute of real time.
        clock.advance(100ms);
        // The downloads run on the HTTP client's threads, in real time.
        std::this_thread::sleep_for(10ms);
    }
    // Covers both a reported failure and a start that ran out of engine time; the latter shows as
    // failure 0.
    if (!started->succeeded.load())
        failChild(fd, 4, "the SDK did not start (failure " + number(started->failure.load()) + ")");
    report(fd, "started " + number(nowOf(clock)));
}

std::vector<std::string> childArguments(const ChildPlan& plan) {
    // "--child" stands alone and the rest are key and value pairs, the layout readChildArguments
    // steps through. The program's name is not included and has to be put in front.
    std::vector<std::string> arguments = {"--child",
                                          "--sandbox",
                                          plan.sandbox,
                                          "--server",
                                          plan.serverUrl,
                                          "--day",
                                          number(plan.dayStart_ms) + ":" + number(plan.dayEnd_ms),
                                          "--walks",
                                          number(plan.walks),
                                          "--first-walk",
                                          number(plan.firstWalk),
                                          "--start",
                                          number(plan.start_ms),
                                          "--timeout",
                                          number(plan.requestTimeout_ms),
                                          "--report-fd",
                                          number(plan.reportFd)};
    arguments.push_back("--property");
    arguments.push_back(number(plan.propertyId));
    for (size_t i = 0; i < plan.walkFolders.size(); ++i) {
        arguments.push_back("--walk");
        arguments.push_back(plan.walkFolders[i]);
        arguments.push_back("--walk-floor");
        // A folder without a floor is sent with -1, which keeps the two lists equally long, as the
        // reader demands.
        arguments.push_back(number(i < plan.walkFloors.size() ? plan.walkFloors[i] : -1));
    }
    return arguments;
}

bool readChildArguments(const std::vector<std::string>& arguments, ChildPlan& plan) {
    // arguments[0] is the program, arguments[1] "--child".
    for (size_t i = 2; i + 1 < arguments.size(); i += 2) {
        // Keys may come in any order, but the n-th "--walk-floor" belongs to the n-th "--walk",
        // since both lists grow in the order read.
        const std::string& key = arguments[i];
        const std::string& value = arguments[i + 1];
        if (key == "--sandbox") {
            plan.sandbox = value;
        } else if (key == "--server") {
            plan.serverUrl = value;
        } else if (key == "--day") {
            // The day is "start:end" in milliseconds, and both numbers must be present.
            if (std::sscanf(value.c_str(), "%ld:%ld", &plan.dayStart_ms, &plan.dayEnd_ms) != 2) return false;
        } else if (key == "--walks") {
            plan.walks = std::stoi(value);
        } else if (key == "--first-walk") {
            plan.firstWalk = std::stoi(value);
        } else if (key == "--start") {
            // The number conversions here throw on text that is not a number, unlike an unknown
            // key, which returns false.
            plan.start_ms = std::stoll(value);
        } else if (key == "--timeout") {
            plan.requestTimeout_ms = std::stoi(value);
        } else if (key == "--report-fd") {
            plan.reportFd = std::stoi(value);
        } else if (key == "--walk") {
            plan.walkFolders.push_back(value);
        } else if (key == "--walk-floor") {
            plan.walkFloors.push_back(std::stoi(value));
        } else if (key == "--property") {
            plan.propertyId = std::stoi(value);
        } else {
            return false;
        }
    }
    // Later code leans on these conditions: walkStart_ms divides by `walks`, and runChild takes a
    // remainder by the number of folders. Keys not tested here keep the plan's earlier values when
    // absent.
    return !plan.sandbox.empty() && !plan.serverUrl.empty() && !plan.walkFolders.empty() && plan.walks > 0 &&
           plan.walkFloors.size() == plan.walkFolders.size();
}

std::string enterGeofenceId(int32_t floorId) { return "enter-floor-" + number(floorId); }
std::string exitGeofenceId(int32_t floorId) { return "exit-floor-" + number(floorId); }
// The wording differs from enterGeofenceId, so a campaign trigger and a geofence on the same floor
// have distinct ids.
std::string campaignTriggerId(int32_t floorId) { return "campaign-enter-floor-" + number(floorId); }

int64_t walkStart_ms(const ChildPlan& plan, int32_t index) {
    // The day is cut into equal slots and a walk starts a quarter into its own. With 24 hours and
    // 6 walks a slot is 4 hours, so walk 0 starts 1 hour into the day and walk 2 starts at 9
    // hours.
    const int64_t spacing_ms = (plan.dayEnd_ms - plan.dayStart_ms) / plan.walks;
    return plan.dayStart_ms + index * spacing_ms + spacing_ms / 4;
}

// Takes a process id, or "self" for the caller, and reads Linux's process status text. If the file
// cannot be read or lacks a line, the matching field keeps its default.
ResidentMemory residentMemory(const std::string& pid) {
    ResidentMemory memory;
    std::ifstream status("/proc/" + pid + "/status");
    for (std::string line; std::getline(status, line);) {
        long value = 0;
        if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &value) == 1) memory.rss_kB = value;
        if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &value) == 1) memory.peak_kB = value;
    }
    return memory;
}

void runChild(const ChildPlan& plan) {
    const int fd = plan.reportFd;
    prepareHost(plan.sandbox, plan.serverUrl, plan.requestTimeout_ms);
    // Starts at the plan's time and not at the day's beginning, so a process that takes over
    // continues from there.
    VelnoraCpp::ManualClock clock(static_cast<double>(plan.start_ms));
    const auto listener = std::make_shared<VelnoraExample::PositionListener>();
    // The listeners are added before the start, so whatever the SDK delivers or asks while
    // starting already has a receiver.
    CoreApi::LocationManager()->addPositionChangeListener(listener);
    // The set folds repeated floors: two folders walked on floor 3 yield one pair of geofences and
    // one campaign.
    const std::set<int32_t> floors(plan.walkFloors.begin(), plan.walkFloors.end());
    const auto triggers = std::make_shared<TriggerReporter>(fd);
    CoreApi::GeofenceManager()->addListener(triggers);
    const auto campaigns = std::make_shared<CampaignProvider>(plan.propertyId, floors);
    CoreApi::MarketingManager()->addListener(campaigns);
    startSdk(clock, fd);
    InternalGeofenceManager::shared()->setGeofenceCallback(triggers);
    // A refusal is reported and the day goes on, unlike a failed start, which ends the process.
    if (!defineFloorGeofences(plan.propertyId, floors)) report(fd, "geofences-refused");

    for (int32_t walk = plan.firstWalk; walk < plan.walks; ++walk) {
        // The host brings in its offline map before each walk (the first right after the start) until it
        // holds it.
        syncTilePackage(clock, plan.propertyId, fd);
        // A process that begins after this walk's planned start does not wait, and the walk begins
        // at the current engine time.
        advanceTo(clock, walkStart_ms(plan, walk), kQuietStep, fd, walk);
        // Folders are reused in turn: with 3 folders, walk 4 uses folder 1.
        const std::string& folder = plan.walkFolders[static_cast<size_t>(walk) % plan.walkFolders.size()];
        const std::vector<VelnoraExample::RecordedRow> rows =
            VelnoraExample::readRecordedWalk(folder + "/sensors.csv", folder + "/radio.csv");
        // Checked before feeding, so an unreadable recording ends the process and is not reported
        // as a walk without positions.
        if (rows.empty()) failChild(fd, 1, "no rows in " + folder);
        // The listener keeps the positions of the whole run, so a walk's own count is the growth
        // since this point.
        const size_t before = listener->rows().size();
        triggers->walk = walk;
        feedWalk(clock, rows, nowOf(clock), fd, walk);
        // Short steps of 100 ms let the last positions come out, and the walk's index is still
        // set, so late triggers are credited to it.
        advanceTo(clock, nowOf(clock) + std::chrono::milliseconds(kAfterWalk).count(), 100ms, fd, walk);
        triggers->walk = -1;
        report(fd, "walk " + number(walk) + " " + number(nowOf(clock)) + " " +
                       number(static_cast<int64_t>(listener->rows().size() - before)));
        report(fd, "rss " + number(residentMemory("self").rss_kB));
    }
    // The index `plan.walks` is one past the last walk and marks the progress lines of the hours
    // after it.
    advanceTo(clock, plan.dayEnd_ms, kQuietStep, fd, plan.walks);

    // The day is over: what the uploader still holds goes up now, and the host's last tries at its map
    // (the supervisor ends the faults once it has read the line above).
    report(fd, "draining " + number(nowOf(clock)));
    // The loop ends at the first success, and the limit is tested first, so no further try is made
    // once the count is used up.
    for (int32_t tries = 0; tries < kLastTileTries && !syncTilePackage(clock, plan.propertyId, fd); ++tries) {
    }
    // Measured on the real clock, because the uploads depend on the server's answers and not on
    // engine time.
    const auto drainLimit = std::chrono::steady_clock::now() + kLongestDrain;
    const auto uploader = VelnoraAnalyticsManager::shared();
    while (std::chrono::steady_clock::now() < drainLimit) {
        uploader->waitForQueuedWork();
        // Both tests are needed: the store may look empty while a post is still running, and an
        // idle uploader may still have packages left to send.
        if (!uploader->isPosting() && unsentPackages() == 0) break;
        // Asks for another round, then moves engine time and sleeps, so that both timed work and
        // network threads can proceed before the next look.
        uploader->postAnalysticsData();
        clock.advance(100ms);
        std::this_thread::sleep_for(50ms);
    }
    uploader->waitForQueuedWork();
    // Reports 0 after a full drain, or the number left when the time limit ended the loop.
    report(fd, "drained " + number(static_cast<int64_t>(unsentPackages())));
    report(fd, "rss " + number(residentMemory("self").rss_kB));
    VLVelnoraLib::sharedInstance()->stopLocationServices();
    clock.advance(0ms);
    CoreApi::LocationManager()->removePositionChangeListener(listener);
    report(fd, "done");
    // Needed because `_exit` below skips the flush a normal exit would do.
    std::fflush(nullptr);
    // The process ends with the SDK's threads still standing, as a host that is done ends.
    _exit(0);
}

}  // namespace Velnora::Day

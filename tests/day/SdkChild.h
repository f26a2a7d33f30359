#pragma once

// One life of the SDK in the day: a process started by the supervisor on the day's sandbox, which starts
// the SDK as a host does (CoreApi::initialize in positioning mode, its servers on loopback) on a manual
// engine clock set to the day's current time, then walks the day on: the real walks from the next one not
// yet done, each fed through the bridge's public intake at its recorded pace in engine time, and the
// quiet hours between them in coarse steps. After the start the host defines two geofences on each floor
// the walks walk on, one that fires on entering it and one on leaving it, and reports every geofence
// event with the walk it came in ("geofence <walk> <id>", walk -1 between walks; "geofences-refused"
// when the SDK refused them); as the host's marketing content it gives one campaign per such floor whose
// trigger fires on entering it, and reports each trigger event likewise ("campaign <walk> <trigger id>").
// Before each walk and at the day's end the host tries to bring in the property's tile package until it
// holds it (TileHost), reporting each try ("tiles ..."). At the day's end it lets the analytics uploader
// send what it still holds. It reports to the supervisor in
// lines on a pipe, and may be killed at any moment.

#include <cstdint>
#include <string>
#include <vector>

namespace VelnoraCpp {
class ManualClock;
}

namespace Velnora::Day {

// What one child is asked to do.
struct ChildPlan {
    std::string sandbox;
    std::string serverUrl;
    // The walk folders (each with sensors.csv and radio.csv), walked in order, cycling, and the floor
    // each one walks on (one per folder).
    std::vector<std::string> walkFolders;
    std::vector<int32_t> walkFloors;
    // The property the walks are in, whose floors the host's geofences watch.
    int32_t propertyId = 0;
    // The day: its start and end (engine Unix ms), the number of walks in it, and the first walk this
    // child walks.
    int64_t dayStart_ms = 0;
    int64_t dayEnd_ms = 0;
    int32_t walks = 0;
    int32_t firstWalk = 0;
    // Where this child's manual clock starts.
    int64_t start_ms = 0;
    // The HTTP client's time-out for requests.
    int32_t requestTimeout_ms = 2000;
    // The file descriptor of the report pipe.
    int32_t reportFd = 3;
};

// The command-line arguments that give `plan` to a child, and the plan they give; false on bad arguments.
std::vector<std::string> childArguments(const ChildPlan& plan);
bool readChildArguments(const std::vector<std::string>& arguments, ChildPlan& plan);

// The ids of the geofences on `floorId` that fire on entering and on leaving it.
std::string enterGeofenceId(int32_t floorId);
std::string exitGeofenceId(int32_t floorId);
// The id of the campaign trigger that fires on entering `floorId`.
std::string campaignTriggerId(int32_t floorId);

// The engine Unix time at which walk `index` of the day starts.
int64_t walkStart_ms(const ChildPlan& plan, int32_t index);

// Writes one report line to the supervisor on descriptor `fd`; a broken pipe ends the line unwritten.
// A line shorter than PIPE_BUF goes in one write, whole, so that several threads may report at once.
void report(int fd, const std::string& line);
// Writes `message` to the log and as a "failed" report, and ends the process with `status`.
[[noreturn]] void failChild(int fd, int status, const std::string& message);
// The engine's Unix time in whole ms, as `clock` has moved it.
int64_t nowOf(const VelnoraCpp::ManualClock& clock);

// What a host states before the start: the app's folder and information dictionary in `sandbox`, the
// SDK's servers at `serverUrl` and the HTTP client's time-outs.
void prepareHost(const std::string& sandbox, const std::string& serverUrl, int32_t requestTimeout_ms);
// Starts the SDK (CoreApi::initialize, in the operation mode set before) on `clock`, advancing it while
// the start-up runs, and reports "started"; ends the process with status 4 when the SDK did not start.
void startSdk(VelnoraCpp::ManualClock& clock, int fd);

// Runs the child's part of the day and ends the process: status 0 when the day was walked to its end and
// the uploads drained, 4 when the SDK did not start, 1 on any other failure.
[[noreturn]] void runChild(const ChildPlan& plan);

// The resident memory of process `pid` ("self" for this one) from /proc: VmRSS and VmHWM in kB, 0 when
// unreadable.
struct ResidentMemory {
    int64_t rss_kB = 0;
    int64_t peak_kB = 0;
};
ResidentMemory residentMemory(const std::string& pid);

}  // namespace Velnora::Day

#pragma once

// The day's surveyor: an SDK process started by the supervisor on a sandbox of its own, which starts the
// SDK in calibration mode (the developer setting, then CoreApi::initialize) with the hex-score exchange
// pointed at the day's broker (MqttParams), on a manual engine clock, starts a calibration session at
// the venue's building, and then keeps the clock moving while the other device of the day publishes
// hex-score updates. When the supervisor writes "end" on the command pipe, it reports, for every update
// the supervisor may have published, how many scans the SDK holds at that update's hexagon, and ends.
//
// Reports: "started <ms>", "calibrating <topic>", "progress 0 <ms>", "applied <index> <count>",
// "done", or "failed <why>".

#include <cstdint>
#include <string>
#include <vector>

namespace Velnora::Day {

// What the surveyor is asked to do.
struct CalibrationPlan {
    std::string sandbox;
    std::string serverUrl;
    int32_t brokerPort = 0;
    // Where the session runs.
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    int32_t floorId = 0;
    // How many updates the supervisor may publish: the hexagons read at the end.
    int32_t updates = 0;
    // Where the manual clock starts (engine Unix ms).
    int64_t start_ms = 0;
    int32_t requestTimeout_ms = 2000;
    int32_t reportFd = 3;
    int32_t commandFd = 4;
};

// The hexagon (on the plan's floor) that update `index` adds one Wi-Fi scan to, and that no other update
// touches, so that its count tells how many times that update was applied.
struct UpdateHexagon {
    int32_t x = 0;
    int32_t y = 0;
};
UpdateHexagon updateHexagon(int32_t index);

// The command-line arguments (the first one "--calibration-child") that give `plan` to a child, and
// the plan they give; false on bad arguments.
std::vector<std::string> calibrationChildArguments(const CalibrationPlan& plan);
bool readCalibrationChildArguments(const std::vector<std::string>& arguments, CalibrationPlan& plan);

// Runs the surveyor and ends the process: status 0 when it reported the counts, 4 when the SDK did not
// start, 1 on any other failure.
[[noreturn]] void runCalibrationChild(const CalibrationPlan& plan);

}  // namespace Velnora::Day

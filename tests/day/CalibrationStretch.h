#pragma once

// The day's calibration stretch, run by the supervisor: a mosquitto broker on a loopback port of its
// own, the surveyor (CalibrationChild) connected to it in calibration mode, and another surveying device
// (BrokerPublisher) publishing hex-score updates, each adding one Wi-Fi scan at a hexagon of its own.
// Before the updates chosen by the schedule the broker is stopped, and started again on the same port a
// moment later, once it has handed every update so far on to the SDK (its log shows the SDK's last
// acknowledgement), so that what the SDK then misses or applies twice is its own doing, not the broker's
// (which keeps no sessions: persistence off, clean sessions); the next update goes out once the SDK has
// subscribed again. At the end the surveyor tells how many scans it holds at each update's hexagon: one for
// an update applied once, none for one lost, more for one applied twice.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "sdk/store/VenueDirectory.h"

namespace Velnora::Day {

// Where the stretch surveys: the first property of a venue, its first building and that building's
// default floor.
struct SurveyZone {
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    int32_t floorId = 0;
};

// The zone of `venue`; false when its first description names no building with a default floor.
bool findSurveyZone(const VenueContents& venue, SurveyZone& zone);

// Gives the zone's building in `venue` calibration hexes (building data code 301) on the zone's floor:
// the hexagons of the first `updates` updates.
void addCalibrationHexes(VenueContents& venue, const SurveyZone& zone, int32_t updates);

// What the stretch is asked to do.
struct CalibrationStretchPlan {
    std::filesystem::path work;
    std::string serverUrl;
    SurveyZone zone;
    int32_t updates = 0;
    // The indices of the updates before which the broker restarts.
    std::set<int32_t> restartsBefore;
    // Where the surveyor's manual clock starts (engine Unix ms).
    int64_t start_ms = 0;
    int32_t requestTimeout_ms = 2000;
};

// What the stretch saw.
struct CalibrationFigures {
    // Empty when the surveyor calibrated and reported its counts; else what went wrong.
    std::string failure;
    int32_t restarts = 0;
    // Updates the broker acknowledged, and those it did not take (not counted below).
    int32_t published = 0;
    int32_t refused = 0;
    // Of the published ones: applied once, not at all, more than once.
    int32_t appliedOnce = 0;
    int32_t lost = 0;
    int32_t twice = 0;
    // One line per published update not applied exactly once, and per restart the SDK did not come
    // back from.
    std::vector<std::string> problems;
    double wall_s = 0.0;
};

// Runs the stretch: the broker in `plan.work`/broker, the surveyor's sandbox in
// `plan.work`/calibration-sandbox and its log in `plan.work`/logs/calibration.log.
CalibrationFigures runCalibrationStretch(const CalibrationStretchPlan& plan);

}  // namespace Velnora::Day

#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The kind of a transition between places (floors, buildings, stations), with the map data's codes.
// Display names come from Common::getTransitionType.
enum TransitionType : int32_t {
    UNKNOWN_TRANSITION = 0,
    ENTRANCE_EXIT_TYPE = 10,
    STAIRS_TYPE = 20,
    ESCALATOR_TYPE = 30,
    ELEVATOR_TYPE = 40,
    SUBWAY_STATION_TYPE = 50,
    TRAIN_STATION_TYPE = 60,
    BUS_STOP_TYPE = 70,
    SHUTTLE_TYPE = 80,
    GATE_TYPE = 90,
    ACCESSIBLE_RAMP_TYPE = 100,
    CONVEYOR_BELT_TYPE = 110,
    STEPS_TYPE = 120,
    INACCESSIBLE_GENERAL_TYPE = 130,
};

}  // namespace VelnoraCpp

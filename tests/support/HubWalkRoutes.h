#pragma once

// Routes through the standard venue (StandardVenue.h) that the height-change walks share: an elevator
// ride of two storeys in building 1, and ten minutes and more up and down its ground-floor corridor.

#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp::TestSupport {

// From the corridor of floor 0 into the elevator, up to floor 2, and back to the corridor there.
inline Route elevatorUpTwoStoreys() {
    Route route;
    route.waypoints = {{40, 25, StandardVenue::kB1Floor0, 20.0},
                       {47, 13, StandardVenue::kB1Floor0, 3.0},
                       {47, 13, StandardVenue::kB1Floor2, 3.0, Leg::Elevator},
                       {40, 25, StandardVenue::kB1Floor2, 20.0}};
    return route;
}

// Ten minutes and more up and down the ground-floor corridor.
inline Route tenMinutesOnOneFloor() {
    Route route;
    route.waypoints = {{12, 25, StandardVenue::kB1Floor0, 20.0}};
    for (int leg = 0; leg < 22; ++leg)
        route.waypoints.push_back({leg % 2 == 0 ? 48.0 : 12.0, 25, StandardVenue::kB1Floor0});
    return route;
}

}  // namespace VelnoraCpp::TestSupport

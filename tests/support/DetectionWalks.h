#pragma once

// What the floor and building detection walks share: the walker's pace, the sampling of a generated
// walk, and the process-wide engine state that each walk starts from and leaves behind.

#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp::TestSupport {

// `route` at the walker's pace, as the particle-filter walks set it: a 0.7 m step at 1.8 Hz, with the
// phone swing that the hub's length model turns into 0.7 m.
Route atWalkingPace(Route route);

// Motion at `motionRate_hz`, the barometer at `barometerRate_hz` (0: none), a Wi-Fi scan every 3 s and
// no BLE.
WalkOptions detectionWalkOptions(double motionRate_hz, double barometerRate_hz);

// Resets every process-wide state a walk reads (Current, AlgorithmParams, DeveloperParams, the map data,
// the weight table, the seed sequence) and sets one worker thread and device type 1 (Android).
void resetEngineForWalk();
// Resets the same states after a walk, leaving the seed sequence to the clock again.
void resetEngineAfterWalk();

}  // namespace VelnoraCpp::TestSupport

#pragma once

// What the floor and building detection walks share: the walker's pace, the sampling of a generated
// walk, and the process-wide engine state that each walk starts from and leaves behind.

#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp::TestSupport {

using Synthetic::atWalkingPace;
using Synthetic::detectionWalkOptions;

// Resets every process-wide state a walk reads (Current, AlgorithmParams, DeveloperParams, the map data,
// the weight table, the seed sequence) and sets one worker thread and device type 1 (Android).
void resetEngineForWalk();
// Resets the same states after a walk, leaving the seed sequence to the clock again.
void resetEngineAfterWalk();

}  // namespace VelnoraCpp::TestSupport

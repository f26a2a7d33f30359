/*
 * Puts the process-wide engine state in a known condition before a walk and clears it afterwards,
 * so that one test's settings and learned weights do not carry over into the next.
 */
#include "tests/support/DetectionWalks.h"

#include <cmath>
#include <optional>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/utils/math/RandomSeed.h"
#include "tests/support/MapDataSeeding.h"

namespace VelnoraCpp::TestSupport {

void resetEngineForWalk() {
    Current::resetForTesting();
    AlgorithmParams::resetForTesting();
    DeveloperParams::resetForTesting();
    resetMapData();
    ParticleMaxProb::getWeights().reset();
    // A fixed seed makes repeated walks draw the same random numbers; one worker thread below
    // keeps parallel work from varying the order.
    RandomSeed::fixForTesting(11);
    Current::thread_limit = 1;
    Current::device_type = 1;
}

void resetEngineAfterWalk() {
    ParticleMaxProb::getWeights().reset();
    DeveloperManager::getInstance()->resetForTesting();
    RandomSeed::fixForTesting(std::nullopt);
    resetMapData();
    DeveloperParams::resetForTesting();
    AlgorithmParams::resetForTesting();
    Current::resetForTesting();
}

}  // namespace VelnoraCpp::TestSupport

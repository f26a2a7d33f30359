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

namespace {

constexpr double kStepLength_m = 0.7;
constexpr double kStepFrequency_hz = 1.8;

}  // namespace

Route atWalkingPace(Route route) {
    route.stepLength_m = kStepLength_m;
    route.walkingSpeed_mps = kStepLength_m * kStepFrequency_hz;
    // The hub takes 0.6 × (filtered peak to valley)^0.25 for the length; its 2 Hz, 4th-order low-pass
    // passes 1 / sqrt(1 + (f / 2)^8) of the swing.
    route.stepAmplitude_mps2 = std::pow(kStepLength_m / 0.6, 4) / 2.0 /
                               (1.0 / std::sqrt(1.0 + std::pow(kStepFrequency_hz / 2.0, 8)));
    return route;
}

WalkOptions detectionWalkOptions(double motionRate_hz, double barometerRate_hz) {
    WalkOptions options;
    options.motionRate_hz = motionRate_hz;
    options.barometerRate_hz = barometerRate_hz;
    options.wifiScanMinInterval_s = 3.0;
    options.wifiScanMaxInterval_s = 3.0;
    options.bleScanInterval_s = 0.0;
    return options;
}

void resetEngineForWalk() {
    Current::resetForTesting();
    AlgorithmParams::resetForTesting();
    DeveloperParams::resetForTesting();
    resetMapData();
    ParticleMaxProb::getWeights().reset();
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

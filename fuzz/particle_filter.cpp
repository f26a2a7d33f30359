// The particle filter service takes whatever the processing stages hand it: steps of any heading and of
// the lengths the dead-reckoning hub publishes, fixes, fingerprint positions, platform and peer positions
// with any point, covariance, floor and time. Arbitrary bytes become an initialisation event and a series of
// those inputs, handed to the service's entry points on the standard test venue's building 1 (the real filter
// and its strategies, one worker thread, a fixed seed); the engine runs on a manual clock advanced after each
// input. Nothing may crash, and every published estimate carries finite candidates, a finite fused position
// and a heading that is a number when present. The filter is the service's own, built by its own factory,
// with fewer particles than a phone runs: the work per particle (the placement tries of the
// initialisation above all) made an input cost a fifth of a second with the phone's 2000, and every
// strategy runs the same with a hundred.
//
// Input: one byte choosing the initialisation source, three floats (x, y, accuracy of the initial
// point), one byte with the initial heading's presence (bit 0) and two floats (its value and accuracy);
// then up to 64 inputs, each one selector byte (the kind) and the kind's values:
//   0 step: floats length (cut to the dead-reckoning hub's longest step), delta gyro, gyro heading,
//     attitude heading, its accuracy; a byte of flags (bit 0 attitude heading present, bit 1 verified);
//     a 16-bit time step in ms (may be 0);
//   1 GPS fix: floats x, y, accuracy; a byte floor (0xFF none);
//   2 Wi-Fi and 3 BLE fingerprint positions: a byte count (up to 4 floors), each a byte floor selector and
//     floats x, y, variance x, variance y, covariance, floor probability;
//   4 platform position and 5 peer position: a byte floor selector and floats x, y, accuracy;
//   6 turn: floats rotation and duration; 7 motion type: a byte.
// After every input the clock moves on by the step's time step or 500 ms.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/FusedPositionListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFAlgorithmService.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-processing/dead-reckoning/DeadReckoningProcessingManager.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/Turn.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/PositionInput.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace VelnoraCpp;
using TestSupport::StandardVenue;

void checkAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "particle_filter: check failed at line %d\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

// Checks every estimate the service publishes, on the service's queue.
class EstimateChecker : public FusedPositionListener, public OnAlgorithmResetListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onAlgorithmReset(const AlgorithmInitializationEvent&) override {}
    void onFusedPositionEstimate(std::shared_ptr<FusedPositionEstimate> estimate) override {
        check(estimate != nullptr);
        for (const auto& candidate : estimate->weightedPositions) {
            check(candidate != nullptr);
            check(std::isfinite(candidate->getX()) && std::isfinite(candidate->getY()));
            check(std::isfinite(candidate->getVarX()) && std::isfinite(candidate->getVarY()) &&
                  std::isfinite(candidate->getCovXY()));
        }
        if (estimate->heading) check(std::isfinite(*estimate->heading));
        if (const auto fused = estimate->getFusedPosition()) {
            check(std::isfinite(fused->getX()) && std::isfinite(fused->getY()));
            check(std::isfinite(fused->getAccuracy()));
        }
    }
};

// The floors an input may name: the building's, another building's and an unknown one.
constexpr int kFloors[] = {StandardVenue::kB1Floor0,
                           StandardVenue::kB1Floor1,
                           StandardVenue::kB1Floor2,
                           StandardVenue::kB2Floor0,
                           99,
                           -1};
int nextFloor(fuzz::FuzzInput& input) {
    return kFloors[input.selector(sizeof(kFloors) / sizeof(kFloors[0]))];
}

// Particles of the filter: enough for every strategy to see a spread of particles, and cheap.
constexpr int kParticles = 100;

struct Venue {
    Venue() {
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        Current::thread_limit = 1;
        Current::device_type = 2;
        AlgorithmParams::run_inertials = true;
        AlgorithmParams::run_gps = true;
        AlgorithmParams::run_wifi_rss = true;
        AlgorithmParams::run_ble_rss = true;
        AlgorithmParams::run_ble_adhoc_listener = true;
        venue = TestSupport::standardVenue();
        TestSupport::installVenueBuildingPos(*venue, StandardVenue::kBuilding1);
    }
    // First: every timer and queue below runs on it.
    ManualClock clock{1796083200000.0};
    std::unique_ptr<TestSupport::VenueBuilder> venue;
    EstimateChecker checker;
};

Venue& venue() {
    static Venue* const instance = new Venue();
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput input(data, size);
    Venue& v = venue();
    RandomSeed::fixForTesting(7);

    const auto source = static_cast<DataSources>(input.next<uint8_t>() % 18);
    PointAccuracy point(input.next<float>(), input.next<float>(), 0.0F, 0.0F, 0.0F);
    point.setAccuracy(input.next<float>());
    AlgorithmInitializationEvent event(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                       StandardVenue::kB1Floor0, source, point, TimeHelper::unixTime_ms(),
                                       true, 15.0F, 30.0F);
    const auto headingFlags = input.next<uint8_t>();
    const float headingValue = input.next<float>();
    const float headingStd = input.next<float>();
    if (headingFlags & 0x01) event.heading = HeadingData(headingValue, headingStd);

    auto service = std::make_unique<PFAlgorithmService>(
        StandardVenue::kPropertyId, StandardVenue::kBuilding1, StandardVenue::kB1Floor0, nullptr, nullptr,
        &v.checker, &v.checker, event, [] {
            return PFAlgorithmService::makeFilter(StandardVenue::kBuilding1, StandardVenue::kB1Floor0,
                                                  kParticles);
        });
    v.clock.advance(std::chrono::milliseconds(0));

    for (int n = 0; n < 64 && input.remaining() > 0; ++n) {
        int pass_ms = 500;
        switch (input.selector(8)) {
            case 0: {
                auto step = std::make_shared<Step>();
                // Steps reach the filter only through the dead-reckoning hub, which cuts every longer step
                // to its longest (NaN passes through it unchanged).
                step->stepLength = input.next<float>();
                if (step->stepLength > DeadReckoningProcessingManager::kMaxStepLength_m)
                    step->stepLength = DeadReckoningProcessingManager::kMaxStepLength_m;
                step->deltaGyro = input.next<float>();
                step->gyroHeading = input.next<float>();
                const float heading = input.next<float>();
                const float headingAccuracy = input.next<float>();
                const auto flags = input.next<uint8_t>();
                if (flags & 0x01)
                    step->eskfHeading = std::make_shared<const HeadingData>(heading, headingAccuracy);
                step->isStepVerified = (flags & 0x02) != 0;
                pass_ms = input.next<uint16_t>();
                step->unixTime_ms = TimeHelper::unixTime_ms() + pass_ms;
                service->onRealTimeStep(step);
                break;
            }
            case 1: {
                const double x = input.next<float>();
                const double y = input.next<float>();
                const float accuracy = input.next<float>();
                const auto floor = input.next<uint8_t>();
                service->onProcessedGpsCellularEvent(
                    GpsPosition(MercatorTime(x, y, accuracy, TimeHelper::unixTime_ms()),
                                floor == 0xFF ? std::nullopt : std::optional<int>(floor)));
                break;
            }
            case 2:
                service->onRssWifiPositions(fuzz::nextRssPositions(input, nextFloor));
                break;
            case 3:
                service->onRssBlePositions(fuzz::nextRssPositions(input, nextFloor));
                break;
            case 4:
                service->onCoreLocationEstimateIOS(fuzz::nextPosition(input, nextFloor(input)));
                break;
            case 5:
                service->onBleAdHocLocationUpdate(fuzz::nextPosition(input, nextFloor(input)), 0);
                break;
            case 6: {
                auto turn = std::make_shared<Turn>();
                turn->rotation = input.next<float>();
                turn->startTime_ms = TimeHelper::unixTime_ms();
                turn->endTime_ms = turn->startTime_ms + input.next<float>();
                service->onTurnDetected(turn);
                break;
            }
            default:
                service->onMotionTypeStateChange(
                    static_cast<TurnDetector::MotionType>(input.next<uint8_t>() % 4));
                break;
        }
        v.clock.advance(std::chrono::milliseconds(pass_ms));
    }
    service.reset();
    return 0;
}

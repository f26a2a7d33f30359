// Prints the heap in use by a running dead-reckoning hub: before the hub is built, once it has started
// every part, and after a generated ten-minute walk (50 Hz motion, 25 Hz barometer) has gone through it
// on a manual engine clock, as the larger ring buffers fill up. Run by hand from the release build:
//   build/release/bench/dead_reckoning_memory

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/DeadReckoningProcessingManager.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/HubFakeDataSources.h"
#include "tests/support/HubWalkRoutes.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"

namespace {

using VelnoraCpp::TestSupport::StandardVenue;

size_t heapInUse() { return mallinfo2().uordblks; }

}  // namespace

int main() {
    using namespace VelnoraCpp;
    AlgorithmParams::resetForTesting();
    const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    TestSupport::WalkOptions options;
    options.motionRate_hz = 50.0;
    options.barometerRate_hz = 25.0;
    options.wifiScanMaxInterval_s = 0.0;
    options.bleScanInterval_s = 0.0;
    const TestSupport::SyntheticWalk walk =
        TestSupport::SyntheticWalk::generate(*venue, TestSupport::tenMinutesOnOneFloor(), 7, options);
    TestSupport::installVenueDescription(*venue);

    ManualClock clock(walk.startTime_ms - 1000.0);
    TestSupport::HubFakeDataSources intake;
    const size_t before = heapInUse();
    size_t started = 0;
    size_t after = 0;
    {
        DeadReckoningProcessingManager hub(&intake, nullptr, nullptr);
        hub.start(StandardVenue::kPropertyId, StandardVenue::kBuilding1);
        EngineClock::waitUntilIdle();
        started = heapInUse();
        for (const TestSupport::SensorRecord& r : walk.sensors) {
            const double ahead_ms = r.time_ms - TimeHelper::unixTime_ms();
            if (ahead_ms > 0) clock.advance(std::chrono::nanoseconds(std::llround(ahead_ms * 1e6)));
            intake.feed(SensorData(Common::DEVICE_ANDROID, r.type, r.time_ms * 1e6, r.time_ms, r.values, 3));
        }
        EngineClock::waitUntilIdle();
        after = heapInUse();
        hub.stop();
    }
    std::printf("walk: %.0f s, %zu samples, %zu steps\n", (walk.endTime_ms - walk.startTime_ms) * 0.001,
                walk.sensors.size(), walk.stepTimes_ms.size());
    std::printf("heap in use before the hub:        %10zu bytes\n", before);
    std::printf("heap in use, hub started:           %10zu bytes (+%zu)\n", started, started - before);
    std::printf("heap in use after the 10-min walk:  %10zu bytes (+%zu over the start)\n", after,
                after - started);
    std::printf("heap in use after stop:             %10zu bytes\n", heapInUse());
    TestSupport::resetMapData();
    return 0;
}

// A generated walk replayed from its recorded files with a manual engine clock: one advance to the end
// delivers every row at exactly its moment, in file order per kind, and a second run gives the same calls.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/testing/VLVelnoraSensorsTest.h"
#include "bridge/testing/VLVelnoraTestingKey.h"
#include "bridge/testing/VLVelnoraWirelessTest.h"
#include "engine/utils/tools/EngineClock.h"
#include "platform/UserDefaults.h"
#include "tests/bridge/testing/RecordingReplayIntake.h"
#include "tests/bridge/testing/ReplayTestFiles.h"
#include "tools/synthetic/StandardVenue.h"
#include "tools/synthetic/SyntheticWalk.h"
#include "tools/synthetic/SyntheticWalkFiles.h"

namespace Velnora {
namespace {

using Call = TestDoubles::RecordingReplayIntake::Call;
namespace Synthetic = VelnoraCpp::Synthetic;

struct ReplayRun {
    std::vector<Call> calls;
    uint64_t delivered = 0;
    uint64_t passedOver = 0;
};

// Replays the two files; the sensor replay starts first, so its first row sets the clock at the start.
ReplayRun replay(const std::string& sensorPath, const std::string& radioPath, double startUnix_ms,
                 double lastRow_ms) {
    VLVelnoraTestingKey::reset();
    VelnoraCpp::ManualClock clock(startUnix_ms);
    TestDoubles::RecordingReplayIntake intake;
    VLVelnoraSensorsTest sensors(&intake, sensorPath);
    VLVelnoraWirelessTest radio(&intake, radioPath);
    sensors.startListening();
    radio.startListeningWifi();
    radio.startListeningBle();
    clock.advance(std::chrono::milliseconds(std::llround(lastRow_ms - startUnix_ms)));
    EXPECT_TRUE(sensors.readersFinished());
    EXPECT_TRUE(radio.readersFinished());
    EXPECT_LE(sensors.lastRowTime_ms().value_or(0.0), lastRow_ms);
    EXPECT_LE(radio.lastRowTime_ms().value_or(0.0), lastRow_ms);
    return {intake.calls(), sensors.rowsDelivered() + radio.rowsDelivered(),
            sensors.rowsPassedOver() + radio.rowsPassedOver()};
}

TEST(ReplayWalkTest, AnAdvanceToTheEndDeliversEveryRowAtItsMomentTheSameWayEachRun) {
    VLVelnoraTestingKey::reset();
    UserDefaults::standard().reset();
    const std::unique_ptr<Synthetic::VenueBuilder> venue = Synthetic::standardVenue();
    Synthetic::Route route;
    route.waypoints = {{12, 25, Synthetic::StandardVenue::kB1Floor0},
                       {24, 25, Synthetic::StandardVenue::kB1Floor0, 1.0}};
    Synthetic::WalkOptions options;
    options.motionRate_hz = 20.0;
    options.barometerRate_hz = 5.0;
    const Synthetic::SyntheticWalk walk = Synthetic::SyntheticWalk::generate(*venue, route, 7, options);
    ASSERT_FALSE(walk.wifiScans.empty());
    ASSERT_FALSE(walk.bleScans.empty());
    const std::string sensorPath =
        TestDoubles::writeTestFile("sensors.csv", Synthetic::utf16FileBytes(Synthetic::sensorFileText(walk)));
    const std::string radioPath =
        TestDoubles::writeTestFile("radio.csv", Synthetic::utf16FileBytes(Synthetic::radioFileText(walk)));

    const ReplayRun first = replay(sensorPath, radioPath, walk.startTime_ms, walk.endTime_ms + 1000.0);
    const ReplayRun second = replay(sensorPath, radioPath, walk.startTime_ms, walk.endTime_ms + 1000.0);
    EXPECT_EQ(first.calls, second.calls);
    EXPECT_EQ(first.passedOver, 0u);

    // Each kind's calls in file order, each at its row's time since the first sensor row.
    std::vector<int64_t> sensorTimes;
    std::vector<int64_t> wifiTimes;
    std::vector<int64_t> bleTimes;
    for (const Call& call : first.calls) {
        std::vector<int64_t>& times = call.text.starts_with("sensor") ? sensorTimes
                                      : call.text.starts_with("wifi") ? wifiTimes
                                                                      : bleTimes;
        times.push_back(call.at_ms);
    }
    const auto since = [&](double time_ms) {
        return static_cast<int64_t>(std::floor(time_ms - walk.startTime_ms));
    };
    std::vector<int64_t> expectedSensors;
    // The sensor file holds whole nanoseconds (the writer rounds each time), which the replay keeps.
    const int64_t start_ns = std::llround(walk.startTime_ms * 1e6);
    for (const auto& record : walk.sensors) {
        expectedSensors.push_back((std::llround(record.time_ms * 1e6) - start_ns) / 1000000);
    }
    std::vector<int64_t> expectedWifi;
    for (const auto& scan : walk.wifiScans) {
        if (!scan.readings.empty()) expectedWifi.push_back(since(scan.time_ms));
    }
    std::vector<int64_t> expectedBle;
    for (const auto& scan : walk.bleScans) {
        if (!scan.readings.empty()) expectedBle.push_back(since(scan.time_ms));
    }
    EXPECT_EQ(sensorTimes, expectedSensors);
    EXPECT_EQ(wifiTimes, expectedWifi);
    EXPECT_EQ(bleTimes, expectedBle);
}

}  // namespace
}  // namespace Velnora

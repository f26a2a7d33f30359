/*
 * Replays recorded ground-truth marks on a manually driven clock and checks what reaches the
 * developer tools. Initializing plots the whole path once on one channel; a task then moves a
 * point from mark to mark on a second channel. Recorded times become current ones through an
 * offset held in Current, which the streams share and the first one to be ready sets. Tests
 * therefore advance the clock in steps, read the sink, and compare the offset with the moment at
 * which the first mark fell due.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Current.h"
#include "engine/data-sources/data-capture/DataCaptureGroundTruthCallback.h"
#include "engine/data-sources/data-capture/DataCaptureStream.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataCapturePackages.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ToastSink.h"

namespace VelnoraCpp {
namespace {

using namespace std::chrono_literals;
using TestSupport::ClockDriver;
using TestSupport::ClockKind;
using TestSupport::DataCapturePackageBuilder;
using TestSupport::StandardVenue;

// Marks recorded an hour before the manual clock's start: only the replay clock ties them to now.
constexpr double kRecorded_ms = TestSupport::kManualStartUnix_ms - 3600.0 * 1000.0;

class DataCaptureGroundTruthCallbackTest : public ::testing::Test {
  protected:
    // The state reset here is global to the process, so a leftover offset from another test would
    // make the replay skip setting its own.
    void SetUp() override {
        Current::resetForTesting();
        TestSupport::resetDeveloperTools();
        DeveloperManager::getInstance()->setTestingModuleCallback(&sink_);
    }
    void TearDown() override {
        // The replay goes first: its task may still be running and using the shared state that the
        // next lines reset.
        replay_.reset();
        TestSupport::resetDeveloperTools();
        Current::resetForTesting();
    }

    // The updates of `channel` so far, parsed.
    std::vector<nlohmann::json> updates(const std::string& channel) {
        // Flushed before reading, so that updates still on their way to the sink are counted.
        DeveloperManager::getInstance()->flush();
        std::vector<nlohmann::json> found;
        for (const auto& [key, json] : sink_.updates()) {
            if (key == channel) found.push_back(nlohmann::json::parse(json));
        }
        return found;
    }

    TestSupport::ScopedMapData mapData_;
    ClockDriver clock_{ClockKind::Manual};
    TestSupport::ToastSink sink_;
    // Declared after the clock and the sink, so it is built once they exist and would be destroyed
    // before them.
    std::unique_ptr<DataCaptureGroundTruthCallback> replay_ =
        std::make_unique<DataCaptureGroundTruthCallback>();
};

TEST_F(DataCaptureGroundTruthCallbackTest, PlotsThePathAndAnimatesAPointThatReachesEachMarkWhenDue) {
    DataCapturePackageBuilder builder(StandardVenue::kPropertyId);
    builder.groundTruth(kRecorded_ms, 1, 1, StandardVenue::kB1Floor0, 10.0, 20.0)
        .groundTruth(kRecorded_ms + 1000.0, 1, 1, StandardVenue::kB1Floor0, 20.0, 20.0)
        .groundTruth(kRecorded_ms + 2000.0, 1, 1, StandardVenue::kB1Floor1, 20.0, 40.0);
    replay_->initialize(nullptr, builder.package());

    const std::vector<nlohmann::json> path = updates("ground_truth_path");
    ASSERT_EQ(path.size(), 1u);
    ASSERT_TRUE(path[0].is_array());
    ASSERT_EQ(path[0].size(), 3u);
    // The plotted path spans floors: the third mark lies one floor above the first two.
    EXPECT_EQ(path[0][2]["fId"], StandardVenue::kB1Floor1);
    EXPECT_EQ(path[0][2]["y"], 40.0);
    EXPECT_EQ(path[0][1]["placementType"], "UNKNOWN_PLACEMENT_TYPE");

    // Alone, the stream waits ten times 100 ms for another stream to set the replay clock, then sets it
    // so that the first mark is due at once.
    clock_.pass(999ms);
    // One millisecond short of 10 x 100 ms: the offset must not be set early, as another stream
    // could still claim it.
    EXPECT_FALSE(Current::data_capture_unix_time_ms_offset_set.load());
    clock_.pass(1ms);
    ASSERT_TRUE(Current::data_capture_unix_time_ms_offset_set.load());
    // The first mark is mapped to the present, 1000 ms after the start, which gives an offset of
    // 3600000 + 1000 = 3601000 ms.
    EXPECT_EQ(Current::data_capture_unix_time_ms_offset.load(),
              TestSupport::kManualStartUnix_ms + 1000.0 - kRecorded_ms);

    // With that offset the marks fall due 1000, 2000 and 3000 ms after the start. This step
    // reaches 2000 ms, the next one 3100 ms, just past the last mark.
    clock_.pass(1000ms);
    EXPECT_FALSE(updates("ground_truth_pt").empty());
    clock_.pass(1100ms);
    const std::vector<nlohmann::json> points = updates("ground_truth_pt");
    EXPECT_EQ(points.back(), nlohmann::json::parse(R"({"fId":11,"x":20.0,"y":40.0})"));
    // Every frame lies on the path between the marks (up to the interpolation's rounding).
    for (const nlohmann::json& point : points) {
        // A centre and a tolerance express a range: 15 ± 5 covers x from 10 to 20, and 30 ± 10
        // below covers y from 20 to 40.
        EXPECT_NEAR(point["x"].get<double>(), 15.0, 5.0 + 1e-9);
        EXPECT_NEAR(point["y"].get<double>(), 30.0, 10.0 + 1e-9);
    }
}

TEST_F(DataCaptureGroundTruthCallbackTest, OneMarkIsPlottedButNotAnimated) {
    DataCapturePackageBuilder builder(StandardVenue::kPropertyId);
    // A single mark gives no second point to move towards, so only the path channel gets an
    // update.
    builder.groundTruth(kRecorded_ms, 1, 1, StandardVenue::kB1Floor0, 10.0, 20.0);
    replay_->initialize(nullptr, builder.package());
    clock_.pass(3000ms);
    EXPECT_EQ(updates("ground_truth_path").size(), 1u);
    EXPECT_TRUE(updates("ground_truth_pt").empty());
    // Its time still sets the replay clock.
    EXPECT_TRUE(Current::data_capture_unix_time_ms_offset_set.load());
}

TEST_F(DataCaptureGroundTruthCallbackTest, WithoutMarksTheReplayClockIsLeftToTheOtherStreams) {
    replay_->initialize(nullptr, DataCapturePackageBuilder(1).package());
    clock_.pass(3000ms);
    EXPECT_FALSE(Current::data_capture_unix_time_ms_offset_set.load());
    const std::vector<nlohmann::json> path = updates("ground_truth_path");
    ASSERT_EQ(path.size(), 1u);
    // The path is still sent, as an empty array, so one update is expected here and not none.
    EXPECT_EQ(path[0], nlohmann::json::array());
}

TEST_F(DataCaptureGroundTruthCallbackTest, RestartEndsTheRunningPassAndAnimatesFromTheFirstMarkAgain) {
    DataCapturePackageBuilder builder(StandardVenue::kPropertyId);
    builder.groundTruth(kRecorded_ms, 1, 1, StandardVenue::kB1Floor0, 10.0, 20.0)
        .groundTruth(kRecorded_ms + 60000.0, 1, 1, StandardVenue::kB1Floor0, 70.0, 20.0);
    replay_->initialize(nullptr, builder.package());
    clock_.pass(2000ms);
    // The task now waits a minute for the second mark; a restart must not wait for it.
    const EngineClock::time_point before = EngineClock::now();
    // The offset has to be cleared before the restart. Otherwise the new pass would find it set
    // and would not tie the first mark to the present again.
    DataCaptureStream::resetReplayClock();
    replay_->restart();
    // The manual clock moves only when it is driven, so an unchanged time shows that the restart
    // did not sit out the minute.
    EXPECT_EQ(EngineClock::now(), before);
    // The new pass starts at 2000 ms and waits its own 1000 ms, so the first mark is due at 3000
    // ms and the offset becomes 3603000 ms.
    clock_.pass(1000ms);
    // The new pass set the clock again from the first mark.
    EXPECT_EQ(Current::data_capture_unix_time_ms_offset.load(),
              TestSupport::kManualStartUnix_ms + 3000.0 - kRecorded_ms);
}

TEST_F(DataCaptureGroundTruthCallbackTest, MarksThatAreNotNumbersAreNotPlotted) {
    DataCapturePackageBuilder builder(StandardVenue::kPropertyId);
    // One mark has a NaN coordinate and the other a NaN time, so both kinds are covered by one
    // package.
    builder.groundTruth(kRecorded_ms, 1, 1, StandardVenue::kB1Floor0, std::nan(""), 20.0)
        .groundTruth(std::nan(""), 1, 1, StandardVenue::kB1Floor0, 70.0, 20.0);
    testing::internal::CaptureStdout();
    replay_->initialize(nullptr, builder.package());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("DataCaptureGroundTruth: plotGroundTruthPath:"),
              std::string::npos);
    // Nothing is sent for this path, unlike a recording without marks, which sends an empty array.
    EXPECT_TRUE(updates("ground_truth_path").empty());
    // Running on and then destroying the replay shows that the NaN values neither crash the task
    // nor keep it from ending.
    clock_.pass(3000ms);
    replay_.reset();
}

}  // namespace
}  // namespace VelnoraCpp

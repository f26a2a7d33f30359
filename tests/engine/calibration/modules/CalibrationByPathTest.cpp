// The by-path recording: steps, scans and the path go into one package under key 2 with the tag id and
// MAC address given before its start; ground truth is no part of it.
#include "engine/calibration/modules/CalibrationByPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/calibration/events/GroundTruthEvent.h"
#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "tests/engine/calibration/CalibrationPackages.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/HubFakeDataSources.h"

namespace VelnoraCpp {
namespace {

// A parse failure is reported with EXPECT because GoogleTest's ASSERT macros can't be used in a
// function that returns a value; the caller then gets whatever was parsed.
CalibrationProto::CalibrationByPathPackage byPathPackage(const HashMap<int32_t, ByteArray>& packages) {
    const std::vector<char> bytes =
        TestSupport::onlyEntry(packages, CalibrationProto::CALIBRATION_TYPE_BY_PATH);
    CalibrationProto::CalibrationByPathPackage package;
    EXPECT_TRUE(package.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
    return package;
}

class CalibrationByPathTest : public ::testing::Test {
  protected:
    // Current is shared by the whole process, so it is reset before and after each test; otherwise
    // a user id set here would leak into later tests.
    void SetUp() override {
        Current::resetForTesting();
        Current::user_id = "surveyor";
    }
    void TearDown() override { Current::resetForTesting(); }

    // Delivers one step to the listeners now registered with the hub, so it reaches the mode only
    // after the mode has been constructed.
    void step(double time) {
        auto made = std::make_shared<Step>();
        made->unixTime_ms = time;
        made->stepLength = 0.7f;
        // The recording holds steps weakly: the producer keeps them, as the hub's history does.
        steps_.push_back(made);
        for (RealTimeStepListener* listener : hub_.listeners<RealTimeStepListener>())
            listener->onRealTimeStep(made);
    }

    // The mode under test holds pointers to both fakes. As fixture members they outlive the mode,
    // which is a local of the test body.
    TestSupport::HubFakeDataSources intake_;
    TestSupport::FakeProcessingListeners hub_;
    std::vector<std::shared_ptr<Step>> steps_;
};

TEST_F(CalibrationByPathTest, ASessionRecordsStepsScansAndPathWithTheTagGivenBeforeItsStart) {
    CalibrationByPath mode(nullptr, &intake_, &hub_);
    // The mode registers in its constructor, so steps can reach it even before start.
    ASSERT_EQ(hub_.listeners<RealTimeStepListener>().size(), 1u);
    mode.setTagId("");
    mode.setDeviceMacAddress("02:00:00:00:00:01");
    mode.start(8, nullptr);
    // A session takes its tag at start. Set while one is running, this tag stays out of the
    // current package and goes into the next, as the end of the test checks.
    mode.setTagId("next session");
    step(10.0);
    auto scan = std::make_shared<std::vector<std::shared_ptr<WifiData>>>();
    scan->push_back(std::make_shared<WifiData>("ap", "net", -60.0f, 0.0f, 1, 2412));
    for (IRawWifiRssListener* listener : intake_.listeners<IRawWifiRssListener>()) {
        listener->onRssRawWifi(scan, 11.0);
        // A null scan must not upset the session, whose package is still built afterwards.
        listener->onRssRawWifi(nullptr, 12.0);
    }
    // The null entry is skipped, so the path gives one expected position, on floor 800.
    mode.setPath({std::make_shared<Position>(8, 80, 800, 1.0, 2.0, 1.0f, 3.0), nullptr});
    // This mark is handed over only to show that the package leaves it out.
    mode.setGroundTruth({std::make_shared<GroundTruthEvent>()});

    const CalibrationProto::CalibrationByPathPackage package = byPathPackage(mode.processData());
    EXPECT_EQ(package.propertyid(), 8);
    EXPECT_TRUE(package.has_tagid());
    EXPECT_EQ(package.tagid(), "");
    EXPECT_EQ(package.devicemacaddress(), "02:00:00:00:00:01");
    ASSERT_EQ(package.stepevents_size(), 1);
    EXPECT_DOUBLE_EQ(package.stepevents(0).unixtime_ms(), 10.0);
    EXPECT_FALSE(package.stepevents(0).posechangedetected());
    // The flag is written even when false, so a reader can tell "no pose change" from "not
    // recorded".
    EXPECT_TRUE(package.stepevents(0).has_posechangedetected());
    ASSERT_EQ(package.expecteduserpositionevents_size(), 1);
    EXPECT_EQ(package.expecteduserpositionevents(0).floorid(), 800);
    EXPECT_EQ(package.groundtruthevents_size(), 0);

    // The same object can start again after processData; the tag set during the first session now
    // applies.
    mode.start(8, nullptr);
    EXPECT_EQ(byPathPackage(mode.processData()).tagid(), "next session");
}

}  // namespace
}  // namespace VelnoraCpp

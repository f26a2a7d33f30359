// The GPS/cellular processing stage: its lifecycle against the intake's registrations, the fixes it
// passes on and what it records, driven through a stand-in intake.

#include "engine/data-processing/gps/GpsCellularProcessingManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/HubFakeDataSources.h"
#include "tests/support/InternalStateRecord.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using TestSupport::HubFakeDataSources;

// Keeps every processed fix, with the thread it arrived on.
class FixRecorder : public OnGpsCellularEventListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onProcessedGpsCellularEvent(const GpsPosition& position) override {
        std::lock_guard<std::mutex> lock(mutex_);
        fixes_.push_back(position);
        threads_.push_back(std::this_thread::get_id());
    }
    std::vector<GpsPosition> fixes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return fixes_;
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<GpsPosition> fixes_;
    std::vector<std::thread::id> threads_;
};

class GpsCellularProcessingManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        CppInternalStateManager::getInstance()->resetForTesting();
        manager_.registerObserver(&recorder_);
    }
    void TearDown() override {
        manager_.unRegisterObserver(&recorder_);
        CppInternalStateManager::getInstance()->resetForTesting();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }

    static DataProcessingConfig config(bool gps) {
        DataProcessingConfig c;
        c.setProcessGpsCellular(gps);
        return c;
    }
    // Delivers `fix` as the intake does: to every fix listener registered with it, on this thread.
    void deliver(const MercatorTime& fix, std::optional<int32_t> floor) {
        for (IRawGpsCellularListener* listener : intake_.listeners<IRawGpsCellularListener>())
            listener->onRawGpsCellular(fix, floor);
    }
    size_t registered() const { return intake_.listeners<IRawGpsCellularListener>().size(); }

    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    HubFakeDataSources intake_;
    FixRecorder recorder_;
    GpsCellularProcessingManager manager_{&intake_, nullptr};
};

TEST_F(GpsCellularProcessingManagerTest, ConfigurationsRegisterAndUnregisterWithTheIntake) {
    EXPECT_EQ(registered(), 0u);
    const DataProcessingConfig on = config(true);
    const DataProcessingConfig off = config(false);

    EXPECT_TRUE(manager_.applyConfig(&on));
    EXPECT_EQ(registered(), 1u);
    EXPECT_TRUE(manager_.applyConfig(&on));
    EXPECT_EQ(registered(), 1u);
    EXPECT_TRUE(manager_.applyConfig(&off));
    EXPECT_EQ(registered(), 0u);

    EXPECT_TRUE(manager_.applyConfig(&on));
    ASSERT_EQ(registered(), 1u);
    // A null configuration stops the stage: it leaves the intake and hears no more fixes.
    EXPECT_TRUE(manager_.applyConfig(nullptr));
    EXPECT_EQ(registered(), 0u);
    deliver(MercatorTime(10.0, 20.0, 5.0F, 1000.0), std::nullopt);
    EXPECT_TRUE(recorder_.fixes().empty());
}

TEST_F(GpsCellularProcessingManagerTest, StartFailsWithoutAUsableIntake) {
    GpsCellularProcessingManager orphan(nullptr, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(orphan.start());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log,
                                   "GpsCellularProcessingManager: VelnoraStatus start FAILED due to null "
                                   "mDataSources"),
              1u);
    EXPECT_TRUE(orphan.stop());

    intake_.beingDestroyed = true;
    EXPECT_FALSE(manager_.start());
    EXPECT_EQ(registered(), 0u);
    // A dying intake is not touched on stop either.
    EXPECT_TRUE(manager_.stop());
    intake_.beingDestroyed = false;
    EXPECT_TRUE(manager_.start());
    EXPECT_EQ(registered(), 1u);
}

// Every fix reaches the listeners at once, on the delivering thread, with the values and the floor the
// intake gave (an empty floor stays empty).
TEST_F(GpsCellularProcessingManagerTest, FixesReachListenersWithTheirFloor) {
    ASSERT_TRUE(manager_.start());
    struct Case {
        double x, y;
        float accuracy;
        double time_ms;
        std::optional<int32_t> floor;
    };
    const std::vector<Case> cases = {{12.5, 40.25, 8.0F, 1796083200500.0, std::nullopt},
                                     {-3.0, 7.0, 30.0F, 1796083201500.0, 11},
                                     {55.0, 5.0, 14.9F, 1796083202500.0, 0}};
    for (const Case& c : cases) deliver(MercatorTime(c.x, c.y, c.accuracy, c.time_ms), c.floor);

    const std::vector<GpsPosition> fixes = recorder_.fixes();
    ASSERT_EQ(fixes.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("fix " + std::to_string(i));
        EXPECT_EQ(fixes[i].floor, cases[i].floor);
        EXPECT_DOUBLE_EQ(fixes[i].mercatorTime.getX(), cases[i].x);
        EXPECT_DOUBLE_EQ(fixes[i].mercatorTime.getY(), cases[i].y);
        EXPECT_FLOAT_EQ(fixes[i].mercatorTime.getAccuracy(), cases[i].accuracy);
        EXPECT_DOUBLE_EQ(fixes[i].mercatorTime.getTimestamp(), cases[i].time_ms);
        EXPECT_EQ(recorder_.threads()[i], std::this_thread::get_id());
    }
}

// A fix is recorded with the engine time it was handled at and counts as accurate only below 15 m.
TEST_F(GpsCellularProcessingManagerTest, RecordsFixesAsAccurateOnlyBelowFifteenMetres) {
    AlgorithmParams::record_cpp_internal_state = true;
    ASSERT_TRUE(manager_.start());
    struct Case {
        float accuracy;
        bool accurate;
    };
    const std::vector<Case> cases = {{15.0F, false}, {14.9F, true}, {15.1F, false}, {3.0F, true}};
    for (size_t i = 0; i < cases.size(); ++i) {
        clock_.advance(std::chrono::milliseconds(250));
        deliver(MercatorTime(20.0 + static_cast<double>(i), 30.0, cases[i].accuracy, 1000.0 * i),
                std::nullopt);
    }

    const auto record = TestSupport::takeInternalStateRecord();
    ASSERT_TRUE(record);
    ASSERT_EQ(record->gpspositionevents_size(), static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("accuracy " + std::to_string(cases[i].accuracy));
        const auto& event = record->gpspositionevents(static_cast<int>(i));
        EXPECT_EQ(event.trusted(), cases[i].accurate);
        EXPECT_DOUBLE_EQ(event.unixtime_ms(), TestSupport::kManualStartUnix_ms + 250.0 * (i + 1));
        EXPECT_DOUBLE_EQ(event.position().x(), 20.0 + static_cast<double>(i));
        EXPECT_DOUBLE_EQ(event.position().unixtime_ms(), 1000.0 * i);
    }
    EXPECT_EQ(recorder_.fixes().size(), cases.size());
}

TEST_F(GpsCellularProcessingManagerTest, WithRecordingOffListenersStillHearEveryFix) {
    ASSERT_TRUE(manager_.start());
    deliver(MercatorTime(1.0, 2.0, 5.0F, 10.0), std::nullopt);
    deliver(MercatorTime(3.0, 4.0, 20.0F, 20.0), 12);
    EXPECT_EQ(recorder_.fixes().size(), 2u);

    AlgorithmParams::record_cpp_internal_state = true;
    const auto record = TestSupport::takeInternalStateRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->gpspositionevents_size(), 0);
}

// A fix the intake took in just before the stage started (the host's first fix, fed as the engine starts)
// is handed over once, at the start, to the listeners registered by then: not again on a later start,
// not when the intake's broadcast of that same fix reaches the stage a moment later, and never once it
// is more than 30 s old.
TEST_F(GpsCellularProcessingManagerTest, TheIntakesLatestFixIsHandedOverOnceOnAStart) {
    const double now = TimeHelper::unixTime_ms();
    const MercatorTime early(12.0, 34.0, 40.0F, now - 500.0);
    intake_.setLatestRawGpsCellularFix(RawGpsCellularFix{early, 7});
    ASSERT_TRUE(manager_.start());
    std::vector<GpsPosition> fixes = recorder_.fixes();
    ASSERT_EQ(fixes.size(), 1u);
    EXPECT_DOUBLE_EQ(fixes[0].mercatorTime.getX(), 12.0);
    EXPECT_DOUBLE_EQ(fixes[0].mercatorTime.getTimestamp(), now - 500.0);
    EXPECT_EQ(fixes[0].floor, std::optional<int32_t>(7));

    ASSERT_TRUE(manager_.start());
    deliver(early, 7);
    EXPECT_EQ(recorder_.fixes().size(), 1u);
    deliver(MercatorTime(13.0, 34.0, 40.0F, now), std::nullopt);
    EXPECT_EQ(recorder_.fixes().size(), 2u);

    // A fix that came while the stage was stopped is taken over at the next start; the stage's own last
    // fix is not.
    ASSERT_TRUE(manager_.stop());
    intake_.setLatestRawGpsCellularFix(RawGpsCellularFix{MercatorTime(13.0, 34.0, 40.0F, now), std::nullopt});
    ASSERT_TRUE(manager_.start());
    EXPECT_EQ(recorder_.fixes().size(), 2u);
    ASSERT_TRUE(manager_.stop());
    clock_.advance(std::chrono::milliseconds(1000));
    intake_.setLatestRawGpsCellularFix(
        RawGpsCellularFix{MercatorTime(14.0, 34.0, 40.0F, now + 1000.0), std::nullopt});
    ASSERT_TRUE(manager_.start());
    fixes = recorder_.fixes();
    ASSERT_EQ(fixes.size(), 3u);
    EXPECT_DOUBLE_EQ(fixes[2].mercatorTime.getX(), 14.0);

    ASSERT_TRUE(manager_.stop());
    // Newer than the stage's last fix, but 30 s and 1 ms old at the start.
    const double stale = now + 5000.0;
    clock_.advance(std::chrono::milliseconds(4000) +
                   std::chrono::milliseconds(
                       static_cast<int64_t>(GpsCellularProcessingManager::kLatestFixMaxAge_ms) + 1));
    intake_.setLatestRawGpsCellularFix(
        RawGpsCellularFix{MercatorTime(15.0, 34.0, 40.0F, stale), std::nullopt});
    ASSERT_TRUE(manager_.start());
    EXPECT_EQ(recorder_.fixes().size(), 3u);
}

}  // namespace
}  // namespace VelnoraCpp

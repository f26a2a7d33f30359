// The location simulator as the engine facade wires it in simulator mode: the walk reaches the host
// through the service manager's parts (nearby ids, the blue dot's positions, the segment's heading), and
// destroying the facade mid-walk ends the walk before the parts it feeds go.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/swig-bridge/MarketingEventCallback.h"
#include "engine/triggers/modules/TriggerManager.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FacadeHost.h"
#include "tests/support/MapDataSeeding.h"

namespace VelnoraCpp {
namespace {

class SimulatorFacadeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        DeveloperParams::resetForTesting();
        TestSupport::resetMapData();
    }
    void TearDown() override {
        facade_.reset();
        TestSupport::resetMapData();
        DeveloperParams::resetForTesting();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }
    void runTo(double at_ms) { TestSupport::advanceTo(clock_, TestSupport::kManualStartUnix_ms + at_ms); }

    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    TestSupport::FacadeHost host_;
    std::unique_ptr<VelnoraPositioningCpp> facade_ = std::make_unique<VelnoraPositioningCpp>();
};

TEST_F(SimulatorFacadeTest, TheWalkReachesTheHostThroughTheServiceManager) {
    host_.registerWith(*facade_);
    // 110 m along +y: heading 0, one frame a second after the 3.5 s of preliminaries.
    facade_->initializeSimulator({MercatorZone(1, 1, 10, 0.0, 0.0), MercatorZone(1, 1, 10, 0.0, 110.0)},
                                 1.0F);
    facade_->startLocationServices();
    runTo(3500.0 + 5000.0);
    EXPECT_EQ(Current::sdk_mode, 5);
    EXPECT_EQ(host_.nearbyAdded.all(), (std::vector<std::vector<int32_t>>{{1}}));
    ASSERT_FALSE(host_.positions.all().empty());
    EXPECT_EQ(host_.positions.last()->position->getFloorId(), 10);
    EXPECT_GT(host_.positions.last()->position->getY(), 0.0);
    ASSERT_FALSE(host_.userHeadings.all().empty());
    EXPECT_NEAR(*host_.userHeadings.last(), 0.0F, 1e-5F);

    facade_.reset();
    const size_t shown = host_.positions.size();
    runTo(60000.0);
    EXPECT_EQ(host_.positions.size(), shown);
}

TEST_F(SimulatorFacadeTest, ATriggerManagerMadeAfterTheSimulatorIsEnabledByItsWalks) {
    class SilentMarketing final : public MarketingEventCallback {
      public:
        void onMarketingContentRequest(int32_t, MarketingDataCallback*) override {}
        void onMarketingEvent(int32_t, const std::string&, const std::string&) override {}
    } marketing;
    host_.registerWith(*facade_);
    facade_->initializeSimulator({MercatorZone(1, 1, 10, 0.0, 0.0), MercatorZone(1, 1, 10, 0.0, 110.0)},
                                 1.0F);
    runTo(100.0);
    // The host sets its marketing callback only now, which makes the trigger manager.
    facade_->setMarketingEventCallback(&marketing);
    ASSERT_NE(facade_->getTriggerManager(), nullptr);
    EXPECT_FALSE(facade_->getTriggerManager()->isEnabled());
    facade_->startLocationServices();
    runTo(3500.0 + 2000.0);
    EXPECT_TRUE(facade_->getTriggerManager()->isEnabled());
    facade_.reset();
}

}  // namespace
}  // namespace VelnoraCpp

// The blue dot's events leave the engine threads at once and still reach the SDK in the engine's order.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bridge/callback/VLVelnoraBearing.h"
#include "bridge/callback/VLVelnoraPositioning.h"
#include "engine/core/models/Position.h"
#include "tests/support/BridgeEventApiDoubles.h"
#include "tests/support/BridgeSyncApiDoubles.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;
using VelnoraCpp::TestSupport::Gate;
using VelnoraCpp::TestSupport::RecordingHeadingApi;
using VelnoraCpp::TestSupport::RecordingPositioningApi;

constexpr int kEvents = 1000;

class BlueDotEventOrderTest : public ::testing::Test {
  protected:
    void TearDown() override {
        BridgeVelnoraCoreSyncApiPositioning::install(nullptr);
        BridgeVelnoraCoreSyncApiHeading::install(nullptr);
    }
    CallLog log_;
};

// SDK entries that hold the first position until the test opens the gate, so that the engine's later
// events pile up behind it.
class HeldPositioningApi : public RecordingPositioningApi {
  public:
    using RecordingPositioningApi::RecordingPositioningApi;
    void onPositionChange(std::shared_ptr<VLPosition> position) override {
        if (!held_.exchange(true)) release.wait();
        RecordingPositioningApi::onPositionChange(std::move(position));
    }
    Gate release;

  private:
    std::atomic<bool> held_{false};
};

TEST_F(BlueDotEventOrderTest, PositionsAndAnimationFramesArriveInTheEngineOrderAndTheLastIsKept) {
    const auto api = std::make_shared<HeldPositioningApi>(log_);
    BridgeVelnoraCoreSyncApiPositioning::install(api);
    VLVelnoraPositioning adapter;
    // Every call returns while the SDK still holds the first position.
    for (int i = 0; i < kEvents; ++i) {
        auto position = std::make_shared<VelnoraCpp::Position>(1, 2, 3, static_cast<double>(i), 0.0, 0.0,
                                                               1.0F, 1.0F, 0.0F, static_cast<double>(i));
        if (i % 3 == 0) {
            adapter.onPositionAnimationEvent(std::move(position), i % 2 == 0);
        } else {
            adapter.onPositionChange(std::move(position));
        }
    }
    EXPECT_LT(api->positions.size(), static_cast<size_t>(kEvents));
    api->release.open();
    adapter.waitIdle();

    const auto positions = api->positions.all();
    ASSERT_EQ(positions.size(), static_cast<size_t>(kEvents));
    for (int i = 0; i < kEvents; ++i) ASSERT_EQ(positions[i]->timestamp(), static_cast<double>(i)) << i;
    EXPECT_EQ(adapter.currentState()->encrypted()->timestamp(), static_cast<double>(kEvents - 1));
}

TEST_F(BlueDotEventOrderTest, HeadingsArriveInTheEngineOrder) {
    const auto api = std::make_shared<RecordingHeadingApi>(log_);
    BridgeVelnoraCoreSyncApiHeading::install(api);
    VLVelnoraBearing adapter;
    for (int i = 0; i < kEvents; ++i) {
        const float heading = static_cast<float>(i) / 100.0F;
        switch (i % 3) {
            case 0:
                adapter.onPhoneHeadingChange(heading);
                break;
            case 1:
                adapter.onUserHeadingChange(heading);
                break;
            default:
                adapter.onFusedUserHeadingChange(heading);
                break;
        }
    }
    adapter.waitIdle();
    const auto headings = api->headings.all();
    ASSERT_EQ(headings.size(), static_cast<size_t>(kEvents));
    for (int i = 0; i < kEvents; ++i)
        ASSERT_EQ(headings[i], static_cast<double>(static_cast<float>(i) / 100.0F)) << i;
}

TEST_F(BlueDotEventOrderTest, ConcurrentCallersForwardEachVisibilityChangeOnce) {
    const auto api = std::make_shared<RecordingPositioningApi>(log_);
    BridgeVelnoraCoreSyncApiPositioning::install(api);
    VLVelnoraPositioning adapter;
    Gate start;
    std::vector<std::thread> engineThreads;
    for (int t = 0; t < 8; ++t) {
        engineThreads.emplace_back([&] {
            start.wait();
            for (int i = 0; i < 100; ++i) adapter.setPositionVisibility(true);
        });
    }
    start.open();
    for (std::thread& thread : engineThreads) thread.join();
    EXPECT_EQ(log_.lines(), std::vector<std::string>{"setPositionVisibility(true)"});
}

TEST_F(BlueDotEventOrderTest, EventsStillArriveWhenTheRaisingThreadHasEnded) {
    const auto api = std::make_shared<RecordingHeadingApi>(log_);
    BridgeVelnoraCoreSyncApiHeading::install(api);
    VLVelnoraBearing adapter;
    std::thread([&] {
        adapter.onUserHeadingChange(-0.5F);
        adapter.onPhoneHeadingAccuracyChange(VelnoraCpp::CONFIDENCE_HIGH);
    }).join();
    adapter.waitIdle();
    EXPECT_EQ(log_.lines(), (std::vector<std::string>{"onUserHeadingChanged(-0.500000)",
                                                      "onPhoneHeadingAccuracyChanged(3)"}));
}

}  // namespace
}  // namespace Velnora

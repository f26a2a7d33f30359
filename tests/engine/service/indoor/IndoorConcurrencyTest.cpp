// The indoor controller across threads: the floor detector's queue and another thread read the running
// service's zone while initialisations replace the service on the controller's queue, and the teardown
// order. Meant to run under ThreadSanitizer as well.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IZone.h"
#include "tests/engine/service/indoor/IndoorControllerFixture.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp::TestSupport {
namespace {

class IndoorConcurrencyTest : public IndoorControllerFixture {};

TEST_F(IndoorConcurrencyTest, ZoneReadsNeverMeetAServiceBeingReplaced) {
    installBuilding();
    makeController();
    Current::user_position.set(Position(kProperty, kBuilding, kFloor0, 30.0, 25.0, 5.0F, now()));
    IndoorPositioningController* const controller = controller_.get();

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> badReads{0};
    Background reader([&] {
        while (!stop.load()) {
            const std::shared_ptr<const IZone> zone = controller->getAlgorithmZone();
            const bool valid = zone == nullptr ||
                               (zone->getPropertyId() == kProperty && zone->getBuildingId() == kBuilding &&
                                zone->getFloorId() >= kFloor0 && zone->getFloorId() <= kFloor2);
            if (!valid) ++badReads;
            ++reads;
            std::this_thread::yield();
        }
    });

    // Each round: the user names a floor (the floor detector reads the zone on its queue and asks for an
    // initialisation there) while an initialisation on another floor comes straight in.
    const int floors[] = {kFloor1, kFloor2, kFloor0};
    for (int round = 0; round < 6; ++round) {
        controller->onAssistedFloorSelectionEvent(floors[round % 3]);
        controller->onAlgorithmInitialization(initEvent(floors[(round + 1) % 3], GPS));
        if (round % 2 == 1) settle();
    }
    settle();
    stop = true;
    ASSERT_TRUE(reader.join());

    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(badReads.load(), 0);
    // Every accepted initialisation reached the hub and, accepted there, the service manager; the service
    // runs on the floor of the last one.
    const std::vector<int32_t> configured = config_.floors();
    ASSERT_GE(configured.size(), 2U);
    EXPECT_EQ(init_.count(), configured.size() - 1);
    EXPECT_EQ(serviceFloor(), configured.back());
}

// Records which of the two engines unregistered first: the floor detector's first registration is the
// smoothed Wi-Fi listener, the service's the step listener.
class UnregisterOrder : public FakeProcessingListeners {
  public:
    void unRegisterSmoothWifiListener(IRssSmoothWifiListener* listener) override {
        record("floor detector");
        FakeProcessingListeners::unRegisterSmoothWifiListener(listener);
    }
    void unRegisterStepListener(RealTimeStepListener* listener) override {
        record("service");
        FakeProcessingListeners::unRegisterStepListener(listener);
    }
    std::vector<std::string> order() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return order_;
    }

  private:
    void record(const std::string& who) {
        std::lock_guard<std::mutex> lock(mutex_);
        order_.push_back(who);
    }
    mutable std::mutex mutex_;
    std::vector<std::string> order_;
};

TEST_F(IndoorConcurrencyTest, TeardownDestroysTheFloorDetectorBeforeTheServiceAndLeavesNoRegistration) {
    installBuilding();
    UnregisterOrder processing;
    auto controller = std::make_unique<IndoorPositioningController>(
        kProperty, kBuilding, &sources_, &processing, &config_, &fused_, &requests_, &blueDot_);
    controller->onAlgorithmInitialization(initEvent(kFloor0, GPS));
    settle();
    ASSERT_EQ(processing.listeners<RealTimeStepListener>().size(), 1U);
    ASSERT_EQ(processing.listeners<IRssSmoothWifiListener>().size(), 1U);

    controller.reset();
    EXPECT_EQ(processing.order(), (std::vector<std::string>{"floor detector", "service"}));
    EXPECT_TRUE(processing.listeners<RealTimeStepListener>().empty());
    EXPECT_TRUE(processing.listeners<IRssSmoothWifiListener>().empty());
    EXPECT_TRUE(processing.listeners<IRssWifiPositionListener>().empty());
    EXPECT_TRUE(processing.listeners<IPossibleFloorChangeListener>().empty());
    EXPECT_FALSE(Current::algorithm_service_init.load());
}

}  // namespace
}  // namespace VelnoraCpp::TestSupport

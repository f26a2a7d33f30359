// The blue-dot manager's queue, wiring, refresh timer and relays: inputs run in arrival order on its
// queue, it registers with the routing manager and the data-processing bundle and leaves them again,
// the 5-second refresh runs on the engine clock, and route heading statuses reach their listeners.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotRoutingHook.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/map-routing/models/Path.h"
#include "engine/map-routing/models/PathUpdateEvent.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteHeadingStatus.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "tests/support/BlueDotTestSupport.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/LogText.h"
#include "tests/support/ToastSink.h"

namespace VelnoraCpp {
namespace {

using TestSupport::countOf;
using TestSupport::makeEstimate;

// No map data is seeded: every position lies in a building the map data does not know, so the zone
// repair leaves it alone and the transition processor stays where it starts.
const Zone kZone(1, 7, 2);

class BlueDotManagerTest : public TestSupport::BlueDotFixture {
  protected:
    void TearDown() override {
        manager_.reset();
        BlueDotFixture::TearDown();
    }

    void makeManager(RoutingManager* routing = nullptr, IDataProcessingListeners* listeners = nullptr) {
        manager_ = std::make_unique<BlueDotManager>(routing, listeners);
        manager_->setPositioningListener(&positions_);
    }

    void drain() { manager_->getQueue()->flush(); }

    TestSupport::RecordingPositioningListener positions_;
    std::unique_ptr<BlueDotManager> manager_;
};

// Holds the manager's queue until released, so that a test can post inputs behind it.
class QueueGate {
  public:
    explicit QueueGate(SerialExecutionQueue& queue) {
        queue.enqueueWork(
            "gate",
            [this] {
                std::unique_lock<std::mutex> lock(mutex_);
                opened_.wait(lock, [this] { return open_; });
            },
            SerialExecutionQueue::CRITICAL);
    }
    void open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

TEST_F(BlueDotManagerTest, InputsRunInArrivalOrderOnTheQueueAndEntryPointsReturnAtOnce) {
    makeManager();
    testing::internal::CaptureStdout();
    QueueGate gate(*manager_->getQueue());
    manager_->onFusedPositionEstimate(makeEstimate(kZone, 20.0, 20.0, 4.0F, 1000.0));
    manager_->onRealTimeStep(std::make_shared<Step>());
    manager_->onPossibleFloorChangeStarted(FloorChange::UP);
    manager_->onFusedPositionEstimate(makeEstimate(kZone, 25.0, 20.0, 4.0F, 2000.0));
    manager_->onPathUpdate(nullptr);
    manager_->onPossibleFloorChangeEnded(FloorChangeValidity(false, 1000.0, 2000.0));
    // Nothing ran yet: every entry point only queued its task.
    EXPECT_EQ(positions_.positions.size(), 0u);
    gate.open();
    drain();
    const std::string log = testing::internal::GetCapturedStdout();

    // The first estimate is shown; the step does not move a free dot; the started floor change locks the
    // dot where it is (the building's data is missing) and shows it; the second estimate is then held on
    // the transition, so it is shown where the change started.
    const std::vector<Position> received = positions_.positions.all();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_DOUBLE_EQ(received[0].getTimestamp(), 1000.0);
    EXPECT_DOUBLE_EQ(received[2].getX(), 20.0);
    // The ended floor change hands the dot back to a free processor.
    EXPECT_EQ(manager_->getProcessorModeForTesting(), 0);
    const size_t first = log.find("processPositionAndDecideIfUpdateUi (onRealTimeStep)");
    const size_t started = log.find("processPositionAndDecideIfUpdateUi (possibleFloorChangeStarted)");
    const size_t second = log.find("processPositionAndDecideIfUpdateUi (onPositionChange)");
    ASSERT_NE(first, std::string::npos) << log;
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(second, std::string::npos) << log;
    EXPECT_LT(first, started);
    EXPECT_LT(started, second);
}

// An observer of the filter's estimates gets each one as it arrives, on the reporting thread, before the
// manager's queue has decided anything; after unregistering it gets none.
TEST_F(BlueDotManagerTest, AFusedPositionObserverSeesEveryEstimateAsItArrives) {
    struct Observer : FusedPositionListener {
        void onFusedPositionEstimate(std::shared_ptr<FusedPositionEstimate> estimate) override {
            received.push_back(std::move(estimate));
        }
        bool isBeingDestroyed() const override { return false; }
        std::vector<std::shared_ptr<FusedPositionEstimate>> received;
    } observer;
    makeManager();
    manager_->registerFusedPositionObserver(&observer);
    QueueGate gate(*manager_->getQueue());
    const std::shared_ptr<FusedPositionEstimate> first = makeEstimate(kZone, 20.0, 20.0, 4.0F, 1000.0);
    manager_->onFusedPositionEstimate(first);
    manager_->onFusedPositionEstimate(nullptr);
    ASSERT_EQ(observer.received.size(), 1u);
    EXPECT_EQ(observer.received[0], first);
    EXPECT_EQ(positions_.positions.size(), 0u);

    manager_->unRegisterFusedPositionObserver(&observer);
    manager_->onFusedPositionEstimate(makeEstimate(kZone, 25.0, 20.0, 4.0F, 2000.0));
    gate.open();
    drain();
    EXPECT_EQ(observer.received.size(), 1u);
    EXPECT_EQ(positions_.positions.size(), 2u);
}

TEST_F(BlueDotManagerTest, TheFirstEstimateMakesAFreeProcessorAndAnotherFloorReplacesIt) {
    makeManager();
    EXPECT_EQ(manager_->getProcessorModeForTesting(), -1);
    manager_->onFusedPositionEstimate(makeEstimate(kZone, 20.0, 20.0, 4.0F, 1000.0));
    drain();
    EXPECT_EQ(manager_->getProcessorModeForTesting(), 0);
    ASSERT_NE(manager_->getBlueDotPosition(), nullptr);

    manager_->reset();
    drain();
    EXPECT_EQ(manager_->getProcessorModeForTesting(), -1);
    EXPECT_EQ(manager_->getBlueDotPosition(), nullptr);

    // A started floor change with no shown position does nothing.
    manager_->onPossibleFloorChangeStarted(FloorChange::UP);
    drain();
    EXPECT_EQ(manager_->getProcessorModeForTesting(), -1);
}

TEST_F(BlueDotManagerTest, AStepInWayfindingWithoutProcessorStartsFromTheUserPosition) {
    makeManager();
    Current::positioning_mode.store(MODE_WAYFINDING);
    manager_->onRealTimeStep(std::make_shared<Step>());
    drain();
    EXPECT_EQ(manager_->getProcessorModeForTesting(), -1);

    Current::user_position.set(Position(kZone, 20.0, 20.0, 3.0F, 1000.0));
    manager_->onRealTimeStep(std::make_shared<Step>());
    manager_->onRealTimeStep(nullptr);
    drain();
    EXPECT_EQ(manager_->getProcessorModeForTesting(), 0);
}

TEST_F(BlueDotManagerTest, RegistersWithItsCollaboratorsAndLeavesThemOnDestruction) {
    RoutingManager routing{MapDataManager::getInstance()};
    TestSupport::FakeProcessingListeners listeners;
    makeManager(&routing, &listeners);
    EXPECT_EQ(routing.getNumObservers(), 1u);
    EXPECT_EQ(listeners.listeners<IsMovingListener>().size(), 2u);  // the manager and its heading
    EXPECT_EQ(listeners.listeners<RealTimeStepListener>().size(), 1u);
    EXPECT_EQ(listeners.listeners<IPossibleFloorChangeListener>().size(), 1u);
    manager_.reset();
    EXPECT_EQ(routing.getNumObservers(), 0u);
    EXPECT_EQ(listeners.listeners<IsMovingListener>().size(), 0u);
    EXPECT_EQ(listeners.listeners<RealTimeStepListener>().size(), 0u);
    EXPECT_EQ(listeners.listeners<IPossibleFloorChangeListener>().size(), 0u);
}

// Records the route-progress calls that reach the routing manager's hook, for as long as it lives; the
// routing manager's own calls are installed again at the end.
class RecordingRouteProgress {
  public:
    struct Call {
        int32_t buildingId;
        bool force;
    };
    RecordingRouteProgress() {
        calls().clear();
        BlueDotRoutingHook::install(
            [](RoutingManager& routing, OnRoutingStatusListener* listener) {
                routing.registerObserver(listener);
            },
            [](RoutingManager& routing, OnRoutingStatusListener* listener) {
                routing.unRegisterObserver(listener);
            },
            [](RoutingManager&, std::shared_ptr<const IMercatorZone> position, bool force) {
                std::lock_guard<std::mutex> lock(mutex());
                calls().push_back({position->getBuildingId(), force});
            });
    }
    ~RecordingRouteProgress() { RoutingManager reinstall{MapDataManager::getInstance()}; }
    static std::vector<Call> taken() {
        std::lock_guard<std::mutex> lock(mutex());
        return calls();
    }

  private:
    static std::mutex& mutex() {
        static std::mutex instance;
        return instance;
    }
    static std::vector<Call>& calls() {
        static std::vector<Call> instance;
        return instance;
    }
};

TEST_F(BlueDotManagerTest, AnEstimateInAnotherBuildingSendsAForcedRouteProgressBeforeANewProcessor) {
    RoutingManager routing{MapDataManager::getInstance()};
    RecordingRouteProgress progress;
    makeManager(&routing);
    manager_->onFusedPositionEstimate(makeEstimate(kZone, 20.0, 20.0, 4.0F, 1000.0));
    // The same floor id in another building keeps the processor and sends nothing.
    manager_->onFusedPositionEstimate(makeEstimate(Zone(1, 8, 2), 25.0, 20.0, 4.0F, 2000.0));
    drain();
    EXPECT_TRUE(RecordingRouteProgress::taken().empty());

    manager_->onFusedPositionEstimate(makeEstimate(Zone(1, 9, 91), 30.0, 20.0, 4.0F, 3000.0));
    drain();
    const std::vector<RecordingRouteProgress::Call> calls = RecordingRouteProgress::taken();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].buildingId, 9);
    EXPECT_TRUE(calls[0].force);
    manager_.reset();
}

TEST_F(BlueDotManagerTest, TheRefreshEveryFiveSecondsResendsTheLastPositionWhileTheUserStandsStill) {
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    makeManager();
    const double start = TimeHelper::unixTime_ms();
    manager_->onFusedPositionEstimate(makeEstimate(kZone, 20.0, 20.0, 4.0F, start));
    drain();
    ASSERT_EQ(positions_.positions.size(), 1u);

    clock.advance(std::chrono::milliseconds(4999));
    drain();
    EXPECT_EQ(positions_.positions.size(), 1u);
    clock.advance(std::chrono::milliseconds(1));
    drain();
    ASSERT_EQ(positions_.positions.size(), 2u);
    EXPECT_DOUBLE_EQ(positions_.positions.last()->getTimestamp(), start + 5000.0);
    EXPECT_DOUBLE_EQ(positions_.positions.last()->getX(), 20.0);

    // While the user walks, the refresh does nothing.
    manager_->onIsUserMovingUpdate(false);
    drain();
    clock.advance(std::chrono::milliseconds(5000));
    drain();
    EXPECT_EQ(positions_.positions.size(), 2u);
    manager_->onIsUserMovingUpdate(true);
    drain();
    clock.advance(std::chrono::milliseconds(5000));
    drain();
    ASSERT_EQ(positions_.positions.size(), 3u);
    EXPECT_DOUBLE_EQ(positions_.positions.last()->getTimestamp(), start + 15000.0);
    manager_.reset();
}

TEST_F(BlueDotManagerTest, RouteHeadingStatusesReachEveryListenerAndRoutingOffClearsThem) {
    makeManager();
    TestSupport::RecordingRouteHeadingListener first;
    TestSupport::RecordingRouteHeadingListener second;
    manager_->registerObserver(&first);
    manager_->registerObserver(&second);

    const auto status = std::make_shared<const RouteHeadingStatus>(0.5F, true);
    manager_->notifyRouteHeadingStatus(status);
    ASSERT_EQ(first.statuses.size(), 1u);
    EXPECT_EQ(first.statuses.last(), status);
    EXPECT_EQ(second.statuses.last(), status);

    manager_->onRoutingStatus(false, nullptr);
    drain();
    ASSERT_EQ(first.statuses.size(), 2u);
    EXPECT_EQ(first.statuses.last(), nullptr);
    EXPECT_EQ(second.statuses.last(), nullptr);

    manager_->unRegisterObserver(&second);
    manager_->notifyRouteHeadingStatus(status);
    EXPECT_EQ(first.statuses.size(), 3u);
    EXPECT_EQ(second.statuses.size(), 2u);
}

// A response with one route that has no segments: enough to put the path estimation in routing mode.
std::shared_ptr<RouteResponse> routedResponse() {
    auto response = std::make_shared<RouteResponse>();
    response->setRoutes({Route({}, true, true)});
    return response;
}

TEST_F(BlueDotManagerTest, VisibilityUpdatesFromAnotherThreadDoNotRaceWithRoutingStatuses) {
    makeManager();
    TestSupport::RecordingVisibilityListener visibility;
    manager_->setPositionVisibilityListener(&visibility);
    Current::positioning_mode.store(MODE_WAYFINDING);
    Current::user_position.set(Position(kZone, 20.0, 20.0, 3.0F, 1000.0));
    testing::internal::CaptureStdout();
    std::thread serviceManager([this] {
        for (int i = 0; i < 300; ++i) manager_->updatePositionVisibility();
    });
    // Every other status carries a route, so the path estimation's estimator is replaced back and forth
    // while the visibility is read.
    for (int i = 0; i < 300; ++i) {
        const bool withRoute = i % 2 == 0;
        manager_->onRoutingStatus(withRoute, withRoute ? routedResponse() : nullptr);
    }
    serviceManager.join();
    drain();
    testing::internal::GetCapturedStdout();
    // Each routing status also updates the visibility: shown in wayfinding while routing, hidden when the
    // last status ended the routing.
    EXPECT_EQ(visibility.visibilities.size(), 600u);
    EXPECT_EQ(visibility.visibilities.last(), false);
    manager_->onRoutingStatus(true, routedResponse());
    drain();
    EXPECT_EQ(visibility.visibilities.last(), true);
}

TEST_F(BlueDotManagerTest, TeardownKeepsTheSmoothedHeadingReadableWhileAHeadingTaskRuns) {
    makeManager();
    manager_->onFusedPositionEstimate(makeEstimate(kZone, 20.0, 20.0, 4.0F, 1000.0, 0.5F));
    drain();
    ASSERT_TRUE(manager_->getSmoothedUserHeading().has_value());

    // A heading task that is running when the teardown starts reads the smoothed user heading through
    // the manager, as the heading's updates do; every read must still find the path-estimation manager.
    BlueDotManager* const manager = manager_.get();
    std::atomic<bool> started{false};
    std::atomic<int> readsWithoutHeading{0};
    manager->getHeadingQueueForTesting()->enqueueWork(
        "reader",
        [manager, &started, &readsWithoutHeading] {
            started.store(true);
            while (!manager->isBeingDestroyed()) std::this_thread::yield();
            for (int i = 0; i < 200000; ++i) {
                if (!manager->getSmoothedUserHeading().has_value()) readsWithoutHeading.fetch_add(1);
            }
        },
        SerialExecutionQueue::CRITICAL);
    while (!started.load()) std::this_thread::yield();
    manager_.reset();
    EXPECT_EQ(readsWithoutHeading.load(), 0);
}

TEST_F(BlueDotManagerTest, ThePredictedPathIsPublishedForDeveloperPlotsOnlyWhenSwitchedOn) {
    TestSupport::resetDeveloperTools();
    TestSupport::ToastSink sink;
    DeveloperManager::getInstance()->setTestingModuleCallback(&sink);
    makeManager();
    const auto path = std::make_shared<const Path>(
        1, 7, 2, IPath::PREDICTION, std::vector<Mercator>{Mercator(1.0, 2.0), Mercator(3.0, 4.0)});
    const auto event = std::make_shared<const PathUpdateEvent>(path, 0);

    manager_->onPathUpdate(event);
    DeveloperManager::getInstance()->flush();
    EXPECT_TRUE(sink.updates().empty());

    DeveloperParams::plot_predicted_path = true;
    manager_->onPathUpdate(event);
    manager_->onPathUpdate(nullptr);
    drain();
    DeveloperManager::getInstance()->flush();
    const auto updates = sink.updates();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].first, "predictedPath");
    EXPECT_EQ(updates[0].second, path->serialize());
    EXPECT_NE(updates[0].second.find("PREDICTION"), std::string::npos) << updates[0].second;
    EXPECT_EQ(updates[1], (std::pair<std::string, std::string>("predictedPath", "{}")));
    TestSupport::resetDeveloperTools();
}

}  // namespace
}  // namespace VelnoraCpp

// The routing controller: each operation reaches the orchestrator unchanged, so what the host sees is
// what the orchestrator does with the bridge's answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/api/controllers/RoutingController.h"
#include "tests/bridge/route/RouteTestDoubles.h"
#include "tests/sdk/api/core/OrchestratorFixture.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::OrchestratorFixture;
using VelnoraCpp::TestSupport::PlainSearchEntity;
using VelnoraCpp::TestSupport::Recorded;
using VelnoraCpp::TestSupport::RecordingRoutingCallbacks;
using VelnoraCpp::TestSupport::waitUntil;
using Lines = std::vector<std::string>;

// Gives each test a fresh routing controller and two recording callbacks, A and B. Bridge and
// callbacks write into one log, so an expected list of lines fixes the order of bridge calls and
// host callbacks together.
class RoutingControllerTest : public OrchestratorFixture {
  protected:
    // The base goes first: it installs the scripted bridge and resets the orchestrator, so the
    // controller a test then gets from shared() keeps nothing from an earlier test.
    void SetUp() override {
        OrchestratorFixture::SetUp();
        RoutingController::resetSharedForTesting();
    }
    // Reverse order of SetUp: the controller is dropped while the bridge is still installed; the
    // base then opens the turnstile, waits for the queues and removes the bridge.
    void TearDown() override {
        RoutingController::resetSharedForTesting();
        OrchestratorFixture::TearDown();
    }
    static std::shared_ptr<RoutingControllerInterface> routing() { return RoutingController::shared(); }

    // The callbacks hold a reference to the bridge's log. bridge_ belongs to the base class, so it
    // is built before them.
    const std::shared_ptr<RecordingRoutingCallbacks> a_ =
        std::make_shared<RecordingRoutingCallbacks>(bridge_->log, "A");
    const std::shared_ptr<RecordingRoutingCallbacks> b_ =
        std::make_shared<RecordingRoutingCallbacks>(bridge_->log, "B");
};

TEST_F(RoutingControllerTest, TheSharedControllerIsOneObjectWorkingWithTheSharedOrchestrator) {
    EXPECT_EQ(RoutingController::shared(), RoutingController::shared());
    routing()->requestRoute(routeRequest(), a_);
    // The answer is fed to the orchestrator although the request went through the controller, so
    // "A onSuccess" shows that the callback was passed on to this same object. The log is read
    // without a wait: the callback must have run when this call returns.
    api()->onRouteResponseInternal(VLRouteResponse::initWithPropertyId_routes_alertIds(3, {}, {}));
    EXPECT_EQ(calls(), (Lines{"requestRoute", "A onSuccess"}));
}

TEST_F(RoutingControllerTest, AnAnswerToAnEarlierRequestGoesToTheLatestCallbackWithItsErrorAndAlertsInOrder) {
    routing()->requestRoute(routeRequest(), a_);
    routing()->requestRoute(routeRequest(), b_);
    // The engine answers the first request after the second was made.
    api()->onRouteResponseInternal(VLRouteResponse::initWithError_type_alertIds("No path", 3, {"a2", "a1"}));
    // B has replaced A, so A gets no line, and the alert ids keep the order given, "a2" before
    // "a1".
    EXPECT_EQ(calls(), (Lines{"requestRoute", "requestRoute", "B onError 3 No path [a2][a1]"}));
}

TEST_F(RoutingControllerTest, NavigationStartAndStopReachTheBridgeAndEventsTheHandedInCallback) {
    // A stop with no navigation started still produces both bridge lines, indicator first.
    routing()->stopNavigation();
    routing()->startNavigation(
        std::make_shared<VLRoute>(std::vector<std::shared_ptr<VLRouteSegment>>{}, nullptr, nullptr, nullptr,
                                  std::vector<std::string>{}, nullptr, true),
        a_);
    api()->onRouteRecalculationInternal(VLRouteResponse::initWithPropertyId_routes_alertIds(3, {}, {}));
    routing()->stopNavigation();
    EXPECT_EQ(calls(), (Lines{"indicator off", "stopNavigation", "indicator on", "startNavigation",
                              "A onRouteRecalculation", "indicator off", "stopNavigation"}));
}

TEST_F(RoutingControllerTest, EachEstimateFormAsksItsBridgeOperationAndCompletesOnTheMainThread) {
    const auto estimate = VLRouteDistanceTime::initWithDistance_time(12.0, 0.2);
    bridge_->answerEstimate(estimate);
    const auto options = std::make_shared<VLRouteOptions>();
    auto entity = [](int64_t id) {
        return VLSearchEntity::initWithSearchEntity(std::make_shared<PlainSearchEntity>(3, 30, 300, id, 2));
    };
    Recorded<bool> onMain;
    auto completion = [&](std::shared_ptr<VLRouteDistanceTime> answer) {
        // Compares pointers, so the completion must receive the very object the bridge answered
        // with.
        onMain.add(DispatchQueue::isMainThread() && answer == estimate);
    };
    struct Case {
        const char* name;
        std::function<void()> request;
        std::string bridgeLine;
    };
    const Case cases[] = {
        {"between two entities",
         [&] { routing()->requestEstimate(entity(8), entity(9), options, completion); },
         "estimate between entities 8 9"},
        {"to an entity",
         [&] { routing()->requestEstimateFromCurrentLocation(entity(501), options, completion); },
         "estimate to searchable 501"},
        {"to a map point",
         [&] {
             routing()->requestEstimateFromCurrentLocation(
                 std::make_shared<VLMercatorZone>(3, 30, 300, 4, 5, 0), options, completion);
         },
         "estimate to point 4,5"},
        {"to an entity zone",
         [&] {
             routing()->requestEstimateFromCurrentLocation(std::make_shared<VLEntityZone>(3, 30, 300, 77),
                                                           options, completion);
         },
         "estimate to entity 77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the request, so each round waits for its own completion: sizes go from 0 to
        // 1, then 1 to 2, up to 4.
        const size_t before = onMain.size();
        c.request();
        ASSERT_TRUE(waitUntil([&] { return onMain.size() == before + 1; }));
        EXPECT_TRUE(*onMain.last());
        // The bridge writes its line before it answers, so the line is there once the completion
        // has run.
        EXPECT_EQ(calls().back(), c.bridgeLine);
    }
}

}  // namespace
}  // namespace Velnora

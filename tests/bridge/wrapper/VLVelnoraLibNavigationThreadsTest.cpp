// Navigation through the bridge: the route answered through the route-request adapter, then navigation
// started and stopped on the navigation queue, with the real facade and routing manager on their threads.

#include <gtest/gtest.h>

#include <chrono>

#include "tests/bridge/wrapper/RoutingCallsFixture.h"

namespace Velnora::TestSupport {
namespace {

using VelnoraCpp::TestSupport::Gate;
using VLVelnoraLibNavigationTest = RoutingCallsFixture;

TEST_F(VLVelnoraLibNavigationTest, RouteAnsweredThenNavigationStartsAfterTheCallReturnedAndStops) {
    placeUserAt(0, 5);
    requestCorridorRoute();
    ASSERT_TRUE(waitFor("onRouteResponse", 1));
    const auto answer = routing_->calls()[0].response;
    ASSERT_NE(answer, nullptr);
    ASSERT_TRUE(answer->routes().has_value()) << answer->error();
    ASSERT_FALSE(answer->routes()->empty());

    // The navigation queue is held: the call returns with the engine not yet asked.
    Gate hold;
    VLVelnoraLib::navigationQueue().async([&hold] { hold.wait(); });
    bridge_->startNavigation();
    EXPECT_EQ(countOf("onRoutingStatus"), 0u);
    hold.open();
    ASSERT_TRUE(waitFor("onRoutingStatus", 1));
    const auto status = routing_->calls().back();
    EXPECT_TRUE(status.flag);
    ASSERT_NE(status.response, nullptr);
    EXPECT_TRUE(status.response->routes().has_value());

    // The engine drops route requests while navigating; once navigation is off, a request is answered.
    bridge_->stopNavigation();
    VLVelnoraLib::navigationQueue().waitIdle();
    ASSERT_TRUE(waitUntil([&] {
        requestCorridorRoute();
        return waitUntil([&] { return countOf("onRouteResponse") >= 2; }, std::chrono::milliseconds(200));
    }));
}

}  // namespace
}  // namespace Velnora::TestSupport

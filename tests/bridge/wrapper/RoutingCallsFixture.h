#pragma once

// The fixture of the bridge's routing-call tests: the route test venue in the map-data manager, a bridge
// with the real facade, and a recording set of the SDK's routing entries. Everything that reaches the SDK
// layer is recorded in order; the waits give up after a long time-out instead of hanging.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/utils/tools/TimeHelper.h"
#include "platform/DispatchQueue.h"
#include "tests/bridge/route/RouteTestDoubles.h"
#include "tests/engine/map-routing/route/RouteTestSupport.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora::TestSupport {

using VelnoraCpp::TestSupport::PlainSearchable;
using VelnoraCpp::TestSupport::RecordingRouting;
using VelnoraCpp::TestSupport::RouteTestVenue;
using VelnoraCpp::TestSupport::waitUntil;

constexpr int64_t kP = RouteTestVenue::kPropertyId;
constexpr int64_t kB = RouteTestVenue::kBuildingId;
constexpr int64_t kF1 = RouteTestVenue::kFloor1;
// Entities of building 3's floor 1 (after its boundary, 3101): the corridor (centroid (126.5, 5)) and the
// north branch (centroid (250, 30)).
constexpr int64_t kCorridorEntity = 3102;
constexpr int64_t kBranchEntity = 3103;

class RoutingCallsFixture : public VelnoraCpp::TestSupport::RouteVenueFixture {
  protected:
    void SetUp() override {
        RouteVenueFixture::SetUp();
        routing_ = std::make_shared<RecordingRouting>();
        BridgeVelnoraCoreSyncApiRouting::install(routing_);
        bridge_ = std::make_shared<VLVelnoraLib>();
    }
    void TearDown() override {
        VLVelnoraLib::navigationQueue().waitIdle();
        bridge_.reset();
        DispatchQueue::resetForTesting();
        BridgeVelnoraCoreSyncApiRouting::install(nullptr);
        VelnoraCpp::AlgorithmParams::setBlueDotCriteria(nullptr);
        VelnoraCpp::AlgorithmParams::try_snap_blue_dot_to_route.store(true);
        RouteVenueFixture::TearDown();
    }

    static void placeUserAt(double x, double y) {
        VelnoraCpp::Current::user_position.set(VelnoraCpp::Position(
            static_cast<int32_t>(kP), static_cast<int32_t>(kB), static_cast<int32_t>(kF1), x, y, 3.0f,
            VelnoraCpp::TimeHelper::unixTime_ms()));
    }
    static std::shared_ptr<VLMercatorZone> floor1(double x, double y, double z = 0.0) {
        return std::make_shared<VLMercatorZone>(kP, kB, kF1, x, y, z);
    }
    size_t countOf(const std::string& entry) const {
        size_t n = 0;
        for (const auto& call : routing_->calls()) n += call.entry == entry ? 1 : 0;
        return n;
    }
    bool waitFor(const std::string& entry, size_t count) const {
        return waitUntil([&] { return countOf(entry) >= count; });
    }
    // A route from the user's position to (100, 5) on floor 1.
    void requestCorridorRoute() const {
        const auto options = std::make_shared<VLRouteOptions>(true, true, true, true, false);
        const std::vector<std::shared_ptr<Searchable>> stops = {std::make_shared<PlainSearchable>(
            "Hall", std::vector<std::shared_ptr<VLMercatorZone>>{floor1(100, 5)})};
        bridge_->requestRoute(VLRouteRequest(options, stops, nullptr));
    }
    VelnoraCpp::RoutingManager& facadeRouting() const { return *bridge_->shared()->cpp->getRoutingManager(); }

    std::shared_ptr<RecordingRouting> routing_;
    std::shared_ptr<VLVelnoraLib> bridge_;
    const VLRouteOptions options_{true, true, true, false, false};
};

}  // namespace Velnora::TestSupport

#pragma once

// The fixture of the route tests: the route test venue in the map-data manager, and node paths by
// position.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Current.h"
#include "engine/map-routing/models/Route.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/RouteTestVenue.h"

namespace VelnoraCpp::TestSupport {

class RouteVenueFixture : public MapDataFixture {
  protected:
    static constexpr int kProperty = RouteTestVenue::kPropertyId;
    static constexpr int kBuilding = RouteTestVenue::kBuildingId;

    void SetUp() override {
        MapDataFixture::SetUp();
        Current::resetForTesting();
        venue_ = routeTestVenue();
        building_ = installRouteTestVenue(*venue_);
    }
    void TearDown() override {
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // The node of floor number `floor` at (x, y); fails the test when there is none.
    int32_t node(int floor, double x, double y) const {
        const int id = routeTestVenueNode(*venue_, floor, {x, y});
        EXPECT_NE(id, 0) << "no node at (" << x << ", " << y << ") on floor " << floor;
        return id;
    }
    // The corridor nodes of a floor along y = 5 from x = `from` to `to` (either direction), `step` apart.
    std::vector<int32_t> corridor(int floor, double from, double to, double step) const {
        std::vector<int32_t> ids;
        const double direction = to >= from ? 1.0 : -1.0;
        for (double x = from; direction * (to - x) >= -1e-9; x += direction * step) {
            ids.push_back(node(floor, x, 5.0));
        }
        return ids;
    }
    // Concatenates paths.
    static std::vector<int32_t> join(std::initializer_list<std::vector<int32_t>> parts) {
        std::vector<int32_t> ids;
        for (const auto& part : parts) ids.insert(ids.end(), part.begin(), part.end());
        return ids;
    }
    // The route node of the route with that node id (the first in route order), or null.
    static const RouteNode* routeNode(const Route& route, int32_t nodeId) {
        for (const auto& segment : route.getSegments()) {
            for (const RouteNode& n : segment->getRouteNodes()) {
                if (n.getNodeId() == nodeId) return &n;
            }
        }
        return nullptr;
    }

    std::unique_ptr<VenueBuilder> venue_;
    std::shared_ptr<TestBuildingDataUI> building_;
};

}  // namespace VelnoraCpp::TestSupport

// The path-estimation manager and its estimators: the free estimator's straight predicted paths and when
// it keeps them, the switch between the free and the routing estimator on routing statuses, route
// heading statuses from route progress, the heading average guarded against the threads that reach it,
// and the path index search with its forward-then-backward rule.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimationManager.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimator.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimatorFree.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/map-routing/models/Path.h"
#include "engine/map-routing/models/PathUpdateEvent.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteHeadingStatus.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/RouteUserStatus.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/engine/map-routing/route/RouteTestSupport.h"
#include "tests/support/BlueDotTestSupport.h"
#include "tests/support/BlueDotVenue.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::BlueDotVenue;
using TestSupport::countOf;

using BlueDotPathEstimationTest = TestSupport::BlueDotFixture;

TEST_F(BlueDotPathEstimationTest, InsideABuildingWithoutHeadingTheFreeEstimatorFindsNoPath) {
    TestSupport::VenueBuilder venue(BlueDotVenue::kPropertyId);
    TestSupport::addBlueDotVenue(venue, false);
    TestSupport::installBlueDotVenue(venue, false);
    BlueDotPathEstimatorFree estimator(nullptr, std::nullopt);
    const Position inside(BlueDotVenue::kPropertyId, BlueDotVenue::kHall, BlueDotVenue::kHallFloor2, 20.0,
                          20.0, 3.0F, 1000.0);
    ASSERT_NE(estimator.getPredictedPathParams(inside), nullptr);

    testing::internal::CaptureStdout();
    EXPECT_EQ(estimator.getPathUpdate(inside, std::nullopt), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(log, "BlueDotPathEstimatorFree: no user heading supplied"), 1u) << log;
    EXPECT_EQ(countOf(log, "BlueDotPathEstimatorFree: failed due to could not find valid path"), 1u) << log;
    EXPECT_FALSE(estimator.isCurPathValid(inside, 0.5F));
}

TEST_F(BlueDotPathEstimationTest, OutsideBuildingsTheDefaultsApplyOnlyWithPropertyPredictiveMotion) {
    BlueDotPathEstimatorFree estimator(nullptr, 0.0F);
    const Position outdoors(1, -1, -1, 5.0, 5.0, 3.0F, 1000.0);
    EXPECT_EQ(estimator.getPredictedPathParams(outdoors), nullptr);
    EXPECT_EQ(estimator.getPathUpdate(outdoors, 0.0F), nullptr);
    AlgorithmParams::runPropertyPredictiveMotion.store(true);
    const PredictedPathParams* params = estimator.getPredictedPathParams(outdoors);
    ASSERT_NE(params, nullptr);
    EXPECT_FLOAT_EQ(params->getRecalcByPositionDistance(), 15.0F);
    // A building whose data is not in memory has no parameters.
    EXPECT_EQ(estimator.getPredictedPathParams(Position(1, 99, 2, 0.0, 0.0, 3.0F, 0.0)), nullptr);
}

TEST_F(BlueDotPathEstimationTest, TheSnappedPointIndexSearchesForwardThenBackward) {
    // Points along x: 0, 1, 2, 3 (segments 0..2).
    const Path path(1, 7, 2, IPath::PREDICTION,
                    {Mercator(0.0, 0.0), Mercator(1.0, 0.0), Mercator(2.0, 0.0), Mercator(3.0, 0.0)});
    const struct {
        const char* name;
        double x;
        double y;
        int32_t hint;
        int32_t expected;
    } cases[] = {
        {"on the segment starting at the hint", 1.5, 0.0, 1, 1},
        {"ahead of the hint", 2.5, 0.0, 0, 2},
        {"inside the segment that ends at the hint keeps the hint", 0.5, 0.0, 1, 1},
        {"behind the hint by two segments", 0.5, 0.0, 2, 1},
        {"a negative hint becomes 0", 0.5, 0.0, -3, 0},
        {"a hint past the end becomes 0", 2.5, 0.0, 9, 2},
        {"off the path", 1.5, 5.0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            BlueDotPathEstimator::getSmoothPathCurveIdxFromSnappedPoint(path, Mercator(c.x, c.y), c.hint),
            c.expected);
    }
    // A position is projected onto the path first.
    EXPECT_EQ(BlueDotPathEstimator::getSmoothPathCurveIdx(path, Position(1, 7, 2, 2.5, 0.7, 3.0F, 0.0), 0),
              2);
    const Path single(1, 7, 2, IPath::PREDICTION, {Mercator(0.0, 0.0)});
    EXPECT_EQ(BlueDotPathEstimator::getSmoothPathCurveIdxFromSnappedPoint(single, Mercator(0.0, 0.0), 0), -1);
}

TEST_F(BlueDotPathEstimationTest, TheHeadingAverageIgnoresBadHeadingsAndStartsEmpty) {
    BlueDotPathEstimationManager manager(nullptr);
    EXPECT_FALSE(manager.getSmoothedUserHeading().has_value());
    EXPECT_FALSE(manager.isInRoutingMode());
    testing::internal::CaptureStdout();
    manager.updatePositionHeading(std::nanf(""));
    manager.updatePositionHeading(INFINITY);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(manager.getSmoothedUserHeading().has_value());
    manager.updatePositionHeading(0.2F);
    manager.updatePositionHeading(0.4F);
    ASSERT_TRUE(manager.getSmoothedUserHeading().has_value());
    EXPECT_NEAR(*manager.getSmoothedUserHeading(), 0.3F, 1e-5F);

    // Statuses without a response have no routes: the free estimator stays.
    manager.onRoutingStatus(true, nullptr);
    EXPECT_FALSE(manager.isInRoutingMode());
    EXPECT_EQ(manager.getPathUpdate(Position(1, 7, 2, 0.0, 0.0, 3.0F, 0.0)), nullptr);
}

std::shared_ptr<RouteResponse> responseWith(std::vector<Route> routes) {
    auto response = std::make_shared<RouteResponse>();
    response->setRoutes(std::move(routes));
    return response;
}

// Routing statuses alternate between a route (the routing estimator replaces the free one) and none (the
// free one comes back), so the estimator is replaced while the other threads use it.
TEST_F(BlueDotPathEstimationTest, HeadingsFromTheSimulatorAndReadsFromTheHeadingQueueDoNotRace) {
    BlueDotPathEstimationManager manager(nullptr);
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load()) {
            const std::optional<float> heading = manager.getSmoothedUserHeading();
            if (heading.has_value()) {
                EXPECT_TRUE(std::isfinite(*heading));
            }
            manager.isInRoutingMode();
        }
    });
    std::thread simulator([&] {
        for (int i = 0; i < 2000; ++i) manager.updatePositionHeading(0.001F * static_cast<float>(i));
    });
    size_t routed = 0;
    for (int i = 0; i < 200; ++i) {
        const bool withRoute = i % 2 == 0;
        manager.onRoutingStatus(withRoute, withRoute ? responseWith({Route({}, true, true)}) : nullptr);
        routed += manager.isInRoutingMode() == withRoute ? 1 : 0;
    }
    EXPECT_EQ(routed, 200u);
    simulator.join();
    stop.store(true);
    reader.join();
    ASSERT_TRUE(manager.getSmoothedUserHeading().has_value());
    EXPECT_NEAR(*manager.getSmoothedUserHeading(), 0.001F * 1997.0F, 1e-3F);
}

// ---- Free paths on the hall's floor 2, a 20 m square (10,10)-(30,30) at scale 1, whose stairs
// (21,19)-(23,21) stop the line of sight east from (12,20) at (20,20), 1 m short of them.

// Heading east: radians clockwise from map north (+y).
constexpr float kEast = 1.5707964F;

class FreePathTest : public BlueDotPathEstimationTest {
  protected:
    void SetUp() override {
        BlueDotPathEstimationTest::SetUp();
        TestSupport::VenueBuilder venue(BlueDotVenue::kPropertyId);
        TestSupport::addBlueDotVenue(venue, false);
        TestSupport::installBlueDotVenue(venue, false);
        // The hall's parameters: the line of sight searched from 5 to 20 m with 1 m clearance, the path
        // recalculated after 70 % of it or 15 m away from it.
        PositioningProto::BuildingParams message = venue.buildingParams(BlueDotVenue::kHall);
        PositioningProto::PredictedPathParams* predicted = message.mutable_algorithmconfigparams()
                                                               ->mutable_predictedpathconfig()
                                                               ->mutable_buildingpredictedpath();
        predicted->set_maxlineofsightsearchdistance(20.0F);
        predicted->set_minlineofsightsearchdistance(5.0F);
        predicted->set_lineofsightbuffertoobstacle(1.0F);
        predicted->set_recalcbypercenttravelled(0.7F);
        predicted->set_recalcbypositiondistance(15.0F);
        *MapDataManager::getInstance()->getCachedBuildingDataPos(BlueDotVenue::kHall)->getBuildingParams() =
            BuildingParams(message);
        // The routing manager installs the hook through which the estimator makes its paths.
        routing_ = std::make_unique<RoutingManager>(MapDataManager::getInstance());
    }

    static Position at(double x, double y) {
        return Position(BlueDotVenue::kPropertyId, BlueDotVenue::kHall, BlueDotVenue::kHallFloor2, x, y, 3.0F,
                        1000.0);
    }
    void pass(double ms) { clock_.advance(std::chrono::microseconds(static_cast<int64_t>(ms * 1000.0))); }

    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    std::unique_ptr<RoutingManager> routing_;
};

TEST_F(FreePathTest, ANewPathRunsStraightAlongTheHeadingAndStopsShortOfTheStairs) {
    BlueDotPathEstimatorFree estimator(nullptr, std::nullopt);
    const std::shared_ptr<PathUpdateEvent> event = estimator.getPathUpdate(at(12.0, 20.0), kEast);
    ASSERT_NE(event, nullptr);
    ASSERT_NE(event->path, nullptr);
    EXPECT_EQ(event->startIdx, 0);
    EXPECT_EQ(event->path->getPathType(), IPath::PREDICTION);
    EXPECT_EQ(event->path->getFloorId(), BlueDotVenue::kHallFloor2);
    const std::vector<Mercator>& points = event->path->getPath();
    ASSERT_GT(points.size(), 70u);  // 0.1 m spacing
    EXPECT_NEAR(points.front().getX(), 12.0, 1e-6);
    for (const Mercator& point : points) ASSERT_NEAR(point.getY(), 20.0, 1e-6);
    EXPECT_NEAR(points.back().getX(), 20.0, 0.2);
    EXPECT_TRUE(estimator.isCurPathValid(at(12.0, 20.0), kEast));
    // The same path again, with the user's index on it.
    const std::shared_ptr<PathUpdateEvent> again = estimator.getPathUpdate(at(15.05, 20.0), kEast);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->path, event->path);
    EXPECT_NEAR(points[again->startIdx].getX(), 15.0, 0.11);
}

TEST_F(FreePathTest, APathStaysUntilItIsOldTheHeadingTurnsOrTheUserLeavesIt) {
    const struct {
        const char* name;
        double ageMs;
        float heading;
        double x, y;
        bool valid;
        const char* logLine;
    } cases[] = {
        {"900 ms old, whatever the heading and position", 900.0, -kEast, 13.0, 39.0, true, nullptr},
        {"10 s old on the path", 10000.0, kEast, 14.0, 20.0, true, nullptr},
        {"20001 ms old", 20001.0, kEast, 14.0, 20.0, false, "should re-calc path due to time diff(s): 20.00"},
        {"turned by 19 degrees", 2000.0, kEast + 0.3316F, 14.0, 20.0, true, nullptr},
        {"turned by 21 degrees", 2000.0, kEast + 0.3665F, 14.0, 20.0, false,
         "should re-calc path due to angle diff: 21.00"},
        {"15.0 m off", 2000.0, kEast, 13.0, 35.0, true, nullptr},
        {"15.1 m off", 2000.0, kEast, 13.0, 35.1, false, "should re-calc path due to distance: 15.10"},
        {"past 70 % of the path", 2000.0, kEast, 18.0, 20.0, false,
         "should re-calc path due to percent of path travelled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlueDotPathEstimatorFree estimator(nullptr, std::nullopt);
        const std::shared_ptr<PathUpdateEvent> first = estimator.getPathUpdate(at(12.0, 20.0), kEast);
        ASSERT_NE(first, nullptr);
        pass(c.ageMs);
        testing::internal::CaptureStdout();
        EXPECT_EQ(estimator.isCurPathValid(at(c.x, c.y), c.heading), c.valid);
        const std::string log = testing::internal::GetCapturedStdout();
        if (c.logLine != nullptr) {
            EXPECT_EQ(countOf(log, c.logLine), 1u) << log;
        }
        // An invalid path is recalculated from the new position and heading; a valid one is kept.
        const std::shared_ptr<PathUpdateEvent> next = estimator.getPathUpdate(at(c.x, c.y), c.heading);
        if (c.valid) {
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->path, first->path);
        } else if (next != nullptr) {
            EXPECT_NE(next->path, first->path);
            EXPECT_EQ(next->startIdx, 0);
        }
    }
}

// A blue-dot manager whose shown position is fixed by the test and which records the path updates it
// is sent, in the order they arrive.
class PathRecordingBlueDotManager : public BlueDotManager {
  public:
    PathRecordingBlueDotManager() : BlueDotManager(nullptr, nullptr) {}
    std::shared_ptr<Position> getBlueDotPosition() const override { return position; }
    void onPathUpdate(std::shared_ptr<const PathUpdateEvent> event) override {
        updates.add(std::move(event));
    }

    std::shared_ptr<Position> position;
    TestSupport::RecordedValues<std::shared_ptr<const PathUpdateEvent>> updates;
};

TEST_F(FreePathTest, RoutingStatusesSwitchTheEstimatorAndAlwaysSendAPathUpdate) {
    PathRecordingBlueDotManager blueDot;
    BlueDotPathEstimationManager manager(&blueDot);
    // Without a shown position a heading sends nothing.
    manager.updatePositionHeading(kEast);
    EXPECT_EQ(blueDot.updates.size(), 0u);
    blueDot.position = std::make_shared<Position>(at(12.0, 20.0));
    manager.updatePositionHeading(kEast);
    ASSERT_EQ(blueDot.updates.size(), 1u);
    ASSERT_NE(blueDot.updates.last().value(), nullptr);
    EXPECT_EQ(blueDot.updates.last().value()->path->getPathType(), IPath::PREDICTION);
    // The path is valid: the next heading sends nothing.
    manager.updatePositionHeading(kEast);
    EXPECT_EQ(blueDot.updates.size(), 1u);

    // A route that starts at the user: the routing estimator, whose route has no segment here, so the
    // update sent is null.
    manager.onRoutingStatus(true, responseWith({Route({}, true, true)}));
    EXPECT_TRUE(manager.isInRoutingMode());
    ASSERT_EQ(blueDot.updates.size(), 2u);
    EXPECT_EQ(blueDot.updates.last().value(), nullptr);
    // A routing path is never replaced by headings.
    manager.updatePositionHeading(kEast);
    EXPECT_EQ(blueDot.updates.size(), 2u);

    // Routing on with an empty route list: back to a new free estimator seeded with the heading average,
    // and a path update with a fresh predicted path.
    manager.onRoutingStatus(true, responseWith({}));
    EXPECT_FALSE(manager.isInRoutingMode());
    ASSERT_EQ(blueDot.updates.size(), 3u);
    ASSERT_NE(blueDot.updates.last().value(), nullptr);
    EXPECT_EQ(blueDot.updates.last().value()->path->getPathType(), IPath::PREDICTION);
    EXPECT_EQ(blueDot.updates.last().value()->startIdx, 0);

    // Routing off keeps the free estimator and still sends an update.
    manager.onRoutingStatus(false, responseWith({Route({}, true, true)}));
    EXPECT_FALSE(manager.isInRoutingMode());
    EXPECT_EQ(blueDot.updates.size(), 4u);
}

TEST_F(FreePathTest, RouteProgressWithoutANextKeyPointSendsNoHeadingStatusAndClearsTheStoredOne) {
    PathRecordingBlueDotManager blueDot;
    TestSupport::RecordingRouteHeadingListener headings;
    blueDot.registerObserver(&headings);
    blueDot.position = std::make_shared<Position>(at(12.0, 20.0));
    BlueDotPathEstimationManager manager(&blueDot);

    // Progress without a routing estimator clears the route heading.
    manager.onRoutingProgress(RouteUserStatus(true, false));
    ASSERT_EQ(headings.statuses.size(), 1u);
    EXPECT_EQ(headings.statuses.last().value(), nullptr);

    // Not routing from the user's location: the default status, once.
    manager.onRoutingStatus(true, responseWith({Route({}, true, false)}));
    ASSERT_TRUE(manager.isInRoutingMode());
    manager.onRoutingProgress(RouteUserStatus(true, false));
    manager.onRoutingProgress(RouteUserStatus(true, false));
    ASSERT_EQ(headings.statuses.size(), 2u);
    ASSERT_NE(headings.statuses.last().value(), nullptr);
    EXPECT_FALSE(headings.statuses.last().value()->isInRoutingMode());

    // From the user's location but without a next key point: nothing is sent.
    manager.onRoutingStatus(true, responseWith({Route({}, true, true)}));
    manager.onRoutingProgress(RouteUserStatus(true, false));
    EXPECT_EQ(headings.statuses.size(), 2u);
    blueDot.unRegisterObserver(&headings);
}

// ---- The routing estimator on a route along the route test venue's floor-1 corridor, (0,5) to (50,5).

class RoutePathTest : public TestSupport::RouteVenueFixture {
  protected:
    void SetUp() override {
        RouteVenueFixture::SetUp();
        AlgorithmParams::resetForTesting();
        routing_ = std::make_unique<RoutingManager>(MapDataManager::getInstance());
    }
    void TearDown() override {
        AlgorithmParams::resetForTesting();
        RouteVenueFixture::TearDown();
    }
    static Position at(double x, double y) {
        return Position(kProperty, kBuilding, TestSupport::RouteTestVenue::kFloor1, x, y, 3.0F, 1000.0);
    }

    std::unique_ptr<RoutingManager> routing_;
};

TEST_F(RoutePathTest,
       RouteProgressFromTheUserSendsTheHeadingTowardTheNextKeyPointOnceAndPathsFollowTheRoute) {
    Route route(corridor(1, 0.0, 50.0, 10.0), kBuilding, kProperty, true);
    ASSERT_EQ(route.getSegments().size(), 1u);
    const std::shared_ptr<RouteSegment> segment = route.getSegments().front();
    const RouteNode& last = segment->getRouteNodes().back();

    PathRecordingBlueDotManager blueDot;
    TestSupport::RecordingRouteHeadingListener headings;
    blueDot.registerObserver(&headings);
    blueDot.position = std::make_shared<Position>(at(20.0, 5.0));
    BlueDotPathEstimationManager manager(&blueDot);
    manager.onRoutingStatus(true, responseWith({route}));
    ASSERT_TRUE(manager.isInRoutingMode());
    // The path update offers the route's segment with the user's index on its smoothed route.
    ASSERT_EQ(blueDot.updates.size(), 1u);
    const std::shared_ptr<const PathUpdateEvent> update = blueDot.updates.last().value();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->path->getPathType(), IPath::ROUTE);
    const std::vector<Mercator>& points = update->path->getPath();
    ASSERT_GE(update->startIdx, 0);
    ASSERT_LT(update->startIdx, static_cast<int>(points.size()));
    EXPECT_NEAR(points[update->startIdx].getX(), 20.0, 0.2);

    RouteUserProgress progress(0, update->startIdx, static_cast<int32_t>(segment->getRouteNodes().size()) - 1,
                               nullptr, nullptr, nullptr, nullptr);
    const RouteUserStatus status(true, false, false, false, std::make_shared<RouteNode>(last), nullptr,
                                 progress);
    manager.onRoutingProgress(status);
    ASSERT_EQ(headings.statuses.size(), 1u);
    const std::shared_ptr<const RouteHeadingStatus> heading = headings.statuses.last().value();
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->isRoutingFromCurLocation());
    // East, toward (50,5).
    EXPECT_NEAR(heading->getCurRouteHeading(), kEast, 1e-4F);
    EXPECT_FALSE(heading->isEndOfSegment());
    EXPECT_EQ(heading->getCurSegment(), segment);
    EXPECT_EQ(heading->getNextSegment(), nullptr);
    // The same progress again changes nothing, so nothing more is sent.
    manager.onRoutingProgress(status);
    EXPECT_EQ(headings.statuses.size(), 1u);
    // A routing path is kept: headings send no path update.
    manager.updatePositionHeading(kEast);
    EXPECT_EQ(blueDot.updates.size(), 1u);
    blueDot.unRegisterObserver(&headings);
}

}  // namespace
}  // namespace VelnoraCpp

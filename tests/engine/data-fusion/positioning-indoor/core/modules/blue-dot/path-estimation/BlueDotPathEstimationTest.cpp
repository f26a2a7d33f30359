// The path-estimation manager and the free estimator while the line-of-sight search is not wired in: the
// estimator finds no path and says why, the heading average is guarded against the threads that reach
// it, and the path index search follows its forward-then-backward rule.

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
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimationManager.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimator.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimatorFree.h"
#include "engine/map-routing/models/Path.h"
#include "engine/map-routing/models/PathUpdateEvent.h"
#include "tests/support/BlueDotTestSupport.h"
#include "tests/support/BlueDotVenue.h"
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

    // Routing statuses keep the free estimator while no routing estimator exists.
    manager.onRoutingStatus(true, nullptr);
    EXPECT_FALSE(manager.isInRoutingMode());
    EXPECT_EQ(manager.getPathUpdate(Position(1, 7, 2, 0.0, 0.0, 3.0F, 0.0)), nullptr);
}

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
    for (int i = 0; i < 200; ++i) manager.onRoutingStatus(i % 2 == 0, nullptr);
    simulator.join();
    stop.store(true);
    reader.join();
    ASSERT_TRUE(manager.getSmoothedUserHeading().has_value());
    EXPECT_NEAR(*manager.getSmoothedUserHeading(), 0.001F * 1997.0F, 1e-3F);
}

}  // namespace
}  // namespace VelnoraCpp

#include "engine/map-routing/RouteSmoother.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace VelnoraCpp {
namespace {

using Points = std::vector<Mercator>;
using Smoother = RouteSmoother<Mercator>;

constexpr double kTol = 1e-5;

void expectPoints(const Points& actual, const Points& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_NEAR(actual[i].getX(), expected[i].getX(), kTol);
        EXPECT_NEAR(actual[i].getY(), expected[i].getY(), kTol);
    }
}

struct InterpolateCase {
    const char* name;
    Points input;
    float spacing;
    Points expected;
};

TEST(RouteSmootherTest, InterpolateResamplesEachSegmentIntoEqualSteps) {
    const std::vector<InterpolateCase> cases = {
        {"one segment of 2.5 steps takes two steps",
         {{0, 0}, {1.25, 0}},
         0.5F,
         {{0, 0}, {0.625, 0}, {1.25, 0}}},
        {"a segment shorter than the spacing gives its start alone", {{0, 0}, {0.25, 0}}, 0.5F, {{0, 0}}},
        {"a corner repeats the vertex reached by steps",
         {{0, 0}, {1, 0}, {1, 1}},
         0.5F,
         {{0, 0}, {0.5, 0}, {1, 0}, {1, 0}, {1, 0.5}, {1, 1}}},
        {"a zero-length segment contributes its start only",
         {{2, 3}, {2, 3}, {2, 4}},
         0.5F,
         {{2, 3}, {2, 3}, {2, 3.5}, {2, 4}}},
        {"diagonal steps",
         {{0, 0}, {3, 4}},
         1.0F,
         {{0, 0}, {0.6, 0.8}, {1.2, 1.6}, {1.8, 2.4}, {2.4, 3.2}, {3, 4}}},
    };
    for (const InterpolateCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectPoints(Smoother::interpolate(c.input, c.spacing), c.expected);
    }
}

TEST(RouteSmootherTest, RoundCornersCutsTheCornerAndEndsOnTheLastDensePoint) {
    const Points corner = {{0, 0}, {1, 0}, {1, 1}};
    const Points rounded = Smoother::interpolateRoundCorners(corner, 0.5F, 2);
    expectPoints(rounded, {{0, 0}, {0.5, 0}, {0.75, 0}, {0.875, 0.25}, {0.9375, 0.625}, {1, 1}});

    // Look-ahead 1 walks the dense points themselves.
    expectPoints(Smoother::interpolateRoundCorners(corner, 0.5F, 1), Smoother::interpolate(corner, 0.5F));
    // One dense point: returned alone.
    expectPoints(Smoother::interpolateRoundCorners({{0, 0}, {0.25, 0}}, 0.5F, 20), {{0, 0}});
}

TEST(RouteSmootherTest, RoundCornersKeepsTheDenseCountOnALongRoute) {
    // An L of 30 m by 20 m at the route's 0.1 m spacing and look-ahead 20, as a route segment calls it.
    const Points route = {{0, 0}, {30, 0}, {30, 20}};
    const Points dense = Smoother::interpolate(route, 0.1F);
    const Points rounded = Smoother::interpolateRoundCorners(route, 0.1F, 20);
    ASSERT_EQ(rounded.size(), dense.size());
    EXPECT_NEAR(rounded.back().getX(), dense.back().getX(), kTol);
    EXPECT_NEAR(rounded.back().getY(), dense.back().getY(), kTol);
    // The corner is cut on the inside: no smoothed point lies beyond x = 30 or below y = 0, and the point
    // nearest the corner stays clear of it.
    double nearestToCorner = std::numeric_limits<double>::max();
    for (const Mercator& p : rounded) {
        EXPECT_LE(p.getX(), 30.0 + kTol);
        EXPECT_GE(p.getY(), -kTol);
        nearestToCorner = std::min(nearestToCorner, std::hypot(p.getX() - 30.0, p.getY()));
    }
    EXPECT_GT(nearestToCorner, 0.3);
}

struct BadInputCase {
    const char* name;
    Points input;
    float spacing;
    int lookAhead;
    // Expected count of both outputs, or -1 to check only the bound.
    long expectedInterpolated;
    long expectedRounded;
};

TEST(RouteSmootherTest, BadInputGivesTheDocumentedAnswerAndStaysBounded) {
    constexpr double kHuge = 1e30;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    const long cap = static_cast<long>(Smoother::kMaxPoints);
    const std::vector<BadInputCase> cases = {
        {"no points", {}, 0.5F, 20, 0, 0},
        {"one point is copied", {{1, 2}}, 0.5F, 20, 1, 1},
        {"zero spacing copies every vertex", {{0, 0}, {1, 0}, {1, 1}}, 0.0F, 20, 3, 3},
        {"negative spacing copies every vertex", {{0, 0}, {1, 0}, {1, 1}}, -0.5F, 20, 3, 3},
        {"NaN spacing copies every vertex", {{0, 0}, {1, 0}, {1, 1}}, fnan, 20, 3, 3},
        {"infinite spacing takes no step",
         {{0, 0}, {1, 0}, {1, 1}},
         std::numeric_limits<float>::infinity(),
         20,
         2,
         2},
        {"look-ahead 0 returns the dense points", {{0, 0}, {1, 0}, {1, 1}}, 0.5F, 0, 6, 6},
        {"negative look-ahead returns the dense points", {{0, 0}, {1, 0}, {1, 1}}, 0.5F, -3, 6, 6},
        {"largest look-ahead", {{0, 0}, {1, 0}, {1, 1}}, 0.5F, std::numeric_limits<int>::max(), 6, 6},
        {"infinite coordinate takes no step", {{0, 0}, {inf, 0}, {1, 1}}, 0.5F, 20, 2, 2},
        {"NaN coordinate takes no step", {{0, 0}, {nan, 0}, {1, 1}}, 0.5F, 20, 2, 2},
        {"huge segment is capped", {{0, 0}, {kHuge, 0}}, 0.1F, 20, cap, cap},
        {"long segment followed by short ones shares the cap",
         {{0, 0}, {1e6, 0}, {1e6, 1}, {1e6, 2}},
         0.1F,
         20,
         cap,
         cap},
    };
    for (const BadInputCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Points dense = Smoother::interpolate(c.input, c.spacing);
        const Points rounded = Smoother::interpolateRoundCorners(c.input, c.spacing, c.lookAhead);
        EXPECT_EQ(static_cast<long>(dense.size()), c.expectedInterpolated);
        EXPECT_EQ(static_cast<long>(rounded.size()), c.expectedRounded);
        EXPECT_LE(dense.size(), std::max<std::size_t>(Smoother::kMaxPoints, c.input.size()));
    }
}

TEST(RouteSmootherTest, ACappedSegmentStillEndsOnItsEndVertex) {
    // 1000 km at 0.1 m would be 1e7 steps: the segment takes fewer, longer steps and still reaches its end.
    const Points dense = Smoother::interpolate({{0, 0}, {1e6, 0}, {1e6, 10}}, 0.1F);
    ASSERT_EQ(dense.size(), Smoother::kMaxPoints);
    // The first segment took every step the bound left after the two start points, so the second takes
    // none: it contributes its start vertex, reached by the steps and then copied.
    EXPECT_NEAR(dense[dense.size() - 2].getX(), 1e6, 1.0);
    EXPECT_NEAR(dense.back().getX(), 1e6, 1e-9);
    EXPECT_NEAR(dense.back().getY(), 0.0, 1e-9);
}

}  // namespace
}  // namespace VelnoraCpp

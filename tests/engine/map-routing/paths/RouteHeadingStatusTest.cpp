/*
 * Fixes what counts as a change between two heading statuses: heading, routing flag and
 * end-of-segment flag take part in the comparison, the segment pointers do not. Code that compares
 * statuses to detect a change therefore gets no signal when only the segments differ.
 */
#include "engine/map-routing/models/RouteHeadingStatus.h"

#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/map-routing/models/RouteSegment.h"

namespace VelnoraCpp {
namespace {

// Returns a new object on each call, so two calls never give equal pointers.
std::shared_ptr<const RouteSegment> segment() {
    return std::make_shared<const RouteSegment>(RouteSegmentType::BUILDING_SEGMENT);
}

TEST(RouteHeadingStatusTest, StatusesDifferingOnlyInSegmentsCompareEqual) {
    RouteHeadingStatus a(1.25F, true);
    RouteHeadingStatus b(1.25F, true);
    const std::shared_ptr<const RouteSegment> next = segment();
    a.setSegments(true, segment(), next);
    b.setSegments(true, segment(), nullptr);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    // Proves that the segments really differ; without it the equality above could hold for a
    // trivial reason.
    EXPECT_NE(a.getCurSegment(), b.getCurSegment());
    EXPECT_EQ(a.getNextSegment(), next);
}

TEST(RouteHeadingStatusTest, AnyDifferenceOfFlagsOrHeadingIsAChange) {
    struct Case {
        const char* name;
        RouteHeadingStatus other;
    };
    RouteHeadingStatus endOfSegment(0.5F, true);
    // Both segments stay null, so the flag is the only thing that sets this status apart from the
    // base.
    endOfSegment.setSegments(true, nullptr, nullptr);
    const RouteHeadingStatus base(0.5F, true);
    const std::vector<Case> cases = {
        {"another heading", RouteHeadingStatus(0.6F, true)},
        {"not in routing mode", RouteHeadingStatus(0.5F, false)},
        {"default", RouteHeadingStatus()},
        {"end of segment", endOfSegment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both operators are checked, so they cannot drift apart.
        EXPECT_TRUE(base != c.other);
        EXPECT_FALSE(base == c.other);
    }
}

TEST(RouteHeadingStatusTest, ANaNHeadingNeverEqualsNotEvenItself) {
    const RouteHeadingStatus nan(std::numeric_limits<float>::quiet_NaN(), true);
    // NaN is unequal to itself in floating-point comparison, so a status with such a heading looks
    // changed at every comparison.
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_TRUE(nan != RouteHeadingStatus(0.0F, true));
}

TEST(RouteHeadingStatusTest, RoutingFromCurrentLocationNeedsRoutingMode) {
    const RouteHeadingStatus none;
    EXPECT_FALSE(none.isRoutingFromCurLocation());
    EXPECT_FALSE(none.isInRoutingMode());
    EXPECT_EQ(none.getCurRouteHeading(), 0.0F);
    EXPECT_FALSE(none.isEndOfSegment());
    EXPECT_EQ(none.getCurSegment(), nullptr);
    EXPECT_EQ(none.getNextSegment(), nullptr);

    EXPECT_TRUE(RouteHeadingStatus(0.3F, true).isRoutingFromCurLocation());
    EXPECT_FALSE(RouteHeadingStatus(0.3F, false).isRoutingFromCurLocation());
}

}  // namespace
}  // namespace VelnoraCpp

/*
 * Checks that a segment holds the very same end point objects it was given, and that a missing
 * floor stays distinct from floor 0.
 */
#include "sdk/utility/VLLineSegment.h"

#include <gtest/gtest.h>

#include <memory>

namespace Velnora {
namespace {

TEST(VLLineSegmentTest, SharesItsEndPointsAndKeepsAnAbsentFloorApartFromFloorZero) {
    const auto a = std::make_shared<const VLLocation>(1.5, -2.0, std::nullopt);
    const auto b = std::make_shared<const VLLocation>(3.0, 4.0, 0);
    const VLLineSegment segment(a, b);
    // Compares the pointers, not the coordinates.
    EXPECT_EQ(segment.a, a);
    EXPECT_EQ(segment.b, b);
    EXPECT_FALSE(segment.a->floorID.has_value());
    EXPECT_EQ(segment.b->floorID, 0);
    EXPECT_EQ(segment.a->x, 1.5);
    EXPECT_EQ(segment.b->y, 4.0);
}

}  // namespace
}  // namespace Velnora

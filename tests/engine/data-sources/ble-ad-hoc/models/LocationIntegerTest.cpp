/*
 * Checks the conversions between an integer location and a floating-point position: rounding and
 * clamping on the way in, the zone ids kept in both directions, and accuracy and time reset to
 * zero on the way out.
 */
#include "engine/data-sources/ble-ad-hoc/models/LocationInteger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/models/Position.h"

namespace VelnoraCpp {
namespace {

TEST(LocationIntegerTest, PointAndFloorLeaveTheZoneUnknown) {
    const LocationInteger location(1000, -2000, 7);
    EXPECT_EQ(location.getX(), 1000);
    EXPECT_EQ(location.getY(), -2000);
    EXPECT_EQ(location.getFloorId(), 7);
    EXPECT_EQ(location.getBuildingId(), -1);
    EXPECT_EQ(location.getPropertyId(), -1);
}

TEST(LocationIntegerTest, FromPositionRoundsHalvesAwayFromZeroAndSaturates) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Each coordinate is tried on both axes. The out-of-range, infinite and NaN cases matter
    // because a plain cast of such a double to int32_t is undefined behaviour in C++.
    const struct {
        double coordinate;
        int32_t expected;
    } cases[] = {
        {2.4, 2},
        {2.5, 3},
        {-2.5, -3},
        {-2.4, -2},
        {0.0, 0},
        {2147483647.4, kMax},
        {3.0e12, kMax},
        {-3.0e12, kMin},
        {std::numeric_limits<double>::infinity(), kMax},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coordinate));
        const LocationInteger alongX(Position(3, 2, 21, c.coordinate, 0.5, 0.0, 0.0f, 0.0f, 0.0f, 5.0));
        EXPECT_EQ(alongX.getX(), c.expected);
        // The fixed coordinate tests a half as well: 0.5 becomes 1, where rounding halves to even
        // would give 0.
        EXPECT_EQ(alongX.getY(), 1);
        EXPECT_EQ(alongX.getPropertyId(), 3);
        EXPECT_EQ(alongX.getBuildingId(), 2);
        EXPECT_EQ(alongX.getFloorId(), 21);
        const LocationInteger alongY(Position(3, 2, 21, -0.5, c.coordinate, 0.0, 0.0f, 0.0f, 0.0f, 5.0));
        // -0.5 becomes -1: a negative half moves away from zero, not up to 0.
        EXPECT_EQ(alongY.getX(), -1);
        EXPECT_EQ(alongY.getY(), c.expected);
    }
}

TEST(LocationIntegerTest, ToPositionKeepsTheZoneAndClearsAccuracyAndTime) {
    LocationInteger location(23, 17, 7);
    // The constructor leaves building and property at -1, so both are set here to show that
    // toPosition carries them over.
    location.setBuildingId(4);
    location.setPropertyId(9);
    const Position position = location.toPosition();
    EXPECT_EQ(position.getPropertyId(), 9);
    EXPECT_EQ(position.getBuildingId(), 4);
    EXPECT_EQ(position.getFloorId(), 7);
    EXPECT_EQ(position.getX(), 23.0);
    EXPECT_EQ(position.getY(), 17.0);
    EXPECT_EQ(position.getVarX(), 0.0f);
    EXPECT_EQ(position.getVarY(), 0.0f);
    EXPECT_EQ(position.getTimestamp(), 0.0);
}

}  // namespace
}  // namespace VelnoraCpp

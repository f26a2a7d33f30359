/*
 * Tests the plane distance between two points and the distance from the user's current position.
 * The position comes from a provider installed globally, which distanceFrom asks on each call; -1
 * means that no position is known.
 */
#include "sdk/utility/VLCalcUtils.h"

#include <gtest/gtest.h>

#include <optional>

namespace Velnora {
namespace {

class VLCalcUtilsTest : public ::testing::Test {
  protected:
    // The provider outlives a test, so it is cleared on both sides.
    void SetUp() override { VLCurrentPositionProvider::reset(); }
    void TearDown() override { VLCurrentPositionProvider::reset(); }
};

TEST_F(VLCalcUtilsTest, DistanceIsThePlaneDistanceEitherWayRound) {
    // The differences are 3 and -4, which gives exactly 5.
    const VLPlanePoint a{100.0, -20.0};
    const VLPlanePoint b{103.0, -24.0};
    EXPECT_EQ(VLCalcUtils::distance(a, b), 5.0);
    EXPECT_EQ(VLCalcUtils::distance(b, a), 5.0);
    EXPECT_EQ(VLCalcUtils::distance(a, a), 0.0);
}

TEST_F(VLCalcUtilsTest, DistanceFromIsMinusOneWhileTheUserHasNoPosition) {
    const VLPlanePoint centroid{0.0, 0.0};
    EXPECT_EQ(VLCalcUtils::distanceFrom(centroid, 1.0), -1.0) << "no provider installed yet";

    VLCurrentPositionProvider::install([] { return std::optional<VLPlanePoint>(); });
    EXPECT_EQ(VLCalcUtils::distanceFrom(centroid, 1.0), -1.0) << "the provider knows no position";
}

TEST_F(VLCalcUtilsTest, DistanceFromScalesMapMetresToRealKilometres) {
    int asked = 0;
    VLCurrentPositionProvider::install([&asked] {
        ++asked;
        return std::optional<VLPlanePoint>(VLPlanePoint{3000.0, 4000.0});
    });
    // The map distance is 5000; times the scale 0.5 that is 2500 metres, or 2.5 kilometres.
    EXPECT_DOUBLE_EQ(VLCalcUtils::distanceFrom({0.0, 0.0}, 0.5), 2.5);
    EXPECT_DOUBLE_EQ(VLCalcUtils::distanceFrom({3000.0, 4000.0}, 0.5), 0.0);
    EXPECT_EQ(asked, 2) << "asked again on every call";

    VLCurrentPositionProvider::install(VLCurrentPositionProvider::Provider());
    EXPECT_EQ(VLCalcUtils::distanceFrom({0.0, 0.0}, 0.5), -1.0) << "an empty provider takes it away";
}

}  // namespace
}  // namespace Velnora

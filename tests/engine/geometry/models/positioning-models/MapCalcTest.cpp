/*
 * Checks the conversion between latitude and longitude in degrees and map coordinates, in both
 * directions, and the scale between map and ground lengths. The round trip uses both conversions
 * together, so the fixed values in the first test are what would reveal an error shared by the
 * two. The distance checks rely on both the conversion and the scale factor.
 */
#include "engine/geometry/models/positioning-models/MapCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace VelnoraCpp {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(MapCalcTest, ToMercatorFollowsTheSphericalProjection) {
    struct Case {
        double latitude;
        double longitude;
        double x;
        double y;
        double tolerance;
    };
    // A tolerance of 0 demands an exact result, as for y on the equator. The value for 90 degrees
    // is half that for 180. At latitude 85.0511287798066 y reaches the same size as x at 180, so
    // the map is square; 0.01 allows for the two decimals given.
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {0, 90, 10018754.171394622, 0, 0},
        {0, -180, -20037508.342789244, 0, 1e-6},
        {85.0511287798066, 0, 0, 20037508.34, 0.01},
        {-85.0511287798066, 0, 0, -20037508.34, 0.01},
    };
    for (const Case& c : cases) {
        const Mercator point = MapCalc::toMercator(LatLng(c.latitude, c.longitude));
        EXPECT_NEAR(point.getX(), c.x, c.tolerance) << c.latitude << "," << c.longitude;
        EXPECT_NEAR(point.getY(), c.y, c.tolerance) << c.latitude << "," << c.longitude;
        EXPECT_EQ(point.getZ(), 0.0);
    }
    EXPECT_EQ(MapCalc::toMercator(LatLng(0, 90)).getX(), 10018754.171394622);
    // The poles are not clamped.
    EXPECT_EQ(MapCalc::toMercator(LatLng(90, 0)).getY(), kInf);
    EXPECT_EQ(MapCalc::toMercator(LatLng(-90, 0)).getY(), -kInf);
}

TEST(MapCalcTest, ToLatLngInvertsAndFoldsTheLongitude) {
    const LatLng pairs[] = {{0, 0}, {47.3769, 8.5417}, {-33.8688, 151.2093}, {60, -179.5}, {-85, 179.999}};
    for (const LatLng& pair : pairs) {
        const LatLng back = MapCalc::toLatLng(MapCalc::toMercator(pair));
        EXPECT_NEAR(back.getLatitude(), pair.getLatitude(), 1e-9);
        EXPECT_NEAR(back.getLongitude(), pair.getLongitude(), 1e-9);
    }
    struct Case {
        double longitude;
        double expected;
    };
    // Longitudes fold into the range from -180 up to but not including 180: 190 - 360 = -170 and
    // 719 - 720 = -1. 180 and 540 sit on the seam, where a result just short of it would be almost
    // 180 and fail.
    const Case folds[] = {{190, -170}, {180, -180}, {540, -180}, {-190, 170}, {719, -1}};
    for (const Case& c : folds) {
        const Mercator point = MapCalc::toMercator(LatLng(10, c.longitude));
        EXPECT_NEAR(MapCalc::getLongitude_deg(point), c.expected, 1e-9) << c.longitude;
    }
    // Far beyond the square world the latitude approaches the poles.
    EXPECT_DOUBLE_EQ(MapCalc::getLatitude_deg(Mercator(0, 1e10)), 90.0);
    EXPECT_DOUBLE_EQ(MapCalc::getLatitude_deg(Mercator(0, -1e10)), -90.0);
    EXPECT_DOUBLE_EQ(MapCalc::getLatitude_deg(Mercator(0, kInf)), 90.0);
    // NaN must pass through the fold instead of turning into an ordinary longitude.
    EXPECT_TRUE(std::isnan(MapCalc::toLatLng(Mercator(std::nan(""), std::nan(""))).getLongitude()));
}

TEST(MapCalcTest, ScaleFactorsFollowTheLatitude) {
    struct Case {
        double latitude;
        float factor;
    };
    // The factor is 1 / cos(latitude): 1 / 0.5 = 2 at 60 degrees on either side of the equator.
    // The longitude plays no part.
    const Case cases[] = {{0, 1.0F}, {60, 2.0F}, {-60, 2.0F}, {45, 1.4142135F}};
    for (const Case& c : cases) {
        EXPECT_EQ(MapCalc::realToMapScaleFactor(LatLng(c.latitude, 12)), c.factor) << c.latitude;
    }
    EXPECT_EQ(MapCalc::realToMapScaleFactor(LatLng(60, 0), LatLng(60, 5)), 2.0F);
    EXPECT_EQ(MapCalc::mapToRealScaleFactor(LatLng(60, 0), LatLng(60, 5)), 0.5F);
    // Between the equator and 60 degrees: (4 * 1.5 + 1 + 2) / 6.
    EXPECT_FLOAT_EQ(MapCalc::realToMapScaleFactor(LatLng(0, 0), LatLng(60, 0)), 1.5F);
}

TEST(MapCalcTest, GroundDistancesShrinkMapDistancesByTheScale) {
    const Mercator a = MapCalc::toMercator(LatLng(60, 10));
    // The scale at latitude 60 is 2, so 100 map units along the same latitude are 50 on the
    // ground.
    const Mercator b(a.getX() + 100, a.getY());
    EXPECT_NEAR(MapCalc::getDistance(a, b), 50.0F, 1e-3F);
    EXPECT_NEAR(MapCalc::getDistance(MapCalc::toLatLng(a), MapCalc::toLatLng(b)), 50.0F, 1e-3F);
    EXPECT_EQ(MapCalc::getDistance(a, a), 0.0F);
    // A degree of longitude on the equator is about 111.32 km on the ground.
    EXPECT_NEAR(MapCalc::getDistance(LatLng(0, 0), LatLng(0, 1)), 111319.49F, 0.1F);
}

}  // namespace
}  // namespace VelnoraCpp

/*
 * Pins down the Mercator value types: projection and its inverse, clamping at the poles, keyed
 * coding, and how zones, samples and outlines hold their points. Expected coordinates are computed
 * here from the spherical formula instead of being read back from the code under test. Exact
 * comparison is used where no rounding is expected, and a tolerance where an inverse goes through
 * transcendental functions.
 */
#include "bridge/calc/VLMercator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "bridge/calc/VLMercatorBoundary.h"
#include "bridge/calc/VLMercatorLoc.h"
#include "bridge/calc/VLMercatorZone.h"

namespace Velnora {
namespace {

// Sphere radius in metres, which scales the expected coordinates.
constexpr double kR = 6378137.0;

TEST(VLMercatorTest, ProjectsWithTheSphericalFormulaAndInvertsIt) {
    const auto origin = VLMercator::initWithLat_lng(0.0, 0.0);
    EXPECT_EQ(origin->x(), 0.0);
    EXPECT_EQ(origin->y(), 0.0);
    EXPECT_EQ(origin->z(), 0.0);

    // Latitude comes first. Longitude 90 is a quarter turn, hence x = R * pi / 2; swapped
    // arguments would fail here.
    const auto point = VLMercator::initWithLat_lng(45.0, 90.0);
    const double sin45 = std::sin(45.0 * 0.017453292519943295);
    EXPECT_DOUBLE_EQ(point->x(), kR * std::numbers::pi / 2.0);
    // The factor 3189068.5 is half the radius, from y = R / 2 * ln((1 + sin) / (1 - sin)).
    EXPECT_DOUBLE_EQ(point->y(), 3189068.5 * std::log((1.0 + sin45) / (1.0 - sin45)));
    EXPECT_EQ(point->z(), 0.0);

    const CLLocationCoordinate2D back = VLMercator::latLongFromMercator(*point);
    EXPECT_NEAR(back.latitude, 45.0, 1e-9);
    EXPECT_NEAR(back.longitude, 90.0, 1e-9);
}

TEST(VLMercatorTest, InverseWrapsLongitudeIntoTheHalfOpenRange) {
    const CLLocationCoordinate2D wrapped =
        VLMercator::latLongFromMercator(VLMercator(1.5 * std::numbers::pi * kR, 0.0, 0.0));
    // An x of 1.5 * pi * R is 270 degrees east, and 270 - 360 = -90.
    EXPECT_NEAR(wrapped.latitude, 0.0, 1e-12);
    EXPECT_NEAR(wrapped.longitude, -90.0, 1e-9);
    // 180 degrees east is the same meridian as 180 west, which the range keeps.
    EXPECT_NEAR(VLMercator::latLongFromMercator(VLMercator(std::numbers::pi * kR, 0.0, 0.0)).longitude,
                -180.0, 1e-9);
}

TEST(VLMercatorTest, PolesProjectToTheEdgeOfTheSquareWorld) {
    // At 90 degrees the unclamped formula diverges. At 89.999 it is finite, about 11.6 * R, but
    // still beyond the limit of pi * R, so it must be clamped too.
    for (const double lat : {90.0, -90.0, 89.999}) {
        SCOPED_TRACE(lat);
        const auto pole = VLMercator::initWithLat_lng(lat, 10.0);
        ASSERT_TRUE(std::isfinite(pole->y()));
        EXPECT_EQ(std::abs(pole->y()), VLMercator::kMercatorLimit_m);
        // Clamping must keep the hemisphere: the south pole lands on the negative edge.
        EXPECT_EQ(std::signbit(pole->y()), lat < 0.0);
    }
    EXPECT_DOUBLE_EQ(VLMercator::kMercatorLimit_m, std::numbers::pi * kR);
    // Inside the limit nothing is clamped.
    EXPECT_LT(std::abs(VLMercator::initWithLat_lng(85.0, 0.0)->y()), VLMercator::kMercatorLimit_m);
}

TEST(VLMercatorTest, KeyedCodingRoundTripsAndMissingKeysReadZero) {
    KeyedArchive archive;
    // These values are exact in binary, so the round trip can be compared without a tolerance. The
    // key names are checked as well, since archives are read back by them.
    VLMercator(1.25, -2.5, 3.75).encodeWithCoder(archive);
    EXPECT_TRUE(archive.containsValueForKey("X"));
    EXPECT_EQ(archive.decodeDoubleForKey("Y"), -2.5);
    const auto decoded = VLMercator::initWithCoder(archive);
    EXPECT_EQ(decoded->x(), 1.25);
    EXPECT_EQ(decoded->y(), -2.5);
    EXPECT_EQ(decoded->z(), 3.75);

    const auto empty = VLMercator::initWithCoder(KeyedArchive());
    EXPECT_EQ(empty->x(), 0.0);
    EXPECT_EQ(empty->y(), 0.0);
    EXPECT_EQ(empty->z(), 0.0);
}

TEST(VLMercatorTest, MercatorZoneWidensIdsWithTheirSign) {
    // Negative ids catch a widening that drops the sign, which would turn -1 into a large positive
    // number. This form takes no z and leaves it at zero; the joined form below takes z from its
    // point.
    const auto point = VLMercatorZone::initWithPropertyId_buildingId_floorId_x_y(7, -1, -2, 1.0, 2.0);
    EXPECT_EQ(point->propertyId(), 7);
    EXPECT_EQ(point->buildingId(), -1);
    EXPECT_EQ(point->floorId(), -2);
    EXPECT_EQ(point->z(), 0.0);
    const auto joined = VLMercatorZone::initWithZone_andMercator(VLZone(1, 2, 3), VLMercator(4.0, 5.0, 6.0));
    EXPECT_EQ(joined->floorId(), 3);
    EXPECT_EQ(joined->z(), 6.0);
}

TEST(VLMercatorTest, SamplesAndOutlinesKeepTheirPointsAndReplaceThemWhole) {
    const auto point = VLMercator::initWithX_y_z(1.0, 2.0, 3.0);
    const auto sample = VLMercatorLoc::initWithMercator_accuracy_timestamp(point, 4.0, 5.0);
    // Pointers are compared here, not coordinates: the sample must hand back the very object it
    // was given, and it accepts null as a replacement.
    EXPECT_EQ(sample->mercator(), point);
    sample->setMercator(nullptr);
    EXPECT_EQ(sample->mercator(), nullptr);

    // The second point is a copy with equal coordinates, so only object identity tells the two
    // apart.
    const auto outline = VLMercatorBoundary::initWithMercators({point, VLMercator::initWithMercator(*point)});
    auto read = outline->mercators();
    ASSERT_EQ(read.size(), 2U);
    EXPECT_EQ(read[0], point);
    EXPECT_NE(read[1], point);
    read.clear();  // a copy: the outline keeps its points
    EXPECT_EQ(outline->mercators().size(), 2U);
    EXPECT_TRUE(VLMercatorBoundary().mercators().empty());
}

}  // namespace
}  // namespace Velnora

/*
 * Checks the grid side of the hexagon code: converting map points to hexagons and back, the grid
 * parameters that steer this, and the free-standing hexagonal cell. Points are taken relative to
 * the grid's origin, angle and size and then rounded to the nearest hexagon, so a hexagon's centre
 * has to convert back to that hexagon. The same conversion is reached through HexCubeExtensions
 * and through the points' own methods, and the results must agree. Grid parameters are also built
 * from two protobuf messages, with unset fields read as zero.
 */
#include "engine/hex-processing/HexCubeExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/geometry/models/core-models/Point.h"
#include "engine/hex-processing/HexCell.h"
#include "engine/hex-processing/HexCubeFloat.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

const float kSqrt3 = std::sqrt(3.0F);

TEST(HexCubeExtensionsTest, NeighbourDirectionsRunClockwiseFromNorthEast) {
    EXPECT_EQ(HexCubeExtensions::getNeighborDirections(),
              (std::vector<HexCube>{HexCube(1, 0, -1), HexCube(1, -1, 0), HexCube(0, -1, 1),
                                    HexCube(-1, 0, 1), HexCube(-1, 1, 0), HexCube(0, 1, -1)}));
}

TEST(HexCubeExtensionsTest, EveryCentreConvertsBackToItsHexagon) {
    // Near 6.8e6 a float moves in steps of 0.5, large against hexagons of size 1, so the last
    // origin shows up precision lost in the offset from the origin.
    const Mercator origins[] = {Mercator(0, 0), Mercator(1000.5, -2000.25), Mercator(-1.3e6, 6.8e6)};
    for (const float angle : {0.0F, 0.4F, -1.2F}) {
        for (const float size : {1.0F, 2.5F}) {
            for (const Mercator& origin : origins) {
                const HexGridParams grid(origin, size, angle);
                // The second start lies well away from the origin. Each spiral of radius 6 covers
                // 127 hexagons, and the two patches do not overlap.
                for (const HexCube& centre : {HexCube(0, 0, 0), HexCube(40, -25, -15)}) {
                    for (const HexCube& cube : centre.getHexSpiral(6)) {
                        const Mercator middle = cube.toMercator(grid);
                        ASSERT_EQ(HexCubeExtensions::toHexCube(middle, grid), cube)
                            << cube.toString() << " angle " << angle << " size " << size;
                        EXPECT_EQ(*HexCubeExtensions::toHexCubePtr(middle, grid), cube);
                        EXPECT_EQ(middle.toHexCube(grid), cube);
                    }
                }
            }
        }
    }
}

TEST(HexCubeExtensionsTest, PointsConvertAsTheGridPlacesThem) {
    const HexGridParams unit(Mercator(0, 0), 1.0F, 0.0F);
    EXPECT_EQ(Point(0, 0).toHexCube(unit), HexCube(0, 0, 0));
    EXPECT_EQ(Point(0, 0).toHexCubeFloat(unit), HexCubeFloat(0.0F, 0.0F, 0.0F));
    // The centre of (1, -1, 0) is at (sqrt(3), 0), so this point is only 0.1 away from it.
    EXPECT_EQ(Point(kSqrt3, 0.1).toHexCube(unit), HexCube(1, -1, 0));
    EXPECT_EQ(Point(kSqrt3 / 2, -1.4).toHexCube(unit), HexCube(0, -1, 1));
    // Near a border the point goes to the nearer centre.
    EXPECT_EQ(Point(kSqrt3 / 2 - 0.01, 0).toHexCube(unit), HexCube(0, 0, 0));
    // The border between (0, 0, 0) and (1, -1, 0) crosses the x axis halfway, at sqrt(3) / 2 or
    // about 0.866, and a point 0.01 past it changes hexagon.
    EXPECT_EQ(Point(kSqrt3 / 2 + 0.01, 0).toHexCube(unit), HexCube(1, -1, 0));

    // Non-finite or far-off points still give a valid hexagon (clamped), never undefined behaviour.
    const double inf = std::numeric_limits<double>::infinity();
    // An invalid cube would be reported on stdout, so the empty capture at the end covers each
    // conversion in between.
    testing::internal::CaptureStdout();
    const Point odd[] = {Point(std::nan(""), 0), Point(inf, -inf), Point(1e300, 1e300), Point(-4e12, 0)};
    for (const Point& point : odd) {
        const HexCube cube = point.toHexCube(unit);
        // The sum is taken in 64 bits, so clamped indices cannot overflow it and hide a wrong
        // result.
        EXPECT_EQ(int64_t{cube.getXIdx()} + cube.getYIdx() + cube.getZIdx(), 0);
    }
    EXPECT_EQ(Point(std::nan(""), std::nan("")).toHexCube(unit), HexCube(0, 0, 0));
    // A grid of size 0 has no usable cells; the result is still a valid hexagon.
    const HexCube degenerate = Point(3, 4).toHexCube(HexGridParams());
    // Which hexagon comes out for size 0 is left open; only its zero sum is required.
    EXPECT_EQ(int64_t{degenerate.getXIdx()} + degenerate.getYIdx() + degenerate.getZIdx(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(HexCubeExtensionsTest, CachedAxesGiveTheSameHexagonsAsThePointConversion) {
    // The grid caches its axes per angle; the conversions must match IPoint's per-call trigonometry
    // bit for bit, also after the angle is changed.
    HexGridParams grid(Mercator(-250.75, 4100.5), 0.8F, 0.0F);
    for (const float angle : {0.0F, 0.4F, -1.2F, 3.0F}) {
        // The same grid object is reused on purpose: axes left over from the previous angle would
        // make it disagree with the newly built one below.
        grid.setAngle(angle);
        const HexGridParams fresh(grid.getOrigin(), grid.getSize(), angle);
        for (int i = 0; i < 400; ++i) {
            // The points wind outwards around the origin, starting on it at i = 0 and reaching
            // offsets of up to about 148 in x, so they fall at varied places within the hexagons.
            const Point point(-250.75 + 0.37 * i * std::cos(i * 1.7), 4100.5 + 0.29 * i * std::sin(i * 0.9));
            const HexCube cube = HexCubeExtensions::toHexCube(point, grid);
            ASSERT_EQ(cube, point.toHexCube(fresh)) << i << " angle " << angle;
            // The centre of the hexagon is placed consistently with the conversion.
            EXPECT_EQ(HexCubeExtensions::toHexCube(cube.toMercator(grid), grid), cube);
        }
    }
}

TEST(HexGridParamsTest, EqualityAreaAndMessages) {
    const HexGridParams a(Mercator(1, 2, 3), 2.0F, 0.5F);
    // The origins differ in z, 3 against 99, and the grids still count as equal.
    EXPECT_TRUE(a == HexGridParams(Mercator(1, 2, 99), 2.0F, 0.5F));
    EXPECT_TRUE(a != HexGridParams(Mercator(1, 2.5), 2.0F, 0.5F));
    EXPECT_TRUE(a != HexGridParams(Mercator(1, 2), 2.5F, 0.5F));
    EXPECT_TRUE(a != HexGridParams(Mercator(1, 2), 2.0F, 0.25F));
    // The area is 3 * sqrt(3) / 2 * size squared; for size 2 that is 6 * sqrt(3), about 10.39.
    EXPECT_FLOAT_EQ(a.getHexArea(), 3 * kSqrt3 * 2);
    const HexGridParams defaults;
    EXPECT_EQ(defaults.getSize(), 0.0F);
    EXPECT_EQ(defaults.getAngle(), 0.0F);
    EXPECT_TRUE(defaults.getOrigin() == Mercator(0, 0));

    PositioningProto::HexGridParams positioning;
    positioning.mutable_origin()->set_x(12.5);
    positioning.mutable_origin()->set_y(-3.25);
    // Size and angle are held as floats: 0.1 becomes 0.1F, and 1e300, beyond the float range,
    // becomes infinity.
    positioning.set_size(0.1);
    positioning.set_angle(1e300);
    const HexGridParams fromPositioning(positioning);
    EXPECT_TRUE(fromPositioning.getOrigin() == Mercator(12.5, -3.25));
    EXPECT_EQ(fromPositioning.getOrigin().getZ(), 0.0);
    EXPECT_EQ(fromPositioning.getSize(), 0.1F);
    EXPECT_EQ(fromPositioning.getAngle(), std::numeric_limits<float>::infinity());

    CalibrationProto::HexGridParams calibration;
    // Only the size is set, so the origin and angle fall back to zero.
    calibration.set_size(4.0);
    const HexGridParams fromCalibration(calibration);
    EXPECT_TRUE(fromCalibration == HexGridParams(Mercator(0, 0), 4.0F, 0.0F));
    EXPECT_TRUE(HexGridParams(PositioningProto::HexGridParams()) == HexGridParams());
}

TEST(HexCellTest, ShapeAndNeighbours) {
    HexCell cell(Mercator(10, 20), 2.0F, 0.3F);
    const std::vector<Mercator> corners = cell.getVertices();
    ASSERT_EQ(corners.size(), 6U);
    // The first corner lies 30 degrees past the cell's angle, here at about (11.36, 21.47).
    EXPECT_NEAR(corners[0].getX(), 10 + 2 * std::cos(0.3 + M_PI / 6), 1e-5);
    EXPECT_NEAR(corners[0].getY(), 20 + 2 * std::sin(0.3 + M_PI / 6), 1e-5);
    const std::vector<LineSegment> lines = cell.getLines();
    ASSERT_EQ(lines.size(), 6U);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(lines[i].getA() == corners[i]);
        EXPECT_TRUE(lines[i].getB() == corners[(i + 1) % 6]);
    }
    EXPECT_FLOAT_EQ(cell.getHexArea(), 3 * kSqrt3 / 2 * 4);
    EXPECT_FLOAT_EQ(cell.getHexArea(), HexGridParams(Mercator(), 2.0F, 0.0F).getHexArea());

    const std::vector<HexCell> around = cell.getNeighbors();
    ASSERT_EQ(around.size(), 6U);
    for (const HexCell& neighbor : around) {
        // Cells that share an edge have centres sqrt(3) * size apart, about 3.46 here.
        EXPECT_NEAR(neighbor.getCentroid().distance(cell.getCentroid()), kSqrt3 * 2, 1e-5);
        EXPECT_EQ(neighbor.getSize(), 2.0F);
        EXPECT_EQ(neighbor.getAngle(), 0.3F);
    }

    // Despite its name, the shift replaces the centre: from (10, 20) it goes to (-5, 7), not to
    // (5, 27). Rotation and scaling do build on the old values, 0.3 + 0.2 and 2 * 1.5.
    cell.shiftHexCell(Mercator(-5, 7, 1));
    EXPECT_TRUE(cell.getCentroid() == Mercator(-5, 7));
    cell.rotateHexCell(0.2F);
    EXPECT_FLOAT_EQ(cell.getAngle(), 0.5F);
    cell.scaleHexCell(1.5F);
    EXPECT_FLOAT_EQ(cell.getSize(), 3.0F);
}

}  // namespace
}  // namespace VelnoraCpp

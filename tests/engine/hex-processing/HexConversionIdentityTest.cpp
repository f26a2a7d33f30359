// The point/hexagon conversions are kept fast by caching and inlining; these tests hold them bit for
// bit to a plain implementation of the conversion arithmetic (per-call trigonometry, std::round),
// over many random points, grids and fractional cubes, so that no optimisation changes a result.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/geometry/models/core-models/Point.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexCubeExtensions.h"
#include "engine/hex-processing/HexCubeFloat.h"
#include "engine/hex-processing/HexGridParams.h"

namespace VelnoraCpp {
namespace {

// These are added to the grid angle in single precision, so their exact float values are part of
// the bit-for-bit result.
constexpr float kPiOver6 = 0.5235988F;
constexpr float kFivePiOver6 = 2.617994F;
constexpr float kPiOver2 = 1.5707964F;

struct RefCube {
    int32_t x, y, z;
};

// Converting a double outside the float range is undefined in C++, so such values become
// infinities first, for example 1e39. NaN fails both comparisons and passes through the cast as
// NaN.
float refNarrow(double value) {
    if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Halves round away from zero: 0.5 gives 1 and -2.5 gives -3. NaN becomes 0, and large values are
// clamped before the cast, because converting an out-of-range value to int32_t is undefined.
int32_t refRound(float value) {
    if (std::isnan(value)) return 0;
    constexpr double kLimit = HexCubeFloat::kMaxRoundedIndex;
    const double rounded = std::round(static_cast<double>(value));
    if (rounded >= kLimit) return HexCubeFloat::kMaxRoundedIndex;
    if (rounded <= -kLimit) return -HexCubeFloat::kMaxRoundedIndex;
    return static_cast<int32_t>(rounded);
}

// Rounding three components separately can break the rule that they sum to zero, so the one with
// the largest rounding error is rebuilt from the other two. Example: (0.4, 0.35, -0.75) rounds to
// (0, 0, -1) with errors 0.4, 0.35 and 0.25, so x becomes 0 + 1 and the result is (1, 0, -1).
RefCube refCubeRound(float x, float y, float z) {
    int32_t rx = refRound(x), ry = refRound(y), rz = refRound(z);
    const float dx = std::fabs(static_cast<float>(rx) - x);
    const float dy = std::fabs(static_cast<float>(ry) - y);
    const float dz = std::fabs(static_cast<float>(rz) - z);
    // The strict comparisons are the tie rule. If x and y share the largest error, y is rebuilt;
    // if z ties with the largest, z is. A NaN error makes its comparisons false as well. Using >=
    // here would move points on a border to another hexagon.
    if (dx > dy && dx > dz) {
        rx = -ry - rz;
    } else if (dy > dz) {
        ry = -rx - rz;
    } else {
        rz = -rx - ry;
    }
    return {rx, ry, rz};
}

struct RefFloat {
    float x, y, z;
};

RefFloat refFractional(double px, double py, double ox, double oy, float size, float angle) {
    // The subtraction is done in double and only the difference is narrowed. Around 6.1e6
    // neighbouring floats are 0.5 apart, so narrowing the coordinates first would lose the
    // position inside a hexagon.
    const float dx = refNarrow(px - ox);
    const float dy = refNarrow(py - oy);
    const float c1 = std::cos(angle + kPiOver6), s1 = std::sin(angle + kPiOver6);
    const float c2 = std::cos(angle + kFivePiOver6), s2 = std::sin(angle + kFivePiOver6);
    const float c3 = std::cos(angle - kPiOver2), s3 = std::sin(angle - kPiOver2);
    const float k = size * 3.0F / 2.0F;
    // The order of operations is part of the reference: multiplying by 1 / k instead of dividing
    // by k can change the last bit.
    return {(dx * c1 + dy * s1) / k, (dx * c2 + dy * s2) / k, (dx * c3 + dy * s3) / k};
}

// The centre offset of hexagon (x, ., z), single precision.
RefFloat refOffset(int32_t x, int32_t z, float size, float angle) {
    // Inverts refFractional by solving its x and z equations for the offset with Cramer's rule.
    // The two axes stay 120 degrees apart at any grid angle, so det is about -0.866 and never near
    // zero. With size 1 and angle 0, x = 1 and z = 0 give an offset of about (1.732, 0).
    const float ux = std::cos(angle + kPiOver6), uy = std::sin(angle + kPiOver6);
    const float vx = std::cos(angle - kPiOver2), vy = std::sin(angle - kPiOver2);
    const float det = ux * vy - uy * vx;
    const float k = size * 3.0F / 2.0F;
    const auto fx = static_cast<float>(x);
    const auto fz = static_cast<float>(z);
    return {(vy * fx - uy * fz) * k / det, (ux * fz - vx * fx) * k / det, 0.0F};
}

// Comparing bit patterns is stricter than ==: it tells 0.0 from -0.0 and lets a NaN match an
// identical NaN.
uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }
uint64_t bits(double value) { return std::bit_cast<uint64_t>(value); }

struct Grid {
    double ox, oy;
    float size, angle;
};

// The grids mix origins from zero to 2e7, sizes from 0.25 to 10 and angles of both signs,
// including 7.5, which is more than a full turn.
const Grid kGrids[] = {
    {0.0, 0.0, 1.0F, 0.0F},           {1.2e6, 6.1e6, 0.75F, 0.4F},  {-3.5e5, 4.2e6, 3.3F, -1.1F},
    {10.0, -20.0, 0.25F, 0.5235988F}, {2.0e7, -2.0e7, 10.0F, 3.0F}, {5.5, 7.25, 1.5F, 1e-3F},
    {-1.0e3, 1.0e3, 2.0F, 7.5F},      {8.8e5, 5.9e6, 0.5F, -2.9F},
};

// A failed ASSERT leaves only this helper, so the calling loop carries on with its next check.
void expectSameCube(const HexCube& cube, const RefCube& ref) {
    ASSERT_EQ(cube.getXIdx(), ref.x);
    ASSERT_EQ(cube.getYIdx(), ref.y);
    ASSERT_EQ(cube.getZIdx(), ref.z);
}

TEST(HexConversionIdentityTest, PointToHexMatchesTheArithmeticBitForBit) {
    // The fixed seed repeats the same generator sequence on each run, so a failure can be
    // reproduced.
    std::mt19937_64 random(20261222);
    const double radii[] = {1.0, 50.0, 500.0, 1.0e4, 1.0e6};
    constexpr int kPointsPerGrid = 12500;
    for (const Grid& g : kGrids) {
        const HexGridParams params(Mercator(g.ox, g.oy), g.size, g.angle);
        for (int i = 0; i < kPointsPerGrid; ++i) {
            // The radii take turns, giving 2500 points per radius on each grid, from points near
            // the origin hexagon to indices in the millions.
            const double radius = radii[static_cast<size_t>(i) % std::size(radii)];
            std::uniform_real_distribution<double> pick(-radius, radius);
            const double px = g.ox + pick(random);
            const double py = g.oy + pick(random);
            const Mercator point(px, py);
            const RefFloat f = refFractional(px, py, g.ox, g.oy, g.size, g.angle);
            const RefCube ref = refCubeRound(f.x, f.y, f.z);

            const HexCubeFloat fractional = point.toHexCubeFloat(params);
            // The fractional values are compared before the rounded ones, since rounding would
            // hide a difference in the last bits.
            ASSERT_EQ(bits(fractional.getXIdx()), bits(f.x));
            ASSERT_EQ(bits(fractional.getYIdx()), bits(f.y));
            ASSERT_EQ(bits(fractional.getZIdx()), bits(f.z));
            expectSameCube(HexCubeExtensions::toHexCube(point, params), ref);
            expectSameCube(*HexCubeExtensions::toHexCubePtr(point, params), ref);
            expectSameCube(point.toHexCube(params), ref);
            expectSameCube(*point.toHexCubePtr(params), ref);
            // Through another point type as well.
            expectSameCube(HexCubeExtensions::toHexCube(Point(px, py), params), ref);
        }
    }
}

TEST(HexConversionIdentityTest, CentresAndBordersMatchTheArithmeticBitForBit) {
    std::mt19937_64 random(77);
    std::uniform_int_distribution<int32_t> pickIndex(-20000, 20000);
    for (const Grid& g : kGrids) {
        const HexGridParams params(Mercator(g.ox, g.oy), g.size, g.angle);
        for (int i = 0; i < 4000; ++i) {
            const int32_t x = pickIndex(random);
            // Halving y keeps it within 10000 either way, so with indices that sum to zero z stays
            // within 30000. A float holds such integers exactly.
            const int32_t y = pickIndex(random) / 2;
            const HexCube cube(x, y);
            const RefFloat offset = refOffset(cube.getXIdx(), cube.getZIdx(), g.size, g.angle);
            const Mercator shifted = cube.getShiftedMercatorPt(params);
            ASSERT_EQ(bits(shifted.getX()), bits(static_cast<double>(offset.x)));
            ASSERT_EQ(bits(shifted.getY()), bits(static_cast<double>(offset.y)));
            // The offset is computed in float, then widened, and the origin is added in double.
            // Adding in float would drop the fine part of the centre on grids with a distant
            // origin.
            const double cx = g.ox + static_cast<double>(offset.x);
            const double cy = g.oy + static_cast<double>(offset.y);
            const Mercator centre = cube.toMercator(params);
            ASSERT_EQ(bits(centre.getX()), bits(cx));
            ASSERT_EQ(bits(centre.getY()), bits(cy));
            ASSERT_EQ(centre.getZ(), 0.0);
            const auto centrePtr = cube.toMercatorPtr(params);
            ASSERT_EQ(bits(centrePtr->getX()), bits(cx));
            ASSERT_EQ(bits(centrePtr->getY()), bits(cy));

            // The centre itself, and the midpoint towards a neighbour (a border: the tie rule decides).
            const HexCube next =
                cube + HexCubeExtensions::getNeighborDirections()[static_cast<size_t>(i) % 6];
            const Mercator nextCentre = next.toMercator(params);
            const Mercator probes[] = {centre,
                                       Mercator((cx + nextCentre.getX()) / 2, (cy + nextCentre.getY()) / 2)};
            for (const Mercator& probe : probes) {
                // The expected cube is computed from the probe rather than assumed to be cube or
                // next, because on a border the last bits of the float arithmetic pick the side.
                const RefFloat f = refFractional(probe.getX(), probe.getY(), g.ox, g.oy, g.size, g.angle);
                const RefCube ref = refCubeRound(f.x, f.y, f.z);
                expectSameCube(HexCubeExtensions::toHexCube(probe, params), ref);
                expectSameCube(probe.toHexCube(params), ref);
            }
        }
    }
}

TEST(HexConversionIdentityTest, CubeRoundingMatchesTheArithmeticBitForBit) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<float> wide(-1.0e4F, 1.0e4F);
    std::uniform_int_distribution<int32_t> halves(-400, 400);
    std::uniform_int_distribution<int32_t> kind(0, 3);
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Values where rounding shortcuts go wrong. 0.49999997F is the float just below 0.5: adding
    // 0.5 in float gives 1, while std::round gives 0. 8388607.5F is the largest float with a
    // fractional part, 3.0e9F does not fit in int32_t and 1.0e-40F is subnormal.
    const float specials[] = {0.0F,
                              -0.0F,
                              0.5F,
                              -0.5F,
                              0.49999997F,
                              -0.49999997F,
                              1.5F,
                              -2.5F,
                              kInf,
                              -kInf,
                              std::numeric_limits<float>::quiet_NaN(),
                              3.0e9F,
                              -3.0e9F,
                              1073741823.0F,
                              1073741824.0F,
                              -1073741824.0F,
                              8388607.5F,
                              1.0e-40F};
    auto pickComponent = [&]() -> float {
        switch (kind(random)) {
            case 0:
                return wide(random);
            case 1:
                return static_cast<float>(halves(random)) / 2.0F;  // exact halves and wholes: ties
            case 2:
                // Adding 400 shifts the draw to 0 to 800, so the value is not negative when it
                // becomes an array index.
                return specials[static_cast<size_t>(halves(random) + 400) % std::size(specials)];
            default:
                return wide(random) / 1.0e3F;
        }
    };
    for (int i = 0; i < 100000; ++i) {
        // x and y are drawn in separate statements because the evaluation order of function
        // arguments is unspecified, and the draws must keep their order to be repeatable.
        float x = pickComponent();
        float y = pickComponent();
        // Mostly near-valid points (the sum about 0), some arbitrary ones.
        float z = i % 4 == 0 ? pickComponent() : -x - y;
        // Infinite components reach this point too: x = infinity with y = -infinity makes the
        // derived z NaN, which both sides must round alike.
        const HexCubeFloat point(x, y, z);
        const RefCube ref = refCubeRound(x, y, z);
        const std::vector<int32_t> indices = point.toHexCubeIdxArrayXYZ();
        // The parentheses around the vector keep the macro from splitting the braced list at its
        // commas.
        ASSERT_EQ(indices, (std::vector<int32_t>{ref.x, ref.y, ref.z})) << x << ", " << y << ", " << z;
        expectSameCube(point.toHexCube(), ref);
        expectSameCube(*point.toHexCubePtr(), ref);
    }
}

}  // namespace
}  // namespace VelnoraCpp

// The batch point-to-hexagon conversion against the single-point one, which the identity tests hold to
// the plain arithmetic: every point of clouds, of hexagon centres, borders and corners (where the
// rounding's ties decide), and of values at and beyond the float range, in every position of a batch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexCubeExtensions.h"
#include "engine/hex-processing/HexGridParams.h"

namespace VelnoraCpp {
namespace {

struct Grid {
    double ox, oy;
    float size, angle;
};

const Grid kGrids[] = {
    {0.0, 0.0, 1.0F, 0.0F},   {1.2e6, 6.1e6, 0.75F, 0.4F},      {-3.5e5, 4.2e6, 3.3F, -1.1F},
    {5.5, 7.25, 1.5F, 1e-3F}, {10.0, -20.0, 0.25F, 0.5235988F}, {8.8e5, 5.9e6, 0.5F, -2.9F},
};

// Converts `count` points from `start` as one batch and compares each hexagon with the single-point one.
void expectSameAsSinglePoints(const std::vector<double>& xs, const std::vector<double>& ys, size_t start,
                              size_t count, const HexGridParams& params) {
    std::vector<int32_t> x(count), y(count), z(count);
    HexCubeExtensions::toHexCubeIndices(xs.data() + start, ys.data() + start, count, params, x.data(),
                                        y.data(), z.data());
    for (size_t i = 0; i < count; ++i) {
        const HexCube expected = HexCubeExtensions::toHexCube(xs[start + i], ys[start + i], params);
        ASSERT_EQ(x[i], expected.getXIdx()) << "point " << start + i;
        ASSERT_EQ(y[i], expected.getYIdx()) << "point " << start + i;
        ASSERT_EQ(z[i], expected.getZIdx()) << "point " << start + i;
    }
}

// The whole list and each of its first tails, so that every point sits in every lane of the vector
// blocks and in the remainder.
void expectSameAsSinglePoints(const std::vector<double>& xs, const std::vector<double>& ys,
                              const HexGridParams& params) {
    for (size_t start = 0; start < 8 && start <= xs.size(); ++start) {
        expectSameAsSinglePoints(xs, ys, start, xs.size() - start, params);
    }
}

TEST(HexCubeIndicesTest, CloudsGiveTheSingleConversionsHexagons) {
    std::mt19937_64 random(5);
    for (const Grid& g : kGrids) {
        const HexGridParams params(Mercator(g.ox, g.oy), g.size, g.angle);
        for (const double radius : {2.0, 60.0, 1.0e5}) {
            std::uniform_real_distribution<double> pick(-radius, radius);
            std::vector<double> xs, ys;
            for (int i = 0; i < 2003; ++i) {
                xs.push_back(g.ox + pick(random));
                ys.push_back(g.oy + pick(random));
            }
            expectSameAsSinglePoints(xs, ys, params);
        }
    }
}

TEST(HexCubeIndicesTest, CentresBordersAndCornersGiveTheSingleConversionsHexagons) {
    for (const Grid& g : kGrids) {
        const HexGridParams params(Mercator(g.ox, g.oy), g.size, g.angle);
        std::vector<double> xs, ys;
        for (int32_t a = -6; a <= 6; ++a) {
            for (int32_t b = -6; b <= 6; ++b) {
                const Mercator centre = HexCube(a, b, -a - b).toMercator(params);
                const Mercator east = HexCube(a + 1, b, -a - b - 1).toMercator(params);
                const Mercator north = HexCube(a, b + 1, -a - b - 1).toMercator(params);
                xs.push_back(centre.getX());
                ys.push_back(centre.getY());
                // Halfway to a neighbour's centre (an edge) and a third of the way to two (a corner).
                xs.push_back((centre.getX() + east.getX()) / 2.0);
                ys.push_back((centre.getY() + east.getY()) / 2.0);
                xs.push_back((centre.getX() + east.getX() + north.getX()) / 3.0);
                ys.push_back((centre.getY() + east.getY() + north.getY()) / 3.0);
            }
        }
        // Exact halves of the cube unit along each axis from the origin.
        const double step = g.size * 1.5;
        for (int32_t j = -8; j <= 8; ++j) {
            xs.push_back(g.ox);
            ys.push_back(g.oy + j * step / 2.0);
            xs.push_back(g.ox + j * step / 2.0);
            ys.push_back(g.oy);
        }
        expectSameAsSinglePoints(xs, ys, params);
    }
}

TEST(HexCubeIndicesTest, ValuesAtAndBeyondTheFloatRangeGiveTheSingleConversionsHexagons) {
    const double maxFloat = std::numeric_limits<float>::max();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Within half a float step above the largest float (a plain narrowing would round it down), beyond
    // it, the infinities, NaN, and values whose rounding is clamped.
    const std::vector<double> values = {maxFloat,
                                        maxFloat * (1.0 + 0x1p-26),
                                        -maxFloat * (1.0 + 0x1p-26),
                                        maxFloat * 2.0,
                                        -maxFloat * 2.0,
                                        inf,
                                        -inf,
                                        nan,
                                        1.0e20,
                                        -1.0e20,
                                        3.0e9,
                                        -3.0e9,
                                        0.0,
                                        -0.0,
                                        1.0};
    std::vector<double> xs, ys;
    for (const double x : values) {
        for (const double y : values) {
            xs.push_back(x);
            ys.push_back(y);
        }
    }
    for (const Grid& g : kGrids) {
        expectSameAsSinglePoints(xs, ys, HexGridParams(Mercator(0.0, 0.0), g.size, g.angle));
    }
    // Hexagons so large that even the float range's end lies a few hundred million hexagons out.
    expectSameAsSinglePoints(xs, ys, HexGridParams(Mercator(0.0, 0.0), 1.0e30F, 0.3F));
}

}  // namespace
}  // namespace VelnoraCpp

/*
 * Pins down the integer hexagon: construction, hashing and equality, saturating arithmetic,
 * distances and lines, placement on the map, rings and spirals, and sets of shared hexagons. The
 * constructor reports a broken zero sum on stdout and still keeps the indices, so several tests
 * capture stdout either to check the message or to swallow it. The sets rest on the Hash and
 * Compare functors, which look through the pointers at the hexagon's value. Rings and spirals are
 * checked against distances and map positions as well as against written-out lists.
 */
#include "engine/hex-processing/HexCube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/hex-processing/HexCell.h"
#include "engine/hex-processing/HexCubeExtensions.h"
#include "engine/hex-processing/HexCubeFloat.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {
namespace {

// kMin has no positive counterpart in 32 bits, while kMin + 1 equals -kMax. That is why (kMax,
// kMin + 1, 0) serves below as a valid cube at the edge of the range.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
const float kSqrt3 = std::sqrt(3.0F);

using Cubes = std::vector<HexCube>;

TEST(HexCubeTest, ConstructionKeepsTheZeroSumOrReportsIt) {
    EXPECT_EQ(HexCube(), HexCube(0, 0, 0));
    EXPECT_EQ(HexCube(3, -5).getZIdx(), 2);
    // The two-index form saturates instead of overflowing.
    EXPECT_EQ(HexCube(kMin, kMin).getZIdx(), kMax);
    // Here z just fits: -(2147483647 + 1) is exactly kMin, although x + y on its own already
    // exceeds 32 bits. In the case before, z would be 4294967296 and is cut to kMax.
    EXPECT_EQ(HexCube(kMax, 1).getZIdx(), kMin);

    testing::internal::CaptureStdout();
    const HexCube valid(kMax, kMin + 1, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Reading the captured text ends a capture, so the invalid cube needs a new one.
    testing::internal::CaptureStdout();
    const HexCube invalid(1, 1, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "VELNORALib ERROR:    HexCube: Invalid HexCube (1, 1, 1)\n");
    EXPECT_EQ(invalid.getXIdx(), 1);
    EXPECT_EQ(invalid.getYIdx(), 1);
    EXPECT_EQ(invalid.getZIdx(), 1);
    EXPECT_EQ(HexCube(1, -1, 0).toString(), "(1, -1, 0)");
}

TEST(HexCubeTest, HashSpreadsNearbyHexagonsAndIgnoresZ) {
    const HexCube::Hash hash;
    // A null pointer hashes to 0 instead of being dereferenced.
    EXPECT_EQ(hash(std::shared_ptr<HexCube>()), 0U);
    // Pointer and value must hash alike, or a search by value would look in the wrong bucket of a
    // table keyed by pointers.
    for (const HexCube& cube : {HexCube(0, 0), HexCube(2, 3), HexCube(kMax, 0), HexCube(0, kMin)}) {
        EXPECT_EQ(hash(std::make_shared<HexCube>(cube)), hash(cube)) << cube.toString();
    }
    // Swapped indices and hexagons that differ only in the low bit of x hash apart, and a floor-sized
    // patch of hexagons has no two equal hashes.
    EXPECT_NE(hash(HexCube(2, 3)), hash(HexCube(3, 2)));
    EXPECT_NE(hash(HexCube(4, -1)), hash(HexCube(5, -1)));
    std::unordered_set<uint64_t> hashes;
    // A spiral of radius n holds 1 + 3n(n + 1) hexagons, here 10981. The set of hashes reaches
    // that size only if no two of them collide.
    const Cubes patch = HexCube().getHexSpiral(60);
    for (const HexCube& cube : patch) {
        hashes.insert(hash(cube));
    }
    EXPECT_EQ(hashes.size(), patch.size());

    // Pointer-keyed tables can be searched with a plain value.
    const HexCube::Compare same;
    EXPECT_TRUE(same(std::make_shared<HexCube>(1, -1, 0), HexCube(1, -1, 0)));
    EXPECT_TRUE(same(HexCube(1, -1, 0), std::make_shared<HexCube>(1, -1, 0)));
    // Null differs even from the default cube at the origin.
    EXPECT_FALSE(same(std::shared_ptr<HexCube>(), HexCube()));
    std::unordered_set<std::shared_ptr<HexCube>, HexCube::Hash, HexCube::Compare> table;
    table.insert(std::make_shared<HexCube>(7, -3));
    // Searching with a key of another type needs C++20 and an is_transparent member in both
    // functors; without them this line does not compile.
    EXPECT_NE(table.find(HexCube(7, -3)), table.end());
    EXPECT_EQ(table.find(HexCube(-3, 7)), table.end());

    // z takes no part in the hash, but equality tells the cubes apart.
    HexCube changedZ(1, -1, 0);
    // The cube is now (1, -1, 5). A shared hash is allowed for unequal cubes, but equal cubes must
    // not hash apart.
    changedZ.setZIdx(5);
    EXPECT_EQ(hash(changedZ), hash(HexCube(1, -1, 0)));
    const HexCube::Compare compare;
    EXPECT_FALSE(compare(changedZ, HexCube(1, -1, 0)));
    EXPECT_TRUE(compare(std::make_shared<HexCube>(1, -1, 0), std::make_shared<HexCube>(1, -1, 0)));
    // Two nulls do not compare equal either, so a null key cannot be found by comparison.
    EXPECT_FALSE(compare(std::shared_ptr<HexCube>(), std::shared_ptr<HexCube>()));
    EXPECT_FALSE(compare(std::make_shared<HexCube>(), std::shared_ptr<HexCube>()));
}

TEST(HexCubeTest, ArithmeticIsComponentWiseAndNeverOverflows) {
    const HexCube a(2, -3, 1);
    const HexCube b(-1, 4, -3);
    EXPECT_EQ(a + b, HexCube(1, 1, -2));
    EXPECT_EQ(a - b, HexCube(3, -7, 4));
    EXPECT_EQ(-a, HexCube(-2, 3, -1));
    EXPECT_EQ(+a, a);
    EXPECT_EQ(a * 3, HexCube(6, -9, 3));
    EXPECT_EQ(-2 * a, a * -2);
    HexCube c = a;
    c += b;
    EXPECT_EQ(c, a + b);
    c -= b;
    EXPECT_EQ(c, a);

    struct RemainderCase {
        HexCube dividend;
        HexCube divisor;
        int32_t x, y, z;
    };
    testing::internal::CaptureStdout();  // remainders may break the zero sum, which is reported
    // Each component takes the remainder with the sign of its dividend: 7 % 3 = 1 and -7 % 3 = -1.
    // A zero divisor leaves the component as it is, so 7 stays 7 in the second row. kMin % -1
    // gives 0, a case the built-in operator leaves undefined.
    const RemainderCase remainders[] = {
        {HexCube(7, -7, 0), HexCube(3, 3, 5), 1, -1, 0},
        {HexCube(7, -4, -3), HexCube(0, -3, 2), 7, -1, -1},
        {HexCube(kMin, kMax, 1), HexCube(-1, -1, 1), 0, 0, 0},
    };
    for (const RemainderCase& r : remainders) {
        const HexCube result = r.dividend % r.divisor;
        EXPECT_EQ(result.getXIdx(), r.x);
        EXPECT_EQ(result.getYIdx(), r.y);
        EXPECT_EQ(result.getZIdx(), r.z);
    }

    // At the edge of the index range results saturate (and then report the broken sum).
    const HexCube edge(kMax, kMin + 1, 0);
    // x would be kMax + 1 and stays at kMax, while y lands exactly on kMin. The sum is then -1,
    // which triggers the report.
    const HexCube pushed = edge + HexCube(1, -1, 0);
    EXPECT_EQ(pushed.getXIdx(), kMax);
    EXPECT_EQ(pushed.getYIdx(), kMin);
    EXPECT_EQ((edge * kMax).getXIdx(), kMax);
    // Negating kMin would give 2147483648, one more than fits, so the result is kMax.
    EXPECT_EQ((-HexCube(kMin, kMax, 1)).getXIdx(), kMax);
    // Ends the capture begun before the remainders and drops the expected reports.
    testing::internal::GetCapturedStdout();
}

// The distance equals the largest absolute difference of the three indices: (3, -5, 2) minus (-1,
// 0, 1) is (4, -5, 1), so 5 steps. The far-apart pair differs by 4294967294 in x, and the result
// is capped at kMax.
TEST(HexCubeTest, LengthAndDistanceCountSteps) {
    EXPECT_EQ(HexCube(2, -1, -1).length(), 2);
    EXPECT_EQ(HexCube(3, -5, 2).distanceFrom(HexCube(-1, 0, 1)), 5);
    EXPECT_EQ(HexCube(-1, 0, 1).distanceFrom(HexCube(3, -5, 2)), 5);
    EXPECT_EQ(HexCube(4, -4, 0).distanceFrom(HexCube(4, -4, 0)), 0);
    // Far-apart hexagons are measured in 64 bits.
    EXPECT_EQ(HexCube(kMax, kMin + 1, 0).distanceFrom(HexCube(kMin + 1, kMax, 0)), kMax);
}

TEST(HexCubeTest, HexLineRunsFromEndToEnd) {
    // The halfway point (1, -0.5, -0.5) lies on a border between two hexagons. The expected (1,
    // -1, 0) is the choice in which z gives way on a tie.
    EXPECT_EQ(HexCube(0, 0, 0).getHexLineTo(HexCube(2, -1, -1)),
              (Cubes{HexCube(0, 0, 0), HexCube(1, -1, 0), HexCube(2, -1, -1)}));
    // Equal ends have distance 0 and give a single hexagon, so no step may be divided by that
    // distance.
    EXPECT_EQ(HexCube(3, -1, -2).getHexLineTo(HexCube(3, -1, -2)), Cubes{HexCube(3, -1, -2)});
    const HexCube ends[][2] = {{HexCube(0, 0, 0), HexCube(5, -2, -3)},
                               {HexCube(-4, 7, -3), HexCube(6, -1, -5)},
                               {HexCube(10, -20, 10), HexCube(-10, 0, 10)}};
    for (const auto& end : ends) {
        const Cubes line = end[0].getHexLineTo(end[1]);
        ASSERT_EQ(line.size(), static_cast<size_t>(end[0].distanceFrom(end[1])) + 1);
        EXPECT_EQ(line.front(), end[0]);
        EXPECT_EQ(line.back(), end[1]);
        // Together with the size and the two ends, unit steps mean that the line has no gaps,
        // repeats or detours.
        for (size_t i = 1; i < line.size(); ++i) {
            EXPECT_EQ(line[i].distanceFrom(line[i - 1]), 1) << i;
        }
    }
    // This line would need 2147483648 hexagons, and an empty list is returned instead.
    EXPECT_TRUE(HexCube(kMax, kMin + 1, 0).getHexLineTo(HexCube(0, 0, 0)).empty());
}

TEST(HexCubeTest, CentresAndCornersOnTheMap) {
    const HexGridParams unit(Mercator(0, 0), 1.0F, 0.0F);
    struct Case {
        HexCube cube;
        double x;
        double y;
    };
    // On the unit grid a centre lies at (sqrt(3) * (x + z / 2), -1.5 * z). For (-2, 1, 1) that is
    // sqrt(3) * -1.5 and -1.5.
    const Case cases[] = {{HexCube(0, 0, 0), 0, 0},
                          {HexCube(1, -1, 0), kSqrt3, 0},
                          {HexCube(0, -1, 1), kSqrt3 / 2, -1.5},
                          {HexCube(1, 0, -1), kSqrt3 / 2, 1.5},
                          {HexCube(-2, 1, 1), -1.5 * kSqrt3, -1.5}};
    for (const Case& c : cases) {
        const Mercator centre = c.cube.toMercator(unit);
        EXPECT_NEAR(centre.getX(), c.x, 1e-5) << c.cube.toString();
        EXPECT_NEAR(centre.getY(), c.y, 1e-5) << c.cube.toString();
        EXPECT_NEAR(c.cube.toMercatorPtr(unit)->getX(), c.x, 1e-5);
    }
    // The origin's height of 7 must not reach the centre, whose z is expected to be 0.
    const HexGridParams moved(Mercator(1000, -500, 7), 2.0F, 0.0F);
    const Mercator centre = HexCube(1, -1, 0).toMercator(moved);
    EXPECT_NEAR(centre.getX(), 1000 + 2 * kSqrt3, 1e-5);
    EXPECT_NEAR(centre.getY(), -500, 1e-5);
    EXPECT_EQ(centre.getZ(), 0.0);
    // The shifted point is the offset from the grid's origin, so the 1000 is absent here.
    EXPECT_NEAR(HexCube(1, -1, 0).getShiftedMercatorPt(moved).getX(), 2 * kSqrt3, 1e-5);

    const HexGridParams turned(Mercator(10, 20), 3.0F, 0.4F);
    const std::vector<Mercator> corners = HexCube(2, -1, -1).toPolygon(turned);
    const Mercator middle = HexCube(2, -1, -1).toMercator(turned);
    ASSERT_EQ(corners.size(), 6U);
    for (size_t i = 0; i < corners.size(); ++i) {
        // Corner 0 lies 30 degrees past the grid's angle and the others follow anticlockwise in
        // steps of 60 degrees. atan2 jumps at pi: corner 5 is expected at 6.16 but measured as
        // -0.12, and std::remainder folds the difference of a full turn to 0.
        const double angle = std::atan2(corners[i].getY() - middle.getY(), corners[i].getX() - middle.getX());
        EXPECT_NEAR(std::hypot(corners[i].getX() - middle.getX(), corners[i].getY() - middle.getY()), 3.0,
                    1e-6);
        EXPECT_NEAR(std::remainder(angle - (0.4 + M_PI / 6 + static_cast<double>(i) * M_PI / 3), 2 * M_PI),
                    0.0, 1e-6);
    }
    const HexCell cell = HexCube(2, -1, -1).toHexCell(turned);
    EXPECT_TRUE(cell.getCentroid() == middle);
    EXPECT_EQ(cell.getSize(), 3.0F);
    EXPECT_EQ(cell.getAngle(), 0.4F);
}

TEST(HexCubeTest, NeighboursRingsAndSpirals) {
    const HexCube centre(3, -5, 2);
    const Cubes neighbors = centre.neighbors();
    ASSERT_EQ(neighbors.size(), 6U);
    // Neighbours follow the direction table, which runs clockwise from (1, 0, -1), whereas rings
    // start at the same hexagon and run anticlockwise.
    const Cubes directions = HexCubeExtensions::getNeighborDirections();
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(neighbors[i], centre + directions[i]);
    }
    EXPECT_EQ(HexCube().neighbors().front(), HexCube(1, 0, -1));
    EXPECT_EQ(HexCube().neighbors().back(), HexCube(0, 1, -1));
    const HexCube::PtrSet neighborSet = centre.neighborsPtrSet();
    EXPECT_EQ(neighborSet.size(), 6U);
    for (const HexCube& neighbor : neighbors) {
        // The key is a newly allocated object, so it is found only if the set compares values and
        // not addresses.
        EXPECT_TRUE(neighborSet.containsKey(std::make_shared<HexCube>(neighbor)));
    }
    const HexGridParams grid(Mercator(5, 5), 2.0F, 0.3F);
    const std::vector<HexCell> cells = centre.neighborHexCells(grid);
    ASSERT_EQ(cells.size(), 6U);
    EXPECT_TRUE(cells[2].getCentroid() == neighbors[2].toMercator(grid));

    EXPECT_EQ(HexCube().getHexRing(1), (Cubes{HexCube(1, 0, -1), HexCube(0, 1, -1), HexCube(-1, 1, 0),
                                              HexCube(-1, 0, 1), HexCube(0, -1, 1), HexCube(1, -1, 0)}));
    // A negative radius starts on the opposite side, at (1, 0, -1) * -1 = (-1, 0, 1), and still
    // runs anticlockwise.
    EXPECT_EQ(HexCube().getHexRing(-1), (Cubes{HexCube(-1, 0, 1), HexCube(0, -1, 1), HexCube(1, -1, 0),
                                               HexCube(1, 0, -1), HexCube(0, 1, -1), HexCube(-1, 1, 0)}));
    EXPECT_EQ(centre.getHexRing(0), Cubes{centre});
    const HexGridParams unit(Mercator(0, 0), 1.0F, 0.0F);
    for (const int32_t radius : {2, 3, -3}) {
        const Cubes ring = centre.getHexRing(radius);
        ASSERT_EQ(ring.size(), 6U * static_cast<size_t>(std::abs(radius)));
        // Around (3, -5, 2) a ring of radius 3 starts at (6, -5, -1), and one of radius -3 at (0,
        // -5, 5).
        EXPECT_EQ(ring.front(), centre + HexCube(1, 0, -1) * radius);
        const Mercator middle = centre.toMercator(unit);
        double turned = 0;
        for (size_t i = 0; i < ring.size(); ++i) {
            // The modulo pairs the last hexagon with the first, so the ring is also checked to
            // close.
            const HexCube& next = ring[(i + 1) % ring.size()];
            EXPECT_EQ(ring[i].distanceFrom(centre), std::abs(radius));
            EXPECT_EQ(ring[i].distanceFrom(next), 1);
            const Mercator p = ring[i].toMercator(unit);
            const Mercator q = next.toMercator(unit);
            // Each step's angle is folded into -pi to pi before it is added. One anticlockwise
            // round sums to 2 * pi; a clockwise one would sum to -2 * pi.
            turned += std::remainder(std::atan2(q.getY() - middle.getY(), q.getX() - middle.getX()) -
                                         std::atan2(p.getY() - middle.getY(), p.getX() - middle.getX()),
                                     2 * M_PI);
        }
        EXPECT_NEAR(turned, 2 * M_PI, 1e-9) << "anticlockwise, radius " << radius;
        const auto shared = centre.getHexRingPtr(radius);
        ASSERT_EQ(shared.size(), ring.size());
        EXPECT_EQ(*shared.back(), ring.back());
    }

    const Cubes spiral = centre.getHexSpiral(2);
    // The centre, 6 hexagons of ring 1 and 12 of ring 2 make 19, stored in that order, so ring 1
    // fills positions 1 to 6.
    ASSERT_EQ(spiral.size(), 19U);
    EXPECT_EQ(spiral[0], centre);
    EXPECT_EQ(Cubes(spiral.begin() + 1, spiral.begin() + 7), centre.getHexRing(1));
    EXPECT_EQ(Cubes(spiral.begin() + 7, spiral.end()), centre.getHexRing(2));
    EXPECT_EQ(centre.getHexSpiralPtr(2).size(), 19U);
    // Unlike a ring, a spiral has no meaning for a negative radius and comes back empty.
    EXPECT_TRUE(centre.getHexSpiral(-1).empty());
    // Results too large to build are empty rather than exhausting memory.
    EXPECT_TRUE(centre.getHexSpiral(kMax).empty());
    // The absolute value of kMin does not fit in 32 bits, so this radius must be handled without
    // negating it as an int32_t.
    EXPECT_TRUE(centre.getHexRing(kMin).empty());
}

// A hash set of shared hexagons with the hexagons' functors holds each cell value once.
TEST(HexCubeTest, HexCellPointersAreComparedByCell) {
    using CellSet = HashSet<std::shared_ptr<HexCube>, HexCube::Hash, HexCube::Compare>;
    CellSet cells;
    auto first = std::make_shared<HexCube>(2, -1);
    cells.insert(first);
    // An equal hexagon is already present, so this insert changes nothing and the set keeps the
    // object in first.
    cells.insert(std::make_shared<HexCube>(2, -1));
    cells.insert(std::make_shared<HexCube>(-1, 2));
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_TRUE(cells.containsKey(std::make_shared<HexCube>(2, -1)));
    EXPECT_FALSE(cells.containsKey(nullptr));
    EXPECT_FALSE(cells.containsKey(std::make_shared<HexCube>(0, 0)));
    int firstKept = 0;
    for (const auto& cell : cells) {
        // This compares addresses, not hexagons, to prove which of the two equal objects was kept.
        firstKept += cell == first ? 1 : 0;
    }
    EXPECT_EQ(firstKept, 1);

    CellSet other;
    other.insert(std::make_shared<HexCube>(-1, 2));
    other.insert(std::make_shared<HexCube>(5, -5));
    // Intersection changes the set in place; working on a copy leaves cells whole for the
    // exceptWith below.
    CellSet common = cells;
    common.intersectWith(other);
    ASSERT_EQ(common.size(), 1u);
    EXPECT_EQ(**common.begin(), HexCube(-1, 2));
    // (-1, 2) is removed although other holds a different object for it, and (5, -5), absent from
    // cells, has no effect.
    cells.exceptWith(other);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(*cells.begin(), first);
    EXPECT_TRUE(cells.remove(std::make_shared<HexCube>(2, -1)));
}

TEST(HexCubeTest, SetAlgebraComparesByValueAndDropsNulls) {
    auto make = [](std::initializer_list<std::shared_ptr<HexCube>> members) {
        HexCube::PtrSet set;
        for (const auto& member : members) {
            set.insert(member);
        }
        return set;
    };
    const auto a1 = std::make_shared<HexCube>(1, -1, 0);
    const auto a2 = std::make_shared<HexCube>(2, -1, -1);
    const auto b1 = std::make_shared<HexCube>(1, -1, 0);  // equal to a1, another object
    const auto b3 = std::make_shared<HexCube>(0, 3, -3);
    // The operands share the value (1, -1, 0) through two objects, each has one hexagon of its
    // own, and each is given a null.
    const HexCube::PtrSet a = make({a1, a2, nullptr});
    const HexCube::PtrSet b = make({b1, b3, nullptr});

    const HexCube::PtrSet all = HexCube::setUnion(a, b);
    EXPECT_EQ(all.size(), 3U);
    for (const auto& member : all) {
        // Stops the test before a null member would be dereferenced.
        ASSERT_NE(member, nullptr);
        if (*member == *a1) {
            EXPECT_EQ(member.get(), a1.get()) << "the member met first stays";
        }
    }
    const HexCube::PtrSet common = HexCube::setIntersection(a, b);
    ASSERT_EQ(common.size(), 1U);
    // The shared hexagon is represented by the left operand's object.
    EXPECT_EQ(common.begin()->get(), a1.get());
    const HexCube::PtrSet onlyA = HexCube::setMinus(a, b);
    ASSERT_EQ(onlyA.size(), 1U);
    EXPECT_EQ(**onlyA.begin(), *a2);
    const HexCube::PtrSet either = HexCube::setSymDifference(a, b);
    EXPECT_EQ(either.size(), 2U);
    EXPECT_TRUE(either.containsKey(a2));
    EXPECT_TRUE(either.containsKey(b3));
    EXPECT_TRUE(HexCube::setSymDifference(a, a).empty());
    // Two members, not three, since the null is dropped even when a set is joined with itself.
    EXPECT_EQ(HexCube::setUnion(a, a).size(), 2U);
}

}  // namespace
}  // namespace VelnoraCpp

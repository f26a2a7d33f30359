#include "engine/hex-processing/MixedHexCube.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexCubeFloat.h"
#include "engine/hex-processing/MixedHexLayerCollection.h"
#include "tests/support/MixedHexTestGrids.h"

namespace VelnoraCpp {
namespace {

using TestSupport::addAll;
using TestSupport::countOnLayer;
using TestSupport::mixed;

constexpr int32_t kLimit = HexCubeFloat::kMaxRoundedIndex;

size_t countLines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

const HexCube kCubes[] = {HexCube(0, 0, 0), HexCube(2, -1, -1), HexCube(-5, 3, 2), HexCube(100, -40, -60),
                          HexCube(-7, -7, 14)};

TEST(MixedHexCubeTest, DownThenUpIsTheIdentityForTheSevenChildren) {
    for (const HexCube& parent : kCubes) {
        const auto middle = MixedHexCube::toSmallerMiddleMixedHexCube(parent, -1);
        ASSERT_NE(middle, nullptr);
        EXPECT_EQ(*middle,
                  HexCube(2 * parent.getXIdx() - parent.getZIdx(), 2 * parent.getYIdx() - parent.getXIdx(),
                          2 * parent.getZIdx() - parent.getYIdx()));
        EXPECT_EQ(*MixedHexCube::toLargerMixedHexCube(*middle, 1), parent) << parent.toString();
        for (const HexCube& child : middle->neighbors()) {
            EXPECT_EQ(*MixedHexCube::toLargerMixedHexCube(child, 1), parent) << child.toString();
        }
        // Two layers down and up again, through every one of the 49 grandchildren.
        const HexCube::PtrSet grandchildren = MixedHexCube::toSmallerMixedHexCubes(parent, -2);
        EXPECT_EQ(grandchildren.size(), 49U);
        for (const auto& grandchild : grandchildren) {
            EXPECT_EQ(*MixedHexCube::toLargerMixedHexCube(*grandchild, 2), parent) << grandchild->toString();
        }
        EXPECT_TRUE(grandchildren.containsKey(MixedHexCube::toSmallerMiddleMixedHexCube(parent, -2)));

        // A difference of 0 copies.
        EXPECT_EQ(*MixedHexCube::toLargerMixedHexCube(parent, 0), parent);
        EXPECT_EQ(*MixedHexCube::toSmallerMiddleMixedHexCube(parent, 0), parent);
        const HexCube::PtrSet same = MixedHexCube::toSmallerMixedHexCubes(parent, 0);
        ASSERT_EQ(same.size(), 1U);
        EXPECT_EQ(**same.begin(), parent);
    }
    EXPECT_EQ(MixedHexCube::toSmallerMixedHexCubes(HexCube(), -3).size(), 343U);
}

TEST(MixedHexCubeTest, EqualityAndHashTreatANullCubeAsNoHexagon) {
    const MixedHexCube nothing(0, nullptr);
    EXPECT_FALSE(nothing == nothing);
    EXPECT_TRUE(nothing != nothing);
    const MixedHexCube a(1, std::make_shared<HexCube>(2, -3));
    EXPECT_TRUE(a == MixedHexCube(1, std::make_shared<HexCube>(2, -3)));
    EXPECT_FALSE(a == MixedHexCube(2, std::make_shared<HexCube>(2, -3)));
    EXPECT_FALSE(a == MixedHexCube(1, std::make_shared<HexCube>(-3, 2)));

    const MixedHexCube::Hash hash;
    const MixedHexCube::Compare compare;
    EXPECT_EQ(hash(std::shared_ptr<MixedHexCube>()), 0U);
    EXPECT_EQ(hash(nothing), 0U);
    EXPECT_FALSE(compare(std::shared_ptr<MixedHexCube>(), std::shared_ptr<MixedHexCube>()));
    EXPECT_EQ(hash(std::make_shared<MixedHexCube>(a)), hash(a));
    // Swapped indices and other layers land apart.
    EXPECT_NE(hash(a), hash(MixedHexCube(1, std::make_shared<HexCube>(-3, 2))));
    EXPECT_NE(hash(a), hash(MixedHexCube(0, std::make_shared<HexCube>(2, -3))));

    MixedHexCube::PtrSet set;
    set.insert(mixed(1, HexCube(2, -3)));
    set.insert(mixed(1, HexCube(2, -3)));
    set.insert(mixed(0, HexCube(2, -3)));
    EXPECT_EQ(set.size(), 2U);
    // A value and a pointer to an equal value are equal, so pointer tables can be searched with a value.
    EXPECT_TRUE(compare(std::make_shared<MixedHexCube>(a), a));
    EXPECT_FALSE(compare(nothing, std::make_shared<MixedHexCube>(nothing)));
    const std::unordered_set<std::shared_ptr<MixedHexCube>, MixedHexCube::Hash, MixedHexCube::Compare> table{
        std::make_shared<MixedHexCube>(a)};
    EXPECT_NE(table.find(a), table.end());
    EXPECT_EQ(table.find(MixedHexCube(0, std::make_shared<HexCube>(2, -3))), table.end());

    const MixedHexLayerCollection empty;
    EXPECT_TRUE(nothing.getNeighbors(empty).empty());
    EXPECT_EQ(nothing.distanceFrom(a, empty), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(a.distanceFromHexes({}, empty), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(nothing.toMercator(empty), nullptr);
    EXPECT_EQ(nothing.toSmallestMiddleMixedHexCube(empty), nullptr);
}

TEST(MixedHexCubeTest, LayerChecksRejectBadDifferencesWithOneLogLine) {
    struct Case {
        int64_t diff;
        bool larger;
        bool smaller;
    };
    const Case cases[] = {
        {0, true, true},      {3, true, false},      {-3, false, true},
        {5, true, false},     {6, false, false},     {-6, false, false},
        {1000, false, false}, {-1000, false, false}, {std::numeric_limits<int32_t>::min(), false, false}};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(MixedHexCube::checkLargerLayerDiff(c.diff), c.larger) << c.diff;
        const std::string larger = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLines(larger), c.larger ? 0U : 1U) << larger;
        testing::internal::CaptureStdout();
        EXPECT_EQ(MixedHexCube::checkSmallerLayerDiff(c.diff), c.smaller) << c.diff;
        const std::string smaller = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLines(smaller), c.smaller ? 0U : 1U) << smaller;
    }
    testing::internal::CaptureStdout();
    MixedHexCube::checkLargerLayerDiff(-1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "MixedHexCube: To convert to larger hexes, newLayerNumber must be > prevLayerNumber"),
              std::string::npos);
    testing::internal::CaptureStdout();
    MixedHexCube::checkSmallerLayerDiff(1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "MixedHexCube: To convert to smaller hexes, newLayerNumber must be < prevLayerNumber"),
              std::string::npos);

    // Differences of the right sign but too many layers (7^1000 hexagons) are refused in every build.
    testing::internal::CaptureStdout();
    EXPECT_EQ(MixedHexCube::toLargerMixedHexCube(HexCube(), 1000), nullptr);
    EXPECT_EQ(MixedHexCube::toSmallerMiddleMixedHexCube(HexCube(), -1000), nullptr);
    EXPECT_TRUE(MixedHexCube::toSmallerMixedHexCubes(HexCube(), -1000).empty());
    EXPECT_EQ(countLines(testing::internal::GetCapturedStdout()), 3U);

    for (const int32_t layer : {0, 3, 5}) EXPECT_TRUE(MixedHexCube::isValidLayerNumber(layer));
    for (const int32_t layer : {-1, 6, 1000}) EXPECT_FALSE(MixedHexCube::isValidLayerNumber(layer));
}

TEST(MixedHexCubeDeathTest, WrongDirectionAssertsInDebugBuilds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In release builds the same calls log and return null or empty (the checks tested above).
    EXPECT_DEBUG_DEATH(MixedHexCube::toLargerMixedHexCube(HexCube(), -1),
                       "newLayerNumber must be > prevLayerNumber");
    EXPECT_DEBUG_DEATH(MixedHexCube::toSmallerMiddleMixedHexCube(HexCube(), 1),
                       "newLayerNumber must be < prevLayerNumber");
    EXPECT_DEBUG_DEATH(MixedHexCube::toSmallerMixedHexCubes(HexCube(), 2),
                       "newLayerNumber must be < prevLayerNumber");
}

TEST(MixedHexCubeTest, FarOutHexagonsNeverOverflowWhenMoved) {
    testing::internal::CaptureStdout();
    const HexCube far(kLimit, -kLimit, 0);
    EXPECT_EQ(MixedHexCube::toSmallerMiddleMixedHexCube(far, -1), nullptr);
    EXPECT_TRUE(MixedHexCube::toSmallerMixedHexCubes(far, -1).empty());
    const HexCube extreme(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min() + 1, 0);
    EXPECT_EQ(MixedHexCube::toSmallerMiddleMixedHexCube(extreme, -2), nullptr);
    EXPECT_EQ(countLines(testing::internal::GetCapturedStdout()), 3U);

    // Upward moves of extreme hexagons stay valid cubes.
    for (const HexCube& cube : {far, extreme, HexCube(kLimit / 2, kLimit / 2)}) {
        const auto up = MixedHexCube::toLargerMixedHexCube(cube, 3);
        ASSERT_NE(up, nullptr);
        EXPECT_EQ(int64_t{up->getXIdx()} + up->getYIdx() + up->getZIdx(), 0) << cube.toString();
    }
    // The largest hexagons that can still move down do so exactly (going back up is exact only while
    // single precision holds the indices, as for every grid of a real floor).
    const HexCube edge(kLimit / 3, -(kLimit / 3));
    const auto child = MixedHexCube::toSmallerMiddleMixedHexCube(edge, -1);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(*child, HexCube(2 * (kLimit / 3), -kLimit, kLimit / 3));
    const HexCube wide(300000, -200000);
    EXPECT_EQ(*MixedHexCube::toLargerMixedHexCube(*MixedHexCube::toSmallerMiddleMixedHexCube(wide, -1), 1),
              wide);
}

// Layers 1, 2 and 3: one layer-3 hexagon at the origin, one layer-2 and one layer-1 hexagon beside it.
MixedHexLayerCollection threeLayers() {
    MixedHexLayerCollection collection;
    addAll(collection, 3, {HexCube(0, 0, 0)});
    addAll(collection, 2, {HexCube(10, -5, -5)});
    addAll(collection, 1, {HexCube(40, -20, -20)});
    collection.syncLayerOrder();
    return collection;
}

TEST(MixedHexCubeTest, ConversionsBetweenTheLayersOfACollection) {
    const MixedHexLayerCollection collection = threeLayers();
    const MixedHexCube top(3, std::make_shared<HexCube>(0, 0, 0));

    const MixedHexCube::PtrSet down = top.toLayerNumberMixedHexCubes(collection, 1);
    EXPECT_EQ(down.size(), 49U);
    EXPECT_EQ(countOnLayer(down, 1), 49U);
    // Every one of them is accepted by the search, which wants hexagons of the smallest layer, and
    // climbs back to the top hexagon.
    for (const auto& smallest : down) {
        const auto largest = collection.findLargestMixedCubeFromSmallestMixedCube(smallest);
        ASSERT_NE(largest, nullptr);
        EXPECT_TRUE(*largest == top);
    }
    EXPECT_EQ(top.toSmallestMixedHexCubes(collection).size(), 49U);
    EXPECT_TRUE(top.toBaseMixedHexCubes(collection).empty());  // the collection has no layer 0
    EXPECT_TRUE(top.toLayerNumberMixedHexCubes(collection, 5).empty());

    const MixedHexCube::PtrSet same = top.toLayerNumberMixedHexCubes(collection, 3);
    ASSERT_EQ(same.size(), 1U);
    EXPECT_TRUE(**same.begin() == top);
    const MixedHexCube small(1, std::make_shared<HexCube>(40, -20, -20));
    const MixedHexCube::PtrSet up = small.toLayerNumberMixedHexCubes(collection, 3);
    ASSERT_EQ(up.size(), 1U);
    EXPECT_TRUE(**up.begin() == *mixed(3, *MixedHexCube::toLargerMixedHexCube(HexCube(40, -20, -20), 2)));

    const auto middle = top.toSmallestMiddleMixedHexCube(collection);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->getLayerNumber(), 1);
    EXPECT_EQ(*middle->getCube(), *MixedHexCube::toSmallerMiddleMixedHexCube(HexCube(), -2));
    // On the smallest layer already: a copy. Below it: nothing.
    EXPECT_TRUE(*small.toSmallestMiddleMixedHexCube(collection) == small);
    EXPECT_EQ(MixedHexCube(0, std::make_shared<HexCube>()).toSmallestMiddleMixedHexCube(collection), nullptr);

    // The centre uses the layer's own grid parameters, which for these grids match the middle child's.
    const auto centre = top.toMercator(collection);
    ASSERT_NE(centre, nullptr);
    EXPECT_NEAR(centre->getX(), 0.0, 1e-9);
    const auto smallCentre = small.toMercator(collection);
    const Mercator expected = HexCube(40, -20, -20).toMercator(*TestSupport::layerParams(1));
    EXPECT_EQ(smallCentre->getX(), expected.getX());
    EXPECT_EQ(MixedHexCube(4, std::make_shared<HexCube>()).toMercator(collection), nullptr);

    // Layer numbers from outside the valid range are refused, with a log line, instead of building 7^1000
    // hexagons.
    testing::internal::CaptureStdout();
    const MixedHexCube huge(1000, std::make_shared<HexCube>());
    EXPECT_TRUE(huge.toLayerNumberMixedHexCubes(collection, 1).empty());
    EXPECT_EQ(huge.toSmallestMiddleMixedHexCube(collection), nullptr);
    EXPECT_EQ(huge.distanceFrom(top, collection), std::numeric_limits<int32_t>::max());
    const MixedHexCube negative(std::numeric_limits<int32_t>::min(), std::make_shared<HexCube>());
    EXPECT_TRUE(negative.toSmallestMixedHexCubes(collection).empty());
    EXPECT_EQ(countLines(testing::internal::GetCapturedStdout()), 4U);
}

TEST(MixedHexCubeTest, NeighboursAcrossLayers) {
    // Layer 1 holds P; layer 0 holds H, which touches two children of P, and H's four other neighbours,
    // plus a ring of hexagons two steps from P's middle child.
    const HexCube parent(1, 0, -1);
    const HexCube middle(3, -1, -2);
    const HexCube h(5, -2, -3);
    MixedHexLayerCollection collection;
    addAll(collection, 1, {parent});
    std::vector<HexCube> base;
    for (const HexCube& neighbor : h.neighbors()) {
        if (neighbor.distanceFrom(middle) > 1) base.push_back(neighbor);
    }
    ASSERT_EQ(base.size(), 4U);
    base.push_back(h);
    for (const HexCube& ringHex : middle.getHexRing(2)) {
        if (std::find(base.begin(), base.end(), ringHex) == base.end()) base.push_back(ringHex);
    }
    addAll(collection, 0, base);
    collection.syncLayerOrder();

    // H lists its four same-layer neighbours and P once, although two neighbour places fall into P.
    const MixedHexCube small(0, std::make_shared<HexCube>(h));
    const MixedHexCube::PtrSet aroundSmall = small.getNeighbors(collection);
    EXPECT_EQ(aroundSmall.size(), 5U);
    EXPECT_EQ(countOnLayer(aroundSmall, 1), 1U);
    EXPECT_TRUE(aroundSmall.containsKey(mixed(1, parent)));
    EXPECT_FALSE(aroundSmall.containsKey(mixed(0, h)));

    // P, whose own-layer neighbours are all absent, lists the twelve layer-0 hexagons of ring 2.
    const MixedHexCube large(1, std::make_shared<HexCube>(parent));
    const MixedHexCube::PtrSet aroundLarge = large.getNeighbors(collection);
    EXPECT_EQ(aroundLarge.size(), 12U);
    EXPECT_EQ(countOnLayer(aroundLarge, 0), 12U);
    EXPECT_TRUE(aroundLarge.containsKey(mixed(0, h)));
    EXPECT_FALSE(aroundLarge.containsKey(mixed(1, parent)));

    // A hexagon inside its own layer has only same-layer neighbours.
    MixedHexLayerCollection flat;
    addAll(flat, 0, HexCube().getHexSpiral(2));
    addAll(flat, 1, {HexCube(30, -15, -15)});
    flat.syncLayerOrder();
    const MixedHexCube::PtrSet inner = MixedHexCube(0, std::make_shared<HexCube>()).getNeighbors(flat);
    EXPECT_EQ(inner.size(), 6U);
    EXPECT_EQ(countOnLayer(inner, 0), 6U);
    EXPECT_TRUE(MixedHexCube(2, std::make_shared<HexCube>()).getNeighbors(flat).empty());

    // At the edge of the index range a neighbour position saturates onto the hexagon itself, which is
    // still never its own neighbour.
    const HexCube corner(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 1);
    MixedHexLayerCollection edge;
    addAll(edge, 0, {corner});
    edge.syncLayerOrder();
    EXPECT_TRUE(MixedHexCube(0, std::make_shared<HexCube>(corner)).getNeighbors(edge).empty());

    // Distances are counted on the smallest layer, between middle descendants.
    EXPECT_EQ(small.distanceFrom(MixedHexCube(0, std::make_shared<HexCube>(-4, 1, 3)), collection),
              h.distanceFrom(HexCube(-4, 1, 3)));
    EXPECT_EQ(large.distanceFrom(small, collection), 2);
    EXPECT_EQ(small.distanceFrom(large, collection), 2);
    EXPECT_EQ(small.distanceFromHexes(aroundLarge, collection), 0);
}

}  // namespace
}  // namespace VelnoraCpp

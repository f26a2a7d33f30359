#include "engine/hex-processing/MixedHexLayerCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/core-models/Point.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/hex-processing/MixedHexCube.h"
#include "engine/hex-processing/MixedHexLayer.h"
#include "tests/support/MixedHexTestGrids.h"

namespace VelnoraCpp {
namespace {

using TestSupport::addAll;
using TestSupport::countOnLayer;
using TestSupport::cube;
using TestSupport::layerParams;
using TestSupport::mixed;

size_t countLines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(MixedHexLayerCollectionTest, BuildingAndOrderingLayers) {
    MixedHexLayerCollection collection;
    EXPECT_EQ(collection.getMinLayerNumber(), 0);
    EXPECT_EQ(collection.getLayer(0), nullptr);

    // The first hexagon of a layer creates it and fixes its grid parameters.
    const auto first = layerParams(2);
    EXPECT_TRUE(collection.addOrUpdate(2, first, cube(1, 1)));
    EXPECT_TRUE(collection.addOrUpdate(2, layerParams(1), cube(1, 1)));
    EXPECT_TRUE(collection.addOrUpdate(2, layerParams(1), cube(3, -1)));
    ASSERT_NE(collection.getLayer(2), nullptr);
    EXPECT_EQ(collection.getLayer(2)->getGridParams(), first);
    EXPECT_EQ(collection.getLayer(2)->getCubes().size(), 2U);
    EXPECT_TRUE(collection.getLayer(2)->getCubes().containsKey(cube(3, -1)));

    EXPECT_TRUE(collection.addOrUpdate(0, layerParams(0), cube(0, 0)));
    EXPECT_TRUE(collection.addOrUpdate(1, nullptr, cube(5, 5)));
    EXPECT_FALSE(collection.addOrUpdate(1, nullptr, nullptr));
    // Until ordered, the first layer is the first one added.
    EXPECT_EQ(collection.getMinLayerNumber(), 2);
    collection.syncLayerOrder();
    ASSERT_EQ(collection.getLayers().size(), 3U);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(collection.getLayers()[static_cast<size_t>(i)]->getLayerNumber(), i);
        EXPECT_EQ(collection.getLayer(i)->getLayerNumber(), i);
    }
    EXPECT_EQ(collection.getMinLayerNumber(), 0);
    EXPECT_EQ(collection.getLayer(2)->getCubes().size(), 2U);
    EXPECT_EQ(collection.getLayer(1)->getGridParams(), nullptr);
}

TEST(MixedHexLayerCollectionTest, LayerNumbersFromMapDataAreValidated) {
    MixedHexLayerCollection collection;
    for (const int32_t layer :
         {-1, 7, 1000, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(collection.addOrUpdate(layer, layerParams(0), cube(0, 0))) << layer;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLines(log), 1U) << log;
        EXPECT_NE(log.find("VELNORALib ERROR:    MixedHexLayerCollection: layer number"), std::string::npos);
    }
    EXPECT_TRUE(collection.getLayers().empty());
    EXPECT_TRUE(collection.addOrUpdate(MixedHexCube::kMaxLayerNumber, layerParams(0), cube(0, 0)));
    EXPECT_EQ(collection.getLayers().size(), 1U);
}

TEST(MixedHexLayerCollectionTest, LayerForAddingFollowsTheRulesOfAddOrUpdate) {
    MixedHexLayerCollection collection;
    // The first call creates the layer with its parameters; later calls hand back the same layer.
    const auto first = layerParams(1);
    MixedHexLayer* layer = collection.layerForAdding(1, first);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getCubes().empty());
    EXPECT_EQ(collection.layerForAdding(1, layerParams(0)), layer);
    EXPECT_EQ(collection.getLayer(1).get(), layer);
    EXPECT_EQ(layer->getGridParams(), first);
    // Adding further layers moves the list, never the layer.
    for (int32_t number = 2; number <= MixedHexCube::kMaxLayerNumber; ++number) {
        ASSERT_NE(collection.layerForAdding(number, layerParams(0)), nullptr);
    }
    EXPECT_EQ(collection.layerForAdding(1, nullptr), layer);

    // An invalid number creates nothing and is logged once.
    const size_t layers = collection.getLayers().size();
    testing::internal::CaptureStdout();
    EXPECT_EQ(collection.layerForAdding(-1, layerParams(0)), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLines(log), 1U) << log;
    EXPECT_EQ(collection.getLayers().size(), layers);

    // After the list was changed by hand the stale index names no layer, so a new one is made.
    collection.getLayers().clear();
    MixedHexLayer* fresh = collection.layerForAdding(1, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getGridParams(), nullptr);
    ASSERT_EQ(collection.getLayers().size(), 1U);
    EXPECT_EQ(collection.getLayer(1).get(), fresh);
}

TEST(MixedHexLayerCollectionTest, PointsFindTheirLargestValidHex) {
    // Layer 1 holds P; layer 0 holds a patch of hexagons away from P's children.
    const HexCube parent(1, 0, -1);
    MixedHexLayerCollection collection;
    addAll(collection, 1, {parent});
    addAll(collection, 0, HexCube(-10, 5, 5).getHexSpiral(1));
    collection.syncLayerOrder();
    const auto baseParams = layerParams(0);
    const HexGridParams& base = *baseParams;

    // A point inside a present layer-0 hexagon gets that hexagon.
    const auto inBase = collection.convertPointToMixedHexCube(HexCube(-10, 6, 4).toMercator(base));
    ASSERT_NE(inBase, nullptr);
    EXPECT_TRUE(*inBase == *mixed(0, HexCube(-10, 6, 4)));

    // Points in the seven absent children of P fall to P on layer 1, also off-centre.
    const HexCube middle(3, -1, -2);
    std::vector<HexCube> children = middle.neighbors();
    children.push_back(middle);
    for (const HexCube& child : children) {
        Mercator point = child.toMercator(base);
        point.setX(point.getX() + 0.3);
        const auto found = collection.convertPointToMixedHexCube(point);
        ASSERT_NE(found, nullptr) << child.toString();
        EXPECT_TRUE(*found == *mixed(1, parent)) << child.toString();
    }
    // P's centre on its own layer's grid is the same place.
    const auto atCentre = collection.convertPointToMixedHexCube(parent.toMercator(*layerParams(1)));
    ASSERT_NE(atCentre, nullptr);
    EXPECT_TRUE(*atCentre == *mixed(1, parent));

    // Outside every layer, and non-finite points: null.
    EXPECT_EQ(collection.convertPointToMixedHexCube(Point(400, -300)), nullptr);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(collection.convertPointToMixedHexCube(Point(std::nan(""), 0)), nullptr);
    EXPECT_EQ(collection.convertPointToMixedHexCube(Point(inf, -inf)), nullptr);
    EXPECT_EQ(MixedHexLayerCollection().convertPointToMixedHexCube(Point(0, 0)), nullptr);

    // The descendants of a large hexagon lift to the hexagons that hold their places.
    const MixedHexCube::PtrSet lifted =
        MixedHexCube(1, std::make_shared<HexCube>(parent)).toSmallestMixedHexCubes(collection);
    EXPECT_EQ(lifted.size(), 7U);
    const MixedHexCube::PtrSet holders =
        collection.findLargestMixedCube(MixedHexCube(1, std::make_shared<HexCube>(parent)));
    ASSERT_EQ(holders.size(), 1U);
    EXPECT_TRUE(**holders.begin() == *mixed(1, parent));
    // A layer-1 hexagon that straddles the patch and empty space: only the present places.
    const MixedHexCube::PtrSet patch = collection.findLargestMixedCube(
        *mixed(1, *MixedHexCube::toLargerMixedHexCube(HexCube(-10, 5, 5), 1)));
    EXPECT_GE(patch.size(), 1U);
    EXPECT_EQ(countOnLayer(patch, 0), patch.size());
}

TEST(MixedHexLayerCollectionDeathTest, SearchFromAnotherLayerAssertsInDebugBuilds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MixedHexLayerCollection collection;
    addAll(collection, 0, {HexCube()});
    addAll(collection, 1, {HexCube(5, -5, 0)});
    collection.syncLayerOrder();
    EXPECT_DEBUG_DEATH(collection.findLargestMixedCubeFromSmallestMixedCube(mixed(1, HexCube(5, -5, 0))),
                       "Supplied cube must be on minLayer");
    EXPECT_EQ(collection.findLargestMixedCubeFromSmallestMixedCube(nullptr), nullptr);
    EXPECT_EQ(
        collection.findLargestMixedCubeFromSmallestMixedCube(std::make_shared<MixedHexCube>(0, nullptr)),
        nullptr);
}

// A grid of layer 0 only: a straight corridor of hexagons along the x axis.
MixedHexLayerCollection corridor() {
    MixedHexLayerCollection collection;
    std::vector<HexCube> hexes;
    for (int q = -2; q <= 12; ++q) {
        // Steps of (1, -1, 0) run along +x at angle 0; the rows above and below are offset by
        // (1, 0, -1) and (0, -1, 1).
        hexes.push_back(HexCube(q, -q));
        hexes.push_back(HexCube(q + 1, -q));
        hexes.push_back(HexCube(q, -q - 1));
    }
    addAll(collection, 0, hexes);
    collection.syncLayerOrder();
    return collection;
}

TEST(MixedHexLayerCollectionTest, SegmentsThroughTheGrid) {
    const MixedHexLayerCollection collection = corridor();
    const auto baseParams = layerParams(0);
    const HexGridParams& base = *baseParams;
    const Mercator start = HexCube(0, 0).toMercator(base);
    const Mercator end = HexCube(8, -8).toMercator(base);

    // Inside one hexagon: a course of one hexagon.
    const Line inside(start, Point(start.getX() + 0.2, start.getY() + 0.1));
    EXPECT_EQ(collection.getMinHexOutlineCourse(inside).size(), 1U);
    const MixedHexCube::PtrSet one = collection.getHexOutlineCourse(inside);
    ASSERT_EQ(one.size(), 1U);
    EXPECT_TRUE(**one.begin() == *mixed(0, HexCube(0, 0)));
    // A short segment samples only its end points.
    EXPECT_EQ(collection.getHexOutlineByInterpolation(inside).size(), 1U);
    // No neighbouring outline comes near the segment.
    EXPECT_TRUE(collection.getHexOutlinePrecise(inside).empty());

    // Along the corridor: nine hexagons, all inside the grid.
    const Line along(start, end);
    EXPECT_EQ(collection.getHexOutlineCourse(along).size(), 9U);
    EXPECT_EQ(collection.getValidHexOutlineCourse(along).size(), 9U);
    EXPECT_EQ(collection.getHexOutlineByInterpolation(along).size(), 9U);
    // The precise outline holds hexagons whose outline the segment really cuts.
    const MixedHexCube::PtrSet precise = collection.getHexOutlinePrecise(along);
    EXPECT_FALSE(precise.empty());
    for (const auto& hex : precise) {
        std::vector<Mercator> outline = hex->getCube()->toPolygon(base);
        outline.push_back(outline.front());
        EXPECT_FALSE(along.getIntersectionPointsWithPolygon(outline).empty()) << hex->getCube()->toString();
    }

    // Leaving the grid: the course keeps the crossed grid hexagons, the valid course is empty.
    const Line leaving(start, HexCube(0, 20).toMercator(base));
    const MixedHexCube::PtrSet partial = collection.getHexOutlineCourse(leaving);
    EXPECT_FALSE(partial.empty());
    EXPECT_LT(partial.size(), collection.getMinHexOutlineCourse(leaving).size());
    EXPECT_TRUE(collection.getValidHexOutlineCourse(leaving).empty());

    // Non-finite segments and grids without parameters give nothing.
    const Line broken(start, Point(std::nan(""), 1));
    EXPECT_TRUE(collection.getHexOutlineCourse(broken).empty());
    EXPECT_TRUE(collection.getHexOutlineByInterpolation(broken).empty());
    MixedHexLayerCollection unplaced;
    unplaced.addOrUpdate(0, nullptr, cube(0, 0));
    EXPECT_TRUE(unplaced.getMinHexOutlineCourse(along).empty());
    EXPECT_TRUE(unplaced.getHexOutlineByInterpolation(along).empty());
    MixedHexLayerCollection sizeless;
    sizeless.addOrUpdate(0, std::make_shared<HexGridParams>(), cube(0, 0));
    EXPECT_TRUE(sizeless.getHexOutlineByInterpolation(along).empty());
    MixedHexLayerCollection negative;
    negative.addOrUpdate(0, std::make_shared<HexGridParams>(Mercator(0, 0), -1e-30F, 0.0F), cube(0, 0));
    EXPECT_TRUE(negative.getHexOutlineByInterpolation(along).empty());
}

}  // namespace
}  // namespace VelnoraCpp

/*
 * Checks how scores and hex types become colours, and how heat map items are written out with
 * their floor. The colour tests treat the tables behind the helper as shared: they compare
 * pointers as well as channels, so a copy where a shared entry is expected fails. A score test
 * picks its expected entry by index from the same table that the first test pins by size and end
 * colours. The last test takes a colour from the hex table into an item, then follows two items
 * through their floor's serialization.
 */
#include "engine/dev-tools/visualization/HeatMapHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/FloorHeatMap.h"
#include "engine/map-data/models/building/HeatMapItem.h"

namespace VelnoraCpp {
namespace {

using Scheme = HeatMapHelper::ColourScheme;

TEST(HeatMapHelperTest, EachSchemeHasItsOpaqueColoursFromLowToHigh) {
    // Only the table's length and its two end colours are pinned; the colours between them are
    // checked for opacity alone.
    struct Case {
        Scheme scheme;
        size_t size;
        int first[3];
        int last[3];
    };
    const Case cases[] = {
        {HeatMapHelper::Calibration, 21, {165, 0, 38}, {0, 104, 55}},
        {HeatMapHelper::RssWifiRegion, 13, {255, 247, 236}, {215, 48, 31}},
        {HeatMapHelper::RssBleRegion, 8, {255, 247, 251}, {4, 90, 141}},
        {HeatMapHelper::BeaconProximityRegion, 9, {255, 247, 243}, {73, 0, 106}},
        {HeatMapHelper::MagFieldRegion, 9, {247, 252, 253}, {0, 68, 27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scheme));
        const HeatMapHelper::Colours& colours = HeatMapHelper::getColours(c.scheme);
        ASSERT_EQ(colours.size(), c.size);
        // The same container must come back on every call, since the score test compares pointers
        // into it.
        EXPECT_EQ(&colours, &HeatMapHelper::getColours(c.scheme));
        for (const auto& colour : colours) EXPECT_EQ(colour->getA(), 255);
        EXPECT_EQ(colours.front()->getR(), c.first[0]);
        EXPECT_EQ(colours.front()->getG(), c.first[1]);
        EXPECT_EQ(colours.front()->getB(), c.first[2]);
        EXPECT_EQ(colours.back()->getR(), c.last[0]);
        EXPECT_EQ(colours.back()->getG(), c.last[1]);
        EXPECT_EQ(colours.back()->getB(), c.last[2]);
    }
    // 7 stands for a value outside the five schemes above: it gives an empty table and a null
    // colour, so callers with an unchecked scheme must test for null.
    EXPECT_TRUE(HeatMapHelper::getColours(static_cast<Scheme>(7)).empty());
    EXPECT_EQ(HeatMapHelper::getColourFromScore(static_cast<Scheme>(7), 0.5F, 1.0F), nullptr);
}

TEST(HeatMapHelperTest, AScoreTakesTheColourOfItsBinWithTheGivenOpacity) {
    // Converting a NaN to an integer index is undefined in C++, so it has to be settled before a
    // bin is computed; the first bin is the expected answer.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Scheme scheme;
        float score;
        float alpha;
        size_t bin;
        // Opacity on the 0 to 255 scale, with the fraction dropped: 0.8 gives 204, and 0.5 gives
        // 127.5, hence 127.
        int alphaOut;
        // True when the result is the table's own object, which takes a score strictly between 0
        // and 1 and an alpha of 1.
        bool sharedEntry;
    };
    // Bins split 0 to 1 evenly by table size: 0.5 of 9 colours is 4.5, so bin 4, and 0.6 of 21 is
    // 12.6, so bin 12. A score exactly on an edge, such as 1/9, stays in the lower bin.
    const Case cases[] = {
        {"inside a bin, opacity 0.8", HeatMapHelper::MagFieldRegion, 0.5F, 0.8F, 4, 204, false},
        {"on a bin edge: the lower bin", HeatMapHelper::MagFieldRegion, 1.0F / 9.0F, 1.0F, 0, 255, true},
        {"inside with alpha 1: the scheme's own colour", HeatMapHelper::Calibration, 0.6F, 1.0F, 12, 255,
         true},
        {"below 0: a copy of the first", HeatMapHelper::RssWifiRegion, -3.0F, 1.0F, 0, 255, false},
        {"0: the first", HeatMapHelper::RssBleRegion, 0.0F, 0.5F, 0, 127, false},
        {"not a number: the first", HeatMapHelper::Calibration, nan, 1.0F, 0, 255, false},
        {"1: the last", HeatMapHelper::BeaconProximityRegion, 1.0F, 0.5F, 8, 127, false},
        {"above 1: the last", HeatMapHelper::Calibration, 7.0F, 0.0F, 20, 0, false},
        {"just below 1: the last", HeatMapHelper::Calibration, std::nextafter(1.0F, 0.0F), 1.0F, 20, 255,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<const Colour> colour =
            HeatMapHelper::getColourFromScore(c.scheme, c.score, c.alpha);
        ASSERT_NE(colour, nullptr);
        // The index is unchecked, so a row's bin must be below its scheme's size, for example at
        // most 20 for the 21 calibration colours.
        const std::shared_ptr<const Colour>& entry = HeatMapHelper::getColours(c.scheme)[c.bin];
        EXPECT_EQ(colour->getR(), entry->getR());
        EXPECT_EQ(colour->getG(), entry->getG());
        EXPECT_EQ(colour->getB(), entry->getB());
        EXPECT_EQ(colour->getA(), c.alphaOut);
        // Compares identity, not value: the score -3 at alpha 1 has the same four channels as the
        // first entry, yet must be a separate object.
        EXPECT_EQ(colour == entry, c.sharedEntry);
    }
}

TEST(HeatMapHelperTest, EachHexTypeHasItsSharedColourAndUnsetHasNone) {
    struct Case {
        HexOccupancyType type;
        int rgb[3];
    };
    const Case cases[] = {
        {HexOccupancyType::Invalid100, {0, 0, 0}},        {HexOccupancyType::Invalid200, {128, 128, 128}},
        {HexOccupancyType::Invalid300, {0, 128, 0}},      {HexOccupancyType::Walkable400, {255, 247, 243}},
        {HexOccupancyType::Walkable500, {0, 191, 255}},   {HexOccupancyType::Walkable600, {178, 34, 34}},
        {HexOccupancyType::Walkable700, {255, 192, 203}}, {HexOccupancyType::Walkable800, {0, 0, 255}},
        {HexOccupancyType::Walkable900, {188, 143, 143}}, {HexOccupancyType::Outdoor1000, {192, 192, 192}},
    };
    // Ties the table to the rows above, so a hex type added to one without the other fails here.
    EXPECT_EQ(HeatMapHelper::getMixedHexGridColours().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const std::shared_ptr<const Colour> colour = HeatMapHelper::getColourByHexType(c.type);
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(colour, HeatMapHelper::getColourByHexType(c.type));
        EXPECT_EQ(colour->getR(), c.rgb[0]);
        EXPECT_EQ(colour->getG(), c.rgb[1]);
        EXPECT_EQ(colour->getB(), c.rgb[2]);
        // Hex colours are slightly translucent, unlike the fully opaque scheme entries.
        EXPECT_EQ(colour->getA(), 217);
    }
    EXPECT_EQ(HeatMapHelper::getColourByHexType(HexOccupancyType::Unset), nullptr);
}

// An item without a polygon answers the fallbacks and is written as {} inside its floor's heat map; an
// item with a centroid answers it.
TEST(HeatMapHelperTest, AFloorHeatMapWritesAnItemWithoutPolygonAsAnEmptyObject) {
    FloorHeatMap floor(4, 40, 2);
    // With no polygon to ask, the item takes its property, building and floor ids from the heat
    // map it is built with.
    auto bare = std::make_shared<HeatMapItem>(
        floor, nullptr, nullptr, 0.5F, HeatMapHelper::getColourByHexType(HexOccupancyType::Invalid100));
    EXPECT_EQ(bare->getPropertyId(), 4);
    EXPECT_EQ(bare->getBuildingId(), 40);
    EXPECT_EQ(bare->getFloorId(), 2);
    EXPECT_EQ(bare->getEntityId(), -1);
    EXPECT_EQ(bare->getArea(), 0.0F);
    EXPECT_TRUE(bare->getBoundary().empty());
    // A missing centroid reads as the origin, so a caller can't tell it from an item really placed
    // at (0, 0).
    EXPECT_EQ(bare->getCentroid().getX(), 0.0);
    EXPECT_EQ(bare->getCentroid().getY(), 0.0);
    auto centred =
        std::make_shared<HeatMapItem>(floor, std::make_shared<Mercator>(3.0, 4.0), nullptr, 0.0F, nullptr);
    EXPECT_EQ(centred->getCentroid().getX(), 3.0);
    EXPECT_EQ(centred->getCentroid().getY(), 4.0);

    EXPECT_EQ(floor.serialize(), R"({"fId":2,"items":[]})");
    floor.addHeatMapItem(bare);
    floor.addHeatMapItem(centred);
    // A centroid alone doesn't get an item written, nor do a score and a colour; each such item
    // still keeps its place in the array as an empty object.
    EXPECT_EQ(floor.serialize(), R"({"fId":2,"items":[{},{}]})");
}

}  // namespace
}  // namespace VelnoraCpp

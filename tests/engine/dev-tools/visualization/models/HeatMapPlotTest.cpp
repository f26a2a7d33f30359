/*
 * Checks the JSON form of a floor's heat map, a floor id with a list of coloured polygons. Writing
 * covers the whole plot, while reading is split: a plot takes back its floor id alone, and an item
 * is read from its own text.
 */
#include "engine/dev-tools/visualization/models/HeatMapPlot.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/dev-tools/visualization/models/Colour.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp {
namespace {

TEST(HeatMapPlotTest, WritesTheFloorAndItsItemsInOrder) {
    HeatMapPlot plot(12);
    EXPECT_EQ(plot.serialize(), R"({"fId":12,"items":[]})");

    // The repeated first corner and the empty boundary below are written as given; nothing is
    // merged or dropped.
    plot.addItem({Mercator(1.0, 2.0), Mercator(3.5, 2.0), Mercator(1.0, 2.0)}, Colour(10, 20, 30, 127));
    plot.addItem({}, Colour(1, 2, 3, 4));
    EXPECT_EQ(
        plot.serialize(),
        R"({"fId":12,"items":[{"boundary":[{"x":1.0,"y":2.0},{"x":3.5,"y":2.0},{"x":1.0,"y":2.0}],)"
        R"("colour":{"r":10,"g":20,"b":30,"a":127}},{"boundary":[],"colour":{"r":1,"g":2,"b":3,"a":4}}]})");
}

TEST(HeatMapPlotTest, APlotWithANonFiniteCornerIsNotWritten) {
    HeatMapPlot plot(3);
    // One NaN coordinate voids the whole text, not just its item, since JSON has no number for it.
    plot.addItem({Mercator(std::numeric_limits<double>::quiet_NaN(), 0.0)}, Colour(0, 0, 0, 255));
    EXPECT_EQ(plot.serialize(), "");
}

TEST(HeatMapPlotTest, ReadingBackTakesTheFloorOfAPlotAndTheWholeItem) {
    HeatMapPlot written(7);
    written.addItem({Mercator(1.0, 2.0)}, Colour(5, 6, 7, 8));
    const std::string text = written.serialize();

    HeatMapPlot read(0);
    ASSERT_TRUE(read.deserialize(text));
    EXPECT_EQ(read.getFloorId(), 7);
    EXPECT_TRUE(read.getItems().empty());
    EXPECT_FALSE(read.deserialize(R"({"items":[]})"));

    HeatMapPlotItem item({}, Colour(0, 0, 0, 0));
    ASSERT_TRUE(item.deserialize(written.getItems().front().serialize()));
    ASSERT_EQ(item.getBoundary().size(), 1u);
    EXPECT_EQ(item.getBoundary().front().getX(), 1.0);
    EXPECT_EQ(item.getColour().getA(), 8);
    // Both members are required and boundary must be an array: the first text lacks colour, the
    // second has an object as its boundary.
    EXPECT_FALSE(item.deserialize(R"({"boundary":[]})"));
    EXPECT_FALSE(item.deserialize(R"({"boundary":{},"colour":{"r":1,"g":1,"b":1,"a":1}})"));
}

}  // namespace
}  // namespace VelnoraCpp

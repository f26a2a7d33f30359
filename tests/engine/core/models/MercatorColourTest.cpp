/*
 * Checks that a coloured map point can be written as JSON but not read back from it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "engine/core/models/MercatorColour.h"
#include "engine/dev-tools/visualization/models/Colour.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp {
namespace {

TEST(MercatorColourTest, JsonTextNestsTheColourUnderColor) {
    const MercatorColour point(Mercator(3.0, 4.0, 9.0), Colour(255, 0, 0, 128));
    EXPECT_EQ(point.serialize(), R"({"x":3.0,"y":4.0,"color":{"r":255,"g":0,"b":0,"a":128}})");
    // z is kept in the object although the text leaves it out.
    EXPECT_EQ(point.getMercator().getZ(), 9.0);

    MercatorColour source(Mercator(-1.5, 0.0), Colour(1, 2, 3, 4));
    const MercatorColour moved(std::move(source));
    EXPECT_EQ(moved.serialize(), R"({"x":-1.5,"y":0.0,"color":{"r":1,"g":2,"b":3,"a":4}})");
    EXPECT_EQ(moved.getColour().getB(), 3);

    // An infinite coordinate cannot be expressed in JSON, so the whole text is empty.
    EXPECT_EQ(MercatorColour(Mercator(std::numeric_limits<double>::infinity(), 0.0), Colour(0, 0, 0, 0))
                  .serialize(),
              "");
}

TEST(MercatorColourTest, IsNeverReadBack) {
    MercatorColour point(Mercator(3.0, 4.0), Colour(255, 0, 0, 128));
    // The text has the same shape that serialize writes, so the refusal does not depend on its
    // content, and x stays 3.0.
    EXPECT_FALSE(point.deserialize(R"({"x":1.0,"y":2.0,"color":{"r":0,"g":0,"b":0,"a":0}})"));
    EXPECT_EQ(point.getMercator().getX(), 3.0);
}

}  // namespace
}  // namespace VelnoraCpp

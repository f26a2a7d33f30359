/*
 * Checks that a box grown point by point equals the boxes built in one call from a vector of
 * values and from a vector of shared pointers. One table of points drives the three routes, and
 * their results must match the same expected box.
 */
#include "engine/geometry/models/core-models/BoundingBoxBuilder.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/geometry/models/core-models/BoundingBox.h"
#include "engine/geometry/models/core-models/Point.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp {
namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
// NaN is dropped per coordinate, not per point: (NaN, 1) still gives its y and (2, NaN) its x, so
// together with (-1, 4) the box spans x -1 to 2 and y 1 to 4.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(BoundingBoxBuilderTest, BoxHoldsEveryPointAndIgnoresCoordinatesThatAreNotNumbers) {
    const struct {
        const char* what;
        std::vector<std::pair<double, double>> points;
        // Order is min x, max x, min y, max y. The empty box is inverted, so any ordinary first
        // coordinate replaces both limits.
        BoundingBox box;
    } cases[] = {
        {"no point: empty", {}, BoundingBox(kLargest, -kLargest, kLargest, -kLargest)},
        {"one point", {{3.0, -4.0}}, BoundingBox(3.0, 3.0, -4.0, -4.0)},
        {"any order", {{5.0, 1.0}, {-2.0, 7.0}, {0.5, -3.0}}, BoundingBox(-2.0, 5.0, -3.0, 7.0)},
        {"not a number", {{kNaN, 1.0}, {2.0, kNaN}, {-1.0, 4.0}}, BoundingBox(-1.0, 2.0, 1.0, 4.0)},
        {"only not numbers", {{kNaN, kNaN}}, BoundingBox(kLargest, -kLargest, kLargest, -kLargest)},
        {"far apart", {{-kLargest, 0.0}, {kLargest, 0.0}}, BoundingBox(-kLargest, kLargest, 0.0, 0.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoundingBoxBuilder builder;
        std::vector<Mercator> values;
        std::vector<std::shared_ptr<const IPoint>> pointers;
        for (const auto& [x, y] : c.points) {
            builder.add(x, y);
            values.emplace_back(x, y);
            pointers.push_back(std::make_shared<const Point>(x, y));
        }
        // Point by point, over values and over pointers: the same box.
        EXPECT_TRUE(builder.build() == c.box);
        EXPECT_TRUE(BoundingBoxBuilder::of(values) == c.box);
        EXPECT_TRUE(BoundingBoxBuilder::of(pointers) == c.box);
    }
}

}  // namespace
}  // namespace VelnoraCpp

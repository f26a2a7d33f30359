/*
 * Builds Polyline and Polygon objects from a repeated field of LocalPoint messages plus an x and a
 * y offset, then checks the points they hold. The polyline must keep repeated messages, while the
 * polygon drops a repeated neighbour and closes its ring.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "engine/geometry/models/core-models/Polygon.h"
#include "engine/geometry/models/core-models/Polyline.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

google::protobuf::RepeatedPtrField<PositioningProto::LocalPoint> localPoints(
    std::initializer_list<std::pair<float, float>> coordinates) {
    google::protobuf::RepeatedPtrField<PositioningProto::LocalPoint> points;
    for (const auto& [x, y] : coordinates) {
        PositioningProto::LocalPoint* point = points.Add();
        point->set_x(x);
        point->set_y(y);
    }
    return points;
}

// Local coordinates are single precision: they are widened before the offsets place them on the map.
TEST(LocalPointConstructionTest, PolylineKeepsEveryMessageInOrder) {
    const Polyline l(localPoints({{0.1f, 2}, {0.1f, 2}, {3, -4}}), 1e6, -2e6);
    const auto points = l.getPoints();
    ASSERT_EQ(points.size(), 3u);
    // Widened to double, 0.1f is about 0.1000000015. That gap to 0.1 survives adding 1e6, where
    // doubles lie about 1.2e-10 apart, so the cast is needed for exact equality.
    EXPECT_EQ(points[0]->getX(), static_cast<double>(0.1f) + 1e6);
    EXPECT_EQ(points[0]->getY(), 2.0 - 2e6);
    EXPECT_EQ(points[1]->getX(), points[0]->getX());
    EXPECT_EQ(points[2]->getX(), 3.0 + 1e6);
    EXPECT_EQ(points[2]->getY(), -4.0 - 2e6);
    EXPECT_EQ(points[2]->getZ(), 0.0);
    EXPECT_TRUE(Polyline(localPoints({}), 1, 1).getPoints().empty());
}

TEST(LocalPointConstructionTest, PolygonIsClosedAndDropsCloseNeighbours) {
    const Polygon square(localPoints({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}), 100, 200);
    const auto points = square.getPoints();
    // Five messages go in, the second (1, 0) is dropped and the first point is added again as the
    // end: 5 - 1 + 1 = 5.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[1]->getX(), 101);
    EXPECT_EQ(points[3]->getY(), 201);
    EXPECT_EQ(points.back().get(), points.front().get());
    EXPECT_TRUE(square.isValid());
    EXPECT_FLOAT_EQ(square.getArea(), 1.0f);
    EXPECT_FALSE(Polygon(localPoints({{0, 0}, {1, 0}}), 0, 0).isValid());
}

}  // namespace
}  // namespace VelnoraCpp

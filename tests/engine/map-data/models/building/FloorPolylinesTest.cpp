/*
 * Checks that floor polylines and floor points are built from protobuf pairs in the same way: the
 * pair key becomes both map key and element id, and the parent's offsets are added to the local
 * coordinates. The collections ask their parent again when an id is read, while the elements keep
 * the ids they were built with. A parent whose property id can change makes that difference
 * visible. The second test runs the same messages without a parent.
 */
#include "engine/map-data/models/building/FloorPolylines.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/map-data/models/building/FloorPoints.h"
#include "engine/map-data/models/building/InitFloorPoints.h"
#include "engine/map-data/models/building/InitFloorPolylines.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

// A parent whose ids and offsets can change, to show that the collections ask it on every call.
class MovableParent : public IParentMercatorOffset {
  public:
    // getFloorId is not overridden here, so the interface's own version applies to this parent;
    // the collections report the floor id passed to their constructor.
    int32_t getPropertyId() const override { return propertyId; }
    int32_t getBuildingId() const override { return 2; }
    double getXOffset() const override { return 100.0; }
    double getYOffset() const override { return 200.0; }

    // Public so that a test can change it after the collections are built; the other values are
    // fixed.
    int32_t propertyId = 1;
};

PositioningProto::FloorPolylines polylines() {
    PositioningProto::FloorPolylines message;
    for (const auto key : {6, 8, 6}) {
        auto* pair = message.add_polylines();
        pair->set_key(key);
        pair->mutable_value()->set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
        // polylines_size() already counts the pair just added, so the three pairs get the entity
        // ids 61, 82 and 63. This tells the two pairs with key 6 apart.
        pair->mutable_value()->set_entityid(key * 10 + message.polylines_size());
        PositioningProto::LocalPoint* point = pair->mutable_value()->add_pointslocal();
        point->set_x(1.0f);
        point->set_y(2.0f);
    }
    return message;
}

PositioningProto::FloorPoints points() {
    PositioningProto::FloorPoints message;
    for (const auto key : {7, 9}) {
        auto* pair = message.add_points();
        pair->set_key(key);
        pair->mutable_value()->set_entityid(key * 10);
        pair->mutable_value()->set_xlocal(3.0f);
        pair->mutable_value()->set_ylocal(4.0f);
    }
    return message;
}

TEST(FloorPolylinesTest, ElementsAreBuiltAgainstTheCollectionAndKeyedByThePairKey) {
    MovableParent building;
    // The message is a temporary that is gone after this statement, so the checks below work on
    // data held by the lines themselves. The parent is passed by address and has to outlive the
    // collection.
    const InitFloorPolylines lines(polylines(), &building, 21);
    EXPECT_EQ(lines.getFloorId(), 21);
    ASSERT_EQ(lines.getPolylines().size(), 2u);
    const std::shared_ptr<MapPolyline> line = lines.getPolylines().get(6);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getPolylineId(), 6);
    EXPECT_EQ(line->getEntityId(), 63);  // the later pair with key 6 replaces the earlier
    EXPECT_EQ(line->getFloorId(), 21);
    EXPECT_EQ(line->getBuildingId(), 2);
    ASSERT_EQ(line->getPoints().size(), 1u);
    // Local (1, 2) plus the parent's offsets (100, 200).
    EXPECT_DOUBLE_EQ(line->getPoints().front().getX(), 101.0);
    EXPECT_DOUBLE_EQ(line->getPoints().front().getY(), 202.0);

    const InitFloorPoints floorPoints(points(), &building, 21);
    ASSERT_EQ(floorPoints.getPoints().size(), 2u);
    const std::shared_ptr<MapPoint> point = floorPoints.getPoints().get(9);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->getPointId(), 9);
    EXPECT_EQ(point->getEntityId(), 90);
    EXPECT_EQ(point->getFloorId(), 21);
    EXPECT_DOUBLE_EQ(point->getX(), 103.0);
    EXPECT_DOUBLE_EQ(point->getY(), 204.0);

    // The collections forward to the parent on every call; the elements keep what they were built with.
    building.propertyId = 5;
    EXPECT_EQ(lines.getPropertyId(), 5);
    EXPECT_EQ(floorPoints.getPropertyId(), 5);
    EXPECT_EQ(line->getPropertyId(), 1);
    EXPECT_EQ(point->getPropertyId(), 1);
}

TEST(FloorPolylinesTest, WithoutParentIdsAreMinusOneAndOffsetsMinusOne) {
    // The fallback offset of -1 is not treated as missing: it is added to the local coordinates
    // like a real one, so elements built without a parent are shifted by one in x and y.
    const InitFloorPolylines lines(polylines(), nullptr, 21);
    const InitFloorPoints floorPoints(points(), nullptr, 21);
    // Reading both collections through the interface lets one loop check the same fallback values
    // for both.
    for (const IParentMercatorOffset* collection :
         {static_cast<const IParentMercatorOffset*>(&lines),
          static_cast<const IParentMercatorOffset*>(&floorPoints)}) {
        EXPECT_EQ(collection->getPropertyId(), -1);
        EXPECT_EQ(collection->getBuildingId(), -1);
        // The floor id does not depend on the parent, so it stays 21 while the other ids fall
        // back.
        EXPECT_EQ(collection->getFloorId(), 21);
        EXPECT_DOUBLE_EQ(collection->getXOffset(), -1.0);
        EXPECT_DOUBLE_EQ(collection->getYOffset(), -1.0);
    }
    EXPECT_DOUBLE_EQ(lines.getPolylines().get(8)->getPoints().front().getX(), 0.0);  // -1 + 1
    EXPECT_DOUBLE_EQ(floorPoints.getPoints().get(7)->getY(), 3.0);                   // -1 + 4
    // An empty message gives an empty map, also without a parent.
    EXPECT_TRUE(InitFloorPolylines(PositioningProto::FloorPolylines(), nullptr, 1).getPolylines().empty());
}

}  // namespace
}  // namespace VelnoraCpp

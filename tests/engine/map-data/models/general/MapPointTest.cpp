/*
 * Builds points and polylines from protobuf messages and checks which values come from the
 * message, which from the parent offset and which from the data held by MapDataManager. Two
 * helpers make the messages; the tests hand them to InitMapPoint or InitMapPolyline with a parent
 * or with null. Coordinates are the local values plus the parent's offset, whereas getEntity looks
 * in the manager at the time of the call, so the last test asks once before it stores its data and
 * once after.
 */
#include "engine/map-data/models/general/MapPoint.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/map-data/models/general/InitEntity.h"
#include "engine/map-data/models/general/InitMapPoint.h"
#include "engine/map-data/models/general/InitMapPolyline.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataTestDoubles.h"

namespace VelnoraCpp {
namespace {

using TestSupport::TestBuildingDataUI;
using TestSupport::TestPropertyData;

// The data type is a plain int, so a test writes the same number that it later expects from
// getMapDataType.
PositioningProto::MapPoint pointMessage(int32_t dataType, int32_t entityId, float x, float y) {
    PositioningProto::MapPoint message;
    message.set_datatype(static_cast<PositioningProto::MapDataType>(dataType));
    message.set_entityid(entityId);
    message.set_xlocal(x);
    message.set_ylocal(y);
    return message;
}

PositioningProto::MapPolyline polylineMessage(int32_t dataType, int32_t entityId, int32_t points) {
    PositioningProto::MapPolyline message;
    message.set_datatype(static_cast<PositioningProto::MapDataType>(dataType));
    message.set_entityid(entityId);
    // Point i lies at (1.5 * i, -2 * i), so points in the wrong order would show. These values are
    // exact in float and can be compared as doubles.
    for (int32_t i = 0; i < points; ++i) {
        PositioningProto::LocalPoint* point = message.add_pointslocal();
        point->set_x(1.5f * static_cast<float>(i));
        point->set_y(-2.0f * static_cast<float>(i));
    }
    return message;
}

class MapPointAndPolylineTest : public TestSupport::MapDataFixture {
  protected:
};

TEST_F(MapPointAndPolylineTest, PointTakesIdsAndOffsetsFromItsParent) {
    const ParentMercatorOffset parent(1, 2, 21, 10.0, 20.0);
    InitMapPoint point(pointMessage(2, 9, 1.5f, -2.0f), &parent, 7);
    EXPECT_EQ(point.getMapDataType(), 2);
    EXPECT_EQ(point.getPropertyId(), 1);
    EXPECT_EQ(point.getBuildingId(), 2);
    EXPECT_EQ(point.getFloorId(), 21);
    EXPECT_EQ(point.getEntityId(), 9);
    EXPECT_EQ(point.getPointId(), 7);
    // The offset is added to the local value: 10 + 1.5 = 11.5 and 20 - 2 = 18.
    EXPECT_DOUBLE_EQ(point.getX(), 11.5);
    EXPECT_DOUBLE_EQ(point.getY(), 18.0);
    EXPECT_DOUBLE_EQ(point.getZ(), 0.0);  // floor 21 is unknown to the manager
    point.setX(1.0);
    point.setY(2.0);
    point.setZ(3.0);
    EXPECT_DOUBLE_EQ(point.getX() + point.getY() + point.getZ(), 6.0);
}

TEST_F(MapPointAndPolylineTest, WithoutParentIdsAreMinusOneAndLocalValuesAreMapValues) {
    const InitMapPoint point(pointMessage(1, 9, 1.5f, -2.0f), nullptr, 7);
    EXPECT_EQ(point.getPropertyId(), -1);
    EXPECT_EQ(point.getBuildingId(), -1);
    EXPECT_EQ(point.getFloorId(), -1);
    EXPECT_DOUBLE_EQ(point.getX(), 1.5);
    EXPECT_DOUBLE_EQ(point.getY(), -2.0);
    EXPECT_DOUBLE_EQ(point.getZ(), 0.0);

    const InitMapPolyline polyline(polylineMessage(1, 9, 3), nullptr, 6);
    EXPECT_EQ(polyline.getPropertyId(), -1);
    EXPECT_EQ(polyline.getFloorId(), -1);
    ASSERT_EQ(polyline.getPoints().size(), 3u);
    // Point 2 of the message is (3, -4); with no parent there is no offset to add.
    EXPECT_DOUBLE_EQ(polyline.getPoints()[2].getX(), 3.0);
    EXPECT_DOUBLE_EQ(polyline.getPoints()[2].getY(), -4.0);
}

TEST_F(MapPointAndPolylineTest, PolylinePointsFollowTheMessageAtTheFloorsHeight) {
    const ParentMercatorOffset parent(1, 2, 21, 10.0, 20.0);
    const InitMapPolyline polyline(polylineMessage(2, 9, 3), &parent, 6);
    EXPECT_EQ(polyline.getMapDataType(), 2);
    EXPECT_EQ(polyline.getPolylineId(), 6);
    EXPECT_EQ(polyline.getEntityId(), 9);
    // Both sides are compared through IZone, the base they share, so the different ids 6 and 1 and
    // the coordinates play no part.
    EXPECT_TRUE(static_cast<const IZone&>(polyline) ==
                static_cast<const IZone&>(InitMapPoint(pointMessage(2, 9, 0, 0), &parent, 1)));
    ASSERT_EQ(polyline.getPoints().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // With the parent's offset, point 2 must be (13, 16).
        EXPECT_DOUBLE_EQ(polyline.getPoints()[i].getX(), 10.0 + 1.5 * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(polyline.getPoints()[i].getY(), 20.0 - 2.0 * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(polyline.getPoints()[i].getZ(), 0.0);
    }
    // A message without points is valid and gives an empty list.
    EXPECT_TRUE(InitMapPolyline(polylineMessage(2, 9, 0), &parent, 6).getPoints().empty());
}

TEST_F(MapPointAndPolylineTest, MapDataTypeOutsideTheTableReadsAsZero) {
    PositioningProto::MapPoint point;
    ASSERT_TRUE(point.ParseFromString(std::string{0x08, 0x03, 0x40, 0x09}));  // datatype 3, entityid 9
    EXPECT_EQ(InitMapPoint(point, nullptr, 1).getMapDataType(), 0);
    // The unknown data type does not spoil the rest of the message: the entity id is still read.
    EXPECT_EQ(InitMapPoint(point, nullptr, 1).getEntityId(), 9);
    PositioningProto::MapPolyline polyline;
    // One varint field again: 0x7f is 127, the largest value that fits in a single byte.
    ASSERT_TRUE(polyline.ParseFromString(std::string{0x08, 0x7f}));
    EXPECT_EQ(InitMapPolyline(polyline, nullptr, 1).getMapDataType(), 0);
}

TEST_F(MapPointAndPolylineTest, EntityLookUpsReadOnlyTheDataInMemory) {
    const ParentMercatorOffset buildingParent(1, 2, 21, 0.0, 0.0);
    // A property has no building or floor, so those two ids are -1 and the building id must come
    // from the entity.
    const ParentMercatorOffset propertyParent(1, -1, -1, 0.0, 0.0);
    const InitMapPoint buildingPoint(pointMessage(2, 9, 0, 0), &buildingParent, 7);
    const InitMapPolyline buildingLine(polylineMessage(2, 9, 1), &buildingParent, 6);
    const InitMapPoint propertyPoint(pointMessage(1, 9, 0, 0), &propertyParent, 7);
    const InitMapPolyline propertyLine(polylineMessage(1, 9, 1), &propertyParent, 6);
    const InitMapPoint strangerPoint(pointMessage(1, 10, 0, 0), &propertyParent, 7);
    // The entity id 9 does exist later on, but data type 0 names neither the building nor the
    // property to look in.
    const InitMapPolyline unknownLevel(polylineMessage(0, 9, 1), &propertyParent, 6);

    // Nothing is stored yet: the look-up gives null and the building id falls back to -1.
    EXPECT_EQ(buildingPoint.getEntity(), nullptr);
    EXPECT_EQ(propertyLine.getEntity(), nullptr);
    EXPECT_EQ(propertyPoint.getPropertyPointBuildingId(), -1);
    EXPECT_EQ(propertyLine.getPropertyPolylineBuildingId(), -1);

    PositioningProto::Entity entity;
    // Building 12 differs from the parents' 2 and -1, so a result of 12 can come from the entity
    // alone.
    entity.set_buildingid(12);
    ::testing::internal::CaptureStdout();
    auto building = std::make_shared<TestBuildingDataUI>(1, 2, nullptr);
    // The building and the property each get their own object under the same id 9. A look-up in
    // the wrong place would therefore return a different pointer and fail the comparisons below.
    building->addEntity(std::make_shared<InitEntity>(entity, 1, 9));
    auto property = std::make_shared<TestPropertyData>(1, nullptr);
    property->addEntity(std::make_shared<InitEntity>(entity, 1, 9));
    ::testing::internal::GetCapturedStdout();
    MapDataManager::getInstance()->putBuildingDataUi(2, building);
    MapDataManager::getInstance()->putPropertyData(1, property);

    // The points and lines were built before the data was stored and find it now, so no earlier
    // null result is remembered.
    EXPECT_EQ(buildingPoint.getEntity(), building->getEntity(9));
    EXPECT_EQ(buildingLine.getEntity(), building->getEntity(9));
    EXPECT_EQ(propertyPoint.getEntity(), property->getEntity(9));
    EXPECT_EQ(propertyLine.getEntity(), property->getEntity(9));
    EXPECT_EQ(strangerPoint.getEntity(), nullptr);
    EXPECT_EQ(unknownLevel.getEntity(), nullptr);
    EXPECT_EQ(propertyPoint.getPropertyPointBuildingId(), 12);
    EXPECT_EQ(propertyLine.getPropertyPolylineBuildingId(), 12);
    EXPECT_EQ(strangerPoint.getPropertyPointBuildingId(), -1);  // its entity is not among the property's
}

}  // namespace
}  // namespace VelnoraCpp

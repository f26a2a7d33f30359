// The building's barometer landmarks: one floor collection per floor id (keyed by the pair's key, not the
// floor message's own id), and the empty collection whose ids its creator sets.
#include <gtest/gtest.h>

#include "engine/map-data/models/building/BuildingBarometerLandmarks.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

// The pair's key doubles as the landmark id, so a test can look a landmark up by the number it
// passes here. Only the start point's x and the end point's y are set; the other two coordinates
// keep the protobuf default of 0.
void addLandmark(PositioningProto::FloorBarometerLandmarks* floor, int32_t key, double deltaHeight) {
    auto* pair = floor->add_barometerlandmarksmap();
    pair->set_key(key);
    pair->mutable_value()->set_landmarkid(key);
    pair->mutable_value()->set_deltaheight(deltaHeight);
    pair->mutable_value()->mutable_startmercator()->set_x(12.5);
    pair->mutable_value()->mutable_endmercator()->set_y(-3.0);
}

TEST(BuildingBarometerLandmarksTest, FloorsAreFiledUnderTheirKeysAndARepeatedKeyKeepsTheLaterFloor) {
    PositioningProto::BuildingBarometerLandmarks message;
    message.set_propertyid(7);
    message.set_buildingid(70);
    auto* ground = message.add_floorbarometerlandmarksmap();
    ground->set_key(701);
    ground->mutable_value()->set_floorid(701);
    addLandmark(ground->mutable_value(), 1, 4.5);
    addLandmark(ground->mutable_value(), 2, -4.5);
    // Key 702 is added twice. Landmark 9 exists only in this first floor, so its absence from the
    // result shows that the second floor replaces the first as a whole and that their landmarks
    // are not merged.
    auto* stale = message.add_floorbarometerlandmarksmap();
    stale->set_key(702);
    addLandmark(stale->mutable_value(), 9, 1.0);
    auto* upper = message.add_floorbarometerlandmarksmap();
    upper->set_key(702);
    upper->mutable_value()->set_floorid(799);  // the key, not this id, files the floor
    addLandmark(upper->mutable_value(), 3, 1.2);
    message.add_floorbarometerlandmarksmap()->set_key(703);  // no floor message
    const BuildingBarometerLandmarks landmarks(message);

    EXPECT_EQ(landmarks.getPropertyId(), 7);
    EXPECT_EQ(landmarks.getBuildingId(), 70);
    const auto& floors = landmarks.getFloorBarometerLandmarksMap();
    // Four pairs were added, but 702 counts once, which leaves the keys 701, 702 and 703.
    ASSERT_EQ(floors.size(), 3u);
    ASSERT_NE(floors.get(701), nullptr);
    EXPECT_EQ(floors.get(701)->getBarometerLandmarksMap().size(), 2u);
    const auto landmark = floors.get(701)->getBarometerLandmarksMap().get(2);
    ASSERT_NE(landmark, nullptr);
    EXPECT_FLOAT_EQ(landmark->getDeltaHeight(), -4.5f);
    EXPECT_DOUBLE_EQ(landmark->getStartMercator().getX(), 12.5);  // map coordinates, no offsets

    const auto upperFloor = floors.get(702);
    ASSERT_NE(upperFloor, nullptr);
    EXPECT_EQ(upperFloor->getFloorId(), 799);
    EXPECT_EQ(upperFloor->getBarometerLandmarksMap().get(9), nullptr);
    ASSERT_NE(upperFloor->getBarometerLandmarksMap().get(3), nullptr);
    EXPECT_EQ(floors.get(799), nullptr);
    // A pair that carries only a key still yields a floor object, so a caller that finds the key
    // gets an empty landmark map and not a null floor.
    ASSERT_NE(floors.get(703), nullptr);
    EXPECT_TRUE(floors.get(703)->getBarometerLandmarksMap().empty());
}

TEST(BuildingBarometerLandmarksTest, AnEmptyCollectionHasNoFloorsAndTheIdsItsCreatorSets) {
    // Built without a message, the collection reports -1 for both ids, whereas an unset protobuf
    // field would read as 0. The setters are then the way to give it real ids.
    BuildingBarometerLandmarks landmarks;
    EXPECT_EQ(landmarks.getPropertyId(), -1);
    EXPECT_EQ(landmarks.getBuildingId(), -1);
    EXPECT_TRUE(landmarks.getFloorBarometerLandmarksMap().empty());
    landmarks.setPropertyId(7);
    landmarks.setBuildingId(70);
    EXPECT_EQ(landmarks.getPropertyId(), 7);
    EXPECT_EQ(landmarks.getBuildingId(), 70);
}

}  // namespace
}  // namespace VelnoraCpp

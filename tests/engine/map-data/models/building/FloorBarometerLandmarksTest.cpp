/*
 * Checks that a floor's barometer landmarks are built correctly from a protobuf message, with its
 * map entries gathered into a lookup by entry key, and that a default-built floor is empty.
 */
#include "engine/map-data/models/building/FloorBarometerLandmarks.h"

#include <gtest/gtest.h>

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

// Takes the entry key apart from the landmark's id so a test can make them differ. Nothing here
// looks for an existing key, so a second call with the same key appends a second entry.
void addLandmark(PositioningProto::FloorBarometerLandmarks* message, int32_t key, int32_t landmarkId,
                 double deltaHeight) {
    auto* pair = message->add_barometerlandmarksmap();
    pair->set_key(key);
    pair->mutable_value()->set_landmarkid(landmarkId);
    pair->mutable_value()->set_deltaheight(deltaHeight);
}

TEST(FloorBarometerLandmarksTest, StoresLandmarksUnderTheEntryKeyTheLaterOfARepeatedKeyWinning) {
    PositioningProto::FloorBarometerLandmarks message;
    message.set_propertyid(1);
    message.set_buildingid(4);
    message.set_floorid(41);
    addLandmark(&message, 5, 5, 1.0);
    addLandmark(&message, 5, 6, -2.0);
    addLandmark(&message, 8, 80, 3.0);
    const FloorBarometerLandmarks floor(message);

    EXPECT_EQ(floor.getPropertyId(), 1);
    EXPECT_EQ(floor.getBuildingId(), 4);
    EXPECT_EQ(floor.getFloorId(), 41);
    const auto& landmarks = floor.getBarometerLandmarksMap();
    // Three entries leave two landmarks: key 5 came twice, and its second entry (id 6, height -2)
    // replaced the first (id 5, height 1).
    ASSERT_EQ(landmarks.size(), 2u);
    ASSERT_NE(landmarks.get(5), nullptr);
    EXPECT_EQ(landmarks.get(5)->getLandmarkId(), 6);
    EXPECT_FLOAT_EQ(landmarks.get(5)->getDeltaHeight(), -2.0f);
    // The key, not the landmark's own id, is the map key.
    ASSERT_NE(landmarks.get(8), nullptr);
    EXPECT_EQ(landmarks.get(8)->getLandmarkId(), 80);
    EXPECT_EQ(landmarks.get(80), nullptr);

    const FloorBarometerLandmarks copy(floor);  // NOLINT(performance-unnecessary-copy-initialization)
    // This compares pointers, so the copy has to share the landmark object with the original; an
    // equal clone would fail.
    EXPECT_EQ(copy.getBarometerLandmarksMap().get(8), landmarks.get(8));
}

TEST(FloorBarometerLandmarksTest, DefaultHasNoIdsAndNoLandmarks) {
    const FloorBarometerLandmarks floor;
    EXPECT_EQ(floor.getPropertyId(), -1);
    EXPECT_EQ(floor.getBuildingId(), -1);
    EXPECT_EQ(floor.getFloorId(), -1);
    EXPECT_TRUE(floor.getBarometerLandmarksMap().empty());
}

}  // namespace
}  // namespace VelnoraCpp

// The building's magnetic map: one floor map per floor id, each returning the building's ids and its
// standard-deviation flag through its parent.
#include <gtest/gtest.h>

#include <memory>

#include "engine/map-data/models/building/BuildingMagneticMap.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

// Appends one reference cell without looking for an existing one at the same place. The key
// carries only two of the three cube coordinates. The look-ups below supply the third as minus the
// sum of these two, so the entry written for (2, -1) is asked for as HexCube(2, -1, -1).
void addReference(PositioningProto::FloorMagneticMap* floor, int32_t x, int32_t y, float magnitude) {
    auto* pair = floor->add_magneticrefmap();
    pair->mutable_key()->set_xidx(x);
    pair->mutable_key()->set_yidx(y);
    pair->mutable_value()->set_magnitude(magnitude);
    pair->mutable_value()->set_status(PositioningProto::MAG_HEX_STATUS_1);
}

TEST(BuildingMagneticMapTest, EveryVenueFloorReturnsTheBuildingThroughItsParent) {
    const auto venue = TestSupport::standardVenue();
    const BuildingMagneticMap map(venue->buildingMagneticMap(StandardVenue::kBuilding2));
    EXPECT_EQ(map.getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(map.getBuildingId(), StandardVenue::kBuilding2);
    EXPECT_TRUE(map.getIsSDValidInRawData());
    ASSERT_EQ(map.getLevelMagneticMap().size(), 2u);
    for (const int32_t floorId : {StandardVenue::kB2Floor0, StandardVenue::kB2Floor1}) {
        const auto floor = map.getLevelMagneticMap().get(floorId);
        ASSERT_NE(floor, nullptr) << floorId;
        EXPECT_EQ(floor->getFloorId(), floorId);
        EXPECT_EQ(floor->getBuildingId(), StandardVenue::kBuilding2);
        EXPECT_TRUE(floor->getIsSDValidInRawData());
        EXPECT_DOUBLE_EQ(floor->getHexGridParams()->getSize(), 1.0);
    }
}

TEST(BuildingMagneticMapTest, ARepeatedFloorKeepsTheLaterMapAndTheFlagDefaultsToFalse) {
    PositioningProto::BuildingMagneticMap message;
    message.set_propertyid(2);
    message.set_buildingid(20);
    // The floor pairs are a repeated field, so the message itself holds both entries for 201 and
    // the collection has to settle on one while it is built.
    auto* first = message.add_floormagneticmaps();
    first->set_key(201);
    addReference(first->mutable_value(), 1, 1, 10.0f);
    auto* second = message.add_floormagneticmaps();
    second->set_key(201);
    addReference(second->mutable_value(), 2, -1, 20.0f);
    message.add_floormagneticmaps()->set_key(202);  // no floor message
    const BuildingMagneticMap map(message);

    EXPECT_FALSE(map.getIsSDValidInRawData());
    // Three pairs with two distinct keys, 201 twice and 202 once, leave two floors.
    ASSERT_EQ(map.getLevelMagneticMap().size(), 2u);
    const auto floor = map.getLevelMagneticMap().get(201);
    ASSERT_NE(floor, nullptr);
    // Cell (1, 1) was written only to the earlier entry. Its absence shows that the later floor
    // map replaces the earlier one as a whole; a merge would have kept both cells.
    EXPECT_EQ(floor->getMagneticRefHex(std::make_shared<HexCube>(1, 1, -2)), nullptr);
    const auto reference = floor->getMagneticRefHex(std::make_shared<HexCube>(2, -1, -1));
    ASSERT_NE(reference, nullptr);
    EXPECT_FLOAT_EQ(reference->magnitude, 20.0f);
    EXPECT_FALSE(floor->getIsSDValidInRawData());
    const auto empty = map.getLevelMagneticMap().get(202);
    // A pair with only a key still yields a floor map, without hexes but with grid parameters and
    // the building's ids.
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getHexes().empty());
    ASSERT_NE(empty->getHexGridParams(), nullptr);
    EXPECT_EQ(empty->getPropertyId(), 2);
}

}  // namespace
}  // namespace VelnoraCpp

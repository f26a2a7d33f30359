/*
 * Checks how VLTag derives its ids, point and location list from the position it currently holds,
 * and how its text fields are replaced. The position may be null, and the derived values then fall
 * back to fixed numbers. One test sends a tag through WaypointHelper to the engine's form and
 * back.
 */
#include "bridge/tag/VLTag.h"

#include <gtest/gtest.h>

#include "bridge/converter/WaypointHelper.h"

namespace Velnora {
namespace {

// Builds a position from a zone and a point. The id -1 can be passed for a level that does not
// apply.
std::shared_ptr<VLPosition> positionAt(int64_t propertyId, int64_t buildingId, int64_t floorId, double x,
                                       double y, double z) {
    return VLPosition::initWithZone_loc(
        VLZone::initWithPropertyId_buildingId_floorId(propertyId, buildingId, floorId),
        VLMercator::initWithX_y_z(x, y, z));
}

TEST(VLTagTest, TheTwoInitialisersDifferInTypeAndTimeDescription) {
    const auto plain = VLTag::initWithName_tagId_position("Desk", 4, nullptr);
    EXPECT_EQ(plain->getType(), 0);
    // The shorter initialiser leaves the time description absent, while the one with a type sets
    // it to an empty text. Callers can tell the two apart.
    EXPECT_FALSE(plain->getTimeStampDescription().has_value());
    EXPECT_EQ(plain->getMatchWord(), "");

    const auto typed = VLTag::initWithName_tagId_type_position("Desk", 4, 9, nullptr);
    EXPECT_EQ(typed->getType(), 9);
    ASSERT_TRUE(typed->getTimeStampDescription().has_value());
    EXPECT_EQ(*typed->getTimeStampDescription(), "");
}

TEST(VLTagTest, APositionedTagAnswersWithItsZoneAndItsOwnPoint) {
    const auto position = positionAt(3, 40, 401, 10.5, -2.0, 7.0);
    const auto tag = VLTag::initWithName_tagId_position("Gate", 12, position);
    // The parts are tag id, property, building and floor, in that order.
    EXPECT_EQ(tag->idString(), "12:3:40:401");
    EXPECT_EQ(tag->identifier(), 12);
    EXPECT_EQ(tag->propertyId(), 3);
    EXPECT_EQ(tag->buildingId(), 40);
    EXPECT_EQ(tag->floorId(), 401);
    // location() hands out the position's own point object, whereas locations() below makes new
    // objects on each call.
    EXPECT_EQ(tag->location(), position->loc());
    EXPECT_FALSE(tag->isSearchEntity());
    EXPECT_EQ(tag->categoryName(), "");
    EXPECT_TRUE(tag->entityZones().empty());

    const auto locations = tag->locations();
    ASSERT_EQ(locations.size(), 1u);
    EXPECT_EQ(locations[0]->propertyId(), 3);
    EXPECT_EQ(locations[0]->buildingId(), 40);
    EXPECT_EQ(locations[0]->floorId(), 401);
    EXPECT_DOUBLE_EQ(locations[0]->x(), 10.5);
    EXPECT_DOUBLE_EQ(locations[0]->y(), -2.0);
    EXPECT_DOUBLE_EQ(locations[0]->z(), 7.0);
    EXPECT_NE(tag->locations()[0], locations[0]);
}

TEST(VLTagTest, ATagWithoutPositionHasNoIdsNoPointAndOneZeroLocation) {
    const auto tag = VLTag::initWithName_tagId_position("Lost", 7, nullptr);
    // The same missing position reads as -1 in the id text but as 0 in the single location, so
    // neither number alone can serve as the test for a missing position.
    EXPECT_EQ(tag->idString(), "7:-1:-1:-1");
    EXPECT_EQ(tag->location(), nullptr);
    const auto locations = tag->locations();
    ASSERT_EQ(locations.size(), 1u);
    EXPECT_EQ(locations[0]->propertyId(), 0);
    EXPECT_EQ(locations[0]->floorId(), 0);
    EXPECT_DOUBLE_EQ(locations[0]->x(), 0.0);
    EXPECT_DOUBLE_EQ(locations[0]->z(), 0.0);

    // The readings follow the current position.
    tag->setPosition(positionAt(1, -1, -1, 0.0, 0.0, 0.0));
    EXPECT_EQ(tag->idString(), "7:1:-1:-1");
}

TEST(VLTagTest, NameMatchWordAndTimeTextAreReplaceable) {
    const auto tag = VLTag::initWithName_tagId_position("Desk", 1, nullptr);
    tag->updateNameString("Bench");
    EXPECT_EQ(tag->name(), "Bench");
    EXPECT_EQ(tag->getNameString(), "Bench");
    tag->setMatchWord("ben");
    EXPECT_EQ(tag->matchWord(), "ben");
    // matchWord() and matchingWord() read the same value.
    EXPECT_EQ(tag->matchingWord(), "ben");
    tag->setTimeStampDescription("3d ago");
    EXPECT_EQ(tag->descriptionOfTimeStamp(), std::optional<std::string>("3d ago"));
    tag->setTimeStampDescription(std::nullopt);
    EXPECT_FALSE(tag->getTimeStampDescription().has_value());
}

TEST(VLTagTest, ARouteToATagGoesToItsPointUnderItsName) {
    const auto tag = VLTag::initWithName_tagId_position("Gate", 12, positionAt(3, 40, 401, 10.5, -2.0, 7.0));
    // The trip to the engine's form and back has to keep name, floor and all three coordinates.
    const auto up = WaypointHelper::convertTo(WaypointHelper::convertFrom(*tag));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->getName(), "Gate");
    // A tag has no entity zones, and the waypoint reports that as an absent list, not as an empty
    // one.
    EXPECT_FALSE(up->getEntityZones().has_value());
    ASSERT_EQ(up->getLocations().size(), 1u);
    EXPECT_EQ(up->getLocations()[0]->floorId(), 401);
    EXPECT_DOUBLE_EQ(up->getLocations()[0]->x(), 10.5);
    EXPECT_DOUBLE_EQ(up->getLocations()[0]->z(), 7.0);
}

}  // namespace
}  // namespace Velnora

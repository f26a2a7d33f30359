/*
 * Checks the conversion of points and zones between the engine's and the bridge's types. Going up,
 * values are copied field by field and null pointers stay null. Going down, the bridge's wider ids
 * must fit the engine's 32 bits, so a zone list may come out shorter than it went in, with a line
 * logged for an id that doesn't fit.
 */
#include "bridge/converter/VLPositionTypeConverter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/support/RecordingBridgeServices.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::ScopedBridgeServices;

TEST(VLPositionTypeConverterTest, EngineValuesComeUpWithEveryField) {
    const auto point = VLPositionTypeConverter::convertFromMercator(VelnoraCpp::Mercator(1.5, -2.5, 3.5));
    EXPECT_EQ(point->x(), 1.5);
    EXPECT_EQ(point->y(), -2.5);
    EXPECT_EQ(point->z(), 3.5);
    EXPECT_EQ(VLPositionTypeConverter::convertFromMercatorPtr(nullptr), nullptr);
    // The two-argument constructor is enough here, as only y is read back through the pointer
    // overload.
    EXPECT_EQ(
        VLPositionTypeConverter::convertFromMercatorPtr(std::make_shared<VelnoraCpp::Mercator>(4.0, 5.0))
            ->y(),
        5.0);

    // The ids include -1 and the largest 32-bit value, so a sign or width error on the way up
    // would show.
    const auto zone = VLPositionTypeConverter::convertFromMercatorZone(
        VelnoraCpp::MercatorZone(7, -1, 2147483647, 1.0, 2.0, 3.0));
    EXPECT_EQ(zone->propertyId(), 7);
    EXPECT_EQ(zone->buildingId(), -1);
    EXPECT_EQ(zone->floorId(), 2147483647);
    EXPECT_EQ(zone->z(), 3.0);
    EXPECT_EQ(VLPositionTypeConverter::convertFromMercatorZonePtr(nullptr), nullptr);
    EXPECT_EQ(VLPositionTypeConverter::convertFromMercatorZonePtr(
                  std::make_shared<VelnoraCpp::MercatorZone>(1, 2, 3, 4.0, 5.0))
                  ->floorId(),
              3);

    const auto entity = VLPositionTypeConverter::convertFromEntityZone(VelnoraCpp::EntityZone(1, 2, 3, -4));
    EXPECT_EQ(entity->propertyId(), 1);
    EXPECT_EQ(entity->buildingId(), 2);
    EXPECT_EQ(entity->floorId(), 3);
    EXPECT_EQ(entity->entityId(), -4);
    // The engine zone is built without a map data type, and the bridge zone reports 0 for it.
    EXPECT_EQ(entity->mapDataType(), 0);
}

TEST(VLPositionTypeConverterTest, BridgePointsGoDown) {
    const VelnoraCpp::Mercator down =
        VLPositionTypeConverter::convertFromVLMercator(VLMercator(1.0, 2.0, 3.0));
    EXPECT_EQ(down.getX(), 1.0);
    EXPECT_EQ(down.getY(), 2.0);
    EXPECT_EQ(down.getZ(), 3.0);
}

TEST(VLPositionTypeConverterTest, ZoneListsDropZAndRefuseIdsBeyondThirtyTwoBits) {
    // Must exist before the conversion runs, since it records the log line that is examined at the
    // end.
    ScopedBridgeServices services;
    // The second zone's building id becomes 4294967296 + 2 = 4294967298. Cut to 32 bits it would
    // read 2, a plausible but wrong building, which is why the zone is refused instead of
    // narrowed.
    const int64_t tooLarge = int64_t{1} << 32;
    const std::vector<std::shared_ptr<VLMercatorZone>> zones = {
        std::make_shared<VLMercatorZone>(1, 2, 3, 10.0, 20.0, 30.0),
        std::make_shared<VLMercatorZone>(1, tooLarge + 2, 3, 0.0, 0.0, 0.0),
        nullptr,
        std::make_shared<VLMercatorZone>(4, -1, -1, 40.0, 50.0, 60.0),
    };
    const std::vector<VelnoraCpp::MercatorZone> down =
        VLPositionTypeConverter::convertFromVLMercatorZones(zones);
    // Four zones go in and two come out, so an index in the result doesn't match the index in the
    // input: the zone of property 4 moves from position 3 to 1.
    ASSERT_EQ(down.size(), 2U);
    EXPECT_EQ(down[0].getBuildingId(), 2);
    EXPECT_EQ(down[0].getX(), 10.0);
    // The input had z 30, but z isn't carried down by the list conversion, in contrast to the
    // single point above.
    EXPECT_EQ(down[0].getZ(), 0.0);
    EXPECT_EQ(down[1].getPropertyId(), 4);
    EXPECT_EQ(down[1].getY(), 50.0);
    EXPECT_EQ(down[1].getZ(), 0.0);
    const auto lines = services->lines();
    // One line for two dropped entries: the id out of range is reported with its value, the null
    // is skipped silently.
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].level, 3);
    EXPECT_NE(lines[0].message.find("4294967298"), std::string::npos);
    EXPECT_TRUE(VLPositionTypeConverter::convertFromVLMercatorZones({}).empty());
}

}  // namespace
}  // namespace Velnora

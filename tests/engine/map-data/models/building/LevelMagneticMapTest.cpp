/*
 * Checks how a floor's magnetic references are built from a protobuf message and looked up again
 * by hexagon. Two helpers make the input: one appends a single key and value pair, the other
 * assembles a small floor on which the lookup, grid and parent tests rely. The map is built either
 * directly with a null parent or through a building message, which shows which answers come from
 * the floor and which from its parent. The last tests cover coordinates at the edge of the 32-bit
 * range and status numbers outside the known ones.
 */
#include "engine/map-data/models/building/LevelMagneticMap.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/map-data/models/building/BuildingMagneticMap.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

// Point count, error and deviation are the same for every entry, so tests tell entries apart by
// key, magnitude and status. Calling it twice with one key appends two pairs, since the message
// list does not merge duplicates.
void addReference(PositioningProto::FloorMagneticMap* message, int32_t x, int32_t y, int32_t z,
                  float magnitude, PositioningProto::MagHexStatus status) {
    auto* pair = message->add_magneticrefmap();
    pair->mutable_key()->set_xidx(x);
    pair->mutable_key()->set_yidx(y);
    pair->mutable_key()->set_zidx(z);
    auto* value = pair->mutable_value();
    value->set_magnitude(magnitude);
    value->set_numpoints(25);
    value->set_error(0.5f);
    value->set_status(status);
    value->set_sd(1.25f);
}

// Three entries that yield two hexagons: (3, -5) with a usable status, (0, 0) with status 0, and a
// repeat of (3, -5). The grid values are all non-zero, so a grid left at its defaults would be
// noticed.
PositioningProto::FloorMagneticMap floorMessage() {
    PositioningProto::FloorMagneticMap message;
    auto* grid = message.mutable_hexgridparams();
    grid->mutable_origin()->set_x(100.0);
    grid->mutable_origin()->set_y(-50.0);
    grid->set_size(1.0);
    grid->set_angle(0.25);
    // The key's z is not read: (3, -5) is the hexagon (3, -5, 2) whatever the message says.
    addReference(&message, 3, -5, 99, 41.0f, PositioningProto::MAG_HEX_STATUS_2);
    addReference(&message, 0, 0, 0, 45.0f, PositioningProto::MAG_HEX_STATUS_0);
    // A second entry for (3, -5): the first one stays.
    addReference(&message, 3, -5, 2, 99.0f, PositioningProto::MAG_HEX_STATUS_1);
    return message;
}

TEST(LevelMagneticMapTest, FindsReferencesByHexagonValueTheFirstEntryOfAHexagonWinning) {
    const LevelMagneticMap map(floorMessage(), 12, nullptr);
    EXPECT_EQ(map.getFloorId(), 12);
    ASSERT_EQ(map.getMagneticRefMap().size(), 2u);

    // The key is a newly made object, so the lookup succeeds only if hexagons are compared by
    // value and not by pointer.
    const auto reference = map.getMagneticRefHex(std::make_shared<HexCube>(3, -5, 2));
    ASSERT_NE(reference, nullptr);
    // 41 belongs to the first (3, -5) entry; 99 here would mean that the duplicate had replaced
    // it.
    EXPECT_FLOAT_EQ(reference->magnitude, 41.0f);
    EXPECT_EQ(reference->numPoints, 25);
    EXPECT_FLOAT_EQ(reference->error, 0.5f);
    EXPECT_FLOAT_EQ(reference->sd, 1.25f);
    EXPECT_EQ(reference->status, 2);
    EXPECT_TRUE(reference->isValid());
    ASSERT_NE(reference->hex, nullptr);
    EXPECT_EQ(*reference->hex, HexCube(3, -5, 2));

    // An entry with status 0 is still stored and returned with its magnitude. Callers have to ask
    // isValid() and can't take a non-null result as usable.
    const auto invalid = map.getMagneticRefHex(std::make_shared<HexCube>(0, 0, 0));
    ASSERT_NE(invalid, nullptr);
    EXPECT_FALSE(invalid->isValid());
    EXPECT_FLOAT_EQ(invalid->magnitude, 45.0f);

    // (3, -4, 1) is a proper hexagon, as its coordinates sum to 0, but has no entry. A null key
    // gives the same null result.
    EXPECT_EQ(map.getMagneticRefHex(std::make_shared<HexCube>(3, -4, 1)), nullptr);
    EXPECT_EQ(map.getMagneticRefHex(nullptr), nullptr);
}

TEST(LevelMagneticMapTest, HexesAreTheMapsKeysAndTheGridComesFromTheMessage) {
    const LevelMagneticMap map(floorMessage(), 12, nullptr);
    const auto hexes = map.getHexes();
    EXPECT_EQ(hexes.size(), 2u);
    EXPECT_TRUE(hexes.containsKey(std::make_shared<HexCube>(3, -5, 2)));
    EXPECT_TRUE(hexes.containsKey(std::make_shared<HexCube>(0, 0, 0)));

    const auto grid = map.getHexGridParams();
    ASSERT_NE(grid, nullptr);
    EXPECT_DOUBLE_EQ(grid->getOrigin().getX(), 100.0);
    EXPECT_DOUBLE_EQ(grid->getOrigin().getY(), -50.0);
    EXPECT_FLOAT_EQ(grid->getSize(), 1.0f);
    EXPECT_FLOAT_EQ(grid->getAngle(), 0.25f);
}

TEST(LevelMagneticMapTest, AFloorWithoutEntriesReturnsNothing) {
    const LevelMagneticMap map(PositioningProto::FloorMagneticMap(), 12, nullptr);
    EXPECT_TRUE(map.getMagneticRefMap().empty());
    EXPECT_TRUE(map.getHexes().empty());
    EXPECT_EQ(map.getMagneticRefHex(std::make_shared<HexCube>()), nullptr);
    // Even a message that never set its grid yields a grid object, so null is not the sign of a
    // missing one.
    EXPECT_NE(map.getHexGridParams(), nullptr);
}

// With a null parent the building-level getters fall back to fixed answers, while the floor's own
// data stays readable.
TEST(LevelMagneticMapTest, WithoutAParentIdsAreMinusOneAndDeviationsAreNotValid) {
    const LevelMagneticMap map(floorMessage(), 12, nullptr);
    EXPECT_EQ(map.getPropertyId(), -1);
    EXPECT_EQ(map.getBuildingId(), -1);
    EXPECT_FALSE(map.getIsSDValidInRawData());
}

TEST(LevelMagneticMapTest, TheBuildingMapIsTheParentOfEachFloor) {
    PositioningProto::BuildingMagneticMap message;
    // These three values differ from the parentless answers -1, -1 and false, so the floor checks
    // below can pass only if the floor reads them from its building.
    message.set_propertyid(3);
    message.set_buildingid(30);
    message.set_issdvalidinrawdata(true);
    auto* pair = message.add_floormagneticmaps();
    pair->set_key(301);
    *pair->mutable_value() = floorMessage();
    // Floor 302 gets a key but no value. It still counts as a floor, with an empty reference map.
    message.add_floormagneticmaps()->set_key(302);
    const BuildingMagneticMap building(message);

    EXPECT_EQ(building.getPropertyId(), 3);
    EXPECT_EQ(building.getBuildingId(), 30);
    EXPECT_TRUE(building.getIsSDValidInRawData());
    ASSERT_EQ(building.getLevelMagneticMap().size(), 2u);
    const auto floor = building.getLevelMagneticMap().get(301);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->getFloorId(), 301);
    EXPECT_EQ(floor->getPropertyId(), 3);
    EXPECT_EQ(floor->getBuildingId(), 30);
    EXPECT_TRUE(floor->getIsSDValidInRawData());
    EXPECT_NE(floor->getMagneticRefHex(std::make_shared<HexCube>(3, -5, 2)), nullptr);
    EXPECT_TRUE(building.getLevelMagneticMap().get(302)->getMagneticRefMap().empty());
}

// The third coordinate is derived as -x - y, which can overflow although x and y each fit. Such an
// entry is left out and counted in one log message, and the others are kept.
TEST(LevelMagneticMapTest, EntriesWhoseZLeavesThe32BitRangeAreDroppedAndLogged) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    PositioningProto::FloorMagneticMap message;
    // The three dropped entries derive z as 4294967296, -2147483649 and 2147483649. The second is
    // just one below the smallest 32-bit value.
    addReference(&message, kMin, kMin, 0, 1.0f, PositioningProto::MAG_HEX_STATUS_1);
    addReference(&message, kMax, 2, 0, 2.0f, PositioningProto::MAG_HEX_STATUS_1);
    addReference(&message, kMin, -1, 0, 3.0f, PositioningProto::MAG_HEX_STATUS_1);
    // At the edges -x - y still fits: INT_MIN, -INT_MAX and INT_MAX.
    addReference(&message, kMax, 1, 0, 6.0f, PositioningProto::MAG_HEX_STATUS_1);
    addReference(&message, kMax, 0, 0, 4.0f, PositioningProto::MAG_HEX_STATUS_1);
    addReference(&message, kMin + 1, 0, 0, 5.0f, PositioningProto::MAG_HEX_STATUS_1);

    // Capture has to start before the map is constructed, because the entries are dropped and
    // logged during construction.
    testing::internal::CaptureStdout();
    const LevelMagneticMap map(message, 12, nullptr);
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_NE(log.find("LevelMagneticMap: floor 12: dropped 3"), std::string::npos) << log;
    EXPECT_EQ(map.getMagneticRefMap().size(), 3u);
    EXPECT_NE(map.getMagneticRefHex(std::make_shared<HexCube>(kMax, 1, kMin)), nullptr);
    const auto kept = map.getMagneticRefHex(std::make_shared<HexCube>(kMax, 0, -kMax));
    ASSERT_NE(kept, nullptr);
    // Magnitude 4 identifies the (kMax, 0) entry, so the neighbouring (kMax, 1) entry with 6 was
    // not returned in its place.
    EXPECT_FLOAT_EQ(kept->magnitude, 4.0f);
    EXPECT_NE(map.getMagneticRefHex(std::make_shared<HexCube>(kMin + 1, 0, kMax)), nullptr);
}

TEST(MagneticRefHexTest, StatusesOtherThanOneAndTwoReadAsZero) {
    struct Case {
        int32_t message;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 0}, {7, 0}, {-1, 0}, {std::numeric_limits<int32_t>::max(), 0}};
    // The input is streamed so that a failure names the status that was converted wrongly.
    for (const Case& c : cases) EXPECT_EQ(MagneticRefHex::convert(c.message), c.expected) << c.message;
}

TEST(MagneticRefHexTest, AStoredStatusOfSevenReadsAsZeroAndInvalid) {
    // Field 40 (status) as a varint holding 7, outside the message's enumeration.
    const std::string bytes = {static_cast<char>(0xC0), static_cast<char>(0x02), static_cast<char>(0x07)};
    PositioningProto::MagneticRefHex message;
    // Stops here if parsing fails, since a message left at its defaults could satisfy the checks
    // below without the 7 ever being read.
    ASSERT_TRUE(message.ParseFromString(bytes));
    const MagneticRefHex reference(std::make_shared<HexCube>(), message);
    EXPECT_EQ(reference.status, 0);
    EXPECT_FALSE(reference.isValid());
}

}  // namespace
}  // namespace VelnoraCpp

// Calibration hexes: counts and combined scores per floor, hex identifiers and penalties, the floor heat
// map, and the JSON of hex-score updates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/calibration/models/BuildingCalibrationHexs.h"
#include "engine/calibration/models/CalibrationHex.h"
#include "engine/calibration/models/CalibrationHexUpdateDTO.h"
#include "engine/calibration/models/FloorCalibrationHexs.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/map-data/models/building/FloorHeatMap.h"
#include "engine/proto/CalibrationProto.pb.h"

namespace VelnoraCpp {
namespace {

// Building 7 of property 5: floor 8 lists the hexagons (0, 0) and (1, -1), floor 9 lists (0, 0).
CalibrationProto::BuildingCalibrationHexes twoFloors() {
    // The property id is not part of the message; tests pass it to the building's constructor next
    // to it.
    CalibrationProto::BuildingCalibrationHexes message;
    message.set_buildingid(7);
    const std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>>> floors = {
        {8, {{0, 0}, {1, -1}}}, {9, {{0, 0}}}};
    for (const auto& [floorId, hexes] : floors) {
        auto* entry = message.add_floorhexes();
        entry->set_key(floorId);
        entry->mutable_value()->mutable_gridparams()->set_size(2.0);
        for (const auto& [x, y] : hexes) {
            // Only x and y are stored, since z follows from x + y + z = 0: (1, -1) gives z = 0. No
            // counts are set, so the hexagons start with a score of 0.
            auto* hex = entry->mutable_value()->add_hexes();
            hex->set_xidx(x);
            hex->set_yidx(y);
        }
    }
    return message;
}

TEST(CalibrationHexesTest, CountsRaiseTheCombinedScore) {
    BuildingCalibrationHexs building(5, twoFloors());
    const auto floor = building.getFloorCalibrationHexs(8);
    ASSERT_NE(floor, nullptr);
    const HexCube origin(0, 0, 0);
    EXPECT_TRUE(floor->containsHex(HexCube(1, -1, 0)));
    EXPECT_FLOAT_EQ(floor->getCombinedScore(origin), 0.0f);
    // The arguments are x, y, z, then the WiFi and BLE counts. One WiFi count gives 0.8; the
    // second call adds to the first, and the 1.6 this would make stops at 1.0.
    floor->addOrUpdateCalibrationHex(0, 0, 0, 1, 0);
    EXPECT_FLOAT_EQ(floor->getCombinedScore(origin), 0.8f);
    floor->addOrUpdateCalibrationHex(0, 0, 0, 1, 0);
    EXPECT_FLOAT_EQ(floor->getCombinedScore(origin), 1.0f);

    struct Case {
        float ble;
        float score;
    };
    // BLE counts alone weigh far less: 5 give 0.04, and at that rate 25 would give 0.2, but both
    // 25 and 100 stop at 0.1.
    for (const Case& c : {Case{25, 0.1f}, Case{5, 0.04f}, Case{100, 0.1f}}) {
        SCOPED_TRACE(c.ble);
        // Counts add up on a floor, so each case needs a new one. This floor lists no hexagons, so
        // the call below also shows that counting creates them.
        FloorCalibrationHexs fresh(8, HexGridParams());
        fresh.addOrUpdateCalibrationHex(2, -2, 0, 0, c.ble);
        EXPECT_NEAR(fresh.getCombinedScore(HexCube(2, -2, 0)), c.score, 1e-6);
    }

    // A record of another floor changes nothing; one of this floor adds its counts.
    floor->addOrUpdateCalibrationHex(CalibrationHex(7, 1, -1, 0, 1, 0));
    EXPECT_FLOAT_EQ(floor->getCombinedScore(HexCube(1, -1, 0)), 0.0f);
    // The building picks the floor by the record's floor id. The pointer fetched at the start sees
    // the new count, so it refers to the building's own floor and not to a snapshot.
    building.updateCalHex(CalibrationHex(8, 1, -1, 0, 1, 0));
    EXPECT_FLOAT_EQ(floor->getCombinedScore(HexCube(1, -1, 0)), 0.8f);
    building.updateCalHex(CalibrationHex(99, 1, -1, 0, 1, 0));  // unknown floor: ignored
}

TEST(CalibrationHexesTest, IdentifiersNameHexagonsAndLinkTheirHeldNeighbours) {
    BuildingCalibrationHexs building(5, twoFloors());
    struct Case {
        std::string id;
        bool valid;
        int32_t floor, x, y;
    };
    // An id is floor_x_y with exactly three numbers. Characters after a field's digits are
    // dropped, so 4x reads as 4. In the last case x and y each fit 32 bits, but z would be
    // -4294967294, which does not, so the id is refused.
    const std::vector<Case> cases = {
        {"12_-3_5", true, 12, -3, 5},        {"12_-3", false, 0, 0, 0},
        {"12__5", false, 0, 0, 0},           {"a_1_2", false, 0, 0, 0},
        {"1_2_3_4", false, 0, 0, 0},         {"3_4x_5", true, 3, 4, 5},
        {"1_99999999999_2", false, 0, 0, 0}, {"1_2147483647_2147483647", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto point = building.convertStringIdToHex(c.id);
        ASSERT_EQ(point != nullptr, c.valid);
        // Floors 12 and 3 are not in the building, yet their ids convert: parsing checks the form
        // of the id, not whether the floor is held.
        if (!c.valid) continue;
        EXPECT_EQ(point->getFloorId(), c.floor);
        EXPECT_EQ(point->getHexCube(), HexCube(c.x, c.y, -c.x - c.y));
        // The id is rebuilt from the numbers, so "3_4x_5" comes back as "3_4_5".
        EXPECT_EQ(point->getId(), BuildingCalibrationHexs::convertHexToStringId(c.floor, c.x, c.y));
    }

    // Links name only the neighbours that the floor holds. Of the six hexagons around (0, 0), only
    // (1, -1) is listed.
    const auto origin = building.getLinkedPoint("8_0_0");
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(*origin->getLinkedIds(), (std::unordered_set<std::string>{"8_1_-1"}));
    // Counting a hexagon the message did not list makes it a linked one.
    building.updateCalHex(8, -1, 1, 0, 1, 0);
    // The origin was fetched before the update and shows the new link without being fetched again.
    EXPECT_EQ(*origin->getLinkedIds(), (std::unordered_set<std::string>{"8_1_-1", "8_-1_1"}));
    // Both points have the same x and y, so the whole distance of 2 comes from the change of
    // floor.
    EXPECT_FLOAT_EQ(origin->distanceTo(*building.getLinkedPoint("9_0_0")), 2.0f);
    // A point on a floor the building doesn't hold scores 1000, far above the 1.0 at which counted
    // hexagons stop.
    EXPECT_FLOAT_EQ(building.convertStringIdToHex("4_0_0")->getCombinedScore(), 1000.0f);
    const auto location = building.convertStringIdToLocation("8_0_0");
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->getBuildingId(), 7);
    EXPECT_EQ(location->getPropertyId(), 5);
    // Unlike the conversion to a hexagon, a location needs a floor the building holds, so the same
    // id gives null here.
    EXPECT_EQ(building.convertStringIdToLocation("4_0_0"), nullptr);
}

TEST(CalibrationHexesTest, PenaltiesAddScoresAndCrossingFloors) {
    BuildingCalibrationHexs building(5, twoFloors());
    building.updateCalHex(8, 0, 0, 0, 1, 0);      // 0.8
    building.updateCalHex(9, 0, 0, 0, 0.25f, 0);  // 0.2
    struct Case {
        std::string a, b;
        float penalty;
    };
    // Two ends add their scores, and a change of floor adds 1000: 0.8 + 0.2 + 1000 = 1001. An id
    // that doesn't parse adds 0 and is not taken as a change of floor. From unknown floor 4 to
    // floor 8 the 1000 is charged only once, giving 1000.8 and not 2000.8.
    for (const Case& c :
         {Case{"8_0_0", "9_0_0", 1001.0f}, Case{"8_0_0", "8_1_-1", 0.8f}, Case{"8_0_0", "bad", 0.8f},
          Case{"4_0_0", "8_0_0", 1000.8f}, Case{"x", "y", 0.0f}}) {
        SCOPED_TRACE(c.a + " " + c.b);
        EXPECT_NEAR(building.getPenalty(c.a, c.b), c.penalty, 1e-4);
    }
}

TEST(CalibrationHexesTest, TheHeatMapHasOneItemPerHexagonWithTheBuildingsIds) {
    BuildingCalibrationHexs building(5, twoFloors());
    building.updateCalHex(8, 0, 0, 0, 2, 0);
    // A floor is built without property or building ids, so the caller passes them in.
    const auto heatMap = building.getFloorCalibrationHexs(8)->getFloorHeatMap(5, 7);
    ASSERT_NE(heatMap, nullptr);
    EXPECT_EQ(heatMap->getBuildingId(), 7);
    EXPECT_EQ(heatMap->getFloorId(), 8);
    // Only (0, 0) was counted, but (1, -1) gets an item too. A floor without hexagons still gives
    // a map, with no items.
    ASSERT_EQ(heatMap->getHeatMapItems().size(), 2u);
    EXPECT_EQ(heatMap->getHeatMapItems()[0]->getBoundary().size(), 6u);
    EXPECT_NE(heatMap->getHeatMapItems()[0]->getColour(), nullptr);
    EXPECT_TRUE(FloorCalibrationHexs(3, HexGridParams()).getFloorHeatMap(5, 7)->getHeatMapItems().empty());
}

TEST(CalibrationHexesTest, UpdatesReadAndWriteTheirJson) {
    struct Case {
        std::string json;
        bool ok;
        size_t hexes;
    };
    // The whole update fails unless Updates is a non-empty array and the ids are strings. A bad
    // element is only skipped: one that is no object, one without NumBle, or one whose z
    // overflows, as -2147483647 - 2 = -2147483649 is below the 32-bit range.
    const std::vector<Case> cases = {
        {R"({"HexUpdateUID":"u","UserUID":"x","Updates":[]})", false, 0},
        {R"({"HexUpdateUID":"u","UserUID":"x"})", false, 0},
        {R"({"HexUpdateUID":"u","UserUID":"x","Updates":{}})", false, 0},
        {R"({"HexUpdateUID":1,"UserUID":"x","Updates":[1]})", false, 0},
        {R"({"HexUpdateUID":"u","UserUID":"x","Updates":[1,{"FloorId":3,"XIdx":2,"YIdx":-1,"NumWifi":4,"NumBle":5}]})",
         true, 1},
        {R"({"HexUpdateUID":"u","UserUID":"x","Updates":[{"FloorId":3,"XIdx":2,"YIdx":-1,"NumWifi":4}]})",
         true, 0},
        {R"({"HexUpdateUID":"u","UserUID":"x","Updates":[{"FloorId":3,"XIdx":2147483647,"YIdx":2,"NumWifi":4,"NumBle":5}]})",
         true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        CalibrationHexUpdateDTO update;
        ASSERT_EQ(update.deserialize(c.json), c.ok);
        EXPECT_EQ(update.getCalibrationHexes().size(), c.hexes);
    }
    CalibrationHexUpdateDTO read;
    // This picks the case by position, so a case inserted before it changes what is read.
    ASSERT_TRUE(read.deserialize(cases[4].json));
    const CalibrationHex& hex = read.getCalibrationHexes()[0];
    // z is not in the JSON; it is worked out as -2 - (-1) = -1.
    EXPECT_EQ(hex.getZIdx(), -1);
    EXPECT_EQ(read.getUserId(), "x");
    EXPECT_EQ(read.getHexUpdateId(), "u");

    // The user id passes through sharedUserId first, so the JSON holds 64 hex digits and not the
    // "abc" given here.
    CalibrationHexUpdateDTO written(CalibrationHexUpdateDTO::sharedUserId("abc"));
    written.addCalibrationHex(CalibrationHex(3, 2, -1, -1, 4, 5));
    // Comparing text, not parsed JSON, also fixes the key order. The update id differs for each
    // object, so it is spliced in from the object itself.
    EXPECT_EQ(written.serialize(),
              R"({"HexUpdateUID":")" + written.getHexUpdateId() +
                  R"(","UserUID":"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",)"
                  R"("Updates":[{"FloorId":3,"XIdx":2,"YIdx":-1,"NumWifi":4,"NumBle":5}]})");
    EXPECT_NE(CalibrationHexUpdateDTO().getHexUpdateId(), CalibrationHexUpdateDTO().getHexUpdateId());
}

}  // namespace
}  // namespace VelnoraCpp

/*
 * Feeds JSON texts to BuildingInfo::deserialize and checks the floors, ids and fields it yields,
 * the log lines it prints and what remains after a failure. Most texts come from one helper that
 * wraps a floor map in an otherwise valid building, and a second helper runs the read while
 * capturing standard output. Floors are checked both through the map and through the ordered id
 * list, which have to agree. A further test reads a building through its property and then
 * releases the parents one by one.
 */
#include "engine/map-data/models/building/BuildingInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/property/PropertyInfo.h"

namespace VelnoraCpp {
namespace {

// A complete building description with the given floor map.
std::string buildingJson(const std::string& floors) {
    // The floors text is spliced in unquoted, so it must be a JSON value itself; "{}" gives a
    // building with no floors. The default floor stays 70 whatever is passed, and texts that do
    // not list floor 70 still read successfully.
    return R"({"name":"North","positioningMode":"MODE_POSITIONING","maxRootVersions":{"MODE_POSITIONING":4},)"
           R"("centroid":{"x":1.5,"y":-2},"defaultFloorId":70,"floorInfoMap":)" +
           floors + "}";
}

// Reads `text` into `building`, capturing the log lines into `log`.
bool read(BuildingInfo& building, const std::string& text, std::string* log) {
    ::testing::internal::CaptureStdout();
    // The result is kept in a variable so that the capture is ended on failure too; a second
    // capture cannot start while one is still open.
    const bool ok = building.deserialize(text);
    *log = ::testing::internal::GetCapturedStdout();
    return ok;
}

class BuildingInfoTest : public ::testing::Test {
  protected:
    // The flag is static and would carry over from another test in the same process. It is cleared
    // because the tests expect MODE_POSITIONING to be the current mode.
    void SetUp() override { Current::enable_testing_positioning_mode = false; }
};

TEST_F(BuildingInfoTest, FloorsAreListedByFloorNumberHighestFirst) {
    // The order follows floorNumber, not the id or the position in the text: numbers -5, 10, 3 and
    // 4 for ids 1 to 4 give 2, 4, 3, 1. In the repeated-key case floor 70 ends with number 3,
    // above the 1 of floor 71. Had the first value 0 been kept, the list would be 71, 70.
    const struct {
        const char* floors;
        std::vector<int32_t> ids;
    } cases[] = {
        {R"({"70":{"floorNumber":0},"72":{"floorNumber":2},"69":{"floorNumber":-1}})", {72, 70, 69}},
        {R"({"1":{"floorNumber":-5},"2":{"floorNumber":10},"3":{"floorNumber":3},"4":{"floorNumber":4}})",
         {2, 4, 3, 1}},
        {R"({"5":{"floorNumber":1}})", {5}},
        {R"({})", {}},
        // A repeated key replaces the floor and lists its id once.
        {R"({"70":{"floorNumber":0},"70":{"floorNumber":3},"71":{"floorNumber":1}})", {70, 71}},
    };
    for (const auto& c : cases) {
        BuildingInfo building(nullptr, 7);
        std::string log;
        ASSERT_TRUE(read(building, buildingJson(c.floors), &log)) << c.floors << "\n" << log;
        EXPECT_EQ(building.getFloorIds(), c.ids) << c.floors;
        // Comparing sizes catches a floor that is in the map but missing from the list; the
        // repeated key must count once, giving 2 and not 3.
        EXPECT_EQ(building.getFloorInfoMap().size(), c.ids.size()) << c.floors;
        for (const int32_t id : c.ids) {
            const auto floor = building.getFloorInfoMap().get(id);
            ASSERT_NE(floor, nullptr) << id;
            // The floor texts hold just a floorNumber, so the floor id comes from the map key and
            // the building id from the enclosing building.
            EXPECT_EQ(floor->getFloorId(), id);
            EXPECT_EQ(floor->getBuildingId(), 7);
            EXPECT_EQ(floor->getPropertyId(), -1);  // the building has no property
            EXPECT_EQ(floor->getZ(), 0.0f);
        }
    }
}

// A building and a floor held by a caller tell their ids after the descriptions above them have gone.
TEST_F(BuildingInfoTest, HeldBuildingsAndFloorsOutliveTheirParents) {
    auto property = std::make_shared<PropertyInfo>();
    // The building sits under the key "7" and its own text has no id, so the key is what makes it
    // building 7.
    const std::string text =
        R"({"propertyId":5,"buildingInfoMap":{"7":)" + buildingJson(R"({"70":{"floorNumber":0}})") + "}}";
    ::testing::internal::CaptureStdout();
    // The return value is left unchecked on purpose; what matters is that the building is stored
    // in the map even though the property as a whole fails.
    property->deserialize(text);  // false: the property's own parts are missing, the building reads
    ::testing::internal::GetCapturedStdout();
    std::shared_ptr<BuildingInfo> building = property->getBuildingInfoMap().get(7);
    ASSERT_NE(building, nullptr);
    const std::shared_ptr<FloorInfo> floor = building->getFloorInfoMap().get(70);
    ASSERT_NE(floor, nullptr);

    // The test's reference to the property goes first. The building must still answer 5, so it
    // cannot depend on a bare pointer to a destroyed parent.
    property.reset();
    EXPECT_EQ(building->getPropertyId(), 5);
    EXPECT_EQ(building->getBuildingId(), 7);
    // Now the floor is the one object the test still holds, and it has to give the ids of both
    // levels above it.
    building.reset();
    EXPECT_EQ(floor->getPropertyId(), 5);
    EXPECT_EQ(floor->getBuildingId(), 7);
    EXPECT_EQ(floor->getFloorId(), 70);
}

TEST_F(BuildingInfoTest, ReadsItsKeys) {
    BuildingInfo building(nullptr, 7);
    std::string log;
    ASSERT_TRUE(read(building, buildingJson(R"({"70":{"floorNumber":0}})"), &log)) << log;
    EXPECT_EQ(building.getName(), "North");
    EXPECT_EQ(building.getBuildingId(), 7);
    // A building is not a floor, so its floor id is -1; the property id is -1 because it was
    // constructed with a null parent.
    EXPECT_EQ(building.getFloorId(), -1);
    EXPECT_EQ(building.getPropertyId(), -1);
    EXPECT_EQ(building.getDefaultFloorId(), 70);
    // Exact comparison works here because 1.5 and -2 have exact binary representations.
    EXPECT_EQ(building.getCentroid().getX(), 1.5);
    EXPECT_EQ(building.getCentroid().getY(), -2.0);
    EXPECT_EQ(building.getPositioningMode(), MODE_POSITIONING);
    // The 4 is the maxRootVersions entry for the current positioning mode.
    EXPECT_EQ(building.getBuildingDataMaxVersion(), 4);
    // Serializing gives an empty string even after a successful read, so the text cannot be
    // recovered from the object.
    EXPECT_EQ(building.serialize(), "");
    EXPECT_NE(log.find("BuildingInfo: Versions -> North (7) -> \nMODE_POSITIONING: 4\n"
                       "Current Positioning Mode: MODE_POSITIONING (4)\nNumFloors: 1\n"),
              std::string::npos)
        << log;

    // Without a name the name stays empty; the building reads all the same.
    BuildingInfo unnamed(nullptr, 8);
    std::string text = buildingJson("{}");
    // Erasing from position 1 keeps the opening brace, and the trailing comma goes with the name,
    // so the rest is still valid JSON. The literal must match the start of buildingJson exactly,
    // since its length of 15 decides what is cut.
    text.erase(1, std::string(R"("name":"North",)").size());
    EXPECT_TRUE(read(unnamed, text, &log)) << text << "\n" << log;
    EXPECT_EQ(unnamed.getName(), "");
    EXPECT_EQ(unnamed.getDefaultFloorId(), 70);
}

TEST_F(BuildingInfoTest, MalformedBuildingsAreRejectedWithALoggedError) {
    const struct {
        // Held as std::string because some rows come from buildingJson, whose temporary result
        // would be gone if just a pointer to it were stored.
        std::string text;
        const char* error;
        // The number of floors left after the failure. A missing or mistyped defaultFloorId leaves
        // 0 even though the text lists a floor, whereas a bad centroid or name leaves 1. A floor
        // that fails is still counted, but one with an unusable key is not.
        size_t floors;
    } cases[] = {
        {R"({"positioningMode":"MODE_POSITIONING","maxRootVersions":{},"centroid":{"x":0,"y":0},)"
         R"("floorInfoMap":{"1":{"floorNumber":0}}})",
         "BuildingInfo: Failed to deserialize defaultFloorId", 0},
        {R"({"positioningMode":"MODE_POSITIONING","maxRootVersions":{},"centroid":{"x":0,"y":0},)"
         R"("defaultFloorId":1})",
         "BuildingInfo: Failed to deserialize floorInfoMap", 0},
        {R"({"positioningMode":"MODE_POSITIONING","maxRootVersions":{},"centroid":{"x":0,"y":0},)"
         R"("defaultFloorId":"1","floorInfoMap":{"1":{"floorNumber":0}}})",
         "BuildingInfo: Failed to deserialize defaultFloorId", 0},
        {R"({"positioningMode":"MODE_POSITIONING","maxRootVersions":{},"defaultFloorId":1,)"
         R"("floorInfoMap":{"1":{"floorNumber":0}}})",
         "BuildingInfo: Failed to deserialize centroid", 1},
        {R"({"positioningMode":"MODE_POSITIONING","maxRootVersions":{},"centroid":{"x":0},"defaultFloorId":1,)"
         R"("floorInfoMap":{"1":{"floorNumber":0}}})",
         "BuildingInfo: Failed to deserialize centroid", 1},
        {R"({"maxRootVersions":{},"centroid":{"x":0,"y":0},"defaultFloorId":1,"floorInfoMap":{}})",
         "BuildingInfo: Failed to deserialize positioningMode", 0},
        {R"({"positioningMode":"MODE_POSITIONING","centroid":{"x":0,"y":0},"defaultFloorId":1,)"
         R"("floorInfoMap":{}})",
         "BuildingInfo: Failed to deserialize maxRootVersions", 0},
        {R"({"name":["North"],"positioningMode":"MODE_POSITIONING","maxRootVersions":{},)"
         R"("centroid":{"x":0,"y":0},"defaultFloorId":1,"floorInfoMap":{"1":{"floorNumber":0}}})",
         "BuildingInfo: Failed to deserialize name", 1},
        {buildingJson(R"([{"floorNumber":0}])"), "BuildingInfo: Failed to deserialize floorInfoMap", 0},
        // A failing floor is kept in the map.
        {buildingJson(R"({"1":{"floorNumber":0},"2":{"floorNameShort":"L2"}})"),
         "FloorInfo: Failed to deserialize floorNumber", 2},
        {buildingJson(R"({"1":{"floorNumber":0},"2":[]})"), "FloorInfo: Failed to deserialize floor 2", 2},
        // Floor keys must be plain decimal integers in range; others are skipped.
        {buildingJson(R"({"1":{"floorNumber":0},"L2":{"floorNumber":2}})"), "the key L2 is not a floor id",
         1},
        {buildingJson(R"({"1":{"floorNumber":0},"2.5":{"floorNumber":2}})"), "the key 2.5 is not a floor id",
         1},
        {buildingJson(R"({"1":{"floorNumber":0},"4294967297":{"floorNumber":2}})"),
         "the key 4294967297 is not a floor id", 1},
        {buildingJson(R"({"1":{"floorNumber":0},"":{"floorNumber":2}})"), "the key  is not a floor id", 1},
        {buildingJson(R"({"1":{"floorNumber":0},"-":{"floorNumber":2}})"), "the key - is not a floor id", 1},
    };
    for (const auto& c : cases) {
        BuildingInfo building(nullptr, 7);
        std::string log;
        // EXPECT is used so that one failing row does not hide the rows after it.
        EXPECT_FALSE(read(building, c.text, &log)) << c.text;
        // The count alone cannot prove the key 4294967297 was refused: cut to 32 bits it would
        // become 1 and replace floor 1, still leaving one floor. The logged message settles it.
        EXPECT_NE(log.find(c.error), std::string::npos) << c.text << "\n" << log;
        EXPECT_EQ(building.getFloorInfoMap().size(), c.floors) << c.text;
        // The id list must match the map after a failed read as well, including floors that were
        // kept despite their own errors.
        EXPECT_EQ(building.getFloorIds().size(), c.floors) << c.text;
    }
    BuildingInfo notAnObject(nullptr, 7);
    std::string log;
    // An array at the top level is refused as a whole, and the message can still name building 7
    // because the id came from the constructor.
    EXPECT_FALSE(read(notAnObject, "[1]", &log));
    EXPECT_NE(log.find("BuildingInfo: Failed to deserialize building 7"), std::string::npos) << log;
}

}  // namespace
}  // namespace VelnoraCpp

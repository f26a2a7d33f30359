/*
 * Checks the helpers that write an entity zone as text, compare it, and find a name for its nearby
 * landmarks. The name tests run on the small venue of the fixture: the zone's map data type
 * decides where the landmark ids are looked up, and the first name found is stored in the zone.
 * That stored name is what later calls answer, so a test that needs a new lookup makes a new zone.
 */
#include "sdk/extensions/VLEntityZoneExtension.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/sdk/extensions/ExtensionContent.h"

namespace Velnora {
namespace {

class VLEntityZoneExtensionTest : public ExtensionContent {
  protected:
    // An entity zone of property 5, building 12, floor 121 with the landmark list already filled, so that
    // the fill from map data leaves it as it is.
    static std::shared_ptr<VLEntityZone> zone(int64_t mapDataType, std::vector<int32_t> landmarks) {
        auto z = std::make_shared<VLEntityZone>(kProperty, kBuilding, 121, 1201, mapDataType);
        z->setLandmarkEntityIds(std::move(landmarks));
        return z;
    }
};

// The text is property:building:floor=entity, so property 3, building 40, floor 401 and entity 17
// give "3:40:401=17". The extreme row shows that the full 64-bit range is written, sign included.
TEST_F(VLEntityZoneExtensionTest, ZoneTextZoneValueAndLandmarkIds) {
    const struct {
        VLEntityZone zone;
        const char* text;
    } cases[] = {
        {VLEntityZone(3, 40, 401, 17), "3:40:401=17"},
        {VLEntityZone(-1, -1, -1, 9), "-1:-1:-1=9"},
        {VLEntityZone(-1, -1, -1, -5), "-1:-1:-1=-5"},
        {VLEntityZone(INT64_MAX, 0, INT64_MIN, 0), "9223372036854775807:0:-9223372036854775808=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VLEntityZoneExtension::getZoneString(c.zone), c.text);
        const auto value = VLEntityZoneExtension::zoneValue(c.zone);
        EXPECT_TRUE(value->isEqual(&c.zone));
        // The value equals the zone but is no longer a VLEntityZone, so the entity id is dropped
        // on the way.
        EXPECT_EQ(dynamic_cast<const VLEntityZone*>(value.get()), nullptr);
    }

    VLEntityZone bare(1, 2, 3, 4);
    EXPECT_TRUE(VLEntityZoneExtension::allNearbyLandmarks(bare).empty());
    bare.setLandmarkEntityIds(std::vector<int32_t>{9, -2, 9});
    // Order, duplicates and negative ids are kept; the ids are only widened from 32 to 64 bits.
    EXPECT_EQ(VLEntityZoneExtension::allNearbyLandmarks(bare), (std::vector<int64_t>{9, -2, 9}));
}

// The first row differs from the base in its map data type only and still counts as the same zone.
// Each other row changes one id, which is enough to make it different.
TEST_F(VLEntityZoneExtensionTest, SameZoneNeedsTheSameEntityToo) {
    const VLEntityZone base(5, 12, 121, 1201);
    const struct {
        VLEntityZone other;
        bool same;
    } cases[] = {
        {VLEntityZone(5, 12, 121, 1201, 2), true}, {VLEntityZone(5, 12, 121, 1202), false},
        {VLEntityZone(5, 12, 122, 1201), false},   {VLEntityZone(5, 13, 121, 1201), false},
        {VLEntityZone(6, 12, 121, 1201), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VLEntityZoneExtension::isSameZoneAs(base, c.other), c.same) << c.other.entityId();
    }
    EXPECT_TRUE(base.isEqual(&cases[1].other));  // zone equality ignores the entity
}

// At building level the ids are looked up in building 12: 1202 has no name and is passed over, so
// 1201 gives "Cafe". At property level 1201 matches no building record and 7 gives "Atrium". Data
// type 0 looks nothing up, so even 1201 stays without a name.
TEST_F(VLEntityZoneExtensionTest, TheNearbyLandmarkNameIsStoredOnceEvenWhenEmpty) {
    const struct {
        const char* what;
        int64_t mapDataType;
        std::vector<int32_t> landmarks;
        const char* name;
    } cases[] = {
        {"building level", 2, {1202, 1201}, "Cafe"},
        {"property level", 1, {1201, 7}, "Atrium"},
        {"no named landmark", 2, {1202}, ""},
        {"neither level", 0, {1201}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto z = zone(c.mapDataType, c.landmarks);
        EXPECT_EQ(VLEntityZoneExtension::getNearbyLandmarkName(*z), c.name);
        // The stored value is a present optional even for "", which tells "looked up, nothing
        // found" from "not looked up yet".
        EXPECT_EQ(z->nearbyLandmarkName(), std::optional<std::string>(c.name));
    }

    // Once stored, "" stays even after the content names the landmark.
    const auto z = zone(2, {1202});
    VLEntityZoneExtension::setNearbyLandmarkName(*z);
    EXPECT_EQ(z->nearbyLandmarkName(), std::optional<std::string>(""));
    auto named = std::make_shared<CMSStoreInfo>(1202, kProperty, kBuilding, 121);
    named->setLongName("Bakery");
    // Adding a store with the known id 1202 makes the new record the one that is found, as the
    // "Bakery" answer below shows.
    CMSManager::shared()->getBuildingInfo(kProperty, kBuilding, std::nullopt)->addStoreInfo(named);
    VLEntityZoneExtension::setNearbyLandmarkName(*z);
    EXPECT_EQ(VLEntityZoneExtension::getNearbyLandmarkName(*z), "");
    // A fresh zone has nothing stored, so it looks the name up in the changed content.
    EXPECT_EQ(VLEntityZoneExtension::getNearbyLandmarkName(*zone(2, {1202})), "Bakery");

    // Without a landmark list (no map data held to fill it from) the name is "".
    VLEntityZone noList(kProperty, kBuilding, 121, 1201, 2);
    EXPECT_EQ(VLEntityZoneExtension::getNearbyLandmarkName(noList), "");
}

TEST_F(VLEntityZoneExtensionTest, GetNameCallsItsCompletionOnceWithTheFirstName) {
    const auto z = zone(0, {4, 8, 9});
    std::vector<std::string> answers;
    VLEntityZoneExtension::getName(
        *z, "ignored",
        [&](const VLEntityZone& asked, int64_t id) {
            // Comparing addresses shows that the lookup function is given the caller's own zone.
            EXPECT_EQ(&asked, z.get());
            return id >= 8 ? "Entity " + std::to_string(id) : std::string();
        },
        [&](const std::string& name) { answers.push_back(name); });
    // Id 4 gives "" and is skipped, and 8 gives the first name. Id 9 would give one too, but a
    // second answer would make the list longer than one.
    EXPECT_EQ(answers, std::vector<std::string>{"Entity 8"});

    answers.clear();
    VLEntityZoneExtension::getName(
        *z, "", [](const VLEntityZone&, int64_t) { return std::string(); },
        [&](const std::string& name) { answers.push_back(name); });
    // When no id has a name the completion is still called, once, with "". The check straight
    // after the call relies on the completion having run before getName returns.
    EXPECT_EQ(answers, std::vector<std::string>{""});
}

}  // namespace
}  // namespace Velnora

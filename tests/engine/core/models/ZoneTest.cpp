/*
 * Exercises Zone, a property, building and floor identifier, and MercatorZone, which adds a map
 * point to it. Identifiers are accepted from JSON only as 32-bit integers, and a failed read
 * leaves the target as it was. Zones compare by their three identifiers alone, whatever else the
 * compared object holds, and can serve as keys in hashed sets. For MercatorZone the tests also
 * follow z, which the JSON form leaves out and which several constructors ignore, and the
 * ownership of objects that are built, cloned or copied.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include <rapidjson/document.h>

#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/Zone.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp {
namespace {

TEST(ZoneTest, DefaultAndFloorPresence) {
    const Zone none;
    EXPECT_EQ(none.getPropertyId(), -1);
    EXPECT_EQ(none.getBuildingId(), -1);
    EXPECT_EQ(none.getFloorId(), -1);
    // Only a positive floor identifier counts as a floor: 0 is treated like the default of -1.
    const struct {
        int32_t floorId;
        bool hasFloor;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {42, true}};
    for (const auto& c : cases) EXPECT_EQ(Zone(1, 2, c.floorId).hasFloorId(), c.hasFloor) << c.floorId;
}

TEST(ZoneTest, HashesOfFixedValues) {
    // The rows agree with (p ^ b ^ (f << 1)) >> 1 on sign-extended 64-bit values with an unsigned
    // shift. For 1, 2, 3 that is 1 ^ 2 = 3, 3 ^ 6 = 5, and 5 >> 1 = 2. For three times -1 the
    // first two cancel out, which leaves the same result as 0, 0, -1.
    const struct {
        int32_t p, b, f;
        uint64_t hash;
    } cases[] = {
        {1, 2, 3, 2}, {-1, -1, -1, (uint64_t{1} << 63) - 1},
        {0, 0, 0, 0}, {0, 0, -1, (uint64_t{1} << 63) - 1},  // -1 << 1 is every bit but the lowest
        {2, 0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Zone::Hash()(Zone(c.p, c.b, c.f)), c.hash) << c.p << "," << c.b << "," << c.f;
}

TEST(ZoneTest, EqualityAndSetsKeyedByZones) {
    EXPECT_TRUE(Zone::Compare()(Zone(1, 2, 3), Zone(1, 2, 3)));
    EXPECT_FALSE(Zone::Compare()(Zone(1, 2, 3), Zone(1, 2, 4)));
    EXPECT_TRUE(Zone(1, 2, 3) != Zone(3, 2, 1));
    std::unordered_set<Zone, Zone::Hash, Zone::Compare> zones = {Zone(1, 2, 3), Zone(1, 2, 3), Zone(1, 2, 4)};
    EXPECT_EQ(zones.size(), 2u);
    // The lookup uses a separate object, so it succeeds by value and not by address.
    EXPECT_EQ(zones.count(Zone::clone(Zone(1, 2, 4))), 1u);
}

TEST(ZoneTest, JsonTextAndReadingBack) {
    EXPECT_EQ(Zone(1, 2, 3).serialize(), R"({"pId":1,"bId":2,"fId":3})");
    EXPECT_EQ(Zone().serialize(), R"({"pId":-1,"bId":-1,"fId":-1})");
    Zone read;
    // Members may come in any order, and both ends of the 32-bit range are valid.
    ASSERT_TRUE(read.deserialize(R"({"fId":-2147483648,"pId":2147483647,"bId":0})"));
    EXPECT_EQ(read.getPropertyId(), 2147483647);
    EXPECT_EQ(read.getBuildingId(), 0);
    EXPECT_EQ(read.getFloorId(), INT32_MIN);
}

TEST(ZoneTest, IdentifiersAreReadOnlyAsThirtyTwoBitIntegers) {
    // Being a number is not enough: 1.0 and 1e2 are whole values but are parsed as doubles.
    // 2147483648 and -2147483649 each lie one step outside the 32-bit range.
    const char* texts[] = {
        R"({"bId":2,"fId":3})",
        R"({"pId":1.0,"bId":2,"fId":3})",
        R"({"pId":1,"bId":"2","fId":3})",
        R"({"pId":1,"bId":2,"fId":2147483648})",
        R"({"pId":1,"bId":2,"fId":-2147483649})",
        R"({"pId":1,"bId":2,"fId":1e2})",
        R"({"pId":1,"bId":2,"fId":null})",
        R"([1,2,3])",
    };
    for (const char* text : texts) {
        Zone zone(7, 8, 9);
        EXPECT_FALSE(zone.deserialize(text)) << text;
        // In several texts pId is valid and a later member is not, so a 1 here would mean that
        // values were stored before all of them had been checked.
        EXPECT_EQ(zone.getPropertyId(), 7) << text;
        EXPECT_EQ(zone.getBuildingId(), 8) << text;
        EXPECT_EQ(zone.getFloorId(), 9) << text;
    }
}

TEST(ZoneTest, ZoneEqualityIgnoresPointsAndEntities) {
    const Zone zone(1, 2, 3);
    const MercatorZone mercatorZone(1, 2, 3, 10.0, 20.0);
    const Position position(1, 2, 3, 5.0, 6.0, 1.0f, 100.0);
    // The cast makes the comparison run on the zone interface. The point, the accuracy and the
    // timestamp of the other object play no part.
    EXPECT_TRUE(zone == static_cast<const IZone&>(mercatorZone));
    EXPECT_TRUE(zone == static_cast<const IZone&>(position));
    EXPECT_FALSE(zone == static_cast<const IZone&>(MercatorZone(1, 2, 4, 10.0, 20.0)));
    EXPECT_TRUE(zone != static_cast<const IZone&>(Position(2, 2, 3, 5.0, 6.0, 1.0f, 100.0)));
}

TEST(MercatorZoneTest, JsonTextNeverShowsZAndReadingKeepsIt) {
    const MercatorZone zone(1, 2, 3, 10.5, -2.0, 9.0);
    const std::string json = zone.serialize();
    EXPECT_EQ(json, R"({"pId":1,"bId":2,"fId":3,"x":10.5,"y":-2.0})");
    // Starts with a z of 7 that differs from the written object's 9, so the check below can tell
    // keeping z from both reading and clearing it.
    MercatorZone read(0, 0, 0, 0.0, 0.0, 7.0);
    ASSERT_TRUE(read.deserialize(json));
    EXPECT_EQ(read.getPropertyId(), 1);
    EXPECT_EQ(read.getBuildingId(), 2);
    EXPECT_EQ(read.getFloorId(), 3);
    EXPECT_EQ(read.getX(), 10.5);
    EXPECT_EQ(read.getY(), -2.0);
    EXPECT_EQ(read.getZ(), 7.0);
    EXPECT_EQ(MercatorZone().serialize(), R"({"pId":-1,"bId":-1,"fId":-1,"x":0.0,"y":0.0})");
}

TEST(MercatorZoneTest, ReaderRejectsMissingOrMistypedMembersAndKeepsTheValue) {
    const char* texts[] = {
        R"({"pId":1,"bId":2,"fId":3,"x":1})",         R"({"pId":1,"bId":2,"fId":3,"x":"1","y":2})",
        R"({"pId":1.5,"bId":2,"fId":3,"x":1,"y":2})", R"({"bId":2,"fId":3,"x":1,"y":2})",
        R"({"pId":1,"bId":2,"fId":3,"x":1,"y":{}})",
    };
    for (const char* text : texts) {
        MercatorZone zone(7, 8, 9, 1.5, 2.5, 3.5);
        EXPECT_FALSE(zone.deserialize(text)) << text;
        // One comparison of the written text covers all five values that the reader could have
        // touched.
        EXPECT_EQ(MercatorZone::clone(zone).serialize(), R"({"pId":7,"bId":8,"fId":9,"x":1.5,"y":2.5})")
            << text;
    }
}

TEST(MercatorZoneTest, ReaderRejectsNumbersThatParsedAsInfinities) {
    // RapidJSON's default number parsing turns a literal beyond the double range into an infinity.
    rapidjson::Document document;
    // 10e308 is 1e309, beyond the largest double of about 1.8e308. Parsing here and passing the
    // document on lets the infinity reach the reader itself.
    document.Parse(R"({"pId":1,"bId":2,"fId":3,"x":10e308,"y":2})");
    ASSERT_FALSE(document.HasParseError());
    ASSERT_TRUE(std::isinf(document["x"].GetDouble()));
    MercatorZone zone(7, 8, 9, 1.5, 2.5, 3.5);
    EXPECT_FALSE(zone.deserializeFromObj(document));
    EXPECT_EQ(zone.getX(), 1.5);
    // The identifiers in the document are valid, so a 1 here would mean that they were stored
    // before x was refused.
    EXPECT_EQ(zone.getPropertyId(), 7);
}

TEST(MercatorZoneTest, ConstructorsTakeZOnlyWhereTheyAreGivenOne) {
    const Zone zone(1, 2, 3);
    const Mercator point(4.0, 5.0, 6.0);
    const MercatorZone withZ(zone, 4.0, 5.0, 6.0);
    // A Mercator argument supplies x and y only, so its z of 6 is dropped and the result is 0.
    // Position behaves differently and takes the point's z. A z passed as a number, or held by the
    // MercatorZone being copied, is kept.
    const struct {
        MercatorZone value;
        double z;
    } cases[] = {
        {MercatorZone(zone, point), 0.0},
        {MercatorZone(1, 2, 3, point), 0.0},
        {MercatorZone(zone, 4.0, 5.0), 0.0},
        {MercatorZone(1, 2, 3, 4.0, 5.0), 0.0},
        {withZ, 6.0},
        {MercatorZone(1, 2, 3, 4.0, 5.0, 6.0), 6.0},
        {MercatorZone(static_cast<const IMercatorZone&>(withZ)), 6.0},
        {MercatorZone::clone(withZ), 6.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.serialize(), R"({"pId":1,"bId":2,"fId":3,"x":4.0,"y":5.0})");
        EXPECT_EQ(c.value.getZ(), c.z);
    }
    EXPECT_EQ(MercatorZone::clonePtr(nullptr), nullptr);
    const auto shared = MercatorZone::clonePtr(std::make_shared<MercatorZone>(withZ));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getZ(), 6.0);
}

TEST(MercatorZoneTest, BuilderHandsOutItsOwnObjectAndBuildCopies) {
    MercatorZone::Builder builder;
    builder.setPropertyId(1).setBuildingId(2).setFloorId(3).setMercator(Mercator(4.0, 5.0, 6.0));
    const std::shared_ptr<MercatorZone> first = builder.buildPtr();
    const MercatorZone copy = builder.build();
    EXPECT_EQ(first, builder.buildPtr());
    // Changing the builder after handing out the object also changes that object, since buildPtr
    // returns the same one each time. The result of build was copied earlier and keeps floor 3.
    builder.setFloorId(9);
    EXPECT_EQ(first->getFloorId(), 9);
    EXPECT_EQ(copy.getFloorId(), 3);
    EXPECT_EQ(copy.getZ(), 6.0);
    EXPECT_EQ(MercatorZone::Builder().build().serialize(), MercatorZone().serialize());
}

TEST(MercatorZoneTest, SharedFromThisAndUnsharedCopies) {
    const auto shared = std::make_shared<MercatorZone>(1, 2, 3, 4.0, 5.0);
    EXPECT_EQ(shared->shared_from_this().get(), static_cast<IMercatorZone*>(shared.get()));
    // Neither copy construction nor assignment carries over the link to the owning shared pointer.
    // It belongs to the object managed by that pointer, and this copy on the stack has no owner.
    MercatorZone copy(*shared);
    EXPECT_TRUE(copy.weak_from_this().expired());
    copy = *shared;
    EXPECT_TRUE(copy.weak_from_this().expired());
}

}  // namespace
}  // namespace VelnoraCpp

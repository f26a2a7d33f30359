/*
 * Checks how zones classify themselves, compare and hash. The kind comes from which ids are set,
 * with -1 meaning unset, and a property's zone that has a building or a floor but not both also
 * logs a line. Equality covers the ids and the class of the other object, and equal zones must
 * hash alike, since the hashed set relies on both together.
 */
#include "bridge/data/VLZone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_set>

#include "bridge/calc/VLMercatorZone.h"
#include "bridge/data/VLPbZone.h"
#include "tests/support/RecordingBridgeServices.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::ScopedBridgeServices;

// One zone's ids, the kind it should have and the line it should log. Without an expected line,
// message is not read.
struct KindCase {
    int64_t propertyId;
    int64_t buildingId;
    int64_t floorId;
    int64_t kind;
    int64_t logLevel;  // -1: no line
    const char* message;
};

TEST(VLZoneTest, KindFollowsTheSetIdsAndLogsInconsistentZones) {
    // Without a property the kind is 0, even with building 5 and floor 3. Kind 2 needs both
    // building and floor; with one of them the kind drops to 1 and a line is logged, at level 3
    // for a lone floor and 0 for a lone building.
    const KindCase cases[] = {
        {-1, 5, 3, 0, -1, ""},
        {7, -1, -1, 1, -1, ""},
        {7, -1, 2, 1, 3, "floorId is 2, but buildingId is not found"},
        {7, 4, -1, 1, 0, "buildingId is 4, but floorId is not found"},
        {7, 4, 2, 2, -1, ""},
        {7, 0, 0, 2, -1, ""},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.propertyId) + "," + std::to_string(c.buildingId) + "," +
                     std::to_string(c.floorId));
        // A new recorder for each case keeps the lines of earlier cases out of the count.
        ScopedBridgeServices services;
        EXPECT_EQ(VLZone(c.propertyId, c.buildingId, c.floorId).type(), c.kind);
        const auto lines = services->lines();
        if (c.logLevel < 0) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1U);
        EXPECT_EQ(lines[0].level, c.logLevel);
        EXPECT_EQ(lines[0].function, "-[VLZone type]");
        EXPECT_EQ(lines[0].message, c.message);
    }
}

TEST(VLZoneTest, PbZoneKindCountsBuildingZeroAsSet) {
    EXPECT_EQ(VLPbZone(-1, 4).type(), 0);
    EXPECT_EQ(VLPbZone(7, -1).type(), 1);
    EXPECT_EQ(VLPbZone(7, 0).type(), 2);
}

TEST(VLZoneTest, EqualZonesAreEqualAndHashAlike) {
    const auto zone = VLZone::initWithPropertyId_buildingId_floorId(1, 2, 3);
    const auto same = VLZone::initWithZone(*zone);
    EXPECT_TRUE(zone->isEqual(same.get()));
    EXPECT_EQ(zone->hash(), same->hash());
    EXPECT_FALSE(zone->isEqual(nullptr));
    for (const VLZone& other : {VLZone(9, 2, 3), VLZone(1, 9, 3), VLZone(1, 2, 9)}) {
        EXPECT_FALSE(zone->isEqual(&other));
    }
    // A map point with the same ids is not a zone.
    const VLMercatorZone point(1, 2, 3, 0.0, 0.0, 0.0);
    EXPECT_FALSE(zone->isEqual(&point));

    const VLPbZone pb(1, 2);
    EXPECT_TRUE(pb.isEqual(VLPbZone::initWithPropertyId_buildingId(1, 2).get()));
    EXPECT_EQ(pb.hash(), VLPbZone(1, 2).hash());
    const VLPbZone otherBuilding(1, 3);
    EXPECT_FALSE(pb.isEqual(&otherBuilding));
    // The property and building match here, but the class differs.
    EXPECT_FALSE(pb.isEqual(zone.get()));
    EXPECT_FALSE(pb.isEqual(nullptr));
}

TEST(VLZoneTest, HashedSetKeepsOneOfEqualZones) {
    struct Hash {
        size_t operator()(const VLZone& z) const { return z.hash(); }
    };
    struct Equal {
        bool operator()(const VLZone& a, const VLZone& b) const { return a.isEqual(&b); }
    };
    std::unordered_set<VLZone, Hash, Equal> zones;
    zones.insert(VLZone(1, 2, 3));
    // This insert adds nothing: the equal hash leads to the same bucket, and isEqual finds the
    // zone already there.
    zones.insert(VLZone(1, 2, 3));
    zones.insert(VLZone(1, 2, 4));
    EXPECT_EQ(zones.size(), 2U);
}

TEST(VLZoneTest, PlainZoneHoldsZeros) {
    // The default ids are 0 and not -1, so building and floor count as set when the kind is worked
    // out.
    const VLZone zone;
    EXPECT_EQ(zone.propertyId(), 0);
    EXPECT_EQ(zone.buildingId(), 0);
    EXPECT_EQ(zone.floorId(), 0);
}

}  // namespace
}  // namespace Velnora

// The building's beacon collection: look-up by BSSID, the proximity index (UUID with the dash fallback,
// major, minor), the best proximity UUIDs, and the debug listing of found beacons, whose map-data text
// must reach the log verbatim.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/map-data/models/building/InitBuildingBeaconInfos.h"
#include "engine/map-data/models/general/InitBeaconInfo.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

// Tests fill this struct by position, so the order of its fields is part of every beacon list
// below. The ssid comes last and has a default, which lets a case leave it out unless it needs to
// tell two beacons apart.
struct BeaconDef {
    std::string bssid;
    std::string uuid;
    int32_t major;
    int32_t minor;
    std::string ssid = "beacon";
};

// Pairs are added in the order of the list, which the message-order test relies on. The building
// id 8 set here is the "bId: 8" in the expected debug texts, and the best UUIDs go into a field of
// their own, with repeats kept.
PositioningProto::BuildingBeaconInfos beaconsMessage(const std::vector<BeaconDef>& beacons,
                                                     const std::vector<std::string>& best = {}) {
    PositioningProto::BuildingBeaconInfos message;
    message.set_propertyid(5);
    message.set_buildingid(8);
    for (const BeaconDef& b : beacons) {
        auto* pair = message.add_beaconmap();
        pair->set_key(b.bssid);
        pair->mutable_value()->set_ssid(b.ssid);
        pair->mutable_value()->set_proximityuuid(b.uuid);
        pair->mutable_value()->set_major(b.major);
        pair->mutable_value()->set_minor(b.minor);
        pair->mutable_value()->set_floorid(99);
    }
    for (const std::string& uuid : best) message.add_bestproximityuuids(uuid);
    return message;
}

// Reduces a result to its BSSIDs so that whole lists, order included, can be compared at once. A
// null entry becomes "<null>" and shows up in the failure message where a dereference would crash
// the test.
std::vector<std::string> bssids(const std::vector<std::shared_ptr<BeaconInfo>>& beacons) {
    std::vector<std::string> out;
    for (const auto& beacon : beacons) out.push_back(beacon == nullptr ? "<null>" : beacon->getBssid());
    return out;
}

TEST(BuildingBeaconInfosTest, VenueBeaconsAreFoundByBssidAndByIdentity) {
    const auto venue = TestSupport::standardVenue();
    const std::shared_ptr<BuildingBeaconInfos> beacons =
        std::make_shared<InitBuildingBeaconInfos>(venue->buildingBeaconInfos(StandardVenue::kBuilding1));
    EXPECT_EQ(beacons->getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(beacons->getBuildingId(), StandardVenue::kBuilding1);
    EXPECT_EQ(beacons->getBeaconMapByBssid().size(), 6u);

    const auto beacon = beacons->getBeaconInfoByBssid("c0:00:00:01:01:02");
    ASSERT_NE(beacon, nullptr);
    EXPECT_EQ(beacon->getMajor(), 1);
    EXPECT_EQ(beacon->getMinor(), 12);
    EXPECT_EQ(beacon->getBuildingId(), StandardVenue::kBuilding1);
    EXPECT_EQ(beacons->getBeaconInfoByBssid("02:00:00:01:01:02"), nullptr);  // an access point

    // Look-ups that find something write a debug listing to stdout, so the output is captured and
    // dropped here. GoogleTest allows one stdout capture at a time, so each capture has to be
    // ended before the next one starts.
    testing::internal::CaptureStdout();
    EXPECT_EQ(bssids(beacons->getBeaconInfos(StandardVenue::kBeaconUuid, 1, 12)),
              std::vector<std::string>{"c0:00:00:01:01:02"});
    // All six beacons of the building share one UUID and major 1, so leaving out the minor, or the
    // major as well, still gives six.
    EXPECT_EQ(beacons->getBeaconInfos(StandardVenue::kBeaconUuid, 1).size(), 6u);
    EXPECT_EQ(beacons->getBeaconInfos(StandardVenue::kBeaconUuid).size(), 6u);
    testing::internal::GetCapturedStdout();
    // These two look-ups run outside the capture because an empty result writes no listing.
    EXPECT_TRUE(beacons->getBeaconInfos(StandardVenue::kBeaconUuid, 2).empty());
    EXPECT_TRUE(beacons->getBeaconInfos(StandardVenue::kBeaconUuid, 1, 13).empty());
    EXPECT_EQ(beacons->getAllProximityUUIDs(), std::vector<std::string>{StandardVenue::kBeaconUuid});
    EXPECT_EQ(beacons->getBestProximityUUIDs(), std::vector<std::string>{StandardVenue::kBeaconUuid});
}

TEST(BuildingBeaconInfosTest, AUuidQueriedWithDashesFindsBeaconsFiledWithoutThemButNotTheReverse) {
    const BuildingBeaconInfos beacons(beaconsMessage({{"b1", "ABCD1234EF", 1, 1}, {"b2", "ab-cd-12", 2, 2}}));
    struct Case {
        std::string query;
        int32_t major;
        int32_t minor;
        // Kept apart from the expected list because a UUID can be known while the asked major is
        // not: the last case contains the UUID and still finds no beacon.
        bool contains;
        std::vector<std::string> expected;
    };
    // The query is matched as given, and its dashes matter only if that fails: "AB-CD-1234-EF" is
    // not filed, but without dashes it becomes "ABCD1234EF" and finds b1. "ab-cd-12" matches b2 as
    // it stands. "abcd12" has no dashes to drop, and the filed keys are not stripped, so it finds
    // nothing.
    const Case cases[] = {
        {"ABCD1234EF", 1, 1, true, {"b1"}},
        {"AB-CD-1234-EF", 1, 1, true, {"b1"}},
        {"-ABCD1234EF-", 1, 1, true, {"b1"}},
        {"abcd1234ef", 1, 1, false, {}},  // matched exactly, not case-blind
        {"ab-cd-12", 2, 2, true, {"b2"}},
        {"abcd12", 2, 2, false, {}},   // filed with dashes: not found without them
        {"ab-cd-12", 1, 1, true, {}},  // known UUID, unknown major
    };
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        EXPECT_EQ(bssids(beacons.getBeaconInfos(c.query, c.major, c.minor)), c.expected) << c.query;
        // The same expected list serves the look-up without a minor because each UUID here has a
        // single beacon, so the minor never narrows the result further.
        EXPECT_EQ(bssids(beacons.getBeaconInfos(c.query, c.major)), c.expected) << c.query;
        EXPECT_EQ(beacons.containsProximityUuid(c.query), c.contains) << c.query;
    }
    testing::internal::GetCapturedStdout();
    // The look-ups by reference find the same index entries and stored lists and write no log line.
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        // The look-up by reference takes two steps: findMajors gives null for an unknown UUID, and
        // findBeacons needs a real major map, so it is called only when the first step succeeded.
        const BuildingBeaconInfos::MajorMap* majors = beacons.findMajors(c.query);
        EXPECT_EQ(majors != nullptr, c.contains) << c.query;
        const std::vector<std::shared_ptr<BeaconInfo>>* found =
            majors == nullptr ? nullptr : BuildingBeaconInfos::findBeacons(*majors, c.major, c.minor);
        EXPECT_EQ(found == nullptr ? std::vector<std::string>{} : bssids(*found), c.expected) << c.query;
        // A miss is reported as a null pointer and not as a pointer to an empty list, so callers
        // have to test the pointer before they read it.
        EXPECT_EQ(found != nullptr, !c.expected.empty()) << c.query;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    std::vector<std::string> all = beacons.getAllProximityUUIDs();
    // The order in which the UUIDs are returned is not part of the contract, so the list is sorted
    // before it is compared.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"ABCD1234EF", "ab-cd-12"}));
}

TEST(BuildingBeaconInfosTest, BeaconsSharingAnIdentityAreAllReturnedInMessageOrder) {
    // The beacons of major 3, minor 7 arrive as e, a, d, b, which is not alphabetical, and with
    // other beacons between them. An index that sorted by BSSID would return a, b, d, e and fail.
    const BuildingBeaconInfos beacons(beaconsMessage({{"e", "U", 3, 7},
                                                      {"a", "U", 3, 7},
                                                      {"x", "U", 3, 8},
                                                      {"d", "U", 3, 7},
                                                      {"c", "U", 4, 7},
                                                      {"b", "U", 3, 7}}));
    testing::internal::CaptureStdout();
    EXPECT_EQ(bssids(beacons.getBeaconInfos("U", 3, 7)), (std::vector<std::string>{"e", "a", "d", "b"}));

    // The major's beacons are minor after minor; within a minor they keep message order.
    const auto major = bssids(beacons.getBeaconInfos("U", 3));
    const std::vector<std::string> minor7 = {"e", "a", "d", "b"};
    const std::vector<std::string> minor8 = {"x"};
    std::vector<std::string> first = minor7;
    first.insert(first.end(), minor8.begin(), minor8.end());
    std::vector<std::string> second = minor8;
    second.insert(second.end(), minor7.begin(), minor7.end());
    // Either minor may come first, so both e, a, d, b, x and x, e, a, d, b pass. A list that mixes
    // the minors, such as e, a, x, d, b, does not.
    EXPECT_TRUE(major == first || major == second) << ::testing::PrintToString(major);

    auto every = bssids(beacons.getBeaconInfos("U"));
    // Across majors no order is promised, so only the set of beacons is checked here.
    std::sort(every.begin(), every.end());
    EXPECT_EQ(every, (std::vector<std::string>{"a", "b", "c", "d", "e", "x"}));
    testing::internal::GetCapturedStdout();

    // The result is a copy: changing it leaves the index alone.
    auto found = beacons.getBeaconInfos("U", 3, 7);
    found.clear();
    testing::internal::CaptureStdout();
    EXPECT_EQ(beacons.getBeaconInfos("U", 3, 7).size(), 4u);
    testing::internal::GetCapturedStdout();
}

TEST(BuildingBeaconInfosTest, ARepeatedBssidKeepsTheLaterBeaconWhileTheIndexListsBoth) {
    const BuildingBeaconInfos beacons(
        beaconsMessage({{"same", "U", 1, 1, "old"}, {"other", "V", 2, 2}, {"same", "U", 1, 1, "new"}}));
    // Three pairs give two entries because "same" is used twice; the map by BSSID has room for one
    // beacon per key.
    ASSERT_EQ(beacons.getBeaconMapByBssid().size(), 2u);
    const auto kept = beacons.getBeaconInfoByBssid("same");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getSsid(), "new");

    testing::internal::CaptureStdout();
    const auto listed = beacons.getBeaconInfos("U", 1, 1);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]->getSsid(), "old");
    // This compares pointers: the second listed beacon is the very object the BSSID map keeps. The
    // replaced "old" beacon can no longer be reached by its BSSID, only through the identity
    // index.
    EXPECT_EQ(listed[1], kept);
}

TEST(BuildingBeaconInfosTest, ABuildingWithoutBeaconsReturnsNullAndEmptyButKeepsItsBestUuids) {
    // The best UUIDs do not depend on any beacon carrying them. They come back in message order
    // with the repeated "best-2" intact, while containsProximityUuid answers from the beacons
    // alone and so knows none of them.
    const BuildingBeaconInfos beacons(beaconsMessage({}, {"best-2", "best-1", "best-2"}));
    EXPECT_TRUE(beacons.getBeaconMapByBssid().empty());
    EXPECT_EQ(beacons.getBeaconInfoByBssid("c0:00"), nullptr);
    EXPECT_EQ(beacons.getBeaconInfoByBssid(""), nullptr);
    EXPECT_TRUE(beacons.getAllProximityUUIDs().empty());
    EXPECT_FALSE(beacons.containsProximityUuid("best-1"));
    EXPECT_EQ(beacons.getBestProximityUUIDs(), (std::vector<std::string>{"best-2", "best-1", "best-2"}));

    // Empty look-ups log nothing.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(beacons.getBeaconInfos("best-1", 1, 1).empty());
    EXPECT_TRUE(beacons.getBeaconInfos("best-1", 1).empty());
    EXPECT_TRUE(beacons.getBeaconInfos("best-1").empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(BuildingBeaconInfosTest, PairsWithoutABeaconMessageAreFiledUnderTheDefaultIdentity) {
    PositioningProto::BuildingBeaconInfos message;
    message.add_beaconmap()->set_key("bare");
    // Protobuf reads unset fields as their defaults, so this pair and the one above end up with
    // the same UUID, major 0 and minor 0. They share one index entry, which is why the look-up
    // below lists two beacons.
    message.add_beaconmap();  // neither key nor value
    const BuildingBeaconInfos beacons(message);
    EXPECT_EQ(beacons.getBeaconMapByBssid().size(), 2u);
    ASSERT_NE(beacons.getBeaconInfoByBssid("bare"), nullptr);
    EXPECT_NE(beacons.getBeaconInfoByBssid(""), nullptr);
    EXPECT_TRUE(beacons.containsProximityUuid(""));
    testing::internal::CaptureStdout();
    EXPECT_EQ(beacons.getBeaconInfos("", 0, 0).size(), 2u);
    testing::internal::GetCapturedStdout();
}

TEST(BuildingBeaconInfosTest, TheLookUpListsItsBeaconsAsOneDebugText) {
    // The two UUIDs differ only by the dash. The query "UU-ID" has to find c0:01 as filed; if
    // dashes were removed before the first attempt, it would find c0:02 instead.
    const BuildingBeaconInfos beacons(
        beaconsMessage({{"c0:01", "UU-ID", 1, 2, "Lobby"}, {"c0:02", "UUID", 1, 2, "Gate"}}));
    testing::internal::CaptureStdout();
    beacons.getBeaconInfos("UU-ID", 1, 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "VELNORALib DEBUG:    BuildingBeaconInfos:\n"
              "getBeaconInfos - prox, major, minor -> BeaconInfoList: \n"
              "bId: 8, bssid: c0:01, ssid: Lobby, pUUID: UU-ID, major: 1, minor: 2\n\n");

    testing::internal::CaptureStdout();
    // The heading names the arguments that were given, so this look-up by UUID alone prints "prox"
    // where the previous one printed "prox, major, minor".
    beacons.getBeaconInfos("UUID");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "VELNORALib DEBUG:    BuildingBeaconInfos:\n"
              "getBeaconInfos - prox -> BeaconInfoList: \n"
              "bId: 8, bssid: c0:02, ssid: Gate, pUUID: UUID, major: 1, minor: 2\n\n");
}

TEST(BuildingBeaconInfosTest, DisplayBeaconListPrintsMapTextVerbatimAndSkipsNullBeacons) {
    PositioningProto::BeaconInfo message;
    // These strings hold printf conversions. If map text were used as the format, %s and %n would
    // make the logger reach for arguments that were not passed, so it has to travel as an argument
    // and come out character for character.
    message.set_ssid("100% %s%n");
    message.set_proximityuuid("%d-%x");
    message.set_major(-3);
    message.set_minor(65535);
    const std::vector<std::shared_ptr<BeaconInfo>> list = {
        nullptr, std::make_shared<InitBeaconInfo>(message, nullptr, "%p%n")};

    testing::internal::CaptureStdout();
    // The title is subject to the same rule as the beacon text. The null entry leaves no line
    // behind, and the beacon made with a null parent prints building id -1.
    BuildingBeaconInfos::displayBeaconList("title %s", list);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "VELNORALib DEBUG:    BuildingBeaconInfos:\n"
              "title %s -> BeaconInfoList: \n"
              "bId: -1, bssid: %p%n, ssid: 100% %s%n, pUUID: %d-%x, major: -3, minor: 65535\n\n");

    testing::internal::CaptureStdout();
    // With no beacons the title is dropped too, so an empty list leaves no heading in the log.
    BuildingBeaconInfos::displayBeaconList("empty", {});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace VelnoraCpp

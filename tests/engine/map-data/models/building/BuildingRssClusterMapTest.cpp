// The building's RSS cluster collection: one floor map per floor id, the two-key look-up of a
// transmitter's fingerprints, and the building's ids reaching the floor maps and their prior maps.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/map-data/models/building/InitBuildingRssClusterMap.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

// Appends a new transmitter pair holding a single cluster. It does not search for the bssid first,
// so a second call with the same one would add another pair rather than a second cluster to the
// existing transmitter.
void addTransmitter(PositioningProto::FloorRssClusterMap* floor, const std::string& bssid, int32_t clusterId,
                    float mean) {
    auto* pair = floor->add_rssclustermap();
    pair->set_key(bssid);
    auto* cluster = pair->mutable_value()->add_rssclusters();
    cluster->set_key(clusterId);
    cluster->mutable_value()->set_rssmean(mean);
}

TEST(BuildingRssClusterMapTest, VenueFingerprintsAreFoundByFloorAndBssid) {
    const auto venue = TestSupport::standardVenue();
    const std::shared_ptr<BuildingRssClusterMap> rss =
        std::make_shared<InitBuildingRssClusterMap>(venue->buildingRssClusterMap(StandardVenue::kBuilding1));
    EXPECT_EQ(rss->getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(rss->getBuildingId(), StandardVenue::kBuilding1);
    ASSERT_EQ(rss->getFloorRssClusterMap().size(), 3u);

    const auto floor = rss->getFloorRssClusterMap().get(StandardVenue::kB1Floor0);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->getFloorId(), StandardVenue::kB1Floor0);
    EXPECT_EQ(floor->getBuildingId(), StandardVenue::kBuilding1);
    EXPECT_EQ(floor->getWifiRssPriorMap()->getBuildingId(), StandardVenue::kBuilding1);
    EXPECT_EQ(floor->getBleRssPriorMap()->getPropertyId(), StandardVenue::kPropertyId);

    const auto transmitter = rss->getRssClusterMap(StandardVenue::kB1Floor0, "02:00:00:01:00:01");
    ASSERT_NE(transmitter, nullptr);
    // Compares pointers, not contents: the two-key look-up must hand out the very object the floor
    // map holds.
    EXPECT_EQ(transmitter, floor->getRssClusterMap().get("02:00:00:01:00:01"));
    EXPECT_EQ(transmitter->getBssid(), "02:00:00:01:00:01");
    EXPECT_FALSE(transmitter->getRssClusters().empty());
    for (const auto& [clusterId, statistics] : transmitter->getRssClusters()) {
        ASSERT_NE(statistics, nullptr);
        EXPECT_EQ(statistics->getFloorId(), StandardVenue::kB1Floor0);
        EXPECT_EQ(statistics->getBuildingId(), StandardVenue::kBuilding1);
    }

    // A transmitter unknown to a known floor and a floor unknown to the building both end in null,
    // so the result alone does not tell the two apart.
    EXPECT_EQ(rss->getRssClusterMap(StandardVenue::kB1Floor0, "02:00:00:02:00:01"), nullptr);  // building 2's
    EXPECT_EQ(rss->getRssClusterMap(StandardVenue::kB2Floor0, "02:00:00:01:00:01"),
              nullptr);  // no such floor
}

TEST(BuildingRssClusterMapTest, ARepeatedFloorKeepsTheLaterMapAndAFloorWithoutMapsReturnsNull) {
    PositioningProto::BuildingRssClusterMap message;
    message.set_propertyid(6);
    message.set_buildingid(61);
    auto* first = message.add_floorrssclustermap();
    first->set_key(611);
    addTransmitter(first->mutable_value(), "aa", 1, -50.0f);
    auto* second = message.add_floorrssclustermap();
    second->set_key(611);
    addTransmitter(second->mutable_value(), "bb", 2, -70.0f);
    message.add_floorrssclustermap()->set_key(612);  // no floor message
    const BuildingRssClusterMap rss(message);

    ASSERT_EQ(rss.getFloorRssClusterMap().size(), 2u);
    // Each of the two entries for 611 had its own transmitter. Only "bb" is left, so the later
    // floor map replaced the earlier one instead of being merged with it.
    EXPECT_EQ(rss.getRssClusterMap(611, "aa"), nullptr);
    const auto kept = rss.getRssClusterMap(611, "bb");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(kept->getRssClusters().get(2), nullptr);
    EXPECT_FLOAT_EQ(kept->getRssClusters().get(2)->getRssMean(), -70.0f);
    EXPECT_EQ(kept->getRssClusters().get(2)->getBuildingId(), 61);

    // Floor 612 exists but is empty, while 613 was never added. The two-key look-up gives null for
    // both; only the floor collection shows the difference.
    ASSERT_NE(rss.getFloorRssClusterMap().get(612), nullptr);
    EXPECT_TRUE(rss.getFloorRssClusterMap().get(612)->getRssClusterMap().empty());
    EXPECT_EQ(rss.getRssClusterMap(612, "bb"), nullptr);
    EXPECT_EQ(rss.getRssClusterMap(613, "bb"), nullptr);

    const BuildingRssClusterMap none(PositioningProto::BuildingRssClusterMap{});
    EXPECT_TRUE(none.getFloorRssClusterMap().empty());
    EXPECT_EQ(none.getRssClusterMap(0, ""), nullptr);
}

// Everything the collection holds, in key order: ids, then per floor its transmitters and their clusters.
std::string contentsOf(const BuildingRssClusterMap& rss) {
    std::ostringstream text;
    text << rss.getPropertyId() << "/" << rss.getBuildingId();
    // Copying into ordered maps, here and for the two inner levels, makes the text independent of
    // the hash maps' iteration order. Without that, two equal collections could give different
    // strings and the comparison of the two reads would mean nothing.
    const std::map<int32_t, std::shared_ptr<FloorRssClusterMap>> floors(rss.getFloorRssClusterMap().begin(),
                                                                        rss.getFloorRssClusterMap().end());
    for (const auto& [floorId, floor] : floors) {
        text << " floor " << floorId << ":";
        const std::map<std::string, std::shared_ptr<RssClusterMap>> transmitters(
            floor->getRssClusterMap().begin(), floor->getRssClusterMap().end());
        for (const auto& [bssid, transmitter] : transmitters) {
            text << " " << bssid;
            const std::map<int32_t, std::shared_ptr<RssCluster>> clusters(
                transmitter->getRssClusters().begin(), transmitter->getRssClusters().end());
            // The building id is printed per cluster as well as at the top, so a read that loses
            // the link from a cluster to its building shows up in the text.
            for (const auto& [clusterId, cluster] : clusters)
                text << " " << clusterId << "=" << cluster->getRssMean() << "," << cluster->getBuildingId();
        }
    }
    return text.str();
}

// The collection read from `bytes` the way the map data reads the whole message; nothing when they do not
// parse.
std::optional<std::string> readWhole(const std::string& bytes) {
    PositioningProto::BuildingRssClusterMap message;
    if (!message.ParseFromString(bytes)) return std::nullopt;
    return contentsOf(BuildingRssClusterMap(message));
}

// The same, read one floor at a time.
std::optional<std::string> readByFloor(const std::string& bytes) {
    PositioningProto::BuildingRssClusterMapFloors floors;
    if (!floors.ParseFromString(bytes)) return std::nullopt;
    bool parsed = false;
    // The constructor reports through `parsed` whether the floors could be read. The object exists
    // either way, so its contents are used only after the flag has been checked.
    const BuildingRssClusterMap rss(floors, parsed);
    if (!parsed) return std::nullopt;
    return contentsOf(rss);
}

// `value` as a base-128 varint.
std::string varint(uint64_t value) {
    std::string bytes;
    // Seven bits go out per byte, lowest first, with the high bit set while more follow. For 1000
    // the loop writes 0xE8 and leaves 7, which the final push writes as 0x07. Values below 0x80,
    // zero included, skip the loop and take one byte.
    for (; value >= 0x80; value >>= 7) bytes.push_back(static_cast<char>((value & 0x7F) | 0x80));
    bytes.push_back(static_cast<char>(value));
    return bytes;
}

// A length-delimited field: tag, length, content.
std::string delimited(uint32_t field, const std::string& content) {
    // Wire type 2 marks a length-delimited field. For field 20 the tag is 20 << 3 | 2 = 162, which
    // as a varint is the two bytes 0xA2 0x01.
    return varint(field << 3 | 2) + varint(content.size()) + content;
}

// A floor pair's bytes: key 1, then `value` as field 2.
std::string floorPair(int32_t key, const std::string& value) {
    // Only the key goes through the generated class. The value is appended as raw bytes, which
    // lets a case supply a floor that does not parse or add further bytes inside the pair.
    PositioningProto::KeyValuePair_Int32_FloorRssClusterMap pair;
    pair.set_key(key);
    return pair.SerializeAsString() + delimited(2, value);
}

// `depth` unknown groups (field 9) nested inside one another.
std::string nestedGroups(int depth) { return std::string(depth, '\x4B') + std::string(depth, '\x4C'); }

TEST(BuildingRssClusterMapTest, ReadingOneFloorAtATimeGivesWhatTheWholeMessageGivesOrRefusesTheSame) {
    PositioningProto::FloorRssClusterMap floor;
    addTransmitter(&floor, "aa", 1, -50.0f);
    addTransmitter(&floor, "bb", 2, -70.0f);
    const std::string value = floor.SerializeAsString();
    PositioningProto::FloorRssClusterMap other;
    addTransmitter(&other, "cc", 3, -60.0f);
    // Two varint fields: 0x10 is the tag of field 2 and 0x20 the tag of field 4, with values 6 and
    // 0x3D = 61.
    const std::string ids = std::string("\x10\x06") + "\x20\x3D";  // property 6, building 61
    struct Case {
        const char* name;
        std::string bytes;
        bool read;  // whether the whole message reads
    };
    // `read` is the expected verdict on the bytes. Among the readable cases, the order of ids and
    // floors must not matter: 1 followed by 6 leaves property 6. A repeated pair for 611 leaves
    // only "cc", whereas one pair with its value given twice leaves "aa", "bb" and "cc", because
    // protobuf merges repeated occurrences of a singular message field.
    std::vector<Case> cases = {
        {"two floors, ids first",
         ids + delimited(20, floorPair(611, value)) + delimited(20, floorPair(612, value)), true},
        {"ids after the floors, a later id replacing an earlier one",
         "\x10\x01" + delimited(20, floorPair(611, value)) + ids, true},
        {"a repeated floor keeps the later one",
         ids + delimited(20, floorPair(611, value)) +
             delimited(20, floorPair(611, other.SerializeAsString())),
         true},
        {"a floor pair's value given twice is merged",
         ids + delimited(20, floorPair(611, value) + delimited(2, other.SerializeAsString())), true},
        {"an empty floor pair is floor 0", ids + delimited(20, ""), true},
        {"field 20 as a number is an unknown field",
         ids + varint(20 << 3) + "\x05" + delimited(20, floorPair(7, "")), true},
        {"a floor pair running past the end", ids + delimited(20, floorPair(611, value)).substr(0, 12),
         false},
        {"a zero tag inside a floor pair", ids + delimited(20, floorPair(611, value) + std::string(2, '\0')),
         false},
        {"a group's end inside a floor pair", ids + delimited(20, floorPair(611, value) + "\x4C"), false},
        {"a floor that does not parse after one that does",
         ids + delimited(20, floorPair(611, value)) +
             delimited(20, floorPair(612, std::string("\x0A\x05") + "ab")),
         false},
    };
    // Around the library's nesting limit: a floor pair's unknown groups count from the top of the whole
    // message, so the two reads must take and refuse the same depths.
    for (int depth = 95; depth <= 100; ++depth)
        cases.push_back(
            {"unknown groups nested in a floor pair", ids + delimited(20, nestedGroups(depth)), true});
    // This is the case of depth 100, so the line must directly follow the loop. The floor pair
    // itself takes one level of the library's default limit of 100, so 99 groups still fit and the
    // hundredth does not.
    cases.back().read = false;
    // The top level, which the venue check walks itself.
    cases.push_back({"a zero tag at the top level", ids + std::string(1, '\0') + delimited(20, ""), false});
    // 0x4C ends a group of field 9 that was never opened.
    cases.push_back({"a group's end at the top level", ids + "\x4C", false});
    // The tag and the length are well formed, but none of the 1000 announced bytes follow.
    cases.push_back({"a length running past the end", ids + varint(20 << 3 | 2) + varint(1000), false});
    // 0xA2 has its continuation bit set, so the tag of field 20 still lacks its second byte.
    cases.push_back({"a top-level tag cut short", ids + "\xA2", false});
    // 0x31 is field 6 as a 64-bit value and 0x3D field 7 as a 32-bit value, hence eight and four
    // bytes. "\x3D" and "abcd" stay separate literals because a hex escape would swallow the
    // letters after it as further digits.
    cases.push_back(
        {"unknown fixed-size fields", ids + "\x31" + std::string(8, 'x') + "\x3D" + "abcd", true});
    // Here the groups lie outside any floor pair. The expected verdict is taken from the
    // whole-message read instead of being written down, so these cases check only that the other
    // two ways of reading agree with it.
    for (int depth = 98; depth <= 101; ++depth) {
        const std::string bytes = ids + nestedGroups(depth) + delimited(20, floorPair(611, value));
        cases.push_back({"unknown groups nested at the top level", bytes, readWhole(bytes).has_value()});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> whole = readWhole(c.bytes);
        EXPECT_EQ(whole.has_value(), c.read);
        // Two refusals compare equal as empty optionals, and two successful reads compare by their
        // full text. The check above is what tells a shared refusal from a shared success.
        EXPECT_EQ(readByFloor(c.bytes), whole);
        // The venue check's verdict, read one floor at a time in place.
        EXPECT_EQ(BuildingRssClusterMap::parses(c.bytes), c.read);
    }
}

}  // namespace
}  // namespace VelnoraCpp

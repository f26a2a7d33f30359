/*
 * Checks what the BLE sample's constructors store and how its equality and hash decide that two
 * samples mean the same beacon. A sample with a BSSID is identified by that; without one, UUID,
 * major and minor take its place. The hash and compare functors follow the same choice, which lets
 * an unordered set group samples held by pointer.
 */
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

namespace VelnoraCpp {
namespace {

constexpr const char* kUuid = "6e4a1f20-7c3b-4d59-9a1e-2b8f0c6d5e01";

TEST(BleDataTest, ConstructorsKeepTheIdentityAndStatistics) {
    const BleData empty;
    EXPECT_EQ(empty.getRssType(), Common::RSS_BLE);
    EXPECT_TRUE(empty.getBssid().empty());
    EXPECT_TRUE(empty.getProximityUUID().empty());
    // Major and minor start at -1, so an absent identity differs from one with the number 0, which
    // a case further down uses.
    EXPECT_EQ(empty.getMajor(), -1);
    EXPECT_EQ(empty.getMinor(), -1);
    EXPECT_EQ(empty.getNumPts(), 0);
    EXPECT_FALSE(empty.is5GHz());

    // A single reading counts as one point with variance 0; the longer constructor below takes
    // variance and count from the caller.
    const BleData single("c0:00:00:01:00:01", "door", -71.0f, kUuid, 1, 2);
    EXPECT_EQ(single.getRssType(), Common::RSS_BLE);
    EXPECT_EQ(single.getSsid(), "door");
    EXPECT_EQ(single.getRssMean(), -71.0f);
    EXPECT_EQ(single.getRssVariance(), 0.0f);
    EXPECT_EQ(single.getNumPts(), 1);
    EXPECT_EQ(single.getProximityUUID(), kUuid);
    EXPECT_EQ(single.getMajor(), 1);
    EXPECT_EQ(single.getMinor(), 2);

    const BleData stats("", "", -70.5f, 2.25f, 4, kUuid, 3, 4);
    EXPECT_EQ(stats.getRssMean(), -70.5f);
    EXPECT_EQ(stats.getRssVariance(), 2.25f);
    EXPECT_EQ(stats.getNumPts(), 4);
    EXPECT_EQ(stats.getMajor(), 3);
    EXPECT_EQ(stats.getMinor(), 4);
}

TEST(BleDataTest, EqualityRuleIsChosenByTheLeftSamplesBssid) {
    struct Case {
        const char* name;
        BleData left;
        BleData right;
        bool equal;
    };
    // The order of the operands matters. In the first case the left sample has no BSSID, so the
    // right one's c0:01 is ignored; with the two exchanged, c0:01 would be compared with an empty
    // BSSID and the result would be false. RSS has no part in it: -70 and -80 are equal there.
    const Case cases[] = {
        {"no BSSID, same identity, other BSSID on the right", BleData("", "", -70.0f, kUuid, 1, 2),
         BleData("c0:01", "", -80.0f, kUuid, 1, 2), true},
        {"BSSID, same identity, other BSSID on the right", BleData("c0:02", "", -70.0f, kUuid, 1, 2),
         BleData("c0:01", "", -70.0f, kUuid, 1, 2), false},
        {"same BSSID, other identity", BleData("c0:01", "", -70.0f, kUuid, 1, 2),
         BleData("c0:01", "", -70.0f, "other", 5, 6), true},
        {"no BSSID, minor differs", BleData("", "", -70.0f, kUuid, 1, 2),
         BleData("", "", -70.0f, kUuid, 1, 3), false},
        {"no BSSID, major differs", BleData("", "", -70.0f, kUuid, 1, 2),
         BleData("", "", -70.0f, kUuid, 0, 2), false},
        {"no BSSID, UUID differs", BleData("", "", -70.0f, kUuid, 1, 2), BleData("", "", -70.0f, "x", 1, 2),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
        EXPECT_EQ(c.left != c.right, !c.equal);
        EXPECT_EQ(BleData::Compare()(c.left, c.right), c.equal);
    }
}

TEST(BleDataTest, HashUsesTheBssidOrElseTheIdentity) {
    const BleData withBssid("c0:00:00:01:00:01", "", -70.0f, kUuid, 1, 2);
    EXPECT_EQ(BleData::Hash()(withBssid), std::hash<std::string>()("c0:00:00:01:00:01"));

    const BleData withoutBssid("", "", -70.0f, kUuid, 1, 2);
    // XOR is symmetric, so major 1 with minor 2 and major 2 with minor 1 hash alike; equality is
    // what separates them.
    const size_t identity =
        std::hash<std::string>()(kUuid) ^ std::hash<int32_t>()(1) ^ std::hash<int32_t>()(2);
    EXPECT_EQ(BleData::Hash()(withoutBssid), identity >> 1);

    // Samples without BSSID of one beacon fall together in a set; null pointers hash to 0.
    std::unordered_set<std::shared_ptr<BleData>, BleData::Hash, BleData::Compare> set;
    set.insert(std::make_shared<BleData>("", "", -70.0f, kUuid, 1, 2));
    set.insert(std::make_shared<BleData>("", "", -90.0f, kUuid, 1, 2));
    set.insert(std::make_shared<BleData>("", "", -90.0f, kUuid, 1, 3));
    // The samples at -70 and -90 for minor 2 count once, and minor 3 adds the second entry.
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(BleData::Hash()(std::shared_ptr<BleData>()), 0u);
    // A null pointer does not equal an empty sample either.
    EXPECT_FALSE(BleData::Compare()(std::shared_ptr<BleData>(), std::make_shared<BleData>()));
}

}  // namespace
}  // namespace VelnoraCpp

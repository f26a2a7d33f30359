/*
 * Checks the parts of the base sample class that have to respect derived classes: from, which
 * makes a copy with new statistics, and the hash and compare functors. They go by the concrete
 * class of the object, not by the type of the pointer or reference to it. Together the functors
 * let one unordered set hold Wi-Fi and BLE samples through base pointers.
 */
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_set>

#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"

namespace VelnoraCpp {
namespace {

constexpr const char* kUuid = "6e4a1f20-7c3b-4d59-9a1e-2b8f0c6d5e01";

TEST(RssDataTest, FromKeepsTheConcreteClassAndIdentityWithNewStatistics) {
    // This constructor already raises the width of 40 to 80, so the copy shows 80 as well.
    const WifiData wifi("02:00:00:00:00:01", "VelnoraNet", -60.0f, 5180, 5190, 5230, 40);
    const std::shared_ptr<RssData> wifiCopy = RssData::from(wifi, -65.5f, 3.0f, 7);
    const RssData& wifiCopySample = *wifiCopy;
    // Through a reference to a polymorphic class, typeid yields the class of the object, so a copy
    // cut down to the base would fail here. The static_cast below checks nothing itself and relies
    // on this; ASSERT ends the test if the class is wrong.
    ASSERT_EQ(typeid(wifiCopySample), typeid(WifiData));
    const auto& w = static_cast<const WifiData&>(wifiCopySample);
    EXPECT_EQ(w.getRssType(), Common::RSS_WIFI);
    EXPECT_EQ(w.getBssid(), "02:00:00:00:00:01");
    EXPECT_EQ(w.getSsid(), "VelnoraNet");
    EXPECT_EQ(w.getRssMean(), -65.5f);
    EXPECT_EQ(w.getRssVariance(), 3.0f);
    EXPECT_EQ(w.getNumPts(), 7);
    EXPECT_EQ(w.getFrequency(), 5180);
    EXPECT_EQ(w.getCenterFreq0(), 5190);
    EXPECT_EQ(w.getCenterFreq1(), 5230);
    EXPECT_EQ(w.getChannelWidth(), 80);

    const BleData ble("c0:00:00:01:00:01", "door", -71.0f, kUuid, 1, 2);
    const std::shared_ptr<RssData> bleCopy = RssData::from(ble, -72.0f, 1.5f, 3);
    const RssData& bleCopySample = *bleCopy;
    ASSERT_EQ(typeid(bleCopySample), typeid(BleData));
    const auto& b = static_cast<const BleData&>(bleCopySample);
    EXPECT_EQ(b.getRssType(), Common::RSS_BLE);
    EXPECT_EQ(b.getBssid(), "c0:00:00:01:00:01");
    EXPECT_EQ(b.getSsid(), "door");
    EXPECT_EQ(b.getProximityUUID(), kUuid);
    EXPECT_EQ(b.getMajor(), 1);
    EXPECT_EQ(b.getMinor(), 2);
    EXPECT_EQ(b.getRssMean(), -72.0f);
    EXPECT_EQ(b.getRssVariance(), 1.5f);
    EXPECT_EQ(b.getNumPts(), 3);

    // The type tag says BLE but the object is a plain RssData. The copy follows the class, so it
    // stays plain, and it keeps the tag.
    const RssData plain(Common::RSS_BLE, "id", "text", -50.0f);
    const std::shared_ptr<RssData> plainCopy = RssData::from(plain, -51.0f, 0.5f, 2);
    const RssData& plainCopySample = *plainCopy;
    ASSERT_EQ(typeid(plainCopySample), typeid(RssData));
    EXPECT_EQ(plainCopy->getRssType(), Common::RSS_BLE);
    EXPECT_EQ(plainCopy->getBssid(), "id");
    EXPECT_EQ(plainCopy->getSsid(), "text");
    EXPECT_EQ(plainCopy->getRssMean(), -51.0f);
    EXPECT_EQ(plainCopy->getNumPts(), 2);

    // The source is a separate object, left as it was.
    EXPECT_EQ(wifi.getRssMean(), -60.0f);
    EXPECT_EQ(wifi.getChannelWidth(), 80);
}

TEST(RssDataTest, HashDispatchesOnTheConcreteClass) {
    const auto wifi = std::make_shared<WifiData>("02:00:00:00:00:01", "", -60.0f);
    const auto ble = std::make_shared<BleData>("", "", -70.0f, kUuid, 1, 2);
    // A plain sample has no derived rule to use and hashes its BSSID.
    const auto plain = std::make_shared<RssData>(Common::RSS_UNKNOWN, "02:00:00:00:00:01", "", -60.0f);
    EXPECT_EQ(RssData::Hash()(*wifi), WifiData::Hash()(*wifi));
    EXPECT_EQ(RssData::Hash()(*ble), BleData::Hash()(*ble));
    EXPECT_EQ(RssData::Hash()(*plain), std::hash<std::string>()("02:00:00:00:00:01"));

    // The static type is now the base, once through a mutable and once through a const pointer;
    // the results must equal those of the derived functors.
    const std::shared_ptr<RssData> asBase = wifi;
    const std::shared_ptr<const RssData> asConstBase = ble;
    EXPECT_EQ(RssData::Hash()(asBase), WifiData::Hash()(*wifi));
    EXPECT_EQ(RssData::Hash()(asConstBase), BleData::Hash()(*ble));
    EXPECT_EQ(RssData::Hash()(std::shared_ptr<RssData>()), 0u);
}

TEST(RssDataTest, CompareUsesTheClassRuleOnlyWhenBothSamplesShareTheClass) {
    struct Case {
        const char* name;
        std::shared_ptr<RssData> a;
        std::shared_ptr<RssData> b;
        bool equal;
    };
    // Samples of different classes are compared by BSSID alone. Wi-Fi and BLE with the same id are
    // therefore equal, and so are BLE and plain with two empty BSSIDs, although the BLE sample has
    // a UUID. Two null pointers are unequal.
    const Case cases[] = {
        {"two Wi-Fi samples, one BSSID", std::make_shared<WifiData>("ap", "x", -60.0f),
         std::make_shared<WifiData>("ap", "y", -70.0f), true},
        {"two BLE samples by identity", std::make_shared<BleData>("", "", -70.0f, kUuid, 1, 2),
         std::make_shared<BleData>("c0:01", "", -75.0f, kUuid, 1, 2), true},
        {"two BLE samples, the left one with a BSSID",
         std::make_shared<BleData>("c0:02", "", -70.0f, kUuid, 1, 2),
         std::make_shared<BleData>("c0:01", "", -75.0f, kUuid, 1, 2), false},
        {"Wi-Fi and BLE with one BSSID", std::make_shared<WifiData>("id", "", -60.0f),
         std::make_shared<BleData>("id", "", -60.0f, kUuid, 1, 2), true},
        {"BLE and plain, both without BSSID", std::make_shared<BleData>("", "", -70.0f, kUuid, 1, 2),
         std::make_shared<RssData>(), true},
        {"plain and Wi-Fi, other BSSID", std::make_shared<RssData>(Common::RSS_WIFI, "a", "", -1.0f),
         std::make_shared<WifiData>("b", "", -1.0f), false},
        {"null on the left", nullptr, std::make_shared<WifiData>(), false},
        {"null on the right", std::make_shared<WifiData>(), nullptr, false},
        {"both null", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RssData::Compare()(c.a, c.b), c.equal);
        // The overload for references needs objects, so the cases with null go through the pointer
        // overload alone.
        if (c.a != nullptr && c.b != nullptr) {
            EXPECT_EQ(RssData::Compare()(*c.a, *c.b), c.equal);
        }
    }

    // As hasher and key equality of a set of mixed samples.
    std::unordered_set<std::shared_ptr<RssData>, RssData::Hash, RssData::Compare> set;
    // The two Wi-Fi samples share a BSSID and the first two BLE samples an identity, so each pair
    // leaves one entry; minor 3 adds the third.
    set.insert(std::make_shared<WifiData>("ap", "", -60.0f));
    set.insert(std::make_shared<WifiData>("ap", "", -65.0f));
    set.insert(std::make_shared<BleData>("", "", -70.0f, kUuid, 1, 2));
    set.insert(std::make_shared<BleData>("", "", -71.0f, kUuid, 1, 2));
    set.insert(std::make_shared<BleData>("", "", -71.0f, kUuid, 1, 3));
    EXPECT_EQ(set.size(), 3u);
}

}  // namespace
}  // namespace VelnoraCpp

/*
 * Checks the WiFi sample type through its public getters, its band tests and its nested hash and
 * compare functors. The first test builds samples with the different constructor argument lists
 * and passes them to one shared checker, so a field filled wrongly by a single overload shows up
 * under that case's name. The others walk the edges of the two frequency bands and show that
 * identity depends on the BSSID alone, for plain objects as well as shared pointers. The tests
 * share no state.
 */
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

namespace VelnoraCpp {
namespace {

// Expected getter results; the cases fill it by position, so the order of the members matters.
struct Fields {
    float mean;
    float variance;
    int32_t numPts;
    int32_t frequency;
    int32_t centerFreq0;
    int32_t centerFreq1;
    int32_t channelWidth;
};

// Works only for samples built with this BSSID and SSID. Floats are compared exactly, which holds
// because values such as -61.5 and 4.0 have exact binary forms and are stored without arithmetic.
void expectFields(const WifiData& sample, const Fields& expected) {
    EXPECT_EQ(sample.getRssType(), Common::RSS_WIFI);
    EXPECT_EQ(sample.getBssid(), "02:00:00:00:00:01");
    EXPECT_EQ(sample.getSsid(), "VelnoraNet");
    EXPECT_EQ(sample.getRssMean(), expected.mean);
    EXPECT_EQ(sample.getRssVariance(), expected.variance);
    EXPECT_EQ(sample.getNumPts(), expected.numPts);
    EXPECT_EQ(sample.getFrequency(), expected.frequency);
    EXPECT_EQ(sample.getCenterFreq0(), expected.centerFreq0);
    EXPECT_EQ(sample.getCenterFreq1(), expected.centerFreq1);
    EXPECT_EQ(sample.getChannelWidth(), expected.channelWidth);
}

TEST(WifiDataTest, ConstructorsFillTheFrequencyFieldsAndApplyTheChannelWidthRule) {
    const std::string b = "02:00:00:00:00:01";
    const std::string s = "VelnoraNet";
    struct Case {
        const char* name;
        WifiData sample;
        Fields expected;
    };
    // The literal types pick the overload: a float after the mean is a variance, an int is a
    // frequency. A frequency alone also becomes centre frequency 0, with width 20. Given both
    // centre frequencies, the width passed in is ignored and 80 is stored, so 5190, 5230, 40 gives
    // 80 and even 1, 1, 20 does. If either is 0, the given width stays.
    const Case cases[] = {
        {"single reading", WifiData(b, s, -60.0f), {-60.0f, 0.0f, 1, 0, 0, 0, 0}},
        {"statistics", WifiData(b, s, -61.5f, 4.0f, 3), {-61.5f, 4.0f, 3, 0, 0, 0, 0}},
        {"reading with frequency", WifiData(b, s, -60.0f, 2412), {-60.0f, 0.0f, 1, 2412, 2412, 0, 20}},
        {"statistics with frequency",
         WifiData(b, s, -61.5f, 4.0f, 3, 5180),
         {-61.5f, 4.0f, 3, 5180, 5180, 0, 20}},
        {"bonded channel stores 80",
         WifiData(b, s, -60.0f, 5180, 5190, 5230, 40),
         {-60.0f, 0.0f, 1, 5180, 5190, 5230, 80}},
        {"one centre frequency keeps the width",
         WifiData(b, s, -60.0f, 5180, 5190, 0, 40),
         {-60.0f, 0.0f, 1, 5180, 5190, 0, 40}},
        {"a centre frequency of 0 keeps the width",
         WifiData(b, s, -60.0f, 5180, 0, 5230, 160),
         {-60.0f, 0.0f, 1, 5180, 0, 5230, 160}},
        {"statistics, bonded channel",
         WifiData(b, s, -61.5f, 4.0f, 3, 5180, 1, 1, 20),
         {-61.5f, 4.0f, 3, 5180, 1, 1, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectFields(c.sample, c.expected);
    }

    // A default sample has 0 points, whereas a single reading counts as 1, so the two can be told
    // apart.
    const WifiData empty;
    EXPECT_EQ(empty.getRssType(), Common::RSS_WIFI);
    EXPECT_TRUE(empty.getBssid().empty());
    EXPECT_TRUE(empty.getSsid().empty());
    EXPECT_EQ(empty.getNumPts(), 0);
    EXPECT_EQ(empty.getRssMean(), 0.0f);
    EXPECT_EQ(empty.getFrequency(), 0);
    EXPECT_EQ(empty.getChannelWidth(), 0);
}

TEST(WifiDataTest, BandLimits) {
    struct Case {
        int32_t frequency;
        bool is24;
        bool is5;
    };
    // The lower edge differs between the bands: 2400 already belongs to 2.4 GHz, but 4900 is not
    // yet 5 GHz. Both upper edges, 2500 and 5900, are outside.
    const Case cases[] = {{2399, false, false}, {2400, true, false},  {2499, true, false},
                          {2500, false, false}, {4900, false, false}, {4901, false, true},
                          {5899, false, true},  {5900, false, false}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        const WifiData sample("ap", "net", -50.0f, c.frequency);
        EXPECT_EQ(sample.is24GHz(), c.is24);
        EXPECT_EQ(sample.is5GHz(), c.is5);
        // The band test is virtual: a caller holding the base sees the same answer.
        EXPECT_EQ(static_cast<const RssData&>(sample).is5GHz(), c.is5);
    }
}

TEST(WifiDataTest, HashAndCompareGoByTheBssid) {
    const WifiData a("02:00:00:00:00:01", "one", -60.0f, 2412);
    // Differs from the first sample in SSID, level and frequency, so equality can come only from
    // the BSSID.
    const WifiData sameBssid("02:00:00:00:00:01", "other", -75.0f, 5180);
    const WifiData other("02:00:00:00:00:02", "one", -60.0f, 2412);

    // Pins the exact hash: the standard string hash of the BSSID shifted right by one bit.
    EXPECT_EQ(WifiData::Hash()(a), std::hash<std::string>()("02:00:00:00:00:01") >> 1);
    EXPECT_EQ(WifiData::Hash()(a), WifiData::Hash()(sameBssid));
    EXPECT_TRUE(WifiData::Compare()(a, sameBssid));
    EXPECT_FALSE(WifiData::Compare()(a, other));

    // Shared pointers: as the samples; null hashes to 0 and compares unequal, also to null.
    const auto pa = std::make_shared<WifiData>(a);
    const auto pb = std::make_shared<WifiData>(sameBssid);
    const std::shared_ptr<WifiData> none;
    EXPECT_EQ(WifiData::Hash()(pa), WifiData::Hash()(a));
    EXPECT_EQ(WifiData::Hash()(none), 0u);
    EXPECT_TRUE(WifiData::Compare()(pa, pb));
    EXPECT_FALSE(WifiData::Compare()(pa, none));
    EXPECT_FALSE(WifiData::Compare()(none, none));

    // The first two pointers are distinct objects with equal BSSIDs and collapse into one element;
    // the other BSSID adds the second.
    std::unordered_set<std::shared_ptr<WifiData>, WifiData::Hash, WifiData::Compare> set{pa, pb};
    set.insert(std::make_shared<WifiData>(other));
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace VelnoraCpp

/*
 * Builds a Wi-Fi sample from a recorded protobuf event and checks that the values are kept as
 * recorded. One sample is then passed to RssData::from, where the channel width changes. An empty
 * message still gives a sample that counts as one reading.
 */
#include "engine/data-sources/signals/wireless-rss/models/InitWifiData.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/proto/CalibrationProto.pb.h"

namespace VelnoraCpp {
namespace {

TEST(InitWifiDataTest, TakesTheRecordedFieldsWithoutTheChannelWidthRule) {
    CalibrationProto::WifiEventInfo message;
    message.set_bssid("02:00:00:00:00:07");
    message.set_ssid("VelnoraNet");
    message.set_rssvalue(-67);
    message.set_frequency(5180);
    message.set_centerfreq0(5190);
    message.set_centerfreq1(5230);
    // With centre frequencies 5190 and 5230, WifiData's full constructor turns a width of 40 into
    // 80; the recorded 40 has to survive here.
    message.set_channelwidth(40);

    const std::shared_ptr<WifiData> sample = std::make_shared<InitWifiData>(message);
    EXPECT_EQ(sample->getRssType(), Common::RSS_WIFI);
    EXPECT_EQ(sample->getBssid(), "02:00:00:00:00:07");
    EXPECT_EQ(sample->getSsid(), "VelnoraNet");
    EXPECT_EQ(sample->getRssMean(), -67.0f);
    EXPECT_EQ(sample->getRssVariance(), 0.0f);
    EXPECT_EQ(sample->getNumPts(), 1);
    EXPECT_EQ(sample->getFrequency(), 5180);
    EXPECT_EQ(sample->getCenterFreq0(), 5190);
    EXPECT_EQ(sample->getCenterFreq1(), 5230);
    EXPECT_EQ(sample->getChannelWidth(), 40);
    EXPECT_TRUE(sample->is5GHz());

    // New statistics go through the full constructor, where the rule applies again.
    const std::shared_ptr<RssData> smoothed = RssData::from(*sample, -66.0f, 2.0f, 5);
    // New statistics thus alter more than the statistics: 40 in the source becomes 80 in the
    // result.
    EXPECT_EQ(static_cast<const WifiData&>(*smoothed).getChannelWidth(), 80);
}

TEST(InitWifiDataTest, AnEmptyMessageGivesAnEmptySingleReading) {
    const InitWifiData sample{CalibrationProto::WifiEventInfo()};
    EXPECT_TRUE(sample.getBssid().empty());
    EXPECT_TRUE(sample.getSsid().empty());
    EXPECT_EQ(sample.getRssMean(), 0.0f);
    // The count is 1 whether or not the message held any data.
    EXPECT_EQ(sample.getNumPts(), 1);
    EXPECT_EQ(sample.getFrequency(), 0);
    EXPECT_EQ(sample.getChannelWidth(), 0);
}

}  // namespace
}  // namespace VelnoraCpp

/*
 * Builds a BLE sample from a recorded protobuf event and checks that the fields carry over. The
 * integer RSS becomes a float mean, and the sample counts as one reading, so its variance is 0 and
 * its point count 1.
 */
#include "engine/data-sources/signals/wireless-rss/models/InitBleData.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/proto/CalibrationProto.pb.h"

namespace VelnoraCpp {
namespace {

TEST(InitBleDataTest, TakesTheRecordedReading) {
    CalibrationProto::BleEventInfo message;
    message.set_bssid("c0:00:00:01:00:01");
    message.set_ssid("door");
    message.set_uuid("6e4a1f20-7c3b-4d59-9a1e-2b8f0c6d5e01");
    message.set_major(1);
    message.set_minor(11);
    message.set_rssvalue(-88);

    const std::shared_ptr<BleData> sample = std::make_shared<InitBleData>(message);
    EXPECT_EQ(sample->getRssType(), Common::RSS_BLE);
    EXPECT_EQ(sample->getBssid(), "c0:00:00:01:00:01");
    EXPECT_EQ(sample->getSsid(), "door");
    EXPECT_EQ(sample->getProximityUUID(), "6e4a1f20-7c3b-4d59-9a1e-2b8f0c6d5e01");
    EXPECT_EQ(sample->getMajor(), 1);
    EXPECT_EQ(sample->getMinor(), 11);
    EXPECT_EQ(sample->getRssMean(), -88.0f);
    EXPECT_EQ(sample->getRssVariance(), 0.0f);
    EXPECT_EQ(sample->getNumPts(), 1);

    // A recording without identity numbers reads them as the message's defaults.
    const InitBleData bare{CalibrationProto::BleEventInfo()};
    // Unset numbers come out as 0 here, not as the -1 of a default-constructed BleData, so -1
    // cannot serve to detect a recording without them.
    EXPECT_EQ(bare.getMajor(), 0);
    EXPECT_EQ(bare.getMinor(), 0);
    EXPECT_TRUE(bare.getProximityUUID().empty());
}

}  // namespace
}  // namespace VelnoraCpp

/*
 * Checks that a packet record reads as empty or zero until it is filled, and that one built from a
 * protobuf message and a separate time takes the sender and both powers from the message.
 */
#include "engine/data-sources/ble-ad-hoc/models/BleAdHocProp.h"

#include <gtest/gtest.h>

#include "engine/data-sources/ble-ad-hoc/models/InitBleAdHocProp.h"
#include "engine/proto/CalibrationProto.pb.h"

namespace VelnoraCpp {
namespace {

TEST(BleAdHocPropTest, DefaultHasNoSenderZeroPowersAndNoTime) {
    const BleAdHocProp properties;
    EXPECT_EQ(properties.getBssid(), "");
    EXPECT_EQ(properties.getTxPower(), 0);
    EXPECT_EQ(properties.getRxPower(), 0);
    EXPECT_EQ(properties.getTimestamp_ms(), 0.0);
}

TEST(BleAdHocPropTest, RecordedPacketTakesSenderPowersAndTheGivenTime) {
    CalibrationProto::BleAdHocEventInfo info;
    info.set_bssid("aa:bb:cc:dd:ee:ff");
    info.set_txpower(-59);
    info.set_rxpower(-71);
    info.set_mercatorx(1000);
    const InitBleAdHocProp recorded(info, 1796083200123.5);
    // Reads go through a base reference, so the getters here and the assignment below see only the
    // BleAdHocProp part of the derived object.
    const BleAdHocProp& properties = recorded;
    EXPECT_EQ(properties.getBssid(), "aa:bb:cc:dd:ee:ff");
    EXPECT_EQ(properties.getTxPower(), -59);
    EXPECT_EQ(properties.getRxPower(), -71);
    EXPECT_EQ(properties.getTimestamp_ms(), 1796083200123.5);

    BleAdHocProp copy;
    copy = properties;
    EXPECT_EQ(copy.getBssid(), "aa:bb:cc:dd:ee:ff");
    EXPECT_EQ(copy.getRxPower(), -71);
    EXPECT_EQ(copy.getTimestamp_ms(), 1796083200123.5);
}

TEST(BleAdHocPropTest, UnsetMessageFieldsReadAsEmptyAndZero) {
    // Protobuf getters return the default for a field that was never set, so only the time, which
    // is passed separately, differs from a default-built record.
    const BleAdHocProp properties(CalibrationProto::BleAdHocEventInfo(), 42.0);
    EXPECT_EQ(properties.getBssid(), "");
    EXPECT_EQ(properties.getTxPower(), 0);
    EXPECT_EQ(properties.getRxPower(), 0);
    EXPECT_EQ(properties.getTimestamp_ms(), 42.0);
}

}  // namespace
}  // namespace VelnoraCpp

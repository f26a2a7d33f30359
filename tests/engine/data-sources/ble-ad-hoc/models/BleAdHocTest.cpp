/*
 * Checks that packets are ordered by received power alone, so that a standard maximum search finds
 * the strongest one together with its location.
 */
#include "engine/data-sources/ble-ad-hoc/models/BleAdHoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace VelnoraCpp {
namespace {

BleAdHoc packetWithPower(int32_t rxPower, int32_t x) {
    BleAdHoc packet;
    packet.setRxPower(rxPower);
    packet.setLocationInteger(LocationInteger(x, 0, 7));
    return packet;
}

TEST(BleAdHocTest, TheStrongestPacketIsTheMaximum) {
    const std::vector<BleAdHoc> packets = {packetWithPower(-80, 1), packetWithPower(-55, 2),
                                           packetWithPower(-90, 3)};
    // max_element compares with operator<: -90 < -80 < -55 picks the second packet, whose x is 2.
    const auto strongest = std::max_element(packets.begin(), packets.end());
    EXPECT_EQ(strongest->getRxPower(), -55);
    EXPECT_EQ(strongest->getLocationInteger().getX(), 2);
    EXPECT_TRUE(packets[0] < packets[1]);
    EXPECT_FALSE(packets[1] < packets[0]);
    // A strict weak ordering needs this: no packet is less than itself.
    EXPECT_FALSE(packets[0] < packets[0]);
}

}  // namespace
}  // namespace VelnoraCpp

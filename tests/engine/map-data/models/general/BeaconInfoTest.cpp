/*
 * Checks that a beacon takes its identity from the message, its property and building from the
 * parent offset, and its BSSID from the constructor argument. One helper supplies the message for
 * both tests, and the second also replaces the fields through setters.
 */
#include "engine/map-data/models/general/BeaconInfo.h"

#include <gtest/gtest.h>

#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

PositioningProto::BeaconInfo beaconMessage() {
    PositioningProto::BeaconInfo message;
    message.set_floorid(42);
    message.set_ssid("lobby beacon");
    message.set_proximityuuid("f7826da6-4fa2-4e98-8024-bc5b71e0893e");
    message.set_major(100);
    message.set_minor(7);
    return message;
}

TEST(BeaconInfoTest, ReadsTheIdentityAndAlwaysReturnsFloorMinusOne) {
    // The parent carries floor 81 and the message floor 42, yet the beacon reports -1, so neither
    // source is used for the floor.
    const ParentMercatorOffset building(2, 8, 81, 10.0, 20.0);
    const BeaconInfo beacon(beaconMessage(), &building, "beacon-1");
    EXPECT_EQ(beacon.getPropertyId(), 2);
    EXPECT_EQ(beacon.getBuildingId(), 8);
    EXPECT_EQ(beacon.getFloorId(), -1);
    EXPECT_EQ(beacon.getBssid(), "beacon-1");
    EXPECT_EQ(beacon.getSsid(), "lobby beacon");
    EXPECT_EQ(beacon.getProximityUUID(), "f7826da6-4fa2-4e98-8024-bc5b71e0893e");
    EXPECT_EQ(beacon.getMajor(), 100);
    EXPECT_EQ(beacon.getMinor(), 7);
}

TEST(BeaconInfoTest, WithoutAParentIdsAreMinusOneAndSettersReplaceFields) {
    BeaconInfo beacon(beaconMessage(), nullptr, "beacon-1");
    EXPECT_EQ(beacon.getPropertyId(), -1);
    EXPECT_EQ(beacon.getBuildingId(), -1);
    beacon.setBssid("b2");
    beacon.setSsid("s2");
    beacon.setProximityUUID("u2");
    // The setters store what they get without a range or format check: a negative major and the
    // text "u2" as UUID come back unchanged.
    beacon.setMajor(-3);
    beacon.setMinor(65535);
    EXPECT_EQ(beacon.getBssid(), "b2");
    EXPECT_EQ(beacon.getSsid(), "s2");
    EXPECT_EQ(beacon.getProximityUUID(), "u2");
    EXPECT_EQ(beacon.getMajor(), -3);
    EXPECT_EQ(beacon.getMinor(), 65535);
}

}  // namespace
}  // namespace VelnoraCpp

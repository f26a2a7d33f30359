/*
 * Builds recorded signal messages and checks what the CalibrationSignalEvent constructor makes of
 * them. The signal type decides which payload member is filled, and the others stay null. Results
 * also depend on two pieces of shared state: the developer device type, which can strip data from
 * a scan, and the map data, which has to know the floor of a platform indoor fix. Unknown types
 * and unknown floors are reported on standard output, so those tests capture it around the
 * constructor.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/calibration/events/CalibrationSignalEvent.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

// The device type is static and one test sets it to 2, so it is put back to 0 both before and
// after each test. mapData_ lives as long as the fixture, giving each test its own scope of map
// data.
class CalibrationSignalEventTest : public ::testing::Test {
  protected:
    void SetUp() override { DeveloperParams::device_type = 0; }
    void TearDown() override { DeveloperParams::device_type = 0; }

    TestSupport::ScopedMapData mapData_;
};

// Sets type and time only. A test adds the payload it needs, and a record used as it is stands for
// one whose content is missing.
CalibrationProto::SignalEvent record(int type, double time_ms) {
    CalibrationProto::SignalEvent message;
    message.set_signaltype(static_cast<CalibrationProto::SignalType>(type));
    message.set_unixtime_ms(time_ms);
    return message;
}

// A record at `time_ms` whose `signaltype` varint is `type` as it arrives on the wire: the parser keeps an
// out-of-range value among the unknown fields, as it does with a newer recorder's types.
CalibrationProto::SignalEvent parsedWithRawType(uint32_t type, double time_ms) {
    CalibrationProto::SignalEvent timed;
    timed.set_unixtime_ms(time_ms);
    std::string bytes = timed.SerializeAsString();
    // The tag is appended by hand because fields may follow one another in any order on the wire.
    // It reads 0x20 + (6 << 7) = 800, which is 100 × 8 + 0: field 100 with wire type 0.
    bytes += std::string("\xa0\x06", 2);  // field 100, varint
    // Writes seven bits at a time, lowest first, with the top bit set while more follow. For 600
    // this gives 0xd8 (88 with the top bit), then 600 >> 7 = 4 as the last byte.
    for (; type >= 0x80; type >>= 7) bytes += static_cast<char>((type & 0x7f) | 0x80);
    bytes += static_cast<char>(type);
    CalibrationProto::SignalEvent parsed;
    EXPECT_TRUE(parsed.ParseFromString(bytes));
    return parsed;
}

TEST_F(CalibrationSignalEventTest, KnownTypesAreKeptAndOthersReadAsNone) {
    const struct {
        uint32_t recorded;
        int32_t expected;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {600, 600}, {0, 0}, {6, 0}, {601, 0}};
    // Type 0 is expected to log the message as well, just like 6 and 601, so the log check depends
    // only on the expected result being 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recorded);
        const CalibrationProto::SignalEvent parsed = parsedWithRawType(c.recorded, 12.5);
        testing::internal::CaptureStdout();
        const CalibrationSignalEvent event(parsed);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(event.signalType, c.expected);
        EXPECT_EQ(event.unixTime_ms, 12.5);
        EXPECT_EQ(log.find("CalibrationSignalEvent: Unknown Signal Type specified") != std::string::npos,
                  c.expected == 0);
    }
}

// The last of three entries is examined, since it shows both that none was dropped and that the
// order held: i = 2 gives address aa:02 and strength -40 - 2 = -42.
TEST_F(CalibrationSignalEventTest, ScansKeepEveryEntryInRecordedOrder) {
    CalibrationProto::SignalEvent wifi = record(1, 100.0);
    for (int i = 0; i < 3; ++i) {
        CalibrationProto::WifiEventInfo* entry = wifi.add_wifievent();
        entry->set_bssid("aa:0" + std::to_string(i));
        entry->set_ssid("net");
        entry->set_rssvalue(-40 - i);
        entry->set_frequency(5180);
    }
    const CalibrationSignalEvent wifiEvent(wifi);
    ASSERT_NE(wifiEvent.wifiList, nullptr);
    ASSERT_EQ(wifiEvent.wifiList->size(), 3u);
    EXPECT_EQ((*wifiEvent.wifiList)[2].getBssid(), "aa:02");
    EXPECT_EQ((*wifiEvent.wifiList)[2].getRssMean(), -42.0f);
    EXPECT_EQ((*wifiEvent.wifiList)[2].getFrequency(), 5180);
    EXPECT_EQ(wifiEvent.bleList, nullptr);

    CalibrationProto::SignalEvent ble = record(2, 100.0);
    CalibrationProto::BleEventInfo* beacon = ble.add_bleevent();
    beacon->set_bssid("c0:01");
    beacon->set_uuid(StandardVenue::kBeaconUuid);
    beacon->set_major(1);
    beacon->set_minor(11);
    beacon->set_rssvalue(-70);
    const CalibrationSignalEvent bleEvent(ble);
    ASSERT_NE(bleEvent.bleList, nullptr);
    ASSERT_EQ(bleEvent.bleList->size(), 1u);
    EXPECT_EQ(bleEvent.bleList->front().getBssid(), "c0:01");
    EXPECT_EQ(bleEvent.bleList->front().getMinor(), 11);

    // A scan with no entries is an empty scan, not a missing one.
    const CalibrationSignalEvent emptyScan(record(1, 1.0));
    ASSERT_NE(emptyScan.wifiList, nullptr);
    EXPECT_TRUE(emptyScan.wifiList->empty());
}

// With device type 2 the loss differs by kind: a Wi-Fi scan disappears as a whole, a beacon keeps
// its minor but has a blank address, and the connectivity state remains with a strength of 0
// instead of -50.
TEST_F(CalibrationSignalEventTest, IosDeveloperDeviceDropsWhatAnIphoneCannotSee) {
    DeveloperParams::device_type = 2;
    CalibrationProto::SignalEvent wifi = record(1, 1.0);
    wifi.add_wifievent()->set_bssid("aa:01");
    EXPECT_EQ(CalibrationSignalEvent(wifi).wifiList, nullptr);

    CalibrationProto::SignalEvent ble = record(2, 1.0);
    ble.add_bleevent()->set_bssid("c0:01");
    ble.mutable_bleevent(0)->set_minor(4);
    const CalibrationSignalEvent bleEvent(ble);
    ASSERT_NE(bleEvent.bleList, nullptr);
    ASSERT_EQ(bleEvent.bleList->size(), 1u);
    EXPECT_EQ(bleEvent.bleList->front().getBssid(), "");
    EXPECT_EQ(bleEvent.bleList->front().getMinor(), 4);

    CalibrationProto::SignalEvent connectivity = record(4, 1.0);
    connectivity.mutable_wificonnectvityevent()->set_bssid("aa:01");
    connectivity.mutable_wificonnectvityevent()->set_rss(-50);
    const CalibrationSignalEvent connectivityEvent(connectivity);
    ASSERT_NE(connectivityEvent.wifiConnectivityState, nullptr);
    EXPECT_EQ(connectivityEvent.wifiConnectivityState->getRss(), 0);
}

// Latitude and longitude can be recorded as double or float. With both present the double wins,
// 45.25 over 1.0; the float is used when it stands alone. The float inputs are exact in binary, so
// they can be compared for equality.
TEST_F(CalibrationSignalEventTest, GpsFixPrefersDoublesAndKeepsAnOptionalFloor) {
    CalibrationProto::SignalEvent both = record(3, 5.0);
    both.mutable_gpsevent()->set_latitude(45.25);
    both.mutable_gpsevent()->set_latitudefloat(1.0f);
    both.mutable_gpsevent()->set_longitude(-73.5);
    both.mutable_gpsevent()->set_accuracy(12.0f);
    const CalibrationSignalEvent bothEvent(both);
    ASSERT_NE(bothEvent.gpsEvent, nullptr);
    EXPECT_EQ(bothEvent.gpsEvent->position->getLatitude(), 45.25);
    EXPECT_EQ(bothEvent.gpsEvent->position->getLongitude(), -73.5);
    EXPECT_EQ(bothEvent.gpsEvent->accuracy, 12.0f);
    EXPECT_FALSE(bothEvent.gpsEvent->floorNumber.has_value());

    CalibrationProto::SignalEvent floats = record(3, 5.0);
    floats.mutable_gpsevent()->set_latitudefloat(45.5f);
    floats.mutable_gpsevent()->set_longitudefloat(-73.25f);
    floats.mutable_gpsevent()->set_imdffloornumber(2);
    const CalibrationSignalEvent floatEvent(floats);
    ASSERT_NE(floatEvent.gpsEvent, nullptr);
    EXPECT_EQ(floatEvent.gpsEvent->position->getLatitude(), 45.5);
    EXPECT_EQ(floatEvent.gpsEvent->position->getLongitude(), -73.25);
    // An empty optional is not equal to 2, so this checks presence and value in one step.
    EXPECT_EQ(floatEvent.gpsEvent->floorNumber, 2);
}

// The type is kept even though its content is absent, so a reader of the event has to test the
// payload pointer and not rely on signalType. Scans differ: without entries they give an empty
// list.
TEST_F(CalibrationSignalEventTest, MissingContentLeavesEveryPayloadNull) {
    for (const int type : {3, 4, 5, 600}) {
        SCOPED_TRACE(type);
        const CalibrationSignalEvent event(record(type, 1.0));
        EXPECT_EQ(event.signalType, type);
        EXPECT_EQ(event.gpsEvent, nullptr);
        EXPECT_EQ(event.wifiConnectivityState, nullptr);
        EXPECT_EQ(event.bleAdHocEvent, nullptr);
        EXPECT_EQ(event.imdfWifiEvent, nullptr);
        EXPECT_EQ(event.wifiList, nullptr);
        EXPECT_EQ(event.bleList, nullptr);
    }
}

TEST_F(CalibrationSignalEventTest, ConnectivityAndPeerPacketsCarryTheRecordedTime) {
    CalibrationProto::SignalEvent connectivity = record(4, 777.0);
    CalibrationProto::WifiConnectvityEventInfo* info = connectivity.mutable_wificonnectvityevent();
    info->set_isconnected(true);
    // The two names cross over: the record's ssid field is expected as the BSSID, and its bssid
    // field as the SSID with the surrounding quotes removed.
    info->set_ssid("aa:bb:cc");
    info->set_bssid("\"home\"");
    info->set_rss(-61);
    const CalibrationSignalEvent connectivityEvent(connectivity);
    ASSERT_NE(connectivityEvent.wifiConnectivityState, nullptr);
    EXPECT_EQ(connectivityEvent.wifiConnectivityState->getTimestamp(), 777.0);
    EXPECT_EQ(connectivityEvent.wifiConnectivityState->getBssid(), "aa:bb:cc");
    EXPECT_EQ(connectivityEvent.wifiConnectivityState->getSsid(), "home");
    EXPECT_EQ(connectivityEvent.wifiConnectivityState->getRss(), -61);

    CalibrationProto::SignalEvent peer = record(5, 888.0);
    CalibrationProto::BleAdHocEventInfo* packet = peer.mutable_bleadhocevent();
    packet->set_bssid("dd:01");
    packet->set_txpower(-59);
    packet->set_rxpower(-80);
    // The length is given because a string built from the bare literal would end at the first zero
    // byte and hold one byte instead of four.
    packet->set_bytearray(std::string("\x01\x00\x02\x00", 4));
    const CalibrationSignalEvent peerEvent(peer);
    ASSERT_NE(peerEvent.bleAdHocEvent, nullptr);
    EXPECT_EQ(peerEvent.bleAdHocEvent->properties->getBssid(), "dd:01");
    EXPECT_EQ(peerEvent.bleAdHocEvent->properties->getTxPower(), -59);
    EXPECT_EQ(peerEvent.bleAdHocEvent->properties->getRxPower(), -80);
    EXPECT_EQ(peerEvent.bleAdHocEvent->properties->getTimestamp_ms(), 888.0);
    // Zero bytes inside the payload are kept.
    EXPECT_EQ(peerEvent.bleAdHocEvent->payload->getLength(), 4u);
}

// The record carries a floor id, but the fix needs a floor number, which is looked up in the map
// data. The venue must therefore be installed before the event is constructed.
TEST_F(CalibrationSignalEventTest, PlatformIndoorFixNeedsAFloorTheMapDataKnows) {
    ASSERT_NE(TestSupport::installVenueDescription(*TestSupport::standardVenue()), nullptr);
    CalibrationProto::SignalEvent known = record(600, 1.0);
    CalibrationProto::Position* estimate = known.mutable_imdfwifievent();
    estimate->set_propertyid(StandardVenue::kPropertyId);
    estimate->set_buildingid(StandardVenue::kBuilding1);
    estimate->set_floorid(StandardVenue::kB1Floor1);
    estimate->set_x(1000.0);
    estimate->set_y(2000.0);
    estimate->set_accuracy(4.0f);
    testing::internal::CaptureStdout();
    const CalibrationSignalEvent knownEvent(known);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("ERROR"), std::string::npos);
    ASSERT_NE(knownEvent.imdfWifiEvent, nullptr);
    // The expected position comes from the same conversion of (1000, 2000), so exact equality is a
    // fair check.
    const LatLng expected = MapCalc::toLatLng(Mercator(1000.0, 2000.0));
    EXPECT_EQ(knownEvent.imdfWifiEvent->position->getLatitude(), expected.getLatitude());
    EXPECT_EQ(knownEvent.imdfWifiEvent->position->getLongitude(), expected.getLongitude());
    EXPECT_EQ(knownEvent.imdfWifiEvent->accuracy, 4.0f);
    EXPECT_EQ(knownEvent.imdfWifiEvent->floorNumber, 1);

    // Only the floor id differs from the accepted record, so the null result can be put down to
    // the failed lookup alone. The message lists property, building and floor.
    CalibrationProto::SignalEvent unknown = known;
    unknown.mutable_imdfwifievent()->set_floorid(999);
    testing::internal::CaptureStdout();
    const CalibrationSignalEvent unknownEvent(unknown);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "CalibrationSignalEvent: Failed to parse floorInfo for imdfWifi zone: (1, 1, 999)"),
              std::string::npos);
    EXPECT_EQ(unknownEvent.imdfWifiEvent, nullptr);
}

}  // namespace
}  // namespace VelnoraCpp

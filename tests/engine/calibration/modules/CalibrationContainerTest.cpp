// The calibration package builder: which kind of package each type makes and what serialising answers,
// the records of scans, fixes, samples and ground truth, and what each kind leaves out.
#include "engine/calibration/modules/CalibrationContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/calibration/events/GroundTruthEvent.h"
#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/Position.h"
#include "engine/data-sources/ble-ad-hoc/models/BleAdHoc.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "tests/engine/calibration/CalibrationPackages.h"

namespace VelnoraCpp {
namespace {

using TestSupport::dataCapturePackage;
using TestSupport::onlyEntry;

class CalibrationContainerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset comes first, as it would undo the device type set after it. The platform
        // matters because packages name it.
        Current::resetForTesting();
        Current::device_type = Common::DEVICE_IOS;
    }
    void TearDown() override { Current::resetForTesting(); }
};

// Zero means no change of that kind, and the event types are filled to match, so a mark made with
// a transition and no placement lists TRANSITION_CHANGE alone.
std::shared_ptr<GroundTruthEvent> mark(int32_t transition, int32_t placement) {
    auto event = std::make_shared<GroundTruthEvent>();
    event->setTimestamp(1000.0);
    event->setPropertyId(4);
    event->setBuildingId(40);
    event->setFloorId(400);
    event->setX(1.5);
    event->setY(2.5);
    event->setDescription("stairs");
    event->setTransitionType(static_cast<GroundTruthEvent::TransitionChangeType>(transition));
    event->setPlacementType(static_cast<GroundTruthEvent::PlacementChangeType>(placement));
    if (transition != 0) event->getEventTypes().insert(GroundTruthEvent::TRANSITION_CHANGE);
    if (placement != 0) event->getEventTypes().insert(GroundTruthEvent::PLACEMENT_CHANGE);
    return event;
}

TEST_F(CalibrationContainerTest, SerialisingAnswersTheCurrentTypesPackage) {
    CalibrationContainer container;
    // Before the first init there is no current type, so the answer has no entry at all.
    EXPECT_EQ(container.serialize().size(), 0u);
    // A type with a package gets its entry even when nothing was recorded: protobuf writes a
    // message with no fields set as zero bytes.
    container.init(CalibrationProto::CALIBRATION_TYPE_BY_PATH);
    EXPECT_TRUE(onlyEntry(container.serialize(), 2).empty());
    // A data capture is never quite empty after init. Field 1000 with wire type 2 has the key 1000
    // * 8 + 2 = 8002, which as a varint is C2 3E; the length 3 and the name follow.
    container.init(CalibrationProto::CALIBRATION_TYPE_DATA_CAPTURE);
    // Only the platform's name: field 1000, "iOS".
    EXPECT_EQ(onlyEntry(container.serialize(), 3),
              (std::vector<char>{'\xC2', '\x3E', '\x03', 'i', 'O', 'S'}));
    // Serialising keeps the package; clearing drops it and what comes before the next start.
    container.addDescription("first floor");
    EXPECT_EQ(dataCapturePackage(container.serialize()).notes(), "first floor");
    EXPECT_EQ(dataCapturePackage(container.serialize()).notes(), "first floor");
    // The type survives a clear, so key 3 is still answered, but its bytes are empty: even the
    // platform name is gone until the next init.
    container.clear();
    container.addDescription("lost");
    EXPECT_TRUE(onlyEntry(container.serialize(), 3).empty());
    // This type has no package of its own, so there is no entry, just as before the first init.
    container.init(CalibrationProto::CALIBRATION_TYPE_5);
    EXPECT_EQ(container.serialize().size(), 0u);
}

TEST_F(CalibrationContainerTest, ScansKeepTheirOrderWithRoundedStrengths) {
    CalibrationContainer container;
    container.init(CalibrationProto::CALIBRATION_TYPE_DATA_CAPTURE);
    auto wifi = std::make_shared<std::vector<std::shared_ptr<WifiData>>>();
    wifi->push_back(std::make_shared<WifiData>("aa:bb", "net", -67.5f, 0.0f, 1, 2412, 2412, 0, 20));
    // A null reading is skipped and its neighbours keep their order, so the scan ends up with two
    // readings.
    wifi->push_back(nullptr);
    wifi->push_back(std::make_shared<WifiData>("cc:dd", "net", -67.4f, 0.0f, 1, 5180, 5180, 0, 40));
    container.addRssRawWifi(wifi, 10.0);
    // An empty scan is still recorded with its time, which keeps the fact that a scan ran and
    // found nothing. A null scan leaves no event.
    container.addRssRawWifi(std::make_shared<std::vector<std::shared_ptr<WifiData>>>(), 11.0);
    container.addRssRawWifi(nullptr, 12.0);
    auto ble = std::make_shared<std::vector<std::shared_ptr<BleData>>>();
    ble->push_back(std::make_shared<BleData>("", "", -80.5f, "uuid-1", 7, 9));
    container.addRssRawBle(ble, 13.0);
    container.addWifiConnectivityData(std::make_shared<WifiConnectivityState>(true, "aa:bb", 14.0, 2412));
    container.addWifiConnectivityData(nullptr);
    container.onRawGpsCellular(MercatorTime(0.0, 0.0, 5.0f, 15.0), 2);

    const CalibrationProto::DataCapturePackage package = dataCapturePackage(container.serialize());
    // Seven calls make five events: the scans at 10 and 11, the beacons at 13, the connection
    // state and the fix. The null scan and the null state add none.
    ASSERT_EQ(package.signalevents_size(), 5);
    const CalibrationProto::SignalEvent& scan = package.signalevents(0);
    EXPECT_EQ(scan.signaltype(), CalibrationProto::SIGNAL_TYPE_WIFI);
    EXPECT_DOUBLE_EQ(scan.unixtime_ms(), 10.0);
    ASSERT_EQ(scan.wifievent_size(), 2);
    // Halves round away from zero: -67.5 becomes -68 and -80.5 becomes -81, while -67.4 becomes
    // -67. Truncating would give -67 and -80.
    EXPECT_EQ(scan.wifievent(0).rssvalue(), -68);
    EXPECT_EQ(scan.wifievent(1).rssvalue(), -67);
    EXPECT_EQ(scan.wifievent(1).channelwidth(), 40);
    EXPECT_EQ(package.signalevents(1).wifievent_size(), 0);
    EXPECT_DOUBLE_EQ(package.signalevents(1).unixtime_ms(), 11.0);
    const CalibrationProto::SignalEvent& beacons = package.signalevents(2);
    ASSERT_EQ(beacons.bleevent_size(), 1);
    EXPECT_EQ(beacons.bleevent(0).rssvalue(), -81);
    EXPECT_EQ(beacons.bleevent(0).uuid(), "uuid-1");
    EXPECT_EQ(beacons.bleevent(0).major(), 7);
    EXPECT_EQ(package.signalevents(3).signaltype(), CalibrationProto::SIGNAL_TYPE_WIFI_CONNECTIVITY);
    EXPECT_TRUE(package.signalevents(3).wificonnectvityevent().isconnected());
    EXPECT_EQ(package.signalevents(3).wificonnectvityevent().frequency(), 2412);
    const CalibrationProto::SignalEvent& fix = package.signalevents(4);
    EXPECT_EQ(fix.signaltype(), CalibrationProto::SIGNAL_TYPE_GPS);
    EXPECT_DOUBLE_EQ(fix.unixtime_ms(), 15.0);
    EXPECT_EQ(fix.gpsevent().imdffloornumber(), 2);
    EXPECT_FLOAT_EQ(fix.gpsevent().accuracy(), 5.0f);
    // Presence is checked, not value, because an unset number reads as 0, the same as a latitude
    // of 0.
    EXPECT_FALSE(fix.gpsevent().has_latitudefloat());
}

TEST_F(CalibrationContainerTest, DataCaptureRecordsPeersPlatformFixesSamplesAndMarks) {
    CalibrationContainer container;
    container.init(CalibrationProto::CALIBRATION_TYPE_DATA_CAPTURE);
    auto peer = std::make_shared<BleAdHoc>();
    peer->setBssid("peer");
    peer->setRxPower(-70);
    peer->setTimestamp_ms(20.0);
    peer->setLocationInteger(LocationInteger(12, 34, 400));
    const char raw[] = {1, 2, 3};
    container.addRawBleAdHoc(peer, std::make_shared<ByteArray>(raw, 3));
    // The same peer without raw bytes still makes an event; its bytearray field is left unset
    // rather than written empty.
    container.addRawBleAdHoc(peer, nullptr);
    container.onCoreLocationEstimateIOS(std::make_shared<Position>(4, 40, 400, 3.0, 4.0, 2.0f, 21.0));
    const std::vector<float> values = {0.5f, 1.5f, 2.5f};
    container.onRawSensorData(SensorData(Common::DEVICE_ANDROID, Common::GYROSCOPE, 9.0e9, 22.0, values, 3));
    // Only some sensor types are recorded. The smoothed accelerometer is not one of them, so of
    // these two samples only the gyroscope's is in the package.
    container.onRawSensorData(
        SensorData(Common::DEVICE_ANDROID, Common::SMOOTH_ACCELEROMETER, 9.0e9, 23.0, values, 3));
    // Going up and down stay in the record: the package and its readers know both.
    container.addGroundTruth({mark(GroundTruthEvent::GO_UP, 0), nullptr, mark(0, GroundTruthEvent::TO_POCKET),
                              mark(GroundTruthEvent::TO_INDOOR, 0)});

    const CalibrationProto::DataCapturePackage package = dataCapturePackage(container.serialize());
    ASSERT_EQ(package.signalevents_size(), 3);
    const CalibrationProto::BleAdHocEventInfo& advert = package.signalevents(0).bleadhocevent();
    EXPECT_EQ(package.signalevents(0).signaltype(), CalibrationProto::SIGNAL_TYPE_BLE_AD_HOC);
    EXPECT_EQ(advert.mercatorx(), 12);
    EXPECT_EQ(advert.floorid(), 400);
    EXPECT_EQ(advert.rxpower(), -70);
    // The expected string is built from a C literal, which ends at the first zero byte; that works
    // because none of the three bytes is zero.
    EXPECT_EQ(advert.bytearray(), std::string("\x01\x02\x03"));
    EXPECT_FALSE(package.signalevents(1).bleadhocevent().has_bytearray());
    const CalibrationProto::SignalEvent& platform = package.signalevents(2);
    EXPECT_EQ(platform.signaltype(), CalibrationProto::SIGNAL_TYPE_IMDF_POSITION);
    // The time of a platform position is stored in the inner event only, so code that sorts signal
    // events by the outer time must treat this type apart.
    EXPECT_FALSE(platform.has_unixtime_ms());
    EXPECT_DOUBLE_EQ(platform.imdfwifievent().unixtime_ms(), 21.0);
    EXPECT_FALSE(platform.imdfwifievent().has_accuracy());

    ASSERT_EQ(package.sensorevents_size(), 1);
    EXPECT_EQ(package.sensorevents(0).sensortype(), CalibrationProto::SENSOR_TYPE_GYROSCOPE);
    EXPECT_EQ(package.sensorevents(0).accuracy(), CalibrationProto::ACCURACY_TYPE_HIGH);
    // The float samples are widened to double. Halves are exact in both types, so they can be
    // compared for equality.
    EXPECT_EQ(
        std::vector<double>(package.sensorevents(0).values().begin(), package.sensorevents(0).values().end()),
        (std::vector<double>{0.5, 1.5, 2.5}));

    // Four entries were passed; the null one is skipped and the others keep their order.
    ASSERT_EQ(package.groundtruthevents_size(), 3);
    // Row by row: GO_UP is transition 100, TO_POCKET is placement 500 and TO_INDOOR is transition
    // 500. The two 500s belong to different enums, so the event type is needed to tell the kinds
    // apart.
    const std::vector<int32_t> transitions = {100, 0, 500};
    const std::vector<int32_t> placements = {0, 500, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CalibrationProto::GroundTruthEvent& record = package.groundtruthevents(i);
        EXPECT_EQ(record.transitiontype(), transitions[static_cast<size_t>(i)]);
        EXPECT_EQ(record.placementtype(), placements[static_cast<size_t>(i)]);
        ASSERT_EQ(record.eventtypes_size(), 1);
        // A transition is recorded as event type 300 and a placement as 100, so each mark lists
        // only the kind it carries.
        EXPECT_EQ(record.eventtypes(0), transitions[static_cast<size_t>(i)] != 0 ? 300 : 100);
        EXPECT_EQ(record.floorid(), 400);
        EXPECT_EQ(record.description(), "stairs");
        EXPECT_FALSE(record.has_fingerprintid());
    }
}

TEST_F(CalibrationContainerTest, ByPathPackagesLeaveOutWhatOnlyADataCaptureCarries) {
    CalibrationContainer container;
    container.init(CalibrationProto::CALIBRATION_TYPE_BY_PATH);
    Current::user_id = "surveyor";
    // The OS version is set after init and still reaches the package, so init can't be the only
    // place where it is read.
    Current::os_version_code = "17.2";
    container.setUserId(Current::user_id.get());
    container.setStartUnixTime_ms(5.0);
    // This mark, the description and the advert below are accepted without an error but leave
    // nothing in a by-path package.
    container.addGroundTruth({mark(GroundTruthEvent::GO_UP, 0)});
    container.addDescription("ignored");
    container.addRawBleAdHoc(std::make_shared<BleAdHoc>(), nullptr);
    // Fixes are kept by this kind too. Without a floor number the field stays unset, as 0 would
    // read as a real floor.
    container.onRawGpsCellular(MercatorTime(0.0, 0.0, 5.0f, 15.0), std::nullopt);

    const std::vector<char> bytes = onlyEntry(container.serialize(), 2);
    CalibrationProto::CalibrationByPathPackage package;
    ASSERT_TRUE(package.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_EQ(package.userid(), "surveyor");
    EXPECT_EQ(package.operatingsystem(), CalibrationProto::DEVICE_TYPE_IOS);
    EXPECT_EQ(package.osversion(), "17.2");
    EXPECT_DOUBLE_EQ(package.starttime().unixtime_ms(), 5.0);
    EXPECT_EQ(package.groundtruthevents_size(), 0);
    // The single signal event is the fix; the peer's advert was dropped.
    ASSERT_EQ(package.signalevents_size(), 1);
    EXPECT_FALSE(package.signalevents(0).gpsevent().has_imdffloornumber());
}

}  // namespace
}  // namespace VelnoraCpp

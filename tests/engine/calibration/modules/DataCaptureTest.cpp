// The data-capture recording: what it hears between a start and processing goes into one package under
// key 3, with the surveyor's marks and note; it stops listening at a stop and drops what it hears outside
// a recording.
#include "engine/calibration/modules/DataCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/calibration/events/GroundTruthEvent.h"
#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/data-sources/ble-ad-hoc/models/BleAdHoc.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "tests/engine/calibration/CalibrationPackages.h"
#include "tests/support/HubFakeDataSources.h"

namespace VelnoraCpp {
namespace {

using TestSupport::dataCapturePackage;
using TestSupport::HubFakeDataSources;
using TestSupport::onlyEntry;

// A scan holding a single reading. Only the BSSID varies, so a test can tell from the package
// which delivery was recorded.
std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scanOf(const std::string& bssid) {
    auto scan = std::make_shared<std::vector<std::shared_ptr<WifiData>>>();
    scan->push_back(std::make_shared<WifiData>(bssid, "net", -60.0f, 0.0f, 1, 2412));
    return scan;
}

// Plays one Wi-Fi scan and one gyroscope sample to every registered listener, as the intake does.
void deliver(HubFakeDataSources& intake, const std::string& bssid) {
    // Walks the listeners registered at this moment, so after a stop or a release the call simply
    // reaches nobody. That lets tests use the same helper in every state.
    for (IRawWifiRssListener* listener : intake.listeners<IRawWifiRssListener>())
        listener->onRssRawWifi(scanOf(bssid), 1.0);
    intake.feed(SensorData(Common::DEVICE_ANDROID, Common::GYROSCOPE, 1.0, 2.0, {0.1f, 0.2f, 0.3f}, 3));
}

// Gives each test a fake intake that tracks registered listeners. The intake is a fixture member
// and so outlives the DataCapture locals, which unregister from it when they are released.
class DataCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        // Set before any recording starts, as the package is expected to carry both values.
        Current::session_uid = "session-9";
        Current::user_id = "surveyor";
    }
    void TearDown() override { Current::resetForTesting(); }

    HubFakeDataSources intake_;
};

// Follows one recording through its whole life: registered on construction, deaf until start(),
// recording until processData(), deaf again afterwards.
TEST_F(DataCaptureTest, ASessionRecordsWhatItHearsWithMarksAndNote) {
    DataCapture capture(&intake_);
    // Listening begins in the constructor, before start(). Exactly one registration per kind
    // matters, because a duplicate would record each event twice.
    EXPECT_EQ(intake_.listeners<IRawWifiRssListener>().size(), 1u);
    EXPECT_EQ(intake_.listeners<IRawBleRssListener>().size(), 1u);
    EXPECT_EQ(intake_.listeners<IRawGpsCellularListener>().size(), 1u);
    EXPECT_EQ(intake_.listeners<IRawWifiConnectivity>().size(), 1u);
    EXPECT_EQ(intake_.listeners<IRawBleAdHocEventListener>().size(), 1u);
    EXPECT_EQ(intake_.listeners<ICoreLocationEstimateIOSListener>().size(), 1u);
    for (const Common::SensorType type : {Common::ACCELEROMETER, Common::BAROMETER, Common::GRAVITY,
                                          Common::GYROSCOPE, Common::MAGNETOMETER}) {
        EXPECT_EQ(intake_.sensorListenerCount(type), 1u) << type;
    }
    // The listeners are already registered, so this scan does arrive; it is dropped because no
    // recording is open. The single sensor event and the "recorded" BSSID below prove it.
    deliver(intake_, "before start");

    // Property 8 with a null second argument; the package then reports property version -1.
    capture.start(8, nullptr);
    deliver(intake_, "recorded");
    for (auto* listener : intake_.listeners<ICoreLocationEstimateIOSListener>())
        listener->onCoreLocationEstimateIOS(std::make_shared<Position>(8, 80, 800, 1.0, 1.0, 1.0f, 3.0));
    for (auto* listener : intake_.listeners<IRawBleAdHocEventListener>()) {
        // A re-scan notice adds no signal event of its own, which is why the package holds three
        // signal events and not four.
        listener->onBleAdHocReScan();
        listener->onRawBleAdHocEvent(std::make_shared<BleAdHoc>(), nullptr);
    }
    auto mark = std::make_shared<GroundTruthEvent>();
    mark->setFloorId(800);
    capture.setGroundTruth({mark});
    capture.addDescription("draft");
    // A later note replaces the earlier one instead of being appended, so "draft" does not appear
    // in the package.
    capture.addDescription("north wing");

    const CalibrationProto::DataCapturePackage package = dataCapturePackage(capture.processData());
    EXPECT_EQ(package.propertyid(), 8);
    EXPECT_EQ(package.propertyversion(), -1);
    EXPECT_EQ(package.sessionuid(), "session-9");
    EXPECT_EQ(package.userid(), "surveyor");
    EXPECT_TRUE(package.has_starttime());
    // Not strictly greater, since start and processing can fall within the same millisecond.
    EXPECT_GE(package.endtime().unixtime_ms(), package.starttime().unixtime_ms());
    EXPECT_EQ(package.notes(), "north wing");
    // Signal events keep their order of arrival: the Wi-Fi scan, then the position, then the
    // ad-hoc BLE event. The gyroscope sample is counted among the sensor events instead.
    ASSERT_EQ(package.signalevents_size(), 3);
    ASSERT_EQ(package.signalevents(0).wifievent_size(), 1);
    EXPECT_EQ(package.signalevents(0).wifievent(0).bssid(), "recorded");
    EXPECT_EQ(package.signalevents(1).signaltype(), CalibrationProto::SIGNAL_TYPE_IMDF_POSITION);
    EXPECT_EQ(package.signalevents(2).signaltype(), CalibrationProto::SIGNAL_TYPE_BLE_AD_HOC);
    EXPECT_EQ(package.sensorevents_size(), 1);
    ASSERT_EQ(package.groundtruthevents_size(), 1);
    EXPECT_EQ(package.groundtruthevents(0).floorid(), 800);

    // Processing empties the recording: what follows is dropped until the next start.
    deliver(intake_, "after processing");
    EXPECT_TRUE(onlyEntry(capture.processData(), 3).empty());
}

// Stopping and processing are separate steps: a stop unregisters the listeners, while the data
// waits for processData().
TEST_F(DataCaptureTest, AStopEndsListeningButKeepsTheRecording) {
    DataCapture capture(&intake_);
    capture.start(8, nullptr);
    deliver(intake_, "kept");
    capture.stopRecording();
    EXPECT_TRUE(intake_.listeners<IRawWifiRssListener>().empty());
    EXPECT_EQ(intake_.sensorListenerCount(Common::GYROSCOPE), 0u);
    const CalibrationProto::DataCapturePackage package = dataCapturePackage(capture.processData());
    ASSERT_EQ(package.signalevents_size(), 1);
    EXPECT_EQ(package.signalevents(0).wifievent(0).bssid(), "kept");
    // A new start listens again.
    capture.start(8, nullptr);
    // One listener again, so a restart restores what the stop removed without registering twice.
    EXPECT_EQ(intake_.listeners<IRawWifiRssListener>().size(), 1u);
}

// Covers an intake that is null, one that is being torn down, and a normal one whose recording is
// released.
TEST_F(DataCaptureTest, WithoutALiveIntakeNothingIsRegistered) {
    {
        DataCapture capture(nullptr);
        capture.start(8, nullptr);
        // Without an intake the recording still runs, and its package is not empty even though no
        // event was heard.
        EXPECT_TRUE(onlyEntry(capture.processData(), 3).size() > 0);
    }
    // While this flag is set the constructor must not register. The recording in the block below
    // is also released before the flag is cleared, so its destructor runs in that state too.
    intake_.beingDestroyed.store(true);
    {
        DataCapture capture(&intake_);
        EXPECT_TRUE(intake_.listeners<IRawWifiRssListener>().empty());
    }
    intake_.beingDestroyed.store(false);
    { DataCapture capture(&intake_); }
    // Released, the recording leaves no listener behind.
    EXPECT_TRUE(intake_.listeners<IRawWifiRssListener>().empty());
    EXPECT_EQ(intake_.sensorListenerCount(Common::ACCELEROMETER), 0u);
}

// Two threads push samples into the same listener at once. The test asks that no sample is lost
// and that each thread's samples stay in order; how the two streams interleave is left open.
TEST_F(DataCaptureTest, SamplesFromTwoThreadsAreAllRecordedEachInItsOwnOrder) {
    DataCapture capture(&intake_);
    capture.start(8, nullptr);
    // The listener is fetched once and called directly, so the threads compete inside the
    // recording and not in the fake intake.
    const std::vector<IRawSensorListener*> listeners = intake_.sensorListeners(Common::GYROSCOPE);
    ASSERT_EQ(listeners.size(), 1u);
    constexpr int kPerThread = 2000;
    // Thread `tag` sends sensor times tag * 10^6 + i, in order.
    const auto feed = [&listeners](int tag) {
        for (int i = 0; i < kPerThread; ++i) {
            listeners[0]->onRawSensorData(SensorData(Common::DEVICE_ANDROID, Common::GYROSCOPE,
                                                     tag * 1.0e6 + i, 1.0, {0.1f, 0.2f, 0.3f}, 3));
        }
    };
    std::thread first(feed, 1);
    std::thread second(feed, 2);
    // A note in the middle closes whatever batch is open; nothing is lost or reordered by it.
    capture.addDescription("midway");
    // Both threads must have finished before processing, because samples arriving after the
    // recording is emptied would be dropped and the count would fall short.
    first.join();
    second.join();

    const CalibrationProto::DataCapturePackage package = dataCapturePackage(capture.processData());
    ASSERT_EQ(package.sensorevents_size(), 2 * kPerThread);
    // Last sensor time seen per thread, indexed by tag; slot 0 is unused. Starting at -1 makes the
    // first sample of either thread pass the greater-than check.
    double last[3] = {-1.0, -1.0, -1.0};
    for (const CalibrationProto::SensorEvent& record : package.sensorevents()) {
        // Recovers the sending thread from the time: thread 1 sends 1,000,000 to 1,001,999, and
        // 1,001,999 / 10^6 truncates to 1. kPerThread has to stay below 10^6 or the two ranges
        // would meet.
        const int tag = static_cast<int>(record.sensortime_ns() / 1.0e6);
        ASSERT_TRUE(tag == 1 || tag == 2);
        EXPECT_GT(record.sensortime_ns(), last[tag]);
        last[tag] = record.sensortime_ns();
    }
    EXPECT_EQ(package.notes(), "midway");
}

}  // namespace
}  // namespace VelnoraCpp

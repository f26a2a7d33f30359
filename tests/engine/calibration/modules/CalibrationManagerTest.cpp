// The calibration manager's sessions: a start needs calibration mode, a known property and calibration
// data of one of its buildings; processing hands the recording's package, with the property, to every
// receiver; ground truth and notes reach the recording; a cleared or refused session sends nothing.
#include "engine/calibration/modules/CalibrationManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/calibration/models/CalibrationHexUpdateDTO.h"
#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/PositionVector.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataCal.h"
#include "engine/map-data/models/building/FloorHeatMap.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "tests/engine/calibration/CalibrationPackages.h"
#include "tests/engine/calibration/SurveyedVenue.h"
#include "tests/support/CallRecording.h"
#include "tests/support/GraphTestData.h"
#include "tests/support/MapDataSeeding.h"

namespace VelnoraCpp {
namespace {

using TestSupport::dataCapturePackage;

// The code below also writes these ids as plain numbers: the surveyed floor is 70 and its building
// is 7, as the JSON mark and the package checks show.
constexpr int32_t kSurveyed = TestSupport::kSurveyedProperty;
constexpr int32_t kUnsurveyed = TestSupport::kUnsurveyedProperty;
constexpr int32_t kFloor = TestSupport::kSurveyedFloor;
// With this value in Current::sdk_mode a start can succeed; the refusal cases store 1 to see the
// same start turned down.
constexpr int32_t kSdkModeCalibration = 2;

// Stands in for the host and keeps each hand-over in order of arrival, so tests can check both how
// many packages came and what they held. Managers get a plain pointer to it, so it has to outlive
// them: it is a fixture member, while the managers are locals of the test bodies.
class RecordingCalibrationCallback : public CalibrationCallback {
  public:
    void sendPackage(int32_t propertyId, HashMap<int32_t, ByteArray> packages) override {
        // The map is a by-value parameter, so it can be moved into the record without touching the
        // sender's data.
        sent.add({propertyId, std::move(packages)});
    }
    TestSupport::Recorded<std::pair<int32_t, HashMap<int32_t, ByteArray>>> sent;
};

class CalibrationManagerTest : public ::testing::Test {
  protected:
    // The reset has to come first, since it would otherwise undo the mode stored after it. The
    // venue is seeded last, giving start() a property with building calibration data and one
    // without.
    void SetUp() override {
        Current::resetForTesting();
        Current::sdk_mode.store(kSdkModeCalibration);
        TestSupport::seedSurveyedVenue();
    }
    // Current is process-wide state, so a mode or property left here would leak into the next
    // test.
    void TearDown() override { Current::resetForTesting(); }

    // What the manager logs while `run` runs.
    template <typename Run>
    std::string logOf(Run run) {
        ::testing::internal::CaptureStdout();
        // GoogleTest allows one stdout capture at a time, so `run` must not capture output or call
        // logOf itself.
        run();
        return ::testing::internal::GetCapturedStdout();
    }

    TestSupport::ScopedMapData mapData_;
    RecordingCalibrationCallback host_;
};

// One session from start to hand-over. The marks, the note and the stop all come before
// processData(), because processing both sends the recording and empties it.
TEST_F(CalibrationManagerTest, ASessionHandsItsPackageWithMarksAndNoteToTheReceivers) {
    CalibrationManager manager(nullptr);
    manager.registerObserver(&host_);
    ASSERT_TRUE(manager.start(kSurveyed, CalibrationManager::DATA_CAPTURE));
    EXPECT_EQ(Current::property_id.load(), kSurveyed);
    const std::string log = logOf([&] {
        // An empty list counts as a failed deserialization: it is logged and adds no mark. The
        // valid list after it therefore yields exactly one ground-truth event.
        manager.setGroundTruth("[]");
        manager.setGroundTruth(R"([{"timestamp":5,"x":1,"y":2,"pId":5,"bId":7,"fId":70}])");
        manager.addDescription("lobby");
        // Stopping ends the recording's intake but does not discard it, so the mark and note are
        // still there for processData().
        manager.stopRecording();
        manager.processData();
        // Processing empties the recording: a second one hands over an empty package.
        manager.processData();
    });
    EXPECT_NE(log.find("CalibrationManager: setGroundTruth failed due to failed ground_truth deserializing"),
              std::string::npos);

    const auto sent = host_.sent.all();
    // Both processData() calls reach the receiver. An emptied recording is still handed over, as
    // an entry with no bytes, rather than skipped.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, kSurveyed);
    const CalibrationProto::DataCapturePackage package = dataCapturePackage(sent[0].second);
    EXPECT_EQ(package.propertyid(), kSurveyed);
    ASSERT_EQ(package.groundtruthevents_size(), 1);
    EXPECT_EQ(package.groundtruthevents(0).floorid(), 70);
    EXPECT_EQ(package.notes(), "lobby");
    EXPECT_TRUE(TestSupport::onlyEntry(sent[1].second, 3).empty());
    manager.unRegisterObserver(&host_);
}

// Each case makes one start fail for a different reason, then shows through processData() that no
// recording is left, neither a new one nor that of a session already running.
TEST_F(CalibrationManagerTest, RefusedStartsLeaveNoRecording) {
    struct Case {
        int32_t sdkMode;
        int32_t propertyId;
        int32_t mode;
        // Whether a session runs before the refused start (which then drops it).
        bool running;
        // Text the log must contain. It is empty for the refusals by SDK mode and by recording
        // mode, where no particular line is checked.
        std::string line;
    };
    // In order: wrong SDK mode, a property id that is not known, a known property without building
    // calibration data, and a recording mode of 0. The two cases with `running` set also show that
    // a refused start ends the earlier session.
    const std::vector<Case> cases = {
        {1, kSurveyed, CalibrationManager::DATA_CAPTURE, false, ""},
        {kSdkModeCalibration, 99, CalibrationManager::DATA_CAPTURE, true,
         "Start Calibration Failed due to null property_info"},
        {kSdkModeCalibration, kUnsurveyed, CalibrationManager::DATA_CAPTURE, false,
         "Start Calibration Failed due to no building calibration data"},
        {kSdkModeCalibration, kSurveyed, 0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.propertyId);
        CalibrationManager manager(nullptr);
        manager.registerObserver(&host_);
        if (c.running) {
            ASSERT_TRUE(manager.start(kSurveyed, CalibrationManager::DATA_CAPTURE));
        }
        // The mode changes only after the optional first session has started, because that start
        // needs calibration mode itself.
        Current::sdk_mode.store(c.sdkMode);
        bool started = true;
        const std::string log = logOf([&] { started = manager.start(c.propertyId, c.mode); });
        // Put back before processData() so that the refusal logged there comes from the missing
        // recording and not from the case's SDK mode. The next case's first session needs it as
        // well.
        Current::sdk_mode.store(kSdkModeCalibration);
        EXPECT_FALSE(started);
        if (!c.line.empty()) {
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        }
        const std::string processed = logOf([&] { manager.processData(); });
        EXPECT_NE(processed.find("package not sent (due to no calibration mode)"), std::string::npos);
        manager.unRegisterObserver(&host_);
    }
    // The receiver is shared by the cases, so one check after the loop covers every processData()
    // call made in it.
    EXPECT_TRUE(host_.sent.all().empty());
}

// Hexagon counts have two sources: this device's scans, applied when data is processed, and
// messages from other devices, applied on arrival. The test calls onMqttMessage() directly, so no
// broker is involved.
TEST_F(CalibrationManagerTest, HexUpdatesAreAppliedOnceAndOtherDevicesUpdatesAdd) {
    CalibrationManager manager(nullptr);
    EXPECT_FALSE(manager.hasMqttClient());  // no broker host is set
    EXPECT_EQ(manager.getTopic(), "calibration-hex-score-updates-47");
    // The id put into updates differs from the plain user id. It is also what lets the manager
    // recognise its own update when it comes back.
    EXPECT_NE(manager.getSharedUserId(), Current::user_id.get());
    ASSERT_TRUE(manager.start(kSurveyed, CalibrationManager::DATA_CAPTURE));

    // This device's scans: each adds one to its hexagon when the data is processed, once.
    const auto here = std::make_shared<MercatorZone>(kSurveyed, 7, kFloor, 0.0, 0.0);
    // Floor 71 is not the surveyed floor 70. This scan and the null zone below must pass without a
    // crash and without adding to the hexagon checked afterwards.
    const auto unknownFloor = std::make_shared<MercatorZone>(kSurveyed, 7, 71, 0.0, 0.0);
    manager.addToHexUpdate(here, Common::RSS_WIFI);
    manager.addToHexUpdate(here, Common::RSS_BLE);
    manager.addToHexUpdate(unknownFloor, Common::RSS_WIFI);
    manager.addToHexUpdate(nullptr, Common::RSS_WIFI);
    // The first call moves the pending scans into the counts and the second finds none left. If
    // they stayed pending, the Wi-Fi and BLE counts would read 2 instead of 1.
    manager.processData();
    manager.processData();
    CalibrationHex counts = manager.getCalibrationHex(kFloor, 0, 0);
    EXPECT_EQ(counts.getNumWifi(), 1);
    EXPECT_EQ(counts.getNumBle(), 1);

    const std::string topic = manager.getTopic();
    // Builds a message with one hexagon on the surveyed floor and one on an unknown floor. The
    // unknown one must not keep its neighbour from being applied.
    const auto updateFrom = [](const std::string& userId, int32_t wifi) {
        CalibrationHexUpdateDTO update(userId);
        update.addCalibrationHex(CalibrationHex(kFloor, 1, -1, 0, wifi, 0));
        update.addCalibrationHex(CalibrationHex(999, 1, -1, 0, wifi, 0));  // a floor nobody knows
        return update.serialize();
    };
    struct Case {
        std::string topic;
        std::string message;
        int32_t wifiAfter;
    };
    // The cases run in order on one manager, so `wifiAfter` is a running total: 2 after the first
    // update, still 2 through the three ignored messages, then 2 + 3 = 5. Reordering them changes
    // the expected numbers.
    const std::vector<Case> cases = {
        {topic, updateFrom("another device", 2), 2},
        {topic, updateFrom(manager.getSharedUserId(), 5), 2},  // its own update coming back
        {"other-topic", updateFrom("another device", 5), 2},
        {topic, "{not json", 2},
        {topic, updateFrom("a third device", 3), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        manager.onMqttMessage(c.topic, c.message);
        EXPECT_EQ(manager.getCalibrationHex(kFloor, 1, -1).getNumWifi(), c.wifiAfter);
    }

    const auto heatMap = manager.getFloorCalibrationHeatMap(kFloor);
    ASSERT_NE(heatMap, nullptr);
    EXPECT_EQ(heatMap->getBuildingId(), 7);  // the hexes' building, not the engine's current one (-1)
    // One item is hexagon (0, 0) from this device's scans, the other is (1, -1) from the other
    // devices' updates.
    EXPECT_EQ(heatMap->getHeatMapItems().size(), 2u);
    // A floor without calibration hexagons gives null, not an empty heat map, so callers have to
    // check.
    EXPECT_EQ(manager.getFloorCalibrationHeatMap(90), nullptr);
}

// Calibration data found for one property must not satisfy the check for the next. If the
// buildings of the first start were kept, the start on the unsurveyed property would wrongly pass.
TEST_F(CalibrationManagerTest, AnotherPropertyDoesNotStartOnTheEarlierPropertysData) {
    CalibrationManager manager(nullptr);
    ASSERT_TRUE(manager.start(kSurveyed, CalibrationManager::DATA_CAPTURE));
    const std::string log =
        logOf([&] { EXPECT_FALSE(manager.start(kUnsurveyed, CalibrationManager::DATA_CAPTURE)); });
    EXPECT_NE(log.find("Start Calibration Failed due to no building calibration data"), std::string::npos);
    // A refusal is not lasting: the surveyed property can be started again on the same manager.
    EXPECT_TRUE(manager.start(kSurveyed, CalibrationManager::DATA_CAPTURE));
}

// The tag id and MAC address arrive before any recording exists, so the manager has to hold them
// and pass them on once start() creates one.
TEST_F(CalibrationManagerTest, ATagIdAndMacAddressSetBeforeAStartReachTheByPathRecording) {
    CalibrationManager manager(nullptr);
    manager.registerObserver(&host_);
    manager.setTagId("tag-4");
    manager.setDeviceMacAddress("02:00:00:00:00:07");
    ASSERT_TRUE(manager.start(kSurveyed, CalibrationManager::BY_PATH));
    PositionVector path;
    path.getPositions().push_back(std::make_shared<Position>(kSurveyed, 7, kFloor, 1.0, 2.0, 1.0f, 3.0));
    // The path travels as serialized text, so this also covers the round trip from PositionVector
    // through the manager into the package's expected positions.
    manager.setCalibrationPath(path.serialize());
    manager.setCalibrationPath("[]");  // logged, changes nothing
    manager.processData();
    const auto sent = host_.sent.all();
    ASSERT_EQ(sent.size(), 1u);
    // The package is keyed by its recording mode, so a by-path session is looked up under BY_PATH,
    // not under the data-capture key 3.
    const std::vector<char> bytes = TestSupport::onlyEntry(sent[0].second, CalibrationManager::BY_PATH);
    CalibrationProto::CalibrationByPathPackage package;
    ASSERT_TRUE(package.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_EQ(package.tagid(), "tag-4");
    EXPECT_EQ(package.devicemacaddress(), "02:00:00:00:00:07");
    EXPECT_EQ(package.propertyid(), kSurveyed);
    // Still one event: the empty path sent after the real one did not clear it.
    ASSERT_EQ(package.expecteduserpositionevents_size(), 1);
    EXPECT_EQ(package.expecteduserpositionevents(0).floorid(), 70);
    manager.unRegisterObserver(&host_);
}

}  // namespace
}  // namespace VelnoraCpp

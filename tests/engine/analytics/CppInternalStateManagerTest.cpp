/*
 * Checks what the internal-state recorder writes into its protobuf record for the engine events
 * passed to it. A test turns on the recording switch in AlgorithmParams, adds events straight to
 * the manager, and calls the fixture's send(), which hands the record to a RecordingCallback that
 * parses it back for the assertions. The switch must be on before an event is added, or the event
 * is dropped. Manager, switch and current property are process-wide, so the fixture resets them
 * around each test. Some tests change an input after adding it, to show that the record keeps the
 * values of the moment of the call.
 */
#include "engine/analytics/CppInternalStateManager.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingEstimate.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementEvent.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/mag-field/models/MagneticData.h"
#include "engine/data-sources/ble-ad-hoc/models/BleAdHoc.h"
#include "engine/swig-bridge/CppInternalStateCallback.h"
#include "engine/utils/data-types/ButterworthFilter.h"

namespace VelnoraCpp {
namespace {

// Keeps the last package the manager hands to the host, parsed back into a record.
class RecordingCallback : public CppInternalStateCallback {
  public:
    // The assertions here leave only this function when they fail. The record then stays empty,
    // and the test stops at its own check that a record is there.
    void sendCppInternalStatePackage(int32_t propertyId, HashMap<int32_t, ByteArray> package) override {
        ++calls;
        lastPropertyId = propertyId;
        // The map must hold the package under the same id that is passed as the property,
        // otherwise the lookup finds no bytes.
        const auto bytes = package.get(propertyId);
        ASSERT_TRUE(bytes);
        CppInternalStateProto::CppInternalState parsed;
        ASSERT_TRUE(bytes->parseToProtobuf(parsed));
        record = parsed;
    }

    int calls = 0;
    int32_t lastPropertyId = 0;
    // Empty until a package has arrived and parsed, which tells a missing package from a record
    // without events.
    std::optional<CppInternalStateProto::CppInternalState> record;
};

// The recorder is a singleton, so events left over from one test would appear in the next one's
// record unless it is reset.
class CppInternalStateManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Also puts the recording switch back to off, the state the first test starts from and the
        // others leave by setting it.
        AlgorithmParams::resetForTesting();
        manager()->resetForTesting();
        // An id that differs from the -1 restored in TearDown, so a package sent for the current
        // property can be recognised.
        Current::property_id = 17;
    }
    void TearDown() override {
        // The manager has been given a pointer to the fixture's callback, so it is reset here,
        // while that member still exists.
        manager()->resetForTesting();
        AlgorithmParams::resetForTesting();
        Current::property_id = -1;
    }
    static CppInternalStateManager* manager() { return CppInternalStateManager::getInstance(); }

    // Sends the record and waits until the callback has seen it.
    void send() {
        manager()->setCppInternalStateCallback(&callback);
        manager()->sendPackage();
        // The reset comes last because it is the step that waits for the delivery; reading the
        // callback before it could find no record yet. It also clears the manager, so a test adds
        // all its events before calling send().
        manager()->resetForTesting();
    }

    RecordingCallback callback;
};

TEST_F(CppInternalStateManagerTest, RecordsNothingWhileTheSwitchIsOff) {
    manager()->addBarometerEvent(1.0, 1013.0, 0.1, 0.01);
    manager()->addPlacementEvent(std::make_shared<PlacementEvent>());
    manager()->onRealTimeStep(std::make_shared<Step>());
    // Turned on only after the three events were offered. The empty lists below therefore show
    // that events are dropped on arrival, not held back until the switch is on.
    AlgorithmParams::record_cpp_internal_state = true;
    send();
    ASSERT_TRUE(callback.record);
    EXPECT_EQ(callback.record->barometerevents_size(), 0);
    EXPECT_EQ(callback.record->stepeventsnew_size(), 0);
    EXPECT_EQ(callback.record->placementevents_size(), 0);
    EXPECT_EQ(callback.record->testid(), 2049);
    // The package goes out under the property id that SetUp made current.
    EXPECT_EQ(callback.lastPropertyId, 17);
}

TEST_F(CppInternalStateManagerTest, StepsKeepTheirOptionalParts) {
    AlgorithmParams::record_cpp_internal_state = true;
    // A step with only a time and a length: the heading, quaternion and gyro parts stay unset and
    // must be absent from the record, not written as zeros.
    auto bare = std::make_shared<Step>();
    bare->unixTime_ms = 1000.0;
    bare->stepLength = 0.7F;
    auto full = std::make_shared<Step>();
    full->unixTime_ms = 2000.0;
    full->eskfHeading = std::make_shared<HeadingData>(1.0F, 0.5F);
    // A heading whose deviation is unknown: the heading itself is written and its headingstd field
    // is left out.
    full->magneticHeading = std::make_shared<HeadingData>(2.0F, std::nullopt);
    full->phoneQuaternion = std::make_shared<Quaternion<float>>(1.0F, 0.0F, 0.0F, 0.0F);
    full->poseChangeDetected = true;
    full->poseChangeDeltaGyro = 0.25;
    manager()->onRealTimeStep(bare);
    manager()->onRealTimeStep(full);
    // A null step is ignored, so three calls give two entries.
    manager()->onRealTimeStep(nullptr);
    send();
    ASSERT_TRUE(callback.record);
    ASSERT_EQ(callback.record->stepeventsnew_size(), 2);
    const auto& first = callback.record->stepeventsnew(0);
    EXPECT_DOUBLE_EQ(first.unixtime_ms(), 1000.0);
    EXPECT_FLOAT_EQ(first.steplength(), 0.7F);
    EXPECT_FALSE(first.has_eskfheading());
    EXPECT_FALSE(first.has_phonequaternion());
    // The pose-change flag is written for each step even when it is false, so the field is present
    // here with the value false, while the gyro delta beside it is absent because the step has
    // none.
    EXPECT_TRUE(first.has_posechangedetected());
    EXPECT_FALSE(first.posechangedetected());
    EXPECT_FALSE(first.has_posechangedeltagyro());
    const auto& second = callback.record->stepeventsnew(1);
    EXPECT_FLOAT_EQ(second.eskfheading().headingstd(), 0.5F);
    EXPECT_FALSE(second.magneticheading().has_headingstd());
    EXPECT_FLOAT_EQ(second.phonequaternion().w(), 1.0F);
    EXPECT_TRUE(second.posechangedetected());
    EXPECT_FLOAT_EQ(second.posechangedeltagyro(), 0.25F);
}

// The last row holds the unknown codes: placement 250 becomes PHONE_PLACEMENT_UNKNOWN and buffer
// state 7 becomes PLACEMENT_STATE_0. Symmetric motion is expected in the first row only, with
// placement 300 and state 1, although the events themselves are given no such flag.
TEST_F(CppInternalStateManagerTest, PlacementRecordsCarryTheEventsFieldsWithUnknownCodesAsZero) {
    AlgorithmParams::record_cpp_internal_state = true;
    struct Case {
        int placement;
        int bufferState;
        CppInternalStateProto::PhonePlacement writtenPlacement;
        CppInternalStateProto::PlacementState writtenState;
        bool symmetric;
    };
    const Case cases[] = {
        {300, 1, CppInternalStateProto::PHONE_PLACEMENT_HAND_PORTRAIT,
         CppInternalStateProto::PLACEMENT_STATE_1, true},
        {500, 2, CppInternalStateProto::PHONE_PLACEMENT_POCKET, CppInternalStateProto::PLACEMENT_STATE_2,
         false},
        {600, 0, CppInternalStateProto::PHONE_PLACEMENT_BAG, CppInternalStateProto::PLACEMENT_STATE_0, false},
        {250, 7, CppInternalStateProto::PHONE_PLACEMENT_UNKNOWN, CppInternalStateProto::PLACEMENT_STATE_0,
         false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto event = std::make_shared<PlacementEvent>();
        // The times run from 1000 to 1003, one per row, so the check below also proves that the
        // events keep their order.
        event->timestamp_ms = 1000.0 + static_cast<double>(i);
        event->placement = cases[i].placement;
        event->bufferState = cases[i].bufferState;
        event->confidence = 0.75;
        event->confidenceMap = {{cases[i].placement, 0.75}};
        event->detectedPoseChange = i % 2 == 0;
        manager()->addPlacementEvent(event);
    }
    // Adds nothing, so the count below equals the number of rows.
    manager()->addPlacementEvent(nullptr);
    send();
    ASSERT_TRUE(callback.record);
    ASSERT_EQ(callback.record->placementevents_size(), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].placement);
        const auto& written = callback.record->placementevents(static_cast<int>(i));
        EXPECT_DOUBLE_EQ(written.unixtime_ms(), 1000.0 + static_cast<double>(i));
        EXPECT_EQ(written.placement(), cases[i].writtenPlacement);
        EXPECT_EQ(written.state(), cases[i].writtenState);
        EXPECT_EQ(written.symmetricmotion(), cases[i].symmetric);
        EXPECT_DOUBLE_EQ(written.confidence(), 0.75);
        ASSERT_EQ(written.confidencemap_size(), 1);
        // The map keeps the raw placement code as its key. For the last row that is 250, even
        // though the placement field of the same event was written as unknown.
        EXPECT_EQ(written.confidencemap(0).key(), cases[i].placement);
        EXPECT_DOUBLE_EQ(written.confidencemap(0).value(), 0.75);
        EXPECT_EQ(written.detectedposechange(), i % 2 == 0);
    }
}

TEST_F(CppInternalStateManagerTest, StepsWithMagneticDataCarryItsSummary) {
    AlgorithmParams::record_cpp_internal_state = true;
    auto step = std::make_shared<Step>();
    // The values differ from one another, so two arguments written into each other's fields would
    // be noticed. They are read back below in the same order: intensity 48.5, its deviation 0.75,
    // dip -1.0, 12 points, average time 1234.5 and time span 220.
    step->magneticData = std::make_shared<MagneticData>(48.5F, 0.75F, -1.0F, 12, 1234.5, 220.0F);
    manager()->onRealTimeStep(step);
    // A step without magnetic data, which must still be recorded, with the magneticdata part
    // absent.
    manager()->onRealTimeStep(std::make_shared<Step>());
    send();
    ASSERT_TRUE(callback.record);
    ASSERT_EQ(callback.record->stepeventsnew_size(), 2);
    ASSERT_TRUE(callback.record->stepeventsnew(0).has_magneticdata());
    const auto& data = callback.record->stepeventsnew(0).magneticdata();
    EXPECT_FLOAT_EQ(data.avgmagintensity(), 48.5F);
    EXPECT_FLOAT_EQ(data.stdmagintensity(), 0.75F);
    EXPECT_FLOAT_EQ(data.avgdip(), -1.0F);
    EXPECT_EQ(data.numpts(), 12);
    EXPECT_DOUBLE_EQ(data.avgtime().unixtime_ms(), 1234.5);
    EXPECT_FLOAT_EQ(data.deltatimems(), 220.0F);
    EXPECT_FALSE(callback.record->stepeventsnew(1).has_magneticdata());
}

TEST_F(CppInternalStateManagerTest, BearingEventsNameTheirKindByTheDeveloperTag) {
    struct Case {
        int32_t tag;
        CppInternalStateProto::HeadingEstimateType type;
    };
    // Tags 6, 7 and 10 have a heading type of their own, 100, 200 and 500. Tags 5 and 11 lie just
    // outside that range and fall back to type 0, but their events are recorded all the same.
    const Case cases[] = {{6, CppInternalStateProto::HEADING_ESTIMATE_TYPE_100},
                          {7, CppInternalStateProto::HEADING_ESTIMATE_TYPE_200},
                          {10, CppInternalStateProto::HEADING_ESTIMATE_TYPE_500},
                          {5, CppInternalStateProto::HEADING_ESTIMATE_TYPE_0},
                          {11, CppInternalStateProto::HEADING_ESTIMATE_TYPE_0}};
    AlgorithmParams::record_cpp_internal_state = true;
    // One estimate serves all the events, so they differ only in time, tag and the disturbance
    // flag.
    const auto estimate = std::make_shared<const HeadingEstimate>(PHONE_HEADING_CORRECTED, 1.5F, 0.25F, true);
    for (const Case& c : cases) {
        // The time is derived from the tag, 600.0 for tag 6 and 1100.0 for tag 11, which ties each
        // written event to its row. The disturbance flag is true for tag 6 alone.
        manager()->addBearingEvent(100.0 * c.tag, static_cast<DeveloperCommon::Tags>(c.tag), estimate,
                                   c.tag == 6);
    }
    // Without an estimate there is no heading to write, so this call adds no event and the count
    // stays at five.
    manager()->addBearingEvent(1.0, DeveloperCommon::DEVICE_HEADING, nullptr, false);
    send();
    ASSERT_TRUE(callback.record);
    // Must stop the test on a mismatch, because the loop below indexes the cases by the number of
    // events written.
    ASSERT_EQ(callback.record->bearingevents_size(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < callback.record->bearingevents_size(); ++i) {
        SCOPED_TRACE(cases[i].tag);
        const auto& event = callback.record->bearingevents(i);
        EXPECT_DOUBLE_EQ(event.unixtime_ms(), 100.0 * cases[i].tag);
        EXPECT_EQ(event.headingtype(), cases[i].type);
        EXPECT_EQ(event.ismagneticdisturb(), cases[i].tag == 6);
        EXPECT_FLOAT_EQ(event.heading().heading(), 1.5F);
        EXPECT_FLOAT_EQ(event.heading().headingerrstd(), 0.25F);
        EXPECT_TRUE(event.heading().reverseable());
        // The older heading field is left unset; the value is found only in the heading field.
        EXPECT_FALSE(event.heading().has_headingold());
    }
}

// The filter is a shared object that goes on changing, so the recorder has to take its values
// during the call and not when the package is sent.
TEST_F(CppInternalStateManagerTest, FilterSamplesAreReadWhenRecorded) {
    AlgorithmParams::record_cpp_internal_state = true;
    auto filter = std::make_shared<ButterworthFilter>();
    filter->initialize(100.0F);
    filter->addSample({1.0F});
    manager()->onVerticalAccelerometerFiltering(5.0, filter);
    // A copy taken between the recording call and the next sample, so it holds the input the
    // recorder saw.
    const float recordedInput = filter->getFilterInput().front();
    // Later samples must not change what was recorded.
    filter->addSample({9.0F});
    // A null filter adds no sample, so one entry is expected from the two calls.
    manager()->onVerticalAccelerometerFiltering(6.0, nullptr);
    send();
    ASSERT_TRUE(callback.record);
    ASSERT_EQ(callback.record->filteredverticalaccelerometer_size(), 1);
    const auto& event = callback.record->filteredverticalaccelerometer(0);
    // Compared as doubles: the float has to reach the record unchanged, without being rounded on
    // the way.
    EXPECT_DOUBLE_EQ(event.filterinput(), recordedInput);
    // The cutoff and the polynomial size are read from the filter after its second sample, since
    // adding samples is not expected to change them.
    EXPECT_FLOAT_EQ(event.filterparameters().cutofffrequency(), filter->getLowPassCutoff_Hz());
    EXPECT_EQ(event.filterparameters().numeratorpolynomial_size(),
              static_cast<int>(filter->getNumerator().size()));
}

TEST_F(CppInternalStateManagerTest, ClearStartsAnEmptyRecord) {
    AlgorithmParams::record_cpp_internal_state = true;
    manager()->addBarometerEvent(1.0, 1013.0, 0.1, 0.01);
    // Only the events are dropped. The switch stays on, so the event at 2.0 is recorded without
    // further setup, and the one at 1.0 must not return.
    manager()->clear();
    manager()->addBarometerEvent(2.0, 1012.0, 0.2, 0.02);
    send();
    ASSERT_TRUE(callback.record);
    ASSERT_EQ(callback.record->barometerevents_size(), 1);
    EXPECT_DOUBLE_EQ(callback.record->barometerevents(0).unixtime_ms(), 2.0);
}

// Barometric floor changes of floor detection: both forms write one event of kind 500 with the change's
// times, height, direction (its sign) and floor-change type; a floor change takes the type of the first
// candidate between the two floors, 0 when none goes there. Null changes and a switched-off recorder
// write nothing.
TEST_F(CppInternalStateManagerTest, FloorDetectionBarometerEventsCarryTheChangeAndItsType) {
    // A descent of 4.5 m between the times 1000 and 9000; the sign of the height and the direction
    // agree.
    auto change = std::make_shared<FloorChange>(FloorChange::DOWN, 1000.0, 9000.0, -4.5F);
    // A candidate from floor 11 to floor 10. Its most probable type, elevator with 0.8 against
    // stairs with 0.2, is the one the event must take.
    auto elevator = std::make_shared<FloorChangeDetail>(11, 1, 10, 0, Prob(0.7));
    elevator->typeProbs[FloorChangeType::ELEVATOR] = Prob(0.8);
    elevator->typeProbs[FloorChangeType::STAIRS] = Prob(0.2);
    auto stairs = std::make_shared<FloorChangeDetail>(11, 1, 10, 0, Prob(0.3));
    stairs->typeProbs[FloorChangeType::STAIRS] = Prob(1.0);
    // The null entry in front must be skipped and not end the search. Both of the others go from
    // 11 to 10, so the elevator candidate decides because it comes first.
    change->details = {nullptr, elevator, stairs};
    const auto settled = std::make_shared<StableHeightChangeEvent>(4.4F, 2000.0, 8000.0);

    // Offered while the switch is still off, so no event with the time 1.0 may appear.
    manager()->addFloorDetectionBarometerEvent(1.0, settled, STAIRS_TYPE);
    AlgorithmParams::record_cpp_internal_state = true;
    manager()->addFloorDetectionBarometerEvent(10.0, change, 11, 10);
    // No candidate leads to floor 12. The event is still written with the change's times and
    // height, and only its type falls back to TYPE_ENUM_NONE.
    manager()->addFloorDetectionBarometerEvent(11.0, change, 11, 12);
    // This form has no candidates to search; the type passed in is written as it is.
    manager()->addFloorDetectionBarometerEvent(12.0, settled, ESCALATOR_TYPE);
    manager()->addFloorDetectionBarometerEvent(13.0, std::shared_ptr<const FloorChange>(), 11, 10);
    manager()->addFloorDetectionBarometerEvent(14.0, std::shared_ptr<const StableHeightChangeEvent>(),
                                               STAIRS_TYPE);
    send();
    ASSERT_TRUE(callback.record);
    // Six calls leave three events: one came while the switch was off and two carried a null
    // change.
    ASSERT_EQ(callback.record->floordetectionevents_size(), 3);
    struct Expected {
        double time;
        double start;
        double end;
        float height;
        CppInternalStateProto::DirectionEnum direction;
        CppInternalStateProto::TypeEnum type;
    };
    const Expected expected[] = {
        {10.0, 1000.0, 9000.0, -4.5F, CppInternalStateProto::DIRECTION_ENUM_DOWN,
         CppInternalStateProto::TYPE_ENUM_ELEVATOR},
        {11.0, 1000.0, 9000.0, -4.5F, CppInternalStateProto::DIRECTION_ENUM_DOWN,
         CppInternalStateProto::TYPE_ENUM_NONE},
        {12.0, 2000.0, 8000.0, 4.4F, CppInternalStateProto::DIRECTION_ENUM_UP,
         CppInternalStateProto::TYPE_ENUM_ESCALATOR},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& event = callback.record->floordetectionevents(i);
        EXPECT_DOUBLE_EQ(event.unixtime_ms(), expected[i].time);
        EXPECT_EQ(event.eventtype(),
                  CppInternalStateProto::FLOOR_DETECTION_EVENT_TYPE_BAROMETER_FLOOR_CHANGE);
        // These events describe the barometer's change only, so the buffer floor must be absent
        // and not written as some default floor.
        EXPECT_FALSE(event.has_bufferfloorid());
        ASSERT_TRUE(event.has_barometerdhtracker());
        const auto& tracked = event.barometerdhtracker();
        EXPECT_DOUBLE_EQ(tracked.changestarttime(), expected[i].start);
        EXPECT_DOUBLE_EQ(tracked.changeendtime(), expected[i].end);
        EXPECT_FLOAT_EQ(tracked.deltaheight(), expected[i].height);
        EXPECT_EQ(tracked.changedirection(), expected[i].direction);
        EXPECT_EQ(tracked.changetype(), expected[i].type);
    }
}

// Each signal source has its own list and signal type; a fix is recorded without a zone and a peer
// packet with its advertised location, 15 m accuracy and the packet's own time.
TEST_F(CppInternalStateManagerTest, SignalPositionsGoToTheirSourcesLists) {
    AlgorithmParams::record_cpp_internal_state = true;
    // One position is used for both the Wi-Fi and the BLE call, so the entries differ by their
    // list, signal type and trusted flag and not by their content.
    auto wifi = std::make_shared<Position>(1, 2, 11, 30.0, 25.0, 4.0F, 500.0);
    manager()->addPositionWifi(1000.0, wifi, true);
    manager()->addPositionBle(1001.0, wifi, false);
    manager()->addPositionBle(1002.0, nullptr, false);  // nothing for a null position
    // The fix carries its own time, 900.0, apart from the event time 1003.0 passed beside it.
    manager()->addPositionGps(1003.0, GpsPosition(MercatorTime(7.0, 8.0, 15.0F, 900.0), 12), false);
    auto packet = std::make_shared<BleAdHoc>();
    // The advertised coordinates are whole numbers; 40 must come back as x = 40.0 in the recorded
    // position.
    LocationInteger location(40, 20, 12);
    location.setBuildingId(2);
    location.setPropertyId(1);
    packet->setLocationInteger(location);
    // Earlier than the 1004.0 passed to the recorder, so the checks can tell the packet's time
    // from the time of the event.
    packet->setTimestamp_ms(950.0);
    manager()->addPositionBleAdHoc(1004.0, packet, true);
    send();
    ASSERT_TRUE(callback.record);
    const auto& record = *callback.record;
    ASSERT_EQ(record.wifipositionevents_size(), 1);
    EXPECT_EQ(record.wifipositionevents(0).signaltype(), CppInternalStateProto::SIGNAL_TYPE_WIFI);
    EXPECT_TRUE(record.wifipositionevents(0).trusted());
    EXPECT_EQ(record.wifipositionevents(0).position().floorid(), 11);
    // The position keeps its own time of 500.0; it is not replaced by the event time 1000.0.
    EXPECT_DOUBLE_EQ(record.wifipositionevents(0).position().unixtime_ms(), 500.0);
    ASSERT_EQ(record.blepositionevents_size(), 1);
    EXPECT_FALSE(record.blepositionevents(0).trusted());
    ASSERT_EQ(record.gpspositionevents_size(), 1);
    EXPECT_EQ(record.gpspositionevents(0).signaltype(), CppInternalStateProto::SIGNAL_TYPE_GPS);
    // A GPS fix knows no building, which the record shows as -1.
    EXPECT_EQ(record.gpspositionevents(0).position().buildingid(), -1);
    EXPECT_DOUBLE_EQ(record.gpspositionevents(0).position().x(), 7.0);
    ASSERT_EQ(record.bleadhocpositionevents_size(), 1);
    const auto& peer = record.bleadhocpositionevents(0);
    // The event holds the time of the call, 1004.0, and the position inside it the packet's time,
    // 950.0.
    EXPECT_DOUBLE_EQ(peer.unixtime_ms(), 1004.0);
    EXPECT_EQ(peer.position().buildingid(), 2);
    EXPECT_DOUBLE_EQ(peer.position().x(), 40.0);
    EXPECT_DOUBLE_EQ(peer.position().unixtime_ms(), 950.0);
    // An ordinary Wi-Fi position must not also show up in the separate list for Wi-Fi connections.
    EXPECT_EQ(record.wificonnectpositionevents_size(), 0);
}

// One magnetic distribution: every particle of the id-to-hex map gets its hex's score (or the missing
// one, flagged), its hex indices and its current log-probability when it has one; the maps are copied
// when the call is made. A missing map records nothing.
TEST_F(CppInternalStateManagerTest, ParticleScoreDistributionHoldsOneEntryPerParticle) {
    using HexScores = std::unordered_map<std::shared_ptr<HexCube>, float, HexCube::Hash, HexCube::Compare>;
    AlgorithmParams::record_cpp_internal_state = true;
    auto particleToHex = std::make_shared<std::unordered_map<int32_t, std::shared_ptr<HexCube>>>();
    (*particleToHex)[4] = std::make_shared<HexCube>(1, 2);
    (*particleToHex)[9] = std::make_shared<HexCube>(-3, 1);
    // Only particle 4 has a log-probability, so particle 9 covers the case where the field has to
    // stay absent.
    auto logProbs = std::make_shared<std::unordered_map<int32_t, LogProb>>();
    (*logProbs)[4] = LogProb(-0.5F);
    // The map is keyed by pointers but hashes and compares through HexCube's own functors, so a
    // hex is found by its value and not by its address.
    auto hexScores = std::make_shared<HexScores>();
    (*hexScores)[std::make_shared<HexCube>(1, 2)] = 12.5F;  // an equal hex, not the same object
    manager()->setParticleScoreDistribution(particleToHex, logProbs, hexScores, 4321.0, 20.0F, 5.0F);
    // Without the log-probabilities the whole call is ignored, unlike a map that merely lacks one
    // particle. No distribution with the time 4322.0 may follow.
    manager()->setParticleScoreDistribution(particleToHex, nullptr, hexScores, 4322.0, 20.0F, 5.0F);
    // Emptied before the package is sent: a recorder that kept only the pointer would now write no
    // particles.
    particleToHex->clear();
    send();
    ASSERT_TRUE(callback.record);
    ASSERT_EQ(callback.record->particlescoredistributions_size(), 1);
    const auto& distribution = callback.record->particlescoredistributions(0);
    EXPECT_DOUBLE_EQ(distribution.unixtime_ms(), 4321.0);
    EXPECT_FLOAT_EQ(distribution.missingscore(), 20.0F);
    EXPECT_FLOAT_EQ(distribution.magneticscale(), 5.0F);
    ASSERT_EQ(distribution.particlescores_size(), 2);
    // The particles come from an unordered map, so their order in the record is not fixed and each
    // entry is recognised by its particle id.
    for (const auto& entry : distribution.particlescores()) {
        SCOPED_TRACE(entry.particleid());
        if (entry.particleid() == 4) {
            EXPECT_FLOAT_EQ(entry.score(), 12.5F);
            EXPECT_FALSE(entry.ismissingscore());
            EXPECT_EQ(entry.hexcubex(), 1);
            EXPECT_EQ(entry.hexcubey(), 2);
            ASSERT_TRUE(entry.has_currentlogprob());
            EXPECT_FLOAT_EQ(entry.currentlogprob(), -0.5F);
        } else {
            EXPECT_EQ(entry.particleid(), 9);
            // The hex (-3, 1) of particle 9 has no score, so the entry takes the missing score of
            // 20 passed to the call and is flagged.
            EXPECT_FLOAT_EQ(entry.score(), 20.0F);
            EXPECT_TRUE(entry.ismissingscore());
            EXPECT_EQ(entry.hexcubex(), -3);
            EXPECT_FALSE(entry.has_currentlogprob());
        }
    }
}

// One score-count distribution: the particle counts, and one entry per hex of the lowest-score map with
// the hex's point and score counts where the other maps hold it. A missing map records nothing.
TEST_F(CppInternalStateManagerTest, ScoreCountDistributionHoldsOneEntryPerHex) {
    using Counts = std::unordered_map<HexCube, int32_t, HexCube::Hash>;
    AlgorithmParams::record_cpp_internal_state = true;
    auto minScores = std::make_shared<std::unordered_map<HexCube, float, HexCube::Hash>>();
    (*minScores)[HexCube(1, 2)] = 3.5F;
    (*minScores)[HexCube(-4, 0)] = 7.0F;
    // Hex (-4, 0) is left out here but present in the score counts, so its entry can show that the
    // two counts are looked up separately.
    auto points = std::make_shared<Counts>(Counts{{HexCube(1, 2), 6}});
    auto scores = std::make_shared<Counts>(Counts{{HexCube(1, 2), 5}, {HexCube(-4, 0), 2}});
    manager()->setScoreCountDistribution(800.0, 100, 90, 80, minScores, points, 20.0F, scores);
    // A null map drops the whole distribution, so only the one with the time 800.0 is expected.
    manager()->setScoreCountDistribution(801.0, 100, 90, 80, minScores, nullptr, 20.0F, scores);
    // The entries must have been copied during the call, as this map is empty by the time of
    // sending.
    minScores->clear();
    send();
    ASSERT_TRUE(callback.record);
    ASSERT_EQ(callback.record->scorecountdistributions_size(), 1);
    const auto& distribution = callback.record->scorecountdistributions(0);
    EXPECT_DOUBLE_EQ(distribution.unixtime_ms(), 800.0);
    EXPECT_EQ(distribution.numparticles(), 100);
    EXPECT_EQ(distribution.numparticlesonmap(), 90);
    EXPECT_EQ(distribution.numparticleswithscore(), 80);
    EXPECT_FLOAT_EQ(distribution.missingscore(), 20.0F);
    ASSERT_EQ(distribution.scorecounts_size(), 2);
    for (const auto& entry : distribution.scorecounts()) {
        SCOPED_TRACE(entry.hexcubex());
        // The order of the hexes is not fixed either; the x index is enough to tell them apart, as
        // one has 1 and the other -4.
        if (entry.hexcubex() == 1) {
            EXPECT_EQ(entry.hexcubey(), 2);
            EXPECT_FLOAT_EQ(entry.minscore(), 3.5F);
            EXPECT_EQ(entry.numpoints(), 6);
            EXPECT_EQ(entry.numscores(), 5);
        } else {
            EXPECT_EQ(entry.hexcubex(), -4);
            EXPECT_FLOAT_EQ(entry.minscore(), 7.0F);
            // A hex without a point count leaves the field absent, so that unknown is not mistaken
            // for a count of zero.
            EXPECT_FALSE(entry.has_numpoints());
            EXPECT_EQ(entry.numscores(), 2);
        }
    }
}

}  // namespace
}  // namespace VelnoraCpp

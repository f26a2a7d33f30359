// The positioning-analytics manager and its package: registration with the bundles while collecting, the
// records, the hand-over to the host at stop and on the 120 s timer, and the package's header.
#include "engine/analytics/PosAnalyticsManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/analytics/models/PosAnalyticsContainer.h"
#include "engine/core/Current.h"
#include "engine/core/Version.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeValidity.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/data-sources/assisted-positioning/models/CurrentLocationEvent.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationResponse.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/engine/analytics/AnalyticsTestBundles.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/MapDataFixture.h"

namespace VelnoraCpp {
namespace {

using TestSupport::BackgroundDataSources;
using TestSupport::RecordingAnalyticsCallback;
using TestSupport::StatusAndPositionListeners;

using WifiScan = std::vector<std::shared_ptr<WifiData>>;
using BleScan = std::vector<std::shared_ptr<BleData>>;

// The null second entry stands for a hole in the scan: the half-second test expects one recorded
// data set from this list of two.
std::shared_ptr<const WifiScan> wifiScan() {
    return std::make_shared<const WifiScan>(
        WifiScan{std::make_shared<WifiData>("aa:bb", "net", -60.0F, 2.0F, 3), nullptr});
}

std::shared_ptr<const BleScan> bleScan() {
    return std::make_shared<const BleScan>(
        BleScan{std::make_shared<BleData>("cc:dd", "", -70.0F, 1.0F, 2, "uuid", 4, 5)});
}

// Only x varies between calls, so a test can tell its records apart by it. The remaining values
// are fixed; the 3.0F, for instance, is what the first test reads back as vary.
std::shared_ptr<const IPosition> positionAt(double x) {
    return std::make_shared<const Position>(1, 1, 10, x, 5.0, 0.0, 2.0F, 3.0F, 0.5F, 1.0e12);
}

// Wires one manager to a recording host and to bundles whose listener lists the tests can inspect.
// The manager is handed plain addresses of these members, so they have to outlive it: it is
// declared last, and TearDown destroys it explicitly before anything else goes. The processing
// bundle is left out here; the one test that needs it sets its own.
class PosAnalyticsManagerTest : public TestSupport::MapDataFixture {
  protected:
    // Current holds process-wide identifiers, so it is reset before the manager is built.
    // Otherwise a property id stored by an earlier test could end up in this test's package.
    void SetUp() override {
        MapDataFixture::SetUp();
        Current::resetForTesting();
        manager_ = std::make_unique<PosAnalyticsManager>();
        manager_->setAnalyticsCallback(&host_);
        manager_->setDataSourceListeners(&intake_);
        manager_->setDataFusionListeners(&fusion_);
    }
    void TearDown() override {
        // The manager goes first because its destruction can still hand a package to host_, as the
        // last manager test shows. Current and the map data are therefore taken down only after
        // that.
        manager_.reset();
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Checks that exactly one package reached the host and returns it parsed. It uses EXPECT
    // because the ASSERT macros need a function returning void. With no package the result is a
    // default message, so the caller's own checks still run and fail on their values; with
    // several, the last one is parsed.
    AnalyticsProto::PosAnalyticsPackage onlyPackage() const {
        AnalyticsProto::PosAnalyticsPackage package;
        const auto packages = host_.packages();
        EXPECT_EQ(packages.size(), 1u);
        if (!packages.empty()) {
            EXPECT_TRUE(TestSupport::parse(packages.back(), package));
        }
        return package;
    }

    // Time moves only when a test advances this clock, which is why the first test can compare a
    // record's time with the start value exactly. Being declared first, it is constructed before
    // the other members and destroyed after them.
    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    RecordingAnalyticsCallback host_;
    BackgroundDataSources intake_;
    StatusAndPositionListeners fusion_;
    std::unique_ptr<PosAnalyticsManager> manager_;
};

// Walks one whole collection: start, one event of each kind through the fake bundles, stop, then
// the content of the package. Start and stop are each called twice to show that a repeated call
// neither registers a second time nor sends a second package.
TEST_F(PosAnalyticsManagerTest, CollectionRecordsTheEventsAndHandsThePackageOverOnceAtStop) {
    manager_->setEnabled(true);
    manager_->setEnabled(true);
    // The effects of setEnabled are checked only once the engine clock has no work left; without
    // the wait the lists could be read before the registration has run.
    EngineClock::waitUntilIdle();
    ASSERT_EQ(intake_.background.size(), 1u);
    ASSERT_EQ(fusion_.statuses.size(), 1u);
    ASSERT_EQ(fusion_.positions.size(), 1u);

    // The argument is the foreground flag: false gives the first record with isforeground false,
    // and true further down gives the second.
    intake_.moveTo(false);
    // Property 4 and building 7 come back twice, in the status record itself and as the
    // identifiers in the package header.
    fusion_.report(std::make_shared<const LocationStatus>(4, 7, INSIDE_BUILDING, 0.75F));
    fusion_.report(positionAt(12.5));
    // A null position must leave no record, so the package is expected to hold one fused position
    // although two were reported.
    fusion_.report(std::shared_ptr<const IPosition>());
    intake_.moveTo(true);
    // Set before the stop, so that the current property agrees with the status record's 4 when the
    // package is handed over with its property id and key.
    Current::property_id.store(4);
    manager_->setEnabled(false);
    manager_->setEnabled(false);
    EngineClock::waitUntilIdle();

    EXPECT_EQ(intake_.background.size(), 0u);
    EXPECT_EQ(fusion_.statuses.size(), 0u);
    EXPECT_EQ(fusion_.positions.size(), 0u);
    const auto packages = host_.packages();
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(packages[0].propertyId, 4);
    EXPECT_EQ(packages[0].keys, std::vector<int32_t>{4});
    const AnalyticsProto::PosAnalyticsPackage package = onlyPackage();
    ASSERT_EQ(package.foregroundbackgroundevents_size(), 2);
    EXPECT_FALSE(package.foregroundbackgroundevents(0).isforeground());
    EXPECT_TRUE(package.foregroundbackgroundevents(1).isforeground());
    EXPECT_DOUBLE_EQ(package.foregroundbackgroundevents(0).unixtime_ms(), TestSupport::kManualStartUnix_ms);
    ASSERT_EQ(package.locationstatusevents_size(), 1);
    EXPECT_EQ(package.locationstatusevents(0).propertyid(), 4);
    EXPECT_EQ(package.locationstatusevents(0).buildingid(), 7);
    EXPECT_EQ(package.locationstatusevents(0).state(), AnalyticsProto::LOCATION_STATE_INSIDE_BUILDING);
    EXPECT_FLOAT_EQ(package.locationstatusevents(0).buildingprob(), 0.75F);
    ASSERT_EQ(package.fusedpositionevents_size(), 1);
    EXPECT_DOUBLE_EQ(package.fusedpositionevents(0).x(), 12.5);
    EXPECT_FLOAT_EQ(package.fusedpositionevents(0).vary(), 3.0F);
    // The fused-position record leaves accuracy unset rather than writing a zero, which is why
    // presence is tested and not a value.
    EXPECT_FALSE(package.fusedpositionevents(0).has_accuracy());
    // The status record set the header's identifiers; no map data is cached, so the versions are -1.
    EXPECT_EQ(package.propertyid(), 4);
    EXPECT_EQ(package.buildingid(), 7);
    EXPECT_EQ(package.propertyversion(), -1);
    EXPECT_EQ(package.cppversion(), Version::cppVersion());
}

// Swaps bundles during a collection. No wait stands between the setters and the checks, so a
// setter must have moved or removed the registration by the time it returns.
TEST_F(PosAnalyticsManagerTest, AnotherBundleWhileCollectingMovesTheRegistrationAndNullDetaches) {
    // This local is destroyed before the fixture's manager, so the manager has to let go of it
    // within the test; passing null below does that.
    BackgroundDataSources otherIntake;
    manager_->setEnabled(true);
    EngineClock::waitUntilIdle();
    manager_->setDataSourceListeners(&otherIntake);
    EXPECT_EQ(intake_.background.size(), 0u);
    EXPECT_EQ(otherIntake.background.size(), 1u);
    otherIntake.moveTo(true);

    // Null detaches the manager from the bundle it had, yet the collection goes on: the event
    // recorded through otherIntake is still in the package sent at stop.
    manager_->setDataSourceListeners(nullptr);
    manager_->setDataFusionListeners(nullptr);
    EXPECT_EQ(otherIntake.background.size(), 0u);
    EXPECT_EQ(fusion_.statuses.size(), 0u);
    EXPECT_EQ(fusion_.positions.size(), 0u);
    manager_->setEnabled(false);
    EngineClock::waitUntilIdle();
    EXPECT_EQ(onlyPackage().foregroundbackgroundevents_size(), 1);

    // Stopped, a new bundle is only kept.
    manager_->setDataSourceListeners(&intake_);
    EXPECT_EQ(intake_.background.size(), 0u);
}

// Follows the timer over several periods. A tick with too small a package sends nothing and also
// discards nothing, so the records add up until a later tick finds enough of them.
TEST_F(PosAnalyticsManagerTest, TheTimerHandsOverOnlyAPackageOfTenThousandBytes) {
    manager_->setEnabled(true);
    EngineClock::waitUntilIdle();
    fusion_.report(positionAt(1.0));
    // The first tick falls due here with a single position in the package, far below ten thousand
    // bytes, so the host gets nothing.
    clock_.advance(std::chrono::seconds(120));
    EXPECT_TRUE(host_.packages().empty());

    // Together with the earlier position this makes 301 records. They pass ten thousand bytes if
    // they average 34 bytes or more, as 34 × 301 = 10234.
    for (int i = 0; i < 300; ++i) fusion_.report(positionAt(i));
    // The second tick is due 240 s after the start. This stops at 239.999 s, so even a package
    // that is large enough must still wait; the next millisecond releases it.
    clock_.advance(std::chrono::milliseconds(119999));
    EXPECT_TRUE(host_.packages().empty());
    clock_.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(onlyPackage().fusedpositionevents_size(), 301);
    // Five more periods pass, but sending emptied the package, so none of these ticks has enough
    // to send.
    clock_.advance(std::chrono::minutes(10));
    EXPECT_EQ(host_.packages().size(), 1u);
}

// Stopping with no callback set logs the skip and discards the records; they are not kept for a
// callback that is set later.
TEST_F(PosAnalyticsManagerTest, WithoutACallbackThePackageIsDropped) {
    manager_->setAnalyticsCallback(nullptr);
    manager_->setEnabled(true);
    EngineClock::waitUntilIdle();
    fusion_.report(positionAt(1.0));
    // Capturing starts before the stop and ends after the wait, because the message is written
    // while the stop is being carried out.
    testing::internal::CaptureStdout();
    manager_->setEnabled(false);
    EngineClock::waitUntilIdle();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("PosAnalyticsManager: package skipped due to null callback"), std::string::npos)
        << log;
    manager_->setAnalyticsCallback(&host_);
    // An explicit send is not held to the timer's size limit: a package does arrive, though it has
    // no positions in it. The count of 0 shows that the position recorded earlier went with the
    // skipped package.
    manager_->sendPackage();
    EXPECT_EQ(onlyPackage().fusedpositionevents_size(), 0);
}

// The scans go straight to the manager's own methods without enabling it, so recording here does
// not depend on a running collection. The half second is measured on the clock and not on the
// times passed in: 1.0 and 4.0 lie only 3 ms apart, yet both scans are kept.
TEST_F(PosAnalyticsManagerTest, RawScansAreRecordedAtMostOncePerHalfSecondOfEachKind) {
    // Wi-Fi at 0 (kept), 300 (dropped, the last time stays) and 600 ms (kept); BLE 10 ms after Wi-Fi.
    manager_->onRssRawWifi(wifiScan(), 1.0);
    clock_.advance(std::chrono::milliseconds(10));
    // Kept although a Wi-Fi scan came 10 ms earlier, since each kind has its own last time.
    manager_->onRssRawBle(bleScan(), 2.0);
    clock_.advance(std::chrono::milliseconds(290));
    manager_->onRssRawWifi(wifiScan(), 3.0);
    clock_.advance(std::chrono::milliseconds(300));
    manager_->onRssRawWifi(wifiScan(), 4.0);
    // A null scan adds no record; the Wi-Fi count stays at two.
    manager_->onRssRawWifi(nullptr, 5.0);
    // The scans must have been worked off before the send, or the package could go out without
    // them.
    EngineClock::waitUntilIdle();
    manager_->sendPackage();
    const AnalyticsProto::PosAnalyticsPackage package = onlyPackage();
    ASSERT_EQ(package.wifievents_size(), 2);
    EXPECT_DOUBLE_EQ(package.wifievents(0).unixtime_ms(), 1.0);
    EXPECT_DOUBLE_EQ(package.wifievents(1).unixtime_ms(), 4.0);
    ASSERT_EQ(package.wifievents(0).wifidataset_size(), 1);  // the null entry is skipped
    EXPECT_EQ(package.wifievents(0).wifidataset(0).bssid(), "aa:bb");
    EXPECT_EQ(package.wifievents(0).wifidataset(0).numpts(), 3);
    ASSERT_EQ(package.bleevents_size(), 1);
    EXPECT_EQ(package.bleevents(0).bledataset(0).proximityuuid(), "uuid");
    EXPECT_EQ(package.bleevents(0).bledataset(0).minor(), 5);
}

// Covers a bundle that is replaced while collection stays enabled. The manager has to remember
// that it is collecting, because the second setEnabled(true) alone would not register it anywhere.
TEST_F(PosAnalyticsManagerTest, BundlesOfRestartedServicesAreRecordedFrom) {
    TestSupport::FakeProcessingListeners processing;
    manager_->setDataProcessingListeners(&processing);
    manager_->setEnabled(true);
    EngineClock::waitUntilIdle();
    ASSERT_EQ(processing.listeners<RealTimeStepListener>().size(), 1u);
    // The service manager goes (null bundles) and a new one hands over its own; enabling again changes
    // nothing, yet the manager records from the new bundles.
    manager_->setDataProcessingListeners(nullptr);
    EXPECT_TRUE(processing.listeners<RealTimeStepListener>().empty());
    TestSupport::FakeProcessingListeners restarted;
    manager_->setDataProcessingListeners(&restarted);
    manager_->setEnabled(true);
    EngineClock::waitUntilIdle();
    // The test takes the registered listener out of the bundle and calls it as the service would.
    // The step reaching the package proves that this listener leads to the manager.
    const auto steps = restarted.listeners<RealTimeStepListener>();
    ASSERT_EQ(steps.size(), 1u);
    // One bundle takes several registrations, so the floor-change and GPS listeners must move
    // along with the step listener.
    EXPECT_EQ(restarted.listeners<IPossibleFloorChangeListener>().size(), 1u);
    EXPECT_EQ(restarted.listeners<OnGpsCellularEventListener>().size(), 1u);
    steps[0]->onRealTimeStep(std::make_shared<const Step>());
    manager_->setEnabled(false);
    EngineClock::waitUntilIdle();
    EXPECT_TRUE(restarted.listeners<RealTimeStepListener>().empty());
    EXPECT_EQ(onlyPackage().stepevents_size(), 1);
}

// Destroys the manager right after 200 steps, with no wait in between. The destructor therefore
// has to let the queued records finish before it hands over the last package.
TEST_F(PosAnalyticsManagerTest, TheLastPackageHoldsEveryRecordPostedBeforeTheManagerGoes) {
    manager_->setEnabled(true);
    for (int i = 0; i < 200; ++i) manager_->onRealTimeStep(std::make_shared<const Step>());
    // TearDown resets the pointer again, which does nothing on an empty unique_ptr.
    manager_.reset();
    const auto packages = host_.packages();
    ASSERT_FALSE(packages.empty());
    int steps = 0;
    // Steps are summed over all packages, so the test holds however the records were divided among
    // them; only a lost or doubled step changes the total.
    for (const auto& sent : packages) {
        AnalyticsProto::PosAnalyticsPackage package;
        ASSERT_TRUE(TestSupport::parse(sent, package));
        steps += package.stepevents_size();
    }
    EXPECT_EQ(steps, 200);
}

// Each conversion knows its own set of numbers and falls back to its own neutral value: -1 for the
// state, 0 for the direction and the type.
TEST(PosAnalyticsContainerTest, ValuesOutsideTheirTablesAreRecordedAsTheNeutralValue) {
    // One input is run through all three tables. For example, 2 is a known state and a known type
    // but no direction, giving 2, 0, 2; 4 is known only as a type, giving -1, 0, 4; 5 is known to
    // none, giving -1, 0, 0.
    const struct {
        int32_t value;
        int32_t state, direction, type;
    } cases[] = {
        {-1, -1, -1, 0}, {0, 0, 0, 0},  {1, 1, 1, 1},  {2, 2, 0, 2},
        {4, -1, 0, 4},   {5, -1, 0, 0}, {7, -1, 0, 0}, {9, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PosAnalyticsContainer::locationStateType(c.value), c.state);
        EXPECT_EQ(PosAnalyticsContainer::floor_changeDirection(c.value), c.direction);
        EXPECT_EQ(PosAnalyticsContainer::floor_changeType(c.value), c.type);
    }
}

// Uses the container directly, without manager or clock, so each call has recorded its event when
// it returns and no waiting is needed. Incomplete events are mixed with complete ones, and the
// counts below show which of them left a record.
TEST(PosAnalyticsContainerTest, RecordsHoldWhatTheirEventsCarryAndNoMore) {
    Current::resetForTesting();
    PosAnalyticsContainer container;
    // A fix without a floor, one with; a bare step; a floor change with a null candidate.
    container.onProcessedGpsCellularEvent(
        GpsPosition(MercatorTime(10.0, 20.0, 0.0, 4.0F, 4.0F, 0.0F, 9.0), std::nullopt));
    container.onProcessedGpsCellularEvent(GpsPosition(MercatorTime(1.0, 2.0, 0.0, 1.0F, 1.0F, 0.0F, 8.0), 3));
    container.onRealTimeStep(std::make_shared<const Step>());
    container.onRealTimeStep(nullptr);
    // Direction 5 is outside the table and is recorded as no change. The change itself is kept,
    // with 200.0 as its end time.
    FloorChange change(static_cast<FloorChange::Direction>(5), 100.0, 200.0, 3.5F);
    auto detail = std::make_shared<FloorChangeDetail>(1, 0, 2, 1, Prob(0.9));
    detail->typeProbs.emplace(FloorChangeType::STAIRS, Prob(0.7));
    // The null candidate is skipped, so one detail is expected from these two.
    change.details = {nullptr, detail};
    container.onPossibleFloorChangeOccurred(change);
    // Height from an unknown source; a selected location without its location; an answer without zones.
    testing::internal::CaptureStdout();
    // 150 is neither of the two height sources, so the call adds no record but still logs its size
    // line. The capture ends before the barometer call, so the line found can only come from this
    // one.
    container.onRelativeHeightChange(static_cast<RelativeHeightChangeSource>(150), 1.0F, 5.0);
    const std::string log = testing::internal::GetCapturedStdout();
    container.onRelativeHeightChange(RelativeHeightChangeSource::BAROMETER, 2.0F, 6.0);
    // Without a location there is nothing to record. The two assisted-positioning events expected
    // below are the next selection, with floor 3 from its zone, and the confirmation.
    container.onSelectedCurrentLocation(
        1.0, std::make_shared<const CurrentLocationEvent>(ASSIST_POS_INPUT_USER, nullptr));
    container.onSelectedCurrentLocation(
        2.0, std::make_shared<const CurrentLocationEvent>(ASSIST_POS_INPUT_USER,
                                                          std::make_shared<MercatorZone>(1, 2, 3, 4.0, 5.0)));
    container.onZoneChangeConfirmation(3.0, std::make_shared<const ZoneChangeConfirmationResponse>());
    EXPECT_NE(log.find("PosAnalyticsContainer: onRelativeHeightChange. Size now"), std::string::npos) << log;

    AnalyticsProto::PosAnalyticsPackage package;
    ASSERT_TRUE(container.serializeAndClear()->parseToProtobuf(package));
    ASSERT_EQ(package.gpsevents_size(), 2);
    EXPECT_FALSE(package.gpsevents(0).has_imdffloornumber());
    // The fix is stored under raw, and the processed part stays absent.
    EXPECT_FALSE(package.gpsevents(0).has_processed());
    EXPECT_DOUBLE_EQ(package.gpsevents(0).raw().x(), 10.0);
    EXPECT_DOUBLE_EQ(package.gpsevents(0).raw().unixtime_ms(), 9.0);
    EXPECT_EQ(package.gpsevents(1).imdffloornumber(), 3);
    ASSERT_EQ(package.stepevents_size(), 1);
    // A bare step still writes its pose-change flag, explicitly false, whereas the magnetic data
    // and the gyro delta it lacks are left out altogether.
    EXPECT_TRUE(package.stepevents(0).has_posechangedetected());
    EXPECT_FALSE(package.stepevents(0).posechangedetected());
    EXPECT_FALSE(package.stepevents(0).has_magneticdata());
    EXPECT_FALSE(package.stepevents(0).has_posechangedeltagyro());
    ASSERT_EQ(package.possiblefloorchangeoccurredevents_size(), 1);
    const auto& floorChange = package.possiblefloorchangeoccurredevents(0);
    EXPECT_EQ(floorChange.direction(), AnalyticsProto::DIRECTION_ENUM_NO_CHANGE);
    EXPECT_DOUBLE_EQ(floorChange.endtime().unixtime_ms(), 200.0);
    ASSERT_EQ(floorChange.floorchangedetails_size(), 1);
    EXPECT_EQ(floorChange.floorchangedetails(0).tofloorid(), 2);
    ASSERT_EQ(floorChange.floorchangedetails(0).typeprob_size(), 1);
    EXPECT_EQ(floorChange.floorchangedetails(0).typeprob(0).key(), AnalyticsProto::TYPE_ENUM_STAIRS);
    EXPECT_EQ(package.accelerometerrelativeheightchangeevents_size(), 0);
    ASSERT_EQ(package.barometerrelativeheightchangeevents_size(), 1);
    EXPECT_FLOAT_EQ(package.barometerrelativeheightchangeevents(0).relativeheight(), 2.0F);
    ASSERT_EQ(package.assistedpositioningevents_size(), 2);
    EXPECT_EQ(package.assistedpositioningevents(0).selectedcurrentlocation().floorid(), 3);
    EXPECT_TRUE(package.assistedpositioningevents(1).has_zonechangeconfirmationresponse());
    EXPECT_FALSE(package.assistedpositioningevents(1).zonechangeconfirmationresponse().has_confirmedzone());
    // There is no fixture to clean up after this test, so it restores the shared identifiers
    // itself.
    Current::resetForTesting();
}

// Serializes twice in a row: the first package has the recorded events, the second only what the
// clearing put in from Current.
TEST(PosAnalyticsContainerTest, SerializingEmptiesThePackageAndSeedsTheNextOne) {
    Current::resetForTesting();
    // Current is filled before the container exists, so its values are there for the first package
    // as well as for the seeding of the next one.
    Current::session_uid = "session-1";
    Current::property_id.store(3);
    Current::building_id.store(0);
    PosAnalyticsContainer container;
    container.onBackgroundEvent(5.0);
    // Neither the null status nor the null position may leave a record; only the status after them
    // counts.
    container.onLocationStatusChange(6.0, nullptr);
    container.onPositionChange(nullptr);
    container.onLocationStatusChange(
        7.0, std::make_shared<const LocationStatus>(3, 0, static_cast<LocationState>(7)));

    const std::shared_ptr<ByteArray> bytes = container.serializeAndClear();
    AnalyticsProto::PosAnalyticsPackage package;
    ASSERT_TRUE(bytes->parseToProtobuf(package));
    EXPECT_EQ(package.sessionuid(), "session-1");
    EXPECT_EQ(package.foregroundbackgroundevents_size(), 1);
    ASSERT_EQ(package.locationstatusevents_size(), 1);
    EXPECT_EQ(package.locationstatusevents(0).state(), AnalyticsProto::LOCATION_STATE_UNDETERMINED);
    // Current already holds property 3, yet the first package lacks it: neither Current nor this
    // status, with building 0 and a state outside the table, sets the header.
    EXPECT_FALSE(package.has_propertyid());

    // The next package holds only the seeded identifiers: a property above 0 with its version, a
    // building of 0 without.
    EXPECT_EQ(container.getPropertyId(), 3);
    EXPECT_EQ(container.getBuildingId(), 0);
    const std::shared_ptr<ByteArray> next = container.serializeAndClear();
    // The same message object is parsed into again, so its old content has to be replaced; a
    // leftover would show as one background event below.
    ASSERT_TRUE(next->parseToProtobuf(package));
    EXPECT_EQ(package.propertyid(), 3);
    EXPECT_EQ(package.propertyversion(), -1);
    EXPECT_EQ(package.buildingid(), 0);
    EXPECT_FALSE(package.has_buildingversion());
    EXPECT_EQ(package.foregroundbackgroundevents_size(), 0);
    Current::resetForTesting();
}

}  // namespace
}  // namespace VelnoraCpp

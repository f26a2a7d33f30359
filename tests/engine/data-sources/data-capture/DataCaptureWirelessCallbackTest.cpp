/*
 * Checks how the signal stream of a data-capture replay turns a recording into its event list, and
 * above all when it adds synthetic satellite fixes at the property's centroid. The fixture seeds
 * the map data, and each test builds a package, runs the preparation and looks at the resulting
 * times and order. Nothing is played back, so no clock is involved. The callback keeps state from
 * one preparation to the next, which is why some tests use an object of their own beside the
 * fixture's.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/calibration/events/CalibrationSignalEvent.h"
#include "engine/data-sources/data-capture/DataCaptureWirelessCallback.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "tests/support/DataCapturePackages.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::DataCapturePackageBuilder;
using TestSupport::StandardVenue;

// A whole number of Unix milliseconds, so a double holds it and the offsets added below exactly,
// and times can be compared with EXPECT_EQ.
constexpr double kStart_ms = 1700000000000.0;

// The preparation of the signal stream: no facade, no stream started.
class DataCaptureWirelessPreparationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::shared_ptr<PropertyInfo> property =
            TestSupport::installVenueDescription(*TestSupport::standardVenue());
        // A fatal failure here makes GoogleTest skip the test body, and it returns before the
        // centroid is read through a null pointer.
        ASSERT_NE(property, nullptr);
        centroid_ = MapCalc::toLatLng(property->getCentroid());
    }

    // The times of the events and, for each, whether it is a synthetic fix at the centroid.
    struct Prepared {
        std::vector<double> times;
        std::vector<bool> synthetic;
    };
    Prepared prepare(const DataCapturePackageBuilder& builder) {
        replay_.prepare(nullptr, builder.package());
        Prepared prepared;
        // The list is walked in stored order, without sorting, so the positions in both vectors
        // are those of the replay.
        for (const auto& event : *replay_.getEvents()) {
            prepared.times.push_back(event->unixTime_ms);
            // The null check has to come before the fields of gpsEvent are read. The coordinates
            // are compared exactly, so a recorded fix merely near the centroid does not count as
            // synthetic.
            const bool atCentroid = event->signalType == CalibrationSignalEvent::GPS &&
                                    event->gpsEvent != nullptr && event->gpsEvent->accuracy == 50.0f &&
                                    !event->gpsEvent->floorNumber &&
                                    event->gpsEvent->position->getLatitude() == centroid_.getLatitude() &&
                                    event->gpsEvent->position->getLongitude() == centroid_.getLongitude();
            prepared.synthetic.push_back(atCentroid);
        }
        return prepared;
    }

    // Declared before the callback, so the seeded map data outlives it when the fixture is
    // destroyed.
    TestSupport::ScopedMapData mapData_;
    LatLng centroid_;
    DataCaptureWirelessCallback replay_{nullptr};
};

TEST_F(DataCaptureWirelessPreparationTest, AShortRecordingWithoutFixGetsTwoFixesAtTheCentroidAtItsStart) {
    const Prepared prepared =
        prepare(TestSupport::threeSecondsWithoutGps(StandardVenue::kPropertyId, kStart_ms));
    // Seven recorded events and two synthetic fixes.
    ASSERT_EQ(prepared.times.size(), 9u);
    EXPECT_EQ(prepared.synthetic,
              (std::vector<bool>{true, true, false, false, false, false, false, false, false}));
    EXPECT_EQ(prepared.times[0], kStart_ms);
    EXPECT_EQ(prepared.times[1], kStart_ms);
    EXPECT_EQ(replay_.getLatestGpsLocation().getLatitude(), centroid_.getLatitude());
}

TEST_F(DataCaptureWirelessPreparationTest, TheSecondFixGoesBeforeTheLastEventMoreThanTenSecondsIn) {
    DataCapturePackageBuilder builder(StandardVenue::kPropertyId);
    for (const double at : {0.0, 5000.0, 10000.0, 12000.0, 25000.0, 26000.0}) {
        builder.wifiScan(kStart_ms + at, {{"aa:00:00:00:00:01", -60}});
    }
    const Prepared prepared = prepare(builder);
    ASSERT_EQ(prepared.times.size(), 8u);
    EXPECT_EQ(prepared.synthetic, (std::vector<bool>{true, false, false, false, false, false, true, false}));
    // The last event lies 26 s in, beyond 10 s, so the second fix takes its time and sits at index
    // 6, just before it at index 7. The event at 12 s, the first one past the limit, does not
    // attract it.
    EXPECT_EQ(prepared.times[6], kStart_ms + 26000.0);
    // An event exactly 10 s after the first is not beyond it.
    DataCaptureWirelessCallback other(nullptr);
    DataCapturePackageBuilder tenSeconds(StandardVenue::kPropertyId);
    tenSeconds.wifiScan(kStart_ms, {}).wifiScan(kStart_ms + 10000.0, {});
    other.prepare(nullptr, tenSeconds.package());
    // Two scans and two fixes; both fixes precede the first scan, at its time.
    ASSERT_EQ(other.getEvents()->size(), 4u);
    EXPECT_EQ((*other.getEvents())[1]->signalType, CalibrationSignalEvent::GPS);
    EXPECT_EQ((*other.getEvents())[1]->unixTime_ms, kStart_ms);
}

TEST_F(DataCaptureWirelessPreparationTest, NoSyntheticFixWhenTheRecordingHasOneOrThePropertyIsUnknown) {
    DataCapturePackageBuilder withFix =
        TestSupport::threeSecondsWithoutGps(StandardVenue::kPropertyId, kStart_ms);
    withFix.gpsFix(kStart_ms + 2500.0, 45.5, -73.6, 9.0f);
    // Seven recorded events plus the recorded fix, with nothing added.
    EXPECT_EQ(prepare(withFix).times.size(), 8u);
    EXPECT_EQ(replay_.getLatestGpsLocation().getLatitude(), 45.5);

    DataCaptureWirelessCallback unknown(nullptr);
    // Capturing starts after the preparation above, so the message found can only come from the
    // unknown property.
    testing::internal::CaptureStdout();
    unknown.prepare(nullptr, TestSupport::threeSecondsWithoutGps(4242, kStart_ms).package());
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find("DataCaptureWireless: VelnoraStatus: No GPS data in Data "
                                                    "capture -> **Creating Fake GPS init event**"),
        std::string::npos);
    // The message is printed although no fix can be placed: the seven recorded events stay as they
    // are and the latest location keeps its default.
    EXPECT_EQ(unknown.getEvents()->size(), 7u);
    EXPECT_EQ(unknown.getLatestGpsLocation().getLatitude(), LatLng().getLatitude());
}

TEST_F(DataCaptureWirelessPreparationTest, AnEmptyRecordingGetsTheCentroidButNoEvents) {
    EXPECT_TRUE(prepare(DataCapturePackageBuilder(StandardVenue::kPropertyId)).times.empty());
    EXPECT_EQ(replay_.getLatestGpsLocation().getLongitude(), centroid_.getLongitude());
}

TEST_F(DataCaptureWirelessPreparationTest, ALaterPreparationMakesNoSyntheticFixAgain) {
    const DataCapturePackageBuilder builder =
        TestSupport::threeSecondsWithoutGps(StandardVenue::kPropertyId, kStart_ms);
    EXPECT_EQ(prepare(builder).times.size(), 9u);
    const Prepared again = prepare(builder);
    // Seven, not sixteen: the second preparation replaces the list instead of appending to it, and
    // the same object does not add its two fixes again.
    EXPECT_EQ(again.times.size(), 7u);
    EXPECT_EQ(again.synthetic, std::vector<bool>(7, false));
}

TEST_F(DataCaptureWirelessPreparationTest, ARunningStreamKeepsTheEventsItStartedWith) {
    const auto first = replay_.getEvents();
    EXPECT_TRUE(first->empty());
    prepare(TestSupport::threeSecondsWithoutGps(StandardVenue::kPropertyId, kStart_ms));
    // The list obtained earlier stays empty because preparing puts a new list in place rather than
    // filling the old one, so a reader that holds the old one is undisturbed.
    EXPECT_TRUE(first->empty());
    EXPECT_EQ(replay_.getEvents()->size(), 9u);
}

}  // namespace
}  // namespace VelnoraCpp

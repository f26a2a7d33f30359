// A generated walk's satellite fixes through the live location capture: the platform delivers one fix a
// second along the walk, the map-data store gets its property descriptions part-way, and the intake
// receives exactly what the hold-back and flush rules allow, with each fix's position unchanged.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "bridge/capture/VLUserLocationManager.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "tests/bridge/capture/WirelessCaptureFakes.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticGps.h"
#include "tests/support/SyntheticWalk.h"

namespace Velnora::CaptureTesting {
namespace {

namespace TS = VelnoraCpp::TestSupport;

TEST_F(WirelessCaptureTest, AWalksFixesAreHeldBackFlushedAndThenSentOneByOne) {
    const std::unique_ptr<TS::VenueBuilder> venue = TS::standardVenue();
    TS::Route route;
    // Along the south sidewalk, outdoors, then into building 1 where the sky is hidden.
    route.waypoints = {{7, 5, TS::StandardVenue::kB1Floor0},
                       {30, 5, TS::StandardVenue::kB1Floor0},
                       {30, 25, TS::StandardVenue::kB1Floor0}};
    TS::WalkOptions walkOptions;
    walkOptions.motionRate_hz = 10.0;
    const TS::SyntheticWalk walk =
        TS::SyntheticWalk::generate(*venue, TS::atWalkingPace(route), 5, walkOptions);
    TS::GpsStreamOptions gpsOptions;
    gpsOptions.indoorAccuracy_m = 30.0;
    gpsOptions.buildingOutlines = {TS::rect(10, 10, 50, 40)};
    const std::vector<TS::GpsFix> fixes = TS::syntheticGpsFixes(walk, gpsOptions, 5);
    ASSERT_GE(fixes.size(), 15U);

    auto updated = std::make_shared<std::atomic<bool>>(false);
    setPropertyInfosUpdated(updated);
    auto source = std::make_shared<FakeLocationSource>();
    VLUserLocationManager manager(VLUserLocationManager::Dependencies{source, &intake_});
    settle();

    // The store has the descriptions from the 9th fix on.
    const size_t firstUpdated = 8;
    std::vector<CLLocation> delivered;
    for (size_t i = 0; i < fixes.size(); ++i) {
        TS::advanceTo(clock_, fixes[i].time_ms);
        if (i == firstUpdated) updated->store(true);
        const VelnoraCpp::LatLng position =
            VelnoraCpp::MapCalc::toLatLng(VelnoraCpp::Mercator(fixes[i].x, fixes[i].y));
        delivered.push_back(location(position.getLatitude(), position.getLongitude(), fixes[i].accuracy_m));
        source->latest().deliverLocations({delivered.back()});
        settle();
    }

    // The start-up flush 5 s after the first fix sends the five fixes held back by then ten times each;
    // the next three wait for the first fix once the store is updated, which flushes them and is sent
    // once, as is every fix after it.
    const double firstFix_ms = fixes[0].time_ms;
    std::vector<size_t> expected;
    size_t next = 0;
    for (; next < fixes.size() &&
           fixes[next].time_ms < firstFix_ms + VLUserLocationManager::kStartupFlushDelay_ms;
         ++next) {
        expected.insert(expected.end(), VLUserLocationManager::kFlushRepeats, next);
    }
    ASSERT_EQ(next, 5U);
    for (; next < firstUpdated; ++next)
        expected.insert(expected.end(), VLUserLocationManager::kFlushRepeats, next);
    for (; next < fixes.size(); ++next) expected.push_back(next);

    const std::vector<RecordingIntake::Fix> sent = intake_.fixes();
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t k = 0; k < sent.size(); ++k) {
        const CLLocation& want = delivered[expected[k]];
        EXPECT_EQ(sent[k].latitude, want.coordinate.latitude) << "sample " << k;
        EXPECT_EQ(sent[k].longitude, want.coordinate.longitude) << "sample " << k;
        EXPECT_EQ(sent[k].accuracy, want.horizontalAccuracy) << "sample " << k;
    }
    EXPECT_EQ(intake_.reports().size(), fixes.size());
    ASSERT_NE(manager.currentLoc(), nullptr);
    EXPECT_EQ(manager.currentLoc()->latitude, delivered.back().coordinate.latitude);
    EXPECT_EQ(manager.currentLoc()->accuracy, 30.0) << "the walk ends inside the building";
}

}  // namespace
}  // namespace Velnora::CaptureTesting

// A surveyor's walk recorded by the engine's calibration session, handed to the SDK and uploaded, replays
// through the engine as the live walk ran: the package the upload server receives, unzipped and replayed
// in data-capture mode, gives the live walk's blue-dot track within 1 m at each point.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "bridge/callback/VLVelnoraCalibration.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiAnalytics.h"
#include "engine/calibration/CalibrationManager.h"
#include "engine/core/Current.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataCal.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/swig-bridge/CalibrationCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialScheduler.h"
#include "sdk/analytics/VelnoraAnalyticsManager.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/utility/VLGzip.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/store/StoreTestSupport.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DetectionWalks.h"
#include "tests/support/FacadeHost.h"
#include "tests/support/FacadeWalk.h"
#include "tests/support/FakeMapHost.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticGps.h"
#include "tests/support/SyntheticWalk.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;
using TestSupport::SyntheticWalk;

// From building 1's corridor out through its entrance onto the sidewalk: indoor positioning, the building
// change to the property and the outdoor fixes, in about half a minute.
TestSupport::Route outOfTheAtrium() {
    const int f = StandardVenue::kB1Floor0;
    TestSupport::Route route;
    route.waypoints = {{30, 25, f, 5.0}, {10.5, 25, f}, {7, 25, f}, {7, 10, f, 3.0}};
    return TestSupport::atWalkingPace(route);
}

// One POST the upload server received.
struct Received {
    std::string path;
    std::string contentType;
    std::string body;
};

// The SDK's uploader serves the bridge, with its store in a scratch sandbox, and posts to a loopback
// upload server that accepts everything.
class CapturedWalkUploadTest : public Velnora::StoreTest::StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Velnora::VelnoraAnalyticsManager::resetSharedForTesting();
        Velnora::BridgeVelnoraCoreSyncApiAnalytics::install(Velnora::VelnoraAnalyticsManager::shared());
        server_.server().Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            const std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back({request.path, request.get_header_value("Content-Type"), request.body});
            response.status = 201;
        });
        server_.start();
        Velnora::VLServerRoots roots;
        roots.productionCalibrationRoot = server_.url("/calibration/");
        Velnora::VLUrlManager::setServerRoots(roots);
        TestSupport::resetEngineForWalk();
        venue_ = TestSupport::standardVenue();
        walk_ = SyntheticWalk::generate(*venue_, outOfTheAtrium(), 5,
                                        TestSupport::detectionWalkOptions(100.0, 25.0));
        TestSupport::GpsStreamOptions gps;
        gps.indoorAccuracy_m = 30.0;
        gps.buildingOutlines = {TestSupport::rect(10, 10, 50, 40), TestSupport::rect(60, 10, 90, 30)};
        fixes_ = TestSupport::syntheticGpsFixes(walk_, gps, 5);
        maps_.serveVenue(*venue_, {StandardVenue::kBuilding1, StandardVenue::kBuilding2}, 3);
    }
    void TearDown() override {
        TestSupport::resetEngineAfterWalk();
        EXPECT_TRUE(
            TestSupport::waitUntil([] { return !Velnora::VelnoraAnalyticsManager::shared()->isPosting(); }));
        server_.stop();
        Velnora::VLUrlManager::resetServerRootsForTesting();
        Velnora::BridgeVelnoraCoreSyncApiAnalytics::install(nullptr);
        Velnora::VelnoraAnalyticsManager::resetSharedForTesting();
        StoreFixture::TearDown();
    }

    std::vector<Received> received() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

    // The engine in a fixed state with the walk's clock set before its start; the serial scheduler runs
    // its threads one at a time in an order fixed by the input, so runs repeat exactly.
    void beginRun() {
        TestSupport::resetEngineForWalk();
        RandomSeed::fixForTesting(11);
        ParticleMaxProb::getWeights().reset();
    }

    // The walk as the blue dot showed it: live (`package` empty) or replayed from a data-capture package.
    std::vector<TestSupport::FacadeHost::Shown> track(const std::string& package) {
        beginRun();
        TestSupport::FacadeHost host;
        SerialScheduler::setEnabled(true);
        {
            ManualClock clock(walk_.startTime_ms - 5000.0);
            VelnoraPositioningCpp facade;
            {
                const SerialScheduler::Turn turn;
                facade.setDeviceType(Common::DEVICE_ANDROID, "walker", "33");
                facade.setDatabaseCallback(&maps_);
                facade.setNetworkCallback(&maps_);
                host.registerWith(facade);
                if (package.empty()) {
                    facade.initialize();
                } else {
                    ByteArray bytes(package.data(), package.size());
                    facade.initializeDataCapture(77, bytes, false);
                }
            }
            EngineClock::waitUntilIdle();
            TestSupport::advanceTo(clock, walk_.startTime_ms);
            {
                const SerialScheduler::Turn turn;
                facade.startLocationServices();
            }
            if (package.empty()) {
                TestSupport::feedWalkThroughFacade(facade, host, walk_, fixes_, clock);
            } else {
                // The replay paces itself on the engine clock: move the clock over the walk in 10 ms steps.
                for (double t = walk_.startTime_ms; t <= walk_.endTime_ms + 1000.0; t += 10.0) {
                    TestSupport::advanceTo(clock, t);
                }
                EngineClock::waitUntilIdle();
            }
            {
                const SerialScheduler::Turn turn;
                facade.stopLocationServices();
            }
            EngineClock::waitUntilIdle();
        }
        SerialScheduler::setEnabled(false);
        DeveloperManager::getInstance()->flush();
        return host.positions.all();
    }

    // The walk fed to the engine in calibration mode, as a surveyor's phone would during a data-capture
    // session on the standard venue's property; the session's packages go to `receiver`.
    void recordSession(CalibrationCallback& receiver) {
        beginRun();
        TestSupport::FacadeHost host;
        ManualClock clock(walk_.startTime_ms - 5000.0);
        VelnoraPositioningCpp facade;
        facade.setDeviceType(Common::DEVICE_ANDROID, "surveyor", "33");
        facade.setDatabaseCallback(&maps_);
        facade.setNetworkCallback(&maps_);
        host.registerWith(facade);
        ASSERT_TRUE(facade.initializeCalibration(&receiver));
        EngineClock::waitUntilIdle();
        // A survey needs its buildings' calibration data, which the walk's map data does not carry: the
        // recording itself reads nothing of it.
        for (const int buildingId : {StandardVenue::kBuilding1, StandardVenue::kBuilding2}) {
            auto building = std::make_shared<BuildingData>(buildingId, 3);
            building->setCalibration(
                std::make_shared<BuildingDataCal>(building.get(), HashMap<int32_t, ByteArray>()));
            MapDataManager::getInstance()->putBuildingData(buildingId, building);
        }
        TestSupport::advanceTo(clock, walk_.startTime_ms);
        CalibrationManager* const calibration = facade.getCalibrationManager();
        ASSERT_NE(calibration, nullptr);
        ASSERT_TRUE(calibration->start(StandardVenue::kPropertyId, CalibrationManager::DATA_CAPTURE));
        TestSupport::feedWalkThroughFacade(facade, host, walk_, fixes_, clock);
        calibration->stopRecording();
        calibration->processData();
        EngineClock::waitUntilIdle();
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    SyntheticWalk walk_;
    std::vector<TestSupport::GpsFix> fixes_;
    TestSupport::FakeMapHost maps_;
    Velnora::test::LoopbackServer server_;
    std::mutex mutex_;
    std::vector<Received> received_;
};

// The largest distance between two tracks at the same point, after checking that both show the same
// number of positions, each on the same floor at the same moment.
double largestDifference(const std::vector<TestSupport::FacadeHost::Shown>& live,
                         const std::vector<TestSupport::FacadeHost::Shown>& replayed) {
    EXPECT_GT(live.size(), 10u);
    EXPECT_EQ(replayed.size(), live.size());
    double worst_m = 0.0;
    for (size_t i = 0; i < std::min(live.size(), replayed.size()); ++i) {
        const Position& a = *live[i].position;
        const Position& b = *replayed[i].position;
        EXPECT_EQ(a.getFloorId(), b.getFloorId()) << "position " << i;
        EXPECT_DOUBLE_EQ(live[i].time_ms, replayed[i].time_ms) << "position " << i;
        worst_m = std::max(worst_m, std::hypot(a.getX() - b.getX(), a.getY() - b.getY()));
    }
    std::printf("CapturedWalk: %zu positions, largest difference %.3f m\n", live.size(), worst_m);
    return worst_m;
}

TEST_F(CapturedWalkUploadTest, ASurveyedWalkUploadsAndReplaysToTheLiveBlueDotTrack) {
    {
        // The bridge's receiver of calibration packages, as the SDK registers it in calibration mode.
        Velnora::VLVelnoraCalibration bridge;
        recordSession(bridge);
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return received().size() == 1; }));
    ASSERT_TRUE(
        TestSupport::waitUntil([] { return !Velnora::VelnoraAnalyticsManager::shared()->isPosting(); }));
    const Received upload = received()[0];
    EXPECT_EQ(upload.path, "/calibration/v4.7/api/DataCapture/PostPackage");
    EXPECT_EQ(upload.contentType, "application/x-gzip");
    const auto unzipped =
        Velnora::VLGzip::gunzip(Velnora::StoreTest::Bytes(upload.body.begin(), upload.body.end()), 64 << 20);
    ASSERT_TRUE(unzipped.has_value());
    // An accepted survey stays on the phone, marked sent.
    const auto stored = store().fetchAnalyticsPackages();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(std::get<int64_t>(stored[0].at("status")), 1);

    const auto live = track("");
    const auto replayed = track(std::string(unzipped->begin(), unzipped->end()));
    EXPECT_LE(largestDifference(live, replayed), 1.0);
}

}  // namespace
}  // namespace VelnoraCpp

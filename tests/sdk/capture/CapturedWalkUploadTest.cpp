// A surveyor's walk recorded by the engine's calibration session, handed to the bridge's receiver and
// uploaded by the SDK, replays through the engine as the live walk ran: the package the upload server
// receives, unzipped and replayed in data-capture mode, gives the live walk's blue-dot track within 1 m at
// each point.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "bridge/callback/VLVelnoraCalibration.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiAnalytics.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "sdk/analytics/VelnoraAnalyticsManager.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/utility/VLGzip.h"
#include "tests/sdk/store/StoreTestSupport.h"
#include "tests/support/DetectionWalks.h"
#include "tests/support/FacadeReplayScenario.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ThreadTestSupport.h"

// Last: the server library brings in the resolver header, whose `_res` macro breaks Eigen's headers.
#include "tests/sdk/network/LoopbackServer.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::StandardVenue;
using VelnoraCpp::TestSupport::waitUntil;

// One POST the upload server received.
struct Received {
    std::string path;
    std::string contentType;
    std::string body;
};

// The SDK's uploader serves the bridge, with its store in a scratch sandbox, and posts to a loopback
// upload server that accepts everything.
class CapturedWalkUploadTest : public StoreTest::StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        VelnoraAnalyticsManager::resetSharedForTesting();
        BridgeVelnoraCoreSyncApiAnalytics::install(VelnoraAnalyticsManager::shared());
        server_.server().Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            const std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back({request.path, request.get_header_value("Content-Type"), request.body});
            response.status = 201;
        });
        server_.start();
        VLServerRoots roots;
        roots.productionCalibrationRoot = server_.url("/calibration/");
        VLUrlManager::setServerRoots(roots);
    }
    void TearDown() override {
        VelnoraCpp::TestSupport::resetEngineAfterWalk();
        EXPECT_TRUE(passEnds());
        server_.stop();
        VLUrlManager::resetServerRootsForTesting();
        BridgeVelnoraCoreSyncApiAnalytics::install(nullptr);
        VelnoraAnalyticsManager::resetSharedForTesting();
        StoreFixture::TearDown();
    }

    static bool passEnds() {
        return waitUntil([] { return !VelnoraAnalyticsManager::shared()->isPosting(); });
    }
    std::vector<Received> received() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

    VelnoraCpp::TestSupport::FacadeReplayScenario scenario_;
    test::LoopbackServer server_;
    std::mutex mutex_;
    std::vector<Received> received_;
};

TEST_F(CapturedWalkUploadTest, ASurveyedWalkUploadsAndReplaysToTheLiveBlueDotTrack) {
    {
        // The bridge's receiver of calibration packages, as the SDK registers it in calibration mode.
        VLVelnoraCalibration bridge;
        ASSERT_TRUE(scenario_.recordSession(bridge));
    }
    ASSERT_TRUE(waitUntil([&] { return received().size() == 1; }));
    ASSERT_TRUE(passEnds());
    const Received upload = received()[0];
    EXPECT_EQ(upload.path, "/calibration/v4.7/api/DataCapture/PostPackage");
    EXPECT_EQ(upload.contentType, "application/x-gzip");
    const auto unzipped = VLGzip::gunzip(StoreTest::Bytes(upload.body.begin(), upload.body.end()), 64 << 20);
    ASSERT_TRUE(unzipped.has_value());
    const std::string package(unzipped->begin(), unzipped->end());
    CalibrationProto::DataCapturePackage recorded;
    ASSERT_TRUE(recorded.ParseFromString(package));
    EXPECT_EQ(recorded.propertyid(), StandardVenue::kPropertyId);
    EXPECT_GT(recorded.sensorevents_size(), 1000);
    EXPECT_GT(recorded.signalevents_size(), 10);
    // An accepted survey stays on the phone, marked sent.
    const auto stored = store().fetchAnalyticsPackages();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(std::get<int64_t>(stored[0].at("status")), 1);

    const auto live = scenario_.run("");
    const auto replayed = scenario_.run(package);
    EXPECT_LE(VelnoraCpp::TestSupport::replayDifference(live, replayed), 1.0);
}

}  // namespace
}  // namespace Velnora

// The analytics session: one identifier and one record per manager, sent once a callback is there.
#include "engine/analytics/AnalyticsSessionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/proto/AnalyticsProto.pb.h"
#include "engine/swig-bridge/AnalyticsSessionCallback.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/engine/analytics/AnalyticsTestBundles.h"
#include "tests/support/ClockDriver.h"

namespace VelnoraCpp {
namespace {

class RecordingSessionCallback : public AnalyticsSessionCallback {
  public:
    void sendAnalyticsSessionPackage(int32_t propertyId, HashMap<int32_t, ByteArray> packages) override {
        packages_.add(TestSupport::uploaded(propertyId, packages));
    }
    std::vector<TestSupport::UploadedPackage> packages() const { return packages_.all(); }

  private:
    TestSupport::Recorded<TestSupport::UploadedPackage> packages_;
};

class AnalyticsSessionManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { Current::resetForTesting(); }
    void TearDown() override { Current::resetForTesting(); }
};

TEST_F(AnalyticsSessionManagerTest, RepeatedRequestsMakeOneIdentifierAndOneRecord) {
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    Current::user_id = "user-7";
    Current::sdk_mode = 9;
    Current::device_type = 2;
    Current::service_providers = {"CarrierA", "CarrierB"};
    Current::has_barometer = false;
    RecordingSessionCallback host;
    AnalyticsSessionManager manager;
    manager.setCallback(&host);
    for (int i = 0; i < 3; ++i) manager.sendAnalyticsSession();
    EngineClock::waitUntilIdle();
    const std::string uid = Current::session_uid;
    EXPECT_FALSE(uid.empty());
    manager.sendAnalyticsSession();
    EngineClock::waitUntilIdle();
    EXPECT_EQ(Current::session_uid, uid);

    const auto packages = host.packages();
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(packages[0].propertyId, -1);
    AnalyticsProto::AnalyticsSession session;
    ASSERT_TRUE(TestSupport::parse(packages[0], session));
    EXPECT_EQ(session.sessionuid(), uid);
    EXPECT_EQ(session.useruid(), "user-7");
    EXPECT_EQ(session.cppmode(), AnalyticsProto::CPP_MODE_0);
    EXPECT_EQ(session.ostype(), AnalyticsProto::DEVICE_TYPE_IOS);
    EXPECT_EQ(session.serviceproviderslist_size(), 2);
    EXPECT_FALSE(session.hasbarometer());
    EXPECT_TRUE(session.hasgyroscope());
    EXPECT_DOUBLE_EQ(session.starttime().unixtime_ms(), TestSupport::kManualStartUnix_ms);
}

TEST_F(AnalyticsSessionManagerTest, WithoutACallbackTheRecordIsSentAtTheNextRequest) {
    RecordingSessionCallback host;
    AnalyticsSessionManager manager;
    testing::internal::CaptureStdout();
    manager.sendAnalyticsSession();
    EngineClock::waitUntilIdle();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("AnalyticsSessionManager: callback is null"), std::string::npos) << log;
    const std::string uid = Current::session_uid;

    manager.setCallback(&host);
    manager.sendAnalyticsSession();
    EngineClock::waitUntilIdle();
    const auto packages = host.packages();
    ASSERT_EQ(packages.size(), 1u);
    AnalyticsProto::AnalyticsSession session;
    ASSERT_TRUE(TestSupport::parse(packages[0], session));
    EXPECT_EQ(session.sessionuid(), uid);
}

}  // namespace
}  // namespace VelnoraCpp

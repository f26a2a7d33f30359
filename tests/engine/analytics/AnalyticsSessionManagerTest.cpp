// The analytics session: one identifier and one record per manager, sent once a callback is there.
#include "engine/analytics/AnalyticsSessionManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/analytics/models/AnalyticsSessionContainer.h"
#include "engine/core/Current.h"
#include "engine/proto/AnalyticsProto.pb.h"
#include "engine/swig-bridge/AnalyticsSessionCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/engine/analytics/AnalyticsTestBundles.h"
#include "tests/support/ClockDriver.h"

namespace VelnoraCpp {
namespace {

// Host side of the session upload: flattens each call's map into an UploadedPackage, so a test can
// count the calls and parse the bytes after the engine has gone idle.
class RecordingSessionCallback : public AnalyticsSessionCallback {
  public:
    void sendAnalyticsSessionPackage(int32_t propertyId, HashMap<int32_t, ByteArray> packages) override {
        packages_.add(TestSupport::uploaded(propertyId, packages));
    }
    std::vector<TestSupport::UploadedPackage> packages() const { return packages_.all(); }

  private:
    TestSupport::Recorded<TestSupport::UploadedPackage> packages_;
};

// Current holds process-wide values. They are reset before each test so that none starts with
// another's session identifier, and after it so that the facts set here do not reach tests of
// other suites.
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
    // Three requests are made without waiting in between and a fourth after the engine is idle, so
    // both a request that is still pending and one already served must be recognised as repeats.
    for (int i = 0; i < 3; ++i) manager.sendAnalyticsSession();
    EngineClock::waitUntilIdle();
    const std::string uid = Current::session_uid.get();
    EXPECT_FALSE(uid.empty());
    manager.sendAnalyticsSession();
    EngineClock::waitUntilIdle();
    EXPECT_EQ(Current::session_uid.get(), uid);

    const auto packages = host.packages();
    ASSERT_EQ(packages.size(), 1u);
    // No property is set in this test, and the session package is expected under the id -1.
    EXPECT_EQ(packages[0].propertyId, -1);
    AnalyticsProto::AnalyticsSession session;
    ASSERT_TRUE(TestSupport::parse(packages[0], session));
    EXPECT_EQ(session.sessionuid(), uid);
    EXPECT_EQ(session.useruid(), "user-7");
    // The numbers set above are mapped to enum values on writing: mode 9 comes out as CPP_MODE_0
    // and device type 2 as DEVICE_TYPE_IOS.
    EXPECT_EQ(session.cppmode(), AnalyticsProto::CPP_MODE_0);
    EXPECT_EQ(session.ostype(), AnalyticsProto::DEVICE_TYPE_IOS);
    EXPECT_EQ(session.serviceproviderslist_size(), 2);
    EXPECT_FALSE(session.hasbarometer());
    // Only the barometer was switched off above; the gyroscope flag keeps its value from the
    // reset.
    EXPECT_TRUE(session.hasgyroscope());
    // The clock is never advanced, so the session must start exactly at the manual start time.
    EXPECT_DOUBLE_EQ(session.starttime().unixtime_ms(), TestSupport::kManualStartUnix_ms);
}

// The host passes its user's facts on its own thread while the analytics threads write them into records:
// a record holds each text whole, as one of the values passed.
TEST_F(AnalyticsSessionManagerTest, FactsPassedWhileARecordIsWrittenArriveWhole) {
    // The second address has 200 + 12 = 212 characters, more than the common standard libraries
    // store inside the string object. Assigning it therefore works on heap memory, and a read
    // without a lock could see a mixture of both values.
    const std::vector<std::string> emails = {"a@example.com", std::string(200, 'e') + "@example.com"};
    // Set before the thread starts, so that even the first record finds one of the two addresses
    // in each field.
    Current::email = emails[0];
    Current::user_id = emails[1];
    Current::service_providers = {emails[0]};
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (size_t i = 0; !done.load(); ++i) {
            Current::email = emails[i % 2];
            Current::user_id = emails[(i + 1) % 2];
            Current::service_providers = {emails[i % 2]};
        }
    });
    for (int i = 0; i < 500; ++i) {
        AnalyticsSessionContainer container;
        AnalyticsProto::AnalyticsSession session;
        ASSERT_TRUE(container.serialize()->parseToProtobuf(session));
        EXPECT_TRUE(session.email() == emails[0] || session.email() == emails[1]);
        EXPECT_TRUE(session.useruid() == emails[0] || session.useruid() == emails[1]);
        // The provider list is replaced as a whole by another list of one entry, so a reader must
        // not find it empty or doubled.
        ASSERT_EQ(session.serviceproviderslist_size(), 1);
    }
    // The host thread loops until it sees this flag, so the join below would never return without
    // it.
    done.store(true);
    host.join();
}

TEST_F(AnalyticsSessionManagerTest, WithoutACallbackTheRecordIsSentAtTheNextRequest) {
    RecordingSessionCallback host;
    AnalyticsSessionManager manager;
    testing::internal::CaptureStdout();
    manager.sendAnalyticsSession();
    EngineClock::waitUntilIdle();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("AnalyticsSessionManager: callback is null"), std::string::npos) << log;
    // Read after the request that could not be sent. The package delivered later must carry this
    // same identifier, which shows that the second request sends the waiting session and does not
    // begin a new one.
    const std::string uid = Current::session_uid.get();

    manager.setCallback(&host);
    manager.sendAnalyticsSession();
    EngineClock::waitUntilIdle();
    const auto packages = host.packages();
    // Two requests, one package: the request made without a callback must not lead to an extra
    // upload once the callback is set.
    ASSERT_EQ(packages.size(), 1u);
    AnalyticsProto::AnalyticsSession session;
    ASSERT_TRUE(TestSupport::parse(packages[0], session));
    EXPECT_EQ(session.sessionuid(), uid);
}

}  // namespace
}  // namespace VelnoraCpp

/*
 * Checks that each start-up report of the engine is first logged and then passed on to the SDK.
 * Both doubles write to one log, so a single comparison covers the texts, the converted codes and
 * the order of the two steps. Success and failure also go through with no SDK entry installed, in
 * which case the log line is all that remains.
 */
#include "bridge/callback/VLVelnoraInitialization.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/BridgeSyncApiDoubles.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;
using Lines = std::vector<std::string>;

// Signatures as they appear in the logged lines. Renaming a method or changing its parameter type
// alters that text, so these must follow.
constexpr char kSuccess[] = "virtual void VLVelnoraInitialization::onSuccess()";
constexpr char kStatus[] = "virtual void VLVelnoraInitialization::onStatusUpdate(SdkUpdateType)";
constexpr char kFailure[] = "virtual void VLVelnoraInitialization::onFailure(SdkErrorType)";

class VLVelnoraInitializationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VLBridgeServices::install(std::make_shared<VelnoraCpp::TestSupport::RecordingBridgeServices>(log_));
        BridgeVelnoraCoreSyncApiStartup::install(
            std::make_shared<VelnoraCpp::TestSupport::RecordingStartupApi>(log_));
    }
    void TearDown() override {
        VLBridgeServices::install(nullptr);
        BridgeVelnoraCoreSyncApiStartup::install(nullptr);
    }

    CallLog log_;
    VLVelnoraInitialization adapter_;
};

// The two lines of a failure carry different codes: the log keeps the engine's number, and the SDK
// receives its own. Here 20 becomes 2, 11 becomes 1, and 99, which has no counterpart, becomes 0.
// Status codes are the same on both sides, so 19 stays 19.
TEST_F(VLVelnoraInitializationTest, EachReportIsLoggedWithTheEngineCodeAndThenDeliveredConverted) {
    const struct {
        const char* name;
        std::function<void(VLVelnoraInitialization&)> report;
        Lines expected;
    } cases[] = {
        {"success",
         [](auto& a) { a.onSuccess(); },
         {std::string("1|") + kSuccess + "|Cpp init succeeded", "onSDKSuccess()"}},
        {"status 19",
         [](auto& a) { a.onStatusUpdate(VelnoraCpp::SDK_FETCHING_PROPERTY_LIST); },
         {std::string("1|") + kStatus + "|Cpp status update with sdk update code: 19",
          "onSDKStatusUpdate(19)"}},
        {"status 0",
         [](auto& a) { a.onStatusUpdate(VelnoraCpp::SDK_NO_UPDATE); },
         {std::string("1|") + kStatus + "|Cpp status update with sdk update code: 0",
          "onSDKStatusUpdate(0)"}},
        {"network failure",
         [](auto& a) { a.onFailure(VelnoraCpp::SDK_NETWORK_ERROR); },
         {std::string("2|") + kFailure + "|Cpp init failed with error code: 20", "onSDKFailure(2)"}},
        {"missing callback",
         [](auto& a) { a.onFailure(VelnoraCpp::SDK_MISSING_CALLBACK); },
         {std::string("2|") + kFailure + "|Cpp init failed with error code: 11", "onSDKFailure(1)"}},
        {"code outside the table",
         [](auto& a) { a.onFailure(static_cast<VelnoraCpp::SdkErrorType>(99)); },
         {std::string("2|") + kFailure + "|Cpp init failed with error code: 99", "onSDKFailure(0)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog log;
        VLBridgeServices::install(std::make_shared<VelnoraCpp::TestSupport::RecordingBridgeServices>(log));
        BridgeVelnoraCoreSyncApiStartup::install(
            std::make_shared<VelnoraCpp::TestSupport::RecordingStartupApi>(log));
        // The log is read straight after this call, so the delivery must have happened before the
        // report returns.
        c.report(adapter_);
        EXPECT_EQ(log.lines(), c.expected);
    }
}

TEST_F(VLVelnoraInitializationTest, WithoutTheSdkEntriesTheReportIsOnlyLogged) {
    // Only the start-up entry is taken away; the logging services from SetUp stay, which is why
    // the two log lines are still expected but no onSDK line is.
    BridgeVelnoraCoreSyncApiStartup::install(nullptr);
    adapter_.onSuccess();
    adapter_.onFailure(VelnoraCpp::SDK_NETWORK_ERROR);
    EXPECT_EQ(log_.lines(), (Lines{std::string("1|") + kSuccess + "|Cpp init succeeded",
                                   std::string("2|") + kFailure + "|Cpp init failed with error code: 20"}));
}

}  // namespace
}  // namespace Velnora

/*
 * Checks that headings and their accuracy pass from the engine's callbacks to the SDK's heading
 * entry with the value kept. A recording double stands in for that entry and writes each call to a
 * log. The adapter may deliver after the callback has returned, so a test raises its events, waits
 * for the adapter to go idle and only then reads what was recorded.
 */
#include "bridge/callback/VLVelnoraBearing.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/BridgeEventApiDoubles.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;
using VelnoraCpp::TestSupport::RecordingHeadingApi;
using Lines = std::vector<std::string>;

class VLVelnoraBearingTest : public ::testing::Test {
  protected:
    void SetUp() override { BridgeVelnoraCoreSyncApiHeading::install(api_); }
    void TearDown() override { BridgeVelnoraCoreSyncApiHeading::install(nullptr); }

    // Declared before api_, whose initializer uses it; members are built in this order.
    CallLog log_;
    std::shared_ptr<RecordingHeadingApi> api_ = std::make_shared<RecordingHeadingApi>(log_);
    VLVelnoraBearing adapter_;
};

// Angles are neither wrapped nor clamped: 7.5 lies above 2 pi (about 6.28) and arrives as 7.5, and
// -1.25 keeps its sign. An accuracy the table does not know, such as 9, becomes 0.
TEST_F(VLVelnoraBearingTest, EachHeadingReachesItsEntryWidenedAndUnchanged) {
    const struct {
        const char* name;
        std::function<void(VelnoraCpp::BearingCallback&)> raise;
        std::string expected;
    } cases[] = {
        {"phone, zero", [](auto& b) { b.onPhoneHeadingChange(0.0F); }, "onPhoneHeadingChanged(0.000000)"},
        {"user, negative", [](auto& b) { b.onUserHeadingChange(-1.25F); }, "onUserHeadingChanged(-1.250000)"},
        {"fused, above 2 pi", [](auto& b) { b.onFusedUserHeadingChange(7.5F); },
         "onFusedUserHeadingChanged(7.500000)"},
        {"accuracy low", [](auto& b) { b.onPhoneHeadingAccuracyChange(VelnoraCpp::CONFIDENCE_LOW); },
         "onPhoneHeadingAccuracyChanged(1)"},
        {"accuracy outside the table",
         [](auto& b) { b.onPhoneHeadingAccuracyChange(static_cast<VelnoraCpp::Confidence>(9)); },
         "onPhoneHeadingAccuracyChanged(0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog log;
        BridgeVelnoraCoreSyncApiHeading::install(std::make_shared<RecordingHeadingApi>(log));
        c.raise(adapter_);
        adapter_.waitIdle();
        EXPECT_EQ(log.lines(), Lines{c.expected});
    }
}

TEST_F(VLVelnoraBearingTest, AFloatHeadingIsWidenedWithoutRounding) {
    // 0.1 has no exact binary form, and the nearest float widens to about 0.1000000015. Comparing
    // with the widened float, and demanding a difference from the double 0.1, catches a conversion
    // that goes through rounded decimal text.
    const float heading = 0.1F;
    adapter_.onPhoneHeadingChange(heading);
    // Through each base interface the engine may hold.
    static_cast<VelnoraCpp::UserHeadingCallback&>(adapter_).onUserHeadingChange(heading);
    static_cast<VelnoraCpp::FusedHeadingCallback&>(adapter_).onFusedUserHeadingChange(heading);
    adapter_.waitIdle();
    EXPECT_EQ(api_->headings.all(), (std::vector<double>(3, static_cast<double>(heading))));
    EXPECT_NE(api_->headings.all().front(), 0.1);
}

}  // namespace
}  // namespace Velnora

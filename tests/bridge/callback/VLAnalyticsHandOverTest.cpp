// The four hand-over adapters: which package reaches the uploader, with which type, on which queue.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge/callback/VLAnalyticsSession.h"
#include "bridge/callback/VLMobileVelnoraAnalytics.h"
#include "bridge/callback/VLVelnoraAnalytics.h"
#include "bridge/callback/VLVelnoraCalibration.h"
#include "platform/DispatchQueue.h"
#include "tests/support/BridgeEventApiDoubles.h"
#include "tests/support/BridgeSyncApiDoubles.h"

namespace Velnora {
namespace {

using VelnoraCpp::ByteArray;
using VelnoraCpp::HashMap;
using VelnoraCpp::TestSupport::CallLog;
using VelnoraCpp::TestSupport::RecordingAnalyticsUploader;
using VelnoraCpp::TestSupport::RecordingBridgeServices;
using Lines = std::vector<std::string>;
using Packages = HashMap<int32_t, ByteArray>;

// Turns a plain key-to-text table into the map the engine hands over. An empty text still gives a
// non-null array of length 0, so a case can tell an entry without bytes from a key that is absent
// altogether.
Packages packagesOf(const std::map<int32_t, std::string>& entries) {
    Packages packages;
    for (const auto& [key, bytes] : entries)
        packages.set(key, std::make_shared<ByteArray>(bytes.data(), bytes.size()));
    return packages;
}

// The whole logged line: the level, the signature of the logging method, then the message, joined
// from adjacent literals. The 4 is the length of "path" and the 9 is the property id, so a case
// that changes either must change this text too.
constexpr char kByPathWarning[] =
    "2|virtual void VLVelnoraCalibration::sendPackage(int, HashMap<int, ByteArray>)|By-path calibration "
    "package "
    "of 4 bytes for property 9 not uploaded: no upload type serves it";

// Both installs set state shared by the whole process, so a test that left its doubles in place
// would leak them into the next one. TearDown therefore puts null back for both.
class VLAnalyticsHandOverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VLBridgeServices::install(std::make_shared<RecordingBridgeServices>(log_));
        BridgeVelnoraCoreSyncApiAnalytics::install(std::make_shared<RecordingAnalyticsUploader>(log_));
    }
    void TearDown() override {
        // Drains the queue first: a hand-over may still be queued when a test body ends, and it
        // should find the doubles installed when it runs.
        DispatchQueue::main().waitIdle();
        VLBridgeServices::install(nullptr);
        BridgeVelnoraCoreSyncApiAnalytics::install(nullptr);
    }

    CallLog log_;

  public:
    // The adapters under test, public so that the table's lambdas can reach them.
    VLVelnoraAnalytics analytics_;
    VLAnalyticsSession session_;
    VLMobileVelnoraAnalytics mobile_;
    VLVelnoraCalibration calibration_;
};

// An upload line reads bytes, property, type. The type is fixed by the adapter: 1 for positioning,
// 2 for session, 3 for mobile, 4 for calibration. A case with an empty expectation demands
// complete silence, with neither an upload nor a log line.
TEST_F(VLAnalyticsHandOverTest, EachKindHandsItsPackageToTheUploaderOnTheMainQueueWithItsType) {
    const struct {
        const char* name;
        std::function<void(VLAnalyticsHandOverTest&)> handOver;
        Lines expected;
    } cases[] = {
        {"positioning analytics",
         [](auto& t) {
             // The entry is looked up under the property id passed beside the map, so key 7 with
             // property 7 gives "pos, 7, 1".
             t.analytics_.sendAnalyticsPackage(7, packagesOf({{7, "pos"}}));
         },
         {"saveAnalyticsData(pos, 7, 1)"}},
        {"positioning analytics with an empty entry",
         [](auto& t) {
             t.analytics_.sendAnalyticsPackage(7, packagesOf({{7, ""}}));
         },
         {}},
        {"positioning analytics under another property",
         [](auto& t) {
             // Key 8 is not what property 7 asks for; the adapter must not fall back to whatever
             // entry the map happens to hold.
             t.analytics_.sendAnalyticsPackage(7, packagesOf({{8, "pos"}}));
         },
         {}},
        {"session of property 0",
         [](auto& t) {
             // 0 counts as a real property id here and must not be taken for "no property".
             t.session_.sendAnalyticsSessionPackage(0, packagesOf({{0, "ses"}}));
         },
         {"saveAnalyticsData(ses, 0, 2)"}},
        {"mobile analytics",
         [](auto& t) {
             t.mobile_.sendMobileAnalyticsPackage(5, packagesOf({{5, "mob"}}));
         },
         {"saveAnalyticsData(mob, 5, 3)"}},
        {"mobile analytics, empty map",
         [](auto& t) { t.mobile_.sendMobileAnalyticsPackage(5, Packages()); },
         {}},
        {"calibration, data capture only",
         [](auto& t) {
             // Calibration maps are keyed by kind of data, not by property: 3 is the data capture
             // and 2 the by-path package. Property 9 travels only as the argument, hence "cap, 9,
             // 4".
             t.calibration_.sendPackage(9, packagesOf({{3, "cap"}}));
         },
         {"saveAnalyticsData(cap, 9, 4)"}},
        {"calibration, by-path and data capture",
         [](auto& t) {
             // The refused by-path package does not hold back the data capture, and its warning is
             // logged before the upload.
             t.calibration_.sendPackage(9, packagesOf({{2, "path"}, {3, "cap"}}));
         },
         {kByPathWarning, "saveAnalyticsData(cap, 9, 4)"}},
        {"calibration, by-path only",
         [](auto& t) {
             t.calibration_.sendPackage(9, packagesOf({{2, "path"}}));
         },
         {kByPathWarning}},
        {"calibration, empty data capture",
         [](auto& t) {
             // A by-path entry of 0 bytes is passed over without the warning, unlike the 4 bytes
             // of "path" above.
             t.calibration_.sendPackage(9, packagesOf({{2, ""}, {3, ""}}));
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A log of its own for each case, with both doubles installed anew on it, keeps the lines
        // of one case out of the next. The fixture's log_ stays unused here.
        CallLog log;
        VLBridgeServices::install(std::make_shared<RecordingBridgeServices>(log));
        BridgeVelnoraCoreSyncApiAnalytics::install(std::make_shared<RecordingAnalyticsUploader>(log));
        c.handOver(*this);
        // Some adapters return before their upload has run, so reading the log without this wait
        // could miss the line.
        DispatchQueue::main().waitIdle();
        EXPECT_EQ(log.lines(), c.expected);
    }
}

TEST_F(VLAnalyticsHandOverTest, PositioningAnalyticsReturnsOnlyOnceTheMainQueueHasUploadedIt) {
    // No waitIdle follows on purpose: the line can be relied on only if the call itself blocks
    // until the upload is done.
    analytics_.sendAnalyticsPackage(3, packagesOf({{3, "a"}}));
    EXPECT_EQ(log_.lines(), (Lines{"saveAnalyticsData(a, 3, 1)"}));
}

TEST_F(VLAnalyticsHandOverTest, PositioningAnalyticsHandedOverOnTheMainQueueUploadsThereWithoutWaiting) {
    // The block already occupies the main queue, so an adapter that queued the upload and waited
    // for it would wait for itself forever. "returned" coming second shows that the upload ran
    // inside the call and was not put off until after the block.
    DispatchQueue::main().sync([this] {
        analytics_.sendAnalyticsPackage(3, packagesOf({{3, "a"}}));
        log_.add("returned");
    });
    EXPECT_EQ(log_.lines(), (Lines{"saveAnalyticsData(a, 3, 1)", "returned"}));
}

TEST_F(VLAnalyticsHandOverTest, QueuedHandOversKeepTheEnginesOrder) {
    // Three session packages are queued without waiting, then a positioning package goes through
    // the same queue. Since that last call returns only after its own upload, and the queue runs
    // in order, the three earlier lines must be there by then and no further wait is needed.
    for (const char* bytes : {"1", "2", "3"})
        session_.sendAnalyticsSessionPackage(4, packagesOf({{4, bytes}}));
    analytics_.sendAnalyticsPackage(4, packagesOf({{4, "4"}}));
    EXPECT_EQ(log_.lines(), (Lines{"saveAnalyticsData(1, 4, 2)", "saveAnalyticsData(2, 4, 2)",
                                   "saveAnalyticsData(3, 4, 2)", "saveAnalyticsData(4, 4, 1)"}));
}

TEST_F(VLAnalyticsHandOverTest, TheConfigurationEntryIgnoresItsBytes) {
    char bytes[] = "{\"config\":1}";
    // The length leaves out the terminating null of the array, so 12 bytes are passed. The answer
    // is the same empty text as for a null pointer with length 0.
    EXPECT_EQ(analytics_.setConfiguration(bytes, sizeof(bytes) - 1), "");
    EXPECT_EQ(analytics_.setConfiguration(nullptr, 0), "");
    EXPECT_FALSE(calibration_.isBeingDestroyed());
}

}  // namespace
}  // namespace Velnora

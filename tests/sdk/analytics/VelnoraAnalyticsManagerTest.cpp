// The analytics uploader against a loopback upload server and a real map-data store in a scratch sandbox:
// which packages a pass sends and how, and what an accepted or refused package leaves behind.
#include "sdk/analytics/VelnoraAnalyticsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bridge/callback/VLAnalyticsHandOver.h"
#include "engine/analytics/AnalyticsPackageTimer.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/utility/VLGzip.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/store/StoreTestSupport.h"
#include "tests/support/CallRecording.h"
#include "tests/support/MapDataCallDoubles.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

using StoreTest::Bytes;
using StoreTest::bytesOf;
using StoreTest::gzip;
using VelnoraCpp::TestSupport::waitUntil;

// SetUp() gives the URL manager the loopback roots ending in /analytics/ and /calibration/; the
// rest of each path is what the code under test must add. In these tests packages of type 3 go to
// the first path and those of type 4 to the second.
constexpr char kMobilePath[] = "/analytics/v4.7/api/MobileAnalytics/PostMobileAnalyticsPackage";
constexpr char kCalibrationPath[] = "/calibration/v4.7/api/DataCapture/PostPackage";

// One POST the server received.
struct Received {
    // The body is kept as it arrived, still gzipped; packagesReceived() unzips it. A header the
    // request did not have is kept as an empty text.
    std::string path;
    std::string contentType;
    std::string contentLength;
    std::string body;
    std::string packageId;
};

// The uploader is one shared object per process, so each test starts with a fresh one and leaves
// none behind. The server's handler runs on the server's threads while the test thread reads the
// results, and the two meet in the members below: what arrived, which status to give, and whether
// to hold the answers back.
class VelnoraAnalyticsManagerTest : public StoreTest::StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        VelnoraAnalyticsManager::resetSharedForTesting();
        BridgeVLCoreNotificationManager::install(notifications_);
        // The pattern matches every path, so a package sent to a wrong URL is recorded too and
        // shows up in the path checks. The route is in place before the server starts, so no
        // request can come before it.
        server_.server().Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            int status = 200;
            {
                // The lock ends with this block, before any wait at the gate. A held answer
                // therefore does not block received(), and a test can see that a request has
                // arrived while its answer is still outstanding.
                std::lock_guard<std::mutex> lock(mutex_);
                received_.push_back({request.path, request.get_header_value("Content-Type"),
                                     request.get_header_value("Content-Length"), request.body,
                                     request.get_header_value(VelnoraAnalyticsManager::kPackageIdHeader)});
                // A path without a status of its own is answered with 200, so a test sets a status
                // only for what it wants refused or answered differently.
                const auto found = statuses_.find(request.path);
                if (found != statuses_.end()) status = found->second;
            }
            if (holdAnswers_) held_.wait();
            response.status = status;
        });
        server_.start();
        VLServerRoots roots;
        roots.productionAnalyticsRoot = server_.url("/analytics/");
        roots.productionCalibrationRoot = server_.url("/calibration/");
        VLUrlManager::setServerRoots(roots);
    }
    // The order matters. A handler still waiting at the gate would keep the pass from ending, so
    // the gate opens first; then the pass must end while the server, the notification double and
    // the store are still there for it.
    void TearDown() override {
        if (!held_.isOpen()) held_.open();
        EXPECT_TRUE(passEnds());
        server_.stop();
        VLUrlManager::resetServerRootsForTesting();
        BridgeVLCoreNotificationManager::install(nullptr);
        VelnoraAnalyticsManager::resetSharedForTesting();
        StoreFixture::TearDown();
    }

    // The shared uploader is looked up at each call, so a test that resets it in the middle talks
    // to the new one from then on.
    static VelnoraAnalyticsManager& uploader() { return *VelnoraAnalyticsManager::shared(); }
    // Waits until the current pass has handled every answer.
    static bool passEnds() {
        // This is also true before a pass has begun. It can directly follow postAnalysticsData(),
        // but saveAnalyticsData() works through a queue, so after a save a test first waits for
        // the expected number of requests and only then for the end of the pass.
        return waitUntil([] { return !uploader().isPosting(); });
    }
    // Writes `package` gzipped as the file `name` of the analytics folder and records it under
    // `storedPath` (by default the file's own path), as a saved package is kept.
    static std::string save(const std::string& name, int32_t type, const std::string& package,
                            std::string storedPath = "") {
        // This goes around saveAnalyticsData(): no pass starts, and the test chooses the file's
        // name, which the uploader would otherwise make up itself.
        const std::string folder = VelnoraAnalyticsManager::analyticsFolder();
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name;
        const Bytes zipped = gzip(bytesOf(package));
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its row is recorded.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(zipped.data()), static_cast<std::streamsize>(zipped.size()));
        store().saveAnalyticsPackageInternal(storedPath.empty() ? path : storedPath, 7, type);
        // The result is the file's real path, also when the row was recorded under another one.
        return path;
    }
    // The packages the server received, each unzipped, in arrival order.
    std::vector<std::string> packagesReceived() {
        std::vector<std::string> packages;
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Received& r : received_) {
            // The limit for an unzipped package is 1 << 20, or 1048576 bytes. A body that cannot
            // be unzipped becomes the text "not gzip", so that a comparison fails with a readable
            // message and the list keeps one entry per request.
            const auto unzipped = VLGzip::gunzip(Bytes(r.body.begin(), r.body.end()), 1 << 20);
            packages.push_back(unzipped ? std::string(unzipped->begin(), unzipped->end()) : "not gzip");
        }
        return packages;
    }
    // The caller gets a copy made under the lock, since the handler may add a request at any time.
    // Two calls can therefore differ while a pass is running.
    std::vector<Received> received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    // The status holds for every later request to this exact path until it is set again.
    void answer(const std::string& path, int status) {
        std::lock_guard<std::mutex> lock(mutex_);
        statuses_[path] = status;
    }
    // The paths of the rows still waiting for upload.
    static std::vector<std::string> unsentPaths() {
        // The rows come in the order the store gives them for upload, in which a row just saved
        // stands before those refused earlier.
        std::vector<std::string> paths;
        for (const auto& row : store().fetchAnalyticsPackagesToPost())
            paths.push_back(std::get<std::string>(row.at("path")));
        return paths;
    }

    // The log is declared before the double that is built with it, because members are initialized
    // in the order of their declaration.
    VelnoraCpp::TestSupport::CallLog notified_;
    const std::shared_ptr<VelnoraCpp::TestSupport::RecordingCoreNotifications> notifications_ =
        std::make_shared<VelnoraCpp::TestSupport::RecordingCoreNotifications>(notified_);
    test::LoopbackServer server_;
    std::mutex mutex_;
    // The handler and the test thread both use this list and the statuses below, and do so only
    // while holding mutex_.
    std::vector<Received> received_;
    std::map<std::string, int> statuses_;
    // The handler reads this flag outside the lock, so it is atomic.
    std::atomic<bool> holdAnswers_{false};
    VelnoraCpp::TestSupport::Gate held_;
};

TEST_F(VelnoraAnalyticsManagerTest, APassSendsTheFiveNewestPackagesAndTheOldestInTheNext) {
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(save("Analytics_" + std::to_string(i), 3, "package " + std::to_string(i)));
    uploader().postAnalysticsData();
    ASSERT_TRUE(passEnds());
    auto first = packagesReceived();
    // The uploads of one pass may arrive in any order, so the texts are sorted before they are
    // compared.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first,
              (std::vector<std::string>{"package 1", "package 2", "package 3", "package 4", "package 5"}));
    // Accepted mobile-analytics packages lose their rows and their files.
    EXPECT_EQ(unsentPaths(), (std::vector<std::string>{paths[0]}));
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(std::filesystem::exists(paths[i])) << i;

    uploader().postAnalysticsData();
    ASSERT_TRUE(passEnds());
    // The second pass has just one package left to send, so the latest arrival must be the oldest
    // package.
    EXPECT_EQ(packagesReceived().back(), "package 0");
    EXPECT_TRUE(unsentPaths().empty());
    EXPECT_FALSE(std::filesystem::exists(paths[0]));
    // Accepted packages of this type are not announced to the host, unlike the calibration package
    // in the next test.
    EXPECT_TRUE(notified_.lines().empty());
}

TEST_F(VelnoraAnalyticsManagerTest, AnAcceptedCalibrationPackageStaysMarkedSentAndIsAnnounced) {
    // Any path not named here would get 200; 201 checks that this status counts as accepted too.
    answer(kCalibrationPath, 201);
    const std::string path = save("Analytics_calibration", 4, "survey");
    // This is the size of the gzipped file. The request must announce the same length, which shows
    // that the file's bytes are sent as they are.
    const auto size = std::filesystem::file_size(path);
    uploader().postAnalysticsData();
    ASSERT_TRUE(passEnds());
    ASSERT_EQ(received().size(), 1u);
    const Received request = received()[0];
    EXPECT_EQ(request.path, kCalibrationPath);
    EXPECT_EQ(request.contentType, "application/x-gzip");
    EXPECT_EQ(request.contentLength, std::to_string(size));
    EXPECT_EQ(packagesReceived(), (std::vector<std::string>{"survey"}));
    // A calibration package keeps its file and its row after the upload. The row only leaves the
    // list of unsent ones, while the list fetched below still has it with status 1 and the time it
    // was sent.
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(unsentPaths().empty());
    const auto listed = store().fetchAnalyticsPackages();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(std::get<int64_t>(listed[0].at("status")), 1);
    EXPECT_TRUE(listed[0].count("sentTimestamp"));
    EXPECT_EQ(notified_.lines(), (std::vector<std::string>{"postNotification(20)"}));
}

TEST_F(VelnoraAnalyticsManagerTest, ARefusedPackageStaysAsItWasWithoutALogLine) {
    // The redirect is part of the list because it must count as a refusal, just like the two
    // errors.
    for (const int status : {404, 500, 302}) {
        SCOPED_TRACE(status);
        answer(kMobilePath, status);
        const std::string path = save("Analytics_refused_" + std::to_string(status), 3, "kept");
        testing::internal::CaptureStdout();
        uploader().postAnalysticsData();
        // The result is kept and checked only after the captured output has been fetched, since a
        // failing ASSERT would leave the test with the capture still running.
        const bool ended = passEnds();
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ended);
        EXPECT_EQ(log.find("postAnalysticsData"), std::string::npos) << log;
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(unsentPaths().front(), path);
    }
    EXPECT_EQ(received().size(), 3u + 2u + 1u);  // each pass sends every package still unsent
}

TEST_F(VelnoraAnalyticsManagerTest, APostDuringAPassOnlySaysSoAndTheNextPassStartsAfterTheLastAnswer) {
    // The flag is set before the pass starts, so that even its first answer is held.
    holdAnswers_ = true;
    for (int i = 0; i < 3; ++i) save("Analytics_held_" + std::to_string(i), 1, "held " + std::to_string(i));
    uploader().postAnalysticsData();
    // Once all three requests are recorded none can have been answered, so the count of open tasks
    // below is exactly 3.
    ASSERT_TRUE(waitUntil([&] { return received().size() == 3; }));
    EXPECT_EQ(uploader().tasksToComplete(), 3);
    // This package is recorded while the pass is under way. The pass has already chosen its
    // packages, so the total stays at 3 until the next call.
    save("Analytics_later", 2, "later");
    testing::internal::CaptureStdout();
    uploader().postAnalysticsData();
    // The output is read right after the call, so the message must be written before
    // postAnalysticsData() returns.
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("postAnalysticsData: isPosting"), std::string::npos) << log;
    held_.open();
    ASSERT_TRUE(passEnds());
    EXPECT_EQ(received().size(), 3u);

    uploader().postAnalysticsData();
    ASSERT_TRUE(passEnds());
    ASSERT_EQ(received().size(), 4u);
    // The fourth request is the later package, and its type 2 has a path of its own.
    EXPECT_EQ(received()[3].path, "/analytics/v4.7/api/Analytics/PostAnalyticsSessionPackage");
    EXPECT_TRUE(unsentPaths().empty());
}

TEST_F(VelnoraAnalyticsManagerTest, AStoredPathIsReRootedIntoTheCurrentDocumentsFolder) {
    // The row names a folder that is not the current one. The upload must take the last part of
    // the path, "Analytics_moved", and look for it in the current analytics folder, yet remove the
    // row by the path it was stored under.
    const std::string moved = "/var/old-container/Documents/Analytics/Analytics_moved";
    const std::string path = save("Analytics_moved", 3, "moved package", moved);
    uploader().postAnalysticsData();
    ASSERT_TRUE(passEnds());
    EXPECT_EQ(packagesReceived(), (std::vector<std::string>{"moved package"}));
    EXPECT_TRUE(unsentPaths().empty());  // the row of the old path is gone
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(VelnoraAnalyticsManagerTest, WhatCannotBeSentIsNotSentAndStays) {
    const std::string folder = VelnoraAnalyticsManager::analyticsFolder();
    // A row without its file, one of an empty file, one naming no file, and one of a type without a URL.
    store().saveAnalyticsPackageInternal(folder + "/Analytics_missing", 7, 3);
    std::filesystem::create_directories(folder);
    // Opening the stream is enough to create the file; nothing is written, so its size stays 0.
    std::ofstream(folder + "/Analytics_empty").flush();
    store().saveAnalyticsPackageInternal(folder + "/Analytics_empty", 7, 3);
    store().saveAnalyticsPackageInternal(folder + "/..", 7, 3);
    save("Analytics_unknown", 9, "unknown type");
    testing::internal::CaptureStdout();
    uploader().postAnalysticsData();
    // A pass that finds nothing to send must still end, or every later call would only report that
    // one is running.
    const bool ended = passEnds();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(received().empty());
    // None of the four rows is dropped, not even the one whose file is missing.
    EXPECT_EQ(unsentPaths().size(), 4u);
    EXPECT_NE(log.find("postAnalysticsData: no package to send at " + folder + "/Analytics_missing"),
              std::string::npos)
        << log;
    // The path ending in ".." names a directory, and handling that row must not remove any folder.
    EXPECT_TRUE(std::filesystem::exists(folder));
    EXPECT_TRUE(std::filesystem::exists(folder + "/Analytics_unknown"));
}

TEST_F(VelnoraAnalyticsManagerTest, ThePassListsOnlyUnsentRowsWithAPathAndDeletingTakesOneRow) {
    store().saveAnalyticsPackageInternal("/docs/Analytics/a", 5, 1);
    store().saveAnalyticsPackageInternal("/docs/Analytics/b", 5, 4);
    // The same path may be recorded twice and then has two rows, which the deletion below must
    // treat one at a time.
    store().saveAnalyticsPackageInternal("/docs/Analytics/b", 5, 4);
    // Only the store is used here, so no files are needed. Once marked as sent, the first row
    // drops out of the upload list but is not deleted.
    store().updateAnalyticsPackageAsSentInternal("/docs/Analytics/a");
    EXPECT_EQ(unsentPaths(), (std::vector<std::string>{"/docs/Analytics/b", "/docs/Analytics/b"}));
    EXPECT_EQ(std::get<int64_t>(store().fetchAnalyticsPackagesToPost()[0].at("type")), 4);
    store().deleteAnalyticsPackageInternal("/docs/Analytics/b");
    EXPECT_EQ(unsentPaths(), (std::vector<std::string>{"/docs/Analytics/b"}));
    // Deleting a path that has no row changes nothing.
    store().deleteAnalyticsPackageInternal("/docs/Analytics/none");
    EXPECT_EQ(unsentPaths().size(), 1u);
    // The host's list holds the calibration rows alone, sent or not.
    EXPECT_EQ(store().fetchAnalyticsPackages().size(), 1u);
}

// An empty text gives a valid pointer to zero bytes, which is a different case from a null
// pointer; the test of failed saves uses both.
VLData dataOf(const std::string& text) { return std::make_shared<const Bytes>(text.begin(), text.end()); }

// The files in the analytics folder, by name.
std::vector<std::string> packageFiles() {
    std::vector<std::string> names;
    // With an error code the iterator does not throw when the folder is missing but is at its end
    // at once, so the result is an empty list.
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::directory_iterator(VelnoraAnalyticsManager::analyticsFolder(), ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(VelnoraAnalyticsManagerTest, ASavedPackageIsGzippedIntoItsOwnFileRecordedAndPosted) {
    // The refusal keeps the file and the row in place, so that both can be examined after the
    // pass.
    answer(kMobilePath, 500);
    uploader().saveAnalyticsData(dataOf("mobile package"), 7, 3);
    ASSERT_TRUE(waitUntil([&] { return received().size() == 1; }));
    ASSERT_TRUE(passEnds());
    const Received request = received()[0];
    EXPECT_EQ(request.path, kMobilePath);
    ASSERT_GE(request.body.size(), 2u);
    // A gzip stream begins with the bytes 1f 8b.
    EXPECT_EQ(static_cast<uint8_t>(request.body[0]), 0x1f);
    EXPECT_EQ(static_cast<uint8_t>(request.body[1]), 0x8b);
    EXPECT_EQ(packagesReceived(), (std::vector<std::string>{"mobile package"}));
    // Refused: the file (and nothing else, no temporary file) and its row stay.
    const std::vector<std::string> files = packageFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind("Analytics_", 0), 0u) << files[0];
    // The name is the 10 characters of "Analytics_" and a unique part of 36, so 46 in all.
    EXPECT_EQ(files[0].size(), std::string("Analytics_").size() + 36) << files[0];
    const std::string path = VelnoraAnalyticsManager::analyticsFolder() + "/" + files[0];
    EXPECT_EQ(request.contentLength, std::to_string(std::filesystem::file_size(path)));
    EXPECT_EQ(unsentPaths(), (std::vector<std::string>{path}));

    // Accepted at the next save's pass: both go, with their files.
    answer(kMobilePath, 200);
    uploader().saveAnalyticsData(dataOf("second package"), 7, 3);
    // The second save's pass sends the refused package again along with the new one: 1 + 2 = 3
    // requests.
    ASSERT_TRUE(waitUntil([&] { return received().size() == 3; }));
    ASSERT_TRUE(passEnds());
    EXPECT_TRUE(unsentPaths().empty());
    EXPECT_TRUE(packageFiles().empty());
}

// A package sent again (its answer lost, or its removal cut short by a kill) carries the identifier it was
// first sent with, also from the next process: the identifier is fixed when the package is written, so a
// server can drop the repeat. The body stays the package's gzip stream.
TEST_F(VelnoraAnalyticsManagerTest, APackageIsSentWithTheIdentifierItWasWrittenWithAlsoAfterARestart) {
    answer(kMobilePath, 500);
    uploader().saveAnalyticsData(dataOf("first package"), 7, 3);
    ASSERT_TRUE(waitUntil([&] { return received().size() == 1; }));
    ASSERT_TRUE(passEnds());
    uploader().saveAnalyticsData(dataOf("second package"), 7, 3);
    // The requests add up over the passes: 1 for the first save, 2 more for the second, and 2 more
    // after the restart, which makes 5.
    ASSERT_TRUE(waitUntil([&] { return received().size() == 3; }));
    ASSERT_TRUE(passEnds());
    // The next process, on the store as the last one left it, is answered.
    VelnoraAnalyticsManager::resetSharedForTesting();
    // The old uploader is gone before the store is opened again, so what the new one knows of the
    // packages comes from the rows and files left on disk.
    reopen();
    answer(kMobilePath, 200);
    uploader().postAnalysticsData();
    ASSERT_TRUE(waitUntil([&] { return received().size() == 5; }));
    ASSERT_TRUE(passEnds());
    EXPECT_TRUE(unsentPaths().empty());

    // Each package's identifier, by its contents: one per package, the same in all of its uploads.
    std::map<std::string, std::set<std::string>> idsByPackage;
    const std::vector<std::string> packages = packagesReceived();
    const std::vector<Received> requests = received();
    // Both lists are in arrival order and were copied after the pass had ended, so the same index
    // means the same request. The first package was uploaded three times and the second twice; a
    // set with one member shows that the identifier never changed.
    for (size_t i = 0; i < requests.size(); ++i) idsByPackage[packages[i]].insert(requests[i].packageId);
    ASSERT_EQ(idsByPackage.size(), 2u);
    const std::set<std::string> first = idsByPackage["first package"];
    const std::set<std::string> second = idsByPackage["second package"];
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(*first.begin(), *second.begin());
    // The unique part of the package file's name.
    EXPECT_EQ(first.begin()->size(), 36u) << *first.begin();
    EXPECT_NE(first.begin()->find('-'), std::string::npos) << *first.begin();

    // What a name that the uploader did not write gives.
    const struct {
        const char* fileName;
        std::optional<std::string> id;
    } names[] = {{"Analytics_0B3A-77", "0B3A-77"},
                 {"package.gz", "package.gz"},
                 {"Analytics_a b", std::nullopt},
                 {"Analytics_x\r\nX-Forged: 1", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& name : names) {
        SCOPED_TRACE(name.fileName);
        EXPECT_EQ(VelnoraAnalyticsManager::packageIdOf(name.fileName), name.id);
    }
}

// A save killed before its rename leaves its temporary file, never a package (it recorded no row): the
// uploader's start removes every such file of its folder, and nothing else there.
TEST_F(VelnoraAnalyticsManagerTest, TheUploadersStartRemovesTheTemporaryFilesOfKilledSavesAndNothingElse) {
    // The first uploader's own clean-up must be over before the files below are made, or it might
    // remove them and the restart would prove nothing.
    uploader().waitForQueuedWork();
    const std::string folder = VelnoraAnalyticsManager::analyticsFolder();
    std::filesystem::create_directories(folder);
    const std::string kept = save("Analytics_KEPT", 3, "a saved package");
    // A leftover begins with ".Analytics_" and ends in a dot and six characters. The third name
    // has the ending but not the beginning, and "part1" in the fourth has only five characters.
    const struct {
        const char* name;
        bool leftover;
    } files[] = {{".Analytics_0B3A-77.Xy12Zq", true},
                 {".Analytics_KEPT.aaaaaa", true},
                 {".host-notes.txt.Xy12Zq", false},
                 {".Analytics_0B3A-77.part1", false}};
    for (const auto& file : files) std::ofstream(folder + "/" + file.name) << "half a package";

    VelnoraAnalyticsManager::resetSharedForTesting();
    // The clean-up is queued work of the new uploader, so the folder is examined only after the
    // queue has been worked off.
    uploader().waitForQueuedWork();
    for (const auto& file : files)
        EXPECT_EQ(std::filesystem::exists(folder + "/" + file.name), !file.leftover) << file.name;
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_EQ(unsentPaths(), (std::vector<std::string>{kept}));
}

TEST_F(VelnoraAnalyticsManagerTest, AnEnginePackageHandedOverByTheBridgeReachesItsServer) {
    // With the uploader installed here, the bridge's hand-over ends in the same save and upload as
    // a direct call. It is taken out again once the pass is over.
    BridgeVelnoraCoreSyncApiAnalytics::install(VelnoraAnalyticsManager::shared());
    const std::string package = "positioning package";
    VLAnalyticsHandOver::handOverSync(
        VelnoraCpp::packageMap(7, std::make_shared<VelnoraCpp::ByteArray>(package.data(), package.size())), 7,
        7, VelnoraAnalyticsManager::kPositioningAnalytics);
    ASSERT_TRUE(waitUntil([&] { return received().size() == 1; }));
    ASSERT_TRUE(passEnds());
    BridgeVelnoraCoreSyncApiAnalytics::install(nullptr);
    EXPECT_EQ(received()[0].path, "/analytics/v4.7/api/Analytics/PostAnalyticsPackage");
    EXPECT_EQ(packagesReceived(), (std::vector<std::string>{package}));
    EXPECT_TRUE(unsentPaths().empty());
    EXPECT_TRUE(packageFiles().empty());
}

TEST_F(VelnoraAnalyticsManagerTest, APackageThatCannotBeWrittenLeavesNoRowBehind) {
    // A plain file where the analytics folder belongs: neither the folder nor a package file can be made.
    std::filesystem::create_directories(
        std::filesystem::path(VelnoraAnalyticsManager::analyticsFolder()).parent_path());
    // The parent folder has to exist for this file to be created; after that the file takes the
    // place of the folder.
    std::ofstream(VelnoraAnalyticsManager::analyticsFolder()) << "in the way";
    uploader().saveAnalyticsData(dataOf("lost"), 7, 1);
    uploader().saveAnalyticsData(nullptr, 7, 1);
    uploader().saveAnalyticsData(dataOf(""), 7, 1);
    // None of the three saves leads to a request that could be waited for, so the test waits for
    // the queue instead.
    uploader().waitForQueuedWork();
    EXPECT_TRUE(unsentPaths().empty());
    std::filesystem::remove(VelnoraAnalyticsManager::analyticsFolder());
    uploader().saveAnalyticsData(dataOf("kept"), 7, 1);
    // One request in all, with the text "kept", shows that none of the earlier saves was sent
    // late, and that a failed save does not stop later ones.
    ASSERT_TRUE(waitUntil([&] { return received().size() == 1; }));
    ASSERT_TRUE(passEnds());
    EXPECT_EQ(packagesReceived(), (std::vector<std::string>{"kept"}));
    EXPECT_TRUE(unsentPaths().empty());
}

TEST_F(VelnoraAnalyticsManagerTest, PackagesTheServerKeepsRefusingDoNotHoldBackOlderOnes) {
    answer(kMobilePath, 500);
    for (int i = 0; i < 6; ++i) save("Analytics_" + std::to_string(i), 3, "package " + std::to_string(i));
    uploader().postAnalysticsData();
    ASSERT_TRUE(passEnds());
    EXPECT_EQ(received().size(), 5u);
    // The five refused ones move behind the oldest, which goes first in the next pass.
    uploader().postAnalysticsData();
    ASSERT_TRUE(passEnds());
    auto second = packagesReceived();
    ASSERT_EQ(second.size(), 10u);
    // The first five requests belong to the first pass. What remains is the second pass, which
    // must contain the oldest package; its place among the five is not checked, as uploads can
    // overtake each other.
    second.erase(second.begin(), second.begin() + 5);
    EXPECT_NE(std::find(second.begin(), second.end(), "package 0"), second.end());
    // With -1 the store lists all six rows, more than the five that one pass takes, so no refused
    // package was lost.
    EXPECT_EQ(store().fetchAnalyticsPackagesToPostInternal(-1).size(), 6u);
}

}  // namespace
}  // namespace Velnora

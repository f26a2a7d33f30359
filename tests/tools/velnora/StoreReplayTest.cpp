// A replay on the map-data store that the package downloader filled from a server gives the same track,
// byte for byte, as a replay on the venue directory that holds the same files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/map-data/modules/MapDataManager.h"
#include "platform/PlatformSandbox.h"
#include "platform/TextFile.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/store/VLFileDownloader.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/MapDataTestDoubles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ThreadTestSupport.h"
#include "tools/velnora/Commands.h"
#include "tools/velnora/DemoFiles.h"
#include "tools/velnora/VenueDirectory.h"

// After the venue headers: the server's system headers define `_res`, a name the matrix library uses.
#include "tests/sdk/store/VenueServer.h"

namespace Velnora::Tools {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Fills the store of the sandbox `root` through the downloader, as a phone does: the property
// descriptions first (the property list), then every property's download.
void downloadInto(const std::string& root, const VenueContents& venue) {
    PlatformSandbox::setRoot(root);
    VLCoreDataController::resetForTesting();
    VLCoreDataController& store = VLCoreDataController::shared();
    store.initCoreData();
    ASSERT_TRUE(store.isOpen());
    std::map<int64_t, VLData> infos;
    for (const std::string& description : venue.descriptions) {
        const int32_t id = *descriptionPropertyId(description);
        infos[id] = std::make_shared<const Bytes>(description.begin(), description.end());
        // The engine knows the property's buildings from its description, which the downloader asks.
        VelnoraCpp::MapDataManager::getInstance()->putPropertyInfo(
            id, VelnoraCpp::TestSupport::readPropertyInfo(description));
    }
    store.insertOrUpdateProperty(infos);
    const StoreTest::VenueServer server(venue);
    for (const auto& [id, data] : infos) {
        VelnoraCpp::TestSupport::Gate done;
        VLFileDownloader::shared().downloadPropertyData(id, nullptr, [&done] { done.open(); });
        ASSERT_TRUE(done.wait());
    }
    EXPECT_TRUE(store.getDataFilesToDownload().empty());
    VLCoreDataController::resetForTesting();
    PlatformSandbox::reset();
    VelnoraCpp::TestSupport::resetMapData();
}

TEST(StoreReplay, TheStoreFilledByTheDownloaderReplaysTheSameTrackAsTheVenueDirectory) {
    const VelnoraCpp::TestSupport::ScratchFolder work("velnora-store-replay");
    std::string error;
    ASSERT_TRUE(writeDemoFiles(work.string(), DemoWalk::Short, 3, error)) << error;
    std::vector<std::string> problems;
    const std::optional<VenueContents> venue = loadVenueDirectory((work.path() / "venue").string(), problems);
    ASSERT_TRUE(venue) << (problems.empty() ? "" : problems[0]);
    ASSERT_FALSE(venue->buildings.empty());
    const fs::path sandbox = work.path() / "sandbox";
    fs::create_directories(sandbox / "Documents");
    downloadInto(sandbox.string(), *venue);

    std::string tracks[2];
    const std::pair<const char*, fs::path> sources[2] = {{"--venue", work.path() / "venue"},
                                                         {"--store", sandbox}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sources[i].first);
        const fs::path out = work.path() / ("track-" + std::to_string(i) + ".csv");
        std::ostringstream stdoutText, stderrText;
        testing::internal::CaptureStderr();
        const int status = runVelnora(
            {"replay", sources[i].first, sources[i].second.string(), "--sensors",
             (work.path() / "sensors.csv").string(), "--radio", (work.path() / "radio.csv").string(), "--out",
             out.string(), "--fast", "--seed", "1", "--threads", "1"},
            stdoutText, stderrText);
        testing::internal::GetCapturedStderr();
        VelnoraCpp::TestSupport::resetMapData();
        ASSERT_EQ(status, 0) << stderrText.str();
        std::ifstream file(out, std::ios::binary);
        tracks[i].assign(std::istreambuf_iterator<char>(file), {});
    }
    EXPECT_GT(std::count(tracks[0].begin(), tracks[0].end(), '\n'), 10);
    EXPECT_EQ(tracks[0], tracks[1]);
}

// A store folder without a store, or with a store that holds no property, fails before the replay
// starts and names the folder.
TEST(StoreReplay, AFolderWithoutAFilledStoreIsBadInput) {
    const VelnoraCpp::TestSupport::ScratchFolder work("velnora-store-replay-bad");
    fs::create_directories(work.path() / "empty" / "Documents");
    PlatformSandbox::setRoot((work.path() / "unfilled").string());
    fs::create_directories(work.path() / "unfilled" / "Documents");
    VLCoreDataController::resetForTesting();
    VLCoreDataController::shared().initCoreData();
    VLCoreDataController::resetForTesting();
    PlatformSandbox::reset();
    for (const char* folder : {"empty", "unfilled"}) {
        SCOPED_TRACE(folder);
        std::ostringstream out, err;
        const std::string root = (work.path() / folder).string();
        EXPECT_EQ(runVelnora({"replay", "--store", root, "--sensors", root, "--radio", root}, out, err), 1);
        EXPECT_NE(err.str().find(root), std::string::npos) << err.str();
    }
    std::ostringstream out, err;
    EXPECT_EQ(
        runVelnora({"replay", "--store", "a", "--venue", "b", "--sensors", "s", "--radio", "r"}, out, err),
        2);
}

}  // namespace
}  // namespace Velnora::Tools

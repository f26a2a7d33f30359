// The store called from several threads at once, as the engine's threads, the downloader and the
// network layer call it: every write lands whole and every read sees a consistent state.

#include <gtest/gtest.h>

#include <thread>

#include "sdk/store/VLCoreDataController.h"
#include "tests/sdk/store/StoreTestSupport.h"

namespace Velnora::StoreTest {
namespace {

constexpr int kWriters = 4;
constexpr int kFilesPerWriter = 40;

using StoreFromSeveralThreads = StoreFixture;

TEST_F(StoreFromSeveralThreads, ConcurrentListsDownloadsAndReadsLoseNothing) {
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([w] {
            const int64_t buildingId = 100 + w;
            BuildingDataListItemResponse list;
            list.buildingId = buildingId;
            list.version = 1;
            for (int f = 0; f < kFilesPerWriter; ++f) {
                list.dataItems.push_back({f + 1, "w" + std::to_string(w) + "f" + std::to_string(f), 1});
            }
            store().storeBuildingFileList(7, buildingId, list);
            for (int f = 0; f < kFilesPerWriter; ++f) {
                store().updateDownloadData({"", list.dataItems[f].filerId, 1, -1},
                                           gzip(bytesOf(list.dataItems[f].filerId)));
            }
        });
    }
    threads.emplace_back([] {
        // A reader meanwhile: a building's map only ever holds whole, unzipped payloads.
        for (int i = 0; i < 200; ++i) {
            for (const auto& [code, bytes] : store().getBuildingData(100)->getDataMap()) {
                ASSERT_EQ(std::string(bytes->begin(), bytes->end()), "w0f" + std::to_string(code - 1));
            }
        }
    });
    for (std::thread& thread : threads) thread.join();

    EXPECT_TRUE(store().getDataFilesToDownload().empty());
    for (int w = 0; w < kWriters; ++w) {
        EXPECT_EQ(store().getBuildingData(100 + w)->getDataMap().size(),
                  static_cast<size_t>(kFilesPerWriter));
        EXPECT_TRUE(store().buildingDataDownloaded(100 + w));
    }
}

}  // namespace
}  // namespace Velnora::StoreTest

// The store called from several threads at once, as the engine's threads, the downloader and the
// network layer call it: every write lands whole and every read sees a consistent state, also while one
// writer keeps replacing a building's files under several readers.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sdk/store/VLCoreDataController.h"
#include "tests/sdk/store/StoreTestSupport.h"

namespace Velnora::StoreTest {
namespace {

// Writer w has building 100 + w and file ids starting with its own number to itself, so no two
// writers touch the same building or file; 4 writers with 40 files each make 160 downloads.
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
                // Codes run from 1 to 40 while the ids count from 0, so code 1 of building 100
                // belongs to "w0f0"; the reader below undoes this with code - 1.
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
            // Writer 0 may have stored nothing yet, and an empty map just gives a pass without
            // checks. A failed ASSERT leaves only this lambda, so the thread still ends and can be
            // joined.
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

TEST_F(StoreFromSeveralThreads, ReadersUnderOneWriterOnlyEverSeeWholePayloadsOfOneGeneration) {
    using G = BuildingGenerations;
    constexpr int64_t kGenerations = 25;
    constexpr int kReaders = 4;
    store().insertOrUpdateProperty({{G::kProperty, dataOf(bytesOf("{}"))}});
    std::atomic<bool> writing{true};
    std::thread writer([&writing] {
        for (int64_t g = 1; g <= kGenerations; ++g) G::write(store(), g, [] {});
        writing.store(false);
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&writing, r] {
            // The condition is tested last, so a reader makes at least one pass even when the
            // writer finishes before it starts.
            do {
                for (const auto& [code, bytes] : store().getBuildingData(G::kBuilding)->getDataMap()) {
                    const int k = code - static_cast<int>(G::kFirstCode);
                    ASSERT_TRUE(k >= 0 && k < G::kFiles) << code;
                    ASSERT_TRUE(G::wholeValue(k, *bytes).has_value()) << "torn payload of file " << k;
                }
                for (const DownloadFileInfo& file : store().getDataFilesToDownload()) {
                    ASSERT_EQ(file.groupID, "12:34");
                }
                // The downloaded tests and their remembered answers, from several threads at once.
                if (r % 2 == 0) {
                    // The answer is dropped because it depends on how far the writer has got; even
                    // readers make this call and odd ones the other, so both run beside the
                    // writes.
                    store().buildingDataDownloaded(G::kBuilding);
                } else {
                    store().buildingDataHasUpdate(G::kBuilding);
                }
                const std::optional<int64_t> version = store().getBuildingVersion(G::kBuilding).first;
                // A missing version is accepted, since a reader may get here before the first
                // write; any other must lie within 1 to 25, the numbers the writer passes.
                ASSERT_TRUE(!version || (*version >= 1 && *version <= kGenerations));
            } while (writing.load());
        });
    }
    // The writer clears the flag after its last write, so the readers then leave their loops. All
    // threads are joined before the test ends because they hold `writing` by reference.
    writer.join();
    for (std::thread& reader : readers) reader.join();

    EXPECT_TRUE(store().getDataFilesToDownload().empty());
    const std::shared_ptr<VLObjectDataMap> last = store().getBuildingData(G::kBuilding);
    ASSERT_EQ(last->getDataMap().size(), static_cast<size_t>(G::kFiles));
    for (int k = 0; k < G::kFiles; ++k) {
        // With all threads ended, each file must hold the value of generation 25, whereas a reader
        // accepted any whole one.
        EXPECT_EQ(G::wholeValue(k, *entry(last, static_cast<int32_t>(G::kFirstCode + k))),
                  G::valueOf(kGenerations));
    }
    EXPECT_TRUE(store().buildingDataDownloaded(G::kBuilding));
}

}  // namespace
}  // namespace Velnora::StoreTest

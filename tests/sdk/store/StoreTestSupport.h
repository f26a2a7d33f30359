#pragma once

// What the map-data store's tests share: a store opened in a scratch sandbox, gzip payloads, and
// direct access to the store file for the rows no store operation writes (language files, cached
// marketing content).

#include <gtest/gtest.h>
#include <zlib.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/support/VLData.h"
#include "platform/PlatformSandbox.h"
#include "sdk/store/VLCoreDataController.h"
#include "tests/support/CompressedBytes.h"
#include "tests/support/ScratchFolder.h"

namespace Velnora::StoreTest {

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
inline VLData dataOf(const Bytes& bytes) { return std::make_shared<const Bytes>(bytes); }

// `bytes` as a gzip stream; level 0 stores them uncompressed, so the stream is as large as the input.
inline Bytes gzip(const Bytes& bytes, int level = Z_DEFAULT_COMPRESSION) {
    return VelnoraCpp::TestSupport::deflated(bytes, 15 + 16, level);
}

// The entry of `code` in a read's map, or null.
inline VLData entry(const std::shared_ptr<VLObjectDataMap>& map, int32_t code) {
    const VLObjectDataMap::DataMap all = map->getDataMap();
    const auto found = all.find(code);
    return found == all.end() ? nullptr : found->second;
}

// Successive generations of one building's files, as a writer that lists them and then downloads them
// stores them: generation g lists kFiles files at version g, and file k's payload holds only the byte
// valueOf(g); the even files stay in their rows, the odd ones are large enough to go to payload files.
struct BuildingGenerations {
    static constexpr int64_t kProperty = 12;
    static constexpr int64_t kBuilding = 34;
    static constexpr int kFiles = 4;
    static constexpr int64_t kFirstCode = 1600;

    static uint8_t valueOf(int64_t generation) { return static_cast<uint8_t>(generation % 251 + 1); }
    static std::string fileId(int k) { return "gen-file-" + std::to_string(k); }
    static size_t plainSize(int k) { return k % 2 == 0 ? 300 : 12000; }
    static BuildingDataListItemResponse list(int64_t generation) {
        BuildingDataListItemResponse list;
        list.buildingId = kBuilding;
        list.version = generation;
        for (int k = 0; k < kFiles; ++k) list.dataItems.push_back({kFirstCode + k, fileId(k), 1});
        return list;
    }
    // Lists generation `generation` and downloads each of its files, calling `afterEachWrite` after each
    // store write.
    template <typename Callback>
    static void write(VLCoreDataController& store, int64_t generation, const Callback& afterEachWrite) {
        store.storeBuildingFileList(kProperty, kBuilding, list(generation));
        afterEachWrite();
        for (int k = 0; k < kFiles; ++k) {
            store.updateDownloadData({"12:34", fileId(k), 1, -1},
                                     gzip(Bytes(plainSize(k), valueOf(generation)), 0));
            afterEachWrite();
        }
    }
    // Whether `bytes`, served for file k, is one whole payload of a single generation; that generation's
    // byte value, or nothing.
    static std::optional<uint8_t> wholeValue(int k, const Bytes& bytes) {
        if (bytes.size() != plainSize(k)) return std::nullopt;
        for (uint8_t b : bytes) {
            if (b != bytes.front()) return std::nullopt;
        }
        return bytes.front();
    }
};

// A fresh store in its own sandbox, opened; closed and forgotten at the end.
class StoreFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformSandbox::setRoot(folder_.string());
        VLCoreDataController::resetForTesting();
        store().initCoreData();
        ASSERT_TRUE(store().isOpen());
    }
    void TearDown() override {
        VLCoreDataController::resetForTesting();
        PlatformSandbox::reset();
    }
    static VLCoreDataController& store() { return VLCoreDataController::shared(); }
    // Closes the store and opens the same file again, as a new process would.
    static void reopen() {
        VLCoreDataController::resetForTesting();
        store().initCoreData();
    }
    std::string databasePath() const { return VLCoreDataController::getFilePath("DataModel.sqlite"); }
    // Runs `sql` on the store file through a connection of the test's own.
    void execute(const std::string& sql) const {
        SQLite::Database db(databasePath(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA foreign_keys = ON");
        db.exec(sql);
    }

    VelnoraCpp::TestSupport::ScratchFolder folder_{"velnora-store"};
};

}  // namespace Velnora::StoreTest

#pragma once

// What the map-data store's tests share: a store opened in a scratch sandbox, gzip payloads, and
// direct access to the store file for the rows no store operation writes (language files, cached
// marketing content).

#include <gtest/gtest.h>
#include <zlib.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <cstdint>
#include <memory>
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

// The map-data store against bare SQLite on the same file layout. FileLists: recording the file lists of
// 50 buildings of 19 files each and listing the files still to download; the store saves each list in
// its own transaction, the reference inserts every row with prepared statements in one transaction and
// runs one SELECT. BuildingRead: one building's 19 files, gzip payloads of a few KB in their rows, read and
// unzipped; the reference selects the same blobs with a prepared statement and inflates them with zlib.
// The ratio shows what the store's own work (owner lookups, one transaction per write, copies) costs.

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformSandbox.h"
#include "sdk/store/VLCoreDataController.h"
#include "tests/support/CompressedBytes.h"
#include "tests/support/ScratchFolder.h"

namespace {

using namespace Velnora;
using Bytes = std::vector<uint8_t>;

// With 19 files each, the FileLists benchmarks record 950 file rows per iteration.
constexpr int kBuildings = 50;
constexpr int kFilesPerBuilding = 19;
// This is also the size of the output buffer the reference inflates into and the base of the
// reported byte rate, so changing it changes all three together.
constexpr size_t kPlainFileBytes = 32 * 1024;

BuildingDataListItemResponse buildingList(int buildingId) {
    BuildingDataListItemResponse list;
    list.buildingId = buildingId;
    list.version = 3;
    list.totalSizeKb = 400;
    for (int f = 0; f < kFilesPerBuilding; ++f) {
        // The building id is part of the file id, so ids stay distinct across buildings: building
        // 1000 gets b1000f0 to b1000f18, with types 100 to 1900.
        list.dataItems.push_back(
            {100 * (f + 1), "b" + std::to_string(buildingId) + "f" + std::to_string(f), 20});
    }
    return list;
}

// A payload of kPlainFileBytes that compresses to a few kilobytes, so that it stays in its row.
Bytes payload(int seed) {
    Bytes plain(kPlainFileBytes);
    // The seed enters the start state, so each file number gives its own repeatable bytes. The
    // arithmetic is unsigned and wraps modulo 2^32 by definition.
    uint32_t state = 2166136261u + static_cast<uint32_t>(seed);
    for (size_t i = 0; i < plain.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        // One byte in 16 is pseudo-random, which is 2048 of the 32768, and the rest repeat seven
        // letters. The random bytes hardly compress and so set the packed size. They come from the
        // top of the state because the low bits of such a generator repeat after short periods.
        plain[i] = (i % 16 == 0) ? static_cast<uint8_t>(state >> 24) : static_cast<uint8_t>('a' + i % 7);
    }
    return VelnoraCpp::TestSupport::deflated(plain);
}

// A store opened in a scratch sandbox for the benchmark's run.
class ScratchStore {
  public:
    ScratchStore() {
        // The sandbox root has to point at the scratch folder before the store is reset and
        // initialised. The root and the store are shared by the whole process, so two ScratchStore
        // objects must not be alive at once.
        PlatformSandbox::setRoot(folder_.string());
        VLCoreDataController::resetForTesting();
        store().initCoreData();
    }
    ~ScratchStore() {
        // The store is reset while the sandbox still points at the scratch folder. The folder
        // member is destroyed only after this body has run.
        VLCoreDataController::resetForTesting();
        PlatformSandbox::reset();
    }
    static VLCoreDataController& store() { return VLCoreDataController::shared(); }

  private:
    VelnoraCpp::TestSupport::ScratchFolder folder_{"velnora-bench-store"};
};

// The reference: the same two tables on a bare connection, in WAL mode with the same sync setting as the
// store.
class BareTables {
  public:
    BareTables()
        : db_((folder_.path() / "bare.sqlite").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
        db_.exec("PRAGMA journal_mode = WAL");
        // In WAL mode this setting syncs the log at checkpoints and not at each commit, so a
        // commit costs far less than with FULL. The per-list reference depends on it most, with 50
        // commits per iteration.
        db_.exec("PRAGMA synchronous = NORMAL");
        db_.exec(
            "CREATE TABLE Building (id INTEGER PRIMARY KEY, buildingId INTEGER NOT NULL, version INTEGER, "
            "totalDownloadSize INTEGER);"
            "CREATE INDEX BuildingByBuildingId ON Building(buildingId);"
            "CREATE TABLE DataObject (id INTEGER PRIMARY KEY, buildingRow INTEGER, type INTEGER, version "
            "INTEGER, dataId TEXT, data BLOB, downloaded INTEGER, downloadSize INTEGER, propertyId INTEGER, "
            "buildingId INTEGER);"
            "CREATE INDEX DataObjectByBuilding ON DataObject(buildingRow);");
    }
    SQLite::Database& db() { return db_; }

  private:
    // The folder must stay declared before the connection: the connection's path is built from it,
    // and on destruction the connection closes before the folder object goes.
    VelnoraCpp::TestSupport::ScratchFolder folder_{"velnora-bench-bare"};
    SQLite::Database db_;
};

void FileLists_Ours(benchmark::State& state) {
    ScratchStore scratch;
    std::vector<BuildingDataListItemResponse> lists;
    for (int b = 0; b < kBuildings; ++b) lists.push_back(buildingList(1000 + b));
    for (auto _ : state) {
        // Emptying the store is kept out of the timing, and every iteration starts without the
        // rows of the one before.
        state.PauseTiming();
        ScratchStore::store().removeAllBuildingData();
        state.ResumeTiming();
        for (const BuildingDataListItemResponse& list : lists) {
            ScratchStore::store().storeBuildingFileList(12, list.buildingId, list);
        }
        benchmark::DoNotOptimize(ScratchStore::store().getDataFilesToDownload());
    }
}
BENCHMARK(FileLists_Ours)->Unit(benchmark::kMillisecond);

// The reference inserts every list in one transaction; with `transactionPerList` each list has its own,
// as the store must (each recorded list is saved whole on its own), which shows what the commits cost.
void fileListsOnBareSqlite(benchmark::State& state, bool transactionPerList) {
    BareTables bare;
    SQLite::Database& db = bare.db();
    std::vector<BuildingDataListItemResponse> lists;
    for (int b = 0; b < kBuildings; ++b) lists.push_back(buildingList(1000 + b));
    for (auto _ : state) {
        state.PauseTiming();
        db.exec("DELETE FROM DataObject; DELETE FROM Building");
        state.ResumeTiming();
        // The optional lets one variable serve both modes: it holds a single transaction for the
        // whole batch, or is emptied and filled again for each list. A transaction destroyed
        // without a commit rolls back.
        std::optional<SQLite::Transaction> transaction(std::in_place, db);
        SQLite::Statement owner(
            db, "INSERT INTO Building (buildingId, version, totalDownloadSize) VALUES (?, ?, ?)");
        SQLite::Statement file(db,
                               "INSERT INTO DataObject (buildingRow, type, version, dataId, downloaded, "
                               "downloadSize, propertyId, buildingId) VALUES (?, ?, ?, ?, 0, ?, ?, ?)");
        for (const BuildingDataListItemResponse& list : lists) {
            // In per-list mode the first list uses the transaction opened above. Each later list
            // finds the optional empty and opens its own.
            if (transactionPerList && !transaction) transaction.emplace(db);
            owner.bind(1, static_cast<int64_t>(list.buildingId));
            owner.bind(2, static_cast<int64_t>(list.version));
            owner.bind(3, static_cast<int64_t>(list.totalSizeKb));
            owner.exec();
            // A statement that has been run must be reset before new values can be bound to it.
            // The bound values survive the reset, but here each one is overwritten for the next
            // list.
            owner.reset();
            // This must be read before the file rows go in, since each of those inserts changes
            // the connection's last row id. It equals the new Building.id, because an INTEGER
            // PRIMARY KEY is the row id itself.
            const int64_t row = db.getLastInsertRowid();
            for (const BuildingDataItemResponse& item : list.dataItems) {
                file.bind(1, row);
                file.bind(2, static_cast<int64_t>(item.itemDataType));
                file.bind(3, static_cast<int64_t>(list.version));
                file.bind(4, item.filerId);
                file.bind(5, static_cast<int64_t>(item.sizeKb));
                file.bind(6, int64_t{12});
                file.bind(7, static_cast<int64_t>(list.buildingId));
                file.exec();
                file.reset();
            }
            if (transactionPerList) {
                transaction->commit();
                // Emptying the optional is what makes the next list open a new transaction, and it
                // keeps the commit after the loop from running a second time.
                transaction.reset();
            }
        }
        // Only the batch mode still holds a transaction here; in per-list mode the last list has
        // already emptied it.
        if (transaction) transaction->commit();
        // All 950 rows were inserted with downloaded = 0 and a file id, so all of them match, and
        // ordering by id returns them in insertion order.
        SQLite::Statement pending(db,
                                  "SELECT dataId, downloadSize, propertyId, buildingId FROM DataObject WHERE "
                                  "downloaded = 0 AND dataId IS NOT NULL ORDER BY id");
        std::vector<DownloadFileInfo> files;
        while (pending.executeStep()) {
            // The owner key joins property and building with a colon, so the first row gives
            // 12:1000, b1000f0, 20 and -1.
            files.push_back(DownloadFileInfo{std::to_string(pending.getColumn(2).getInt64()) + ":" +
                                                 std::to_string(pending.getColumn(3).getInt64()),
                                             pending.getColumn(0).getString(),
                                             pending.getColumn(1).getInt64(), -1});
        }
        benchmark::DoNotOptimize(files);
    }
}
void FileLists_RefBareSqlite(benchmark::State& state) { fileListsOnBareSqlite(state, false); }
BENCHMARK(FileLists_RefBareSqlite)->Unit(benchmark::kMillisecond);
void FileLists_RefBareSqlitePerList(benchmark::State& state) { fileListsOnBareSqlite(state, true); }
BENCHMARK(FileLists_RefBareSqlitePerList)->Unit(benchmark::kMillisecond);

void BuildingRead_Ours(benchmark::State& state) {
    ScratchStore scratch;
    const BuildingDataListItemResponse list = buildingList(34);
    // The list is recorded first, and the payloads below are then stored under its file ids, with
    // the owner written as property:building.
    ScratchStore::store().storeBuildingFileList(12, 34, list);
    for (int f = 0; f < kFilesPerBuilding; ++f) {
        ScratchStore::store().updateDownloadData({"12:34", list.dataItems[f].filerId, 20, -1}, payload(f));
    }
    for (const BuildingDataItemResponse& item : list.dataItems) {
        // A payload kept in a file would add file access to the measured read, which the reference
        // does not have. After SkipWithError the timed loop runs no iterations.
        if (std::filesystem::exists(*VLCoreDataController::payloadFilePath(item.filerId))) {
            state.SkipWithError("a payload went to a file instead of its row");
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(ScratchStore::store().getBuildingData(34));
    // The rate counts unzipped bytes, 19 × 32768 = 622592 per iteration, by the same formula as
    // the reference, so the two rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFilesPerBuilding * kPlainFileBytes);
}
BENCHMARK(BuildingRead_Ours)->Unit(benchmark::kMicrosecond);

void BuildingRead_RefBareSqlite(benchmark::State& state) {
    BareTables bare;
    SQLite::Database& db = bare.db();
    // The row id is set to 1 explicitly so that the inserts below can name it as a constant.
    db.exec("INSERT INTO Building (id, buildingId, version) VALUES (1, 34, 3)");
    {
        // The block finalizes the insert statement before the read query is prepared and timed.
        SQLite::Statement insert(
            db, "INSERT INTO DataObject (buildingRow, type, data, downloaded) VALUES (1, ?, ?, 1)");
        for (int f = 0; f < kFilesPerBuilding; ++f) {
            const Bytes zipped = payload(f);
            insert.bind(1, static_cast<int64_t>(100 * (f + 1)));
            insert.bind(2, zipped.data(), static_cast<int>(zipped.size()));
            insert.exec();
            insert.reset();
        }
    }
    // Prepared once outside the loop, so the timing covers running the query but not compiling its
    // SQL.
    SQLite::Statement query(db,
                            "SELECT type, data FROM DataObject WHERE buildingRow = (SELECT id FROM Building "
                            "WHERE buildingId = ? LIMIT 1) ORDER BY id");
    for (auto _ : state) {
        std::vector<std::pair<int64_t, Bytes>> files;
        SQLite::Transaction transaction(db);
        query.bind(1, int64_t{34});
        while (query.executeStep()) {
            const SQLite::Column data = query.getColumn(1);
            z_stream stream{};
            // 15 selects the largest window, 32 KB, and adding 32 makes zlib detect a gzip or zlib
            // header by itself.
            inflateInit2(&stream, 15 + 32);
            // The buffer holds exactly one unpacked payload, so a single inflate call with
            // Z_FINISH can reach the end. A larger payload would not fit.
            Bytes out(kPlainFileBytes);
            // The blob is read in place without a copy. SQLite keeps the pointer valid only until
            // the statement is stepped or reset, so inflating has to finish within this pass.
            stream.next_in = static_cast<Bytef*>(const_cast<void*>(data.getBlob()));
            stream.avail_in = static_cast<uInt>(data.getBytes());
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            inflate(&stream, Z_FINISH);
            out.resize(stream.total_out);
            inflateEnd(&stream);
            files.emplace_back(query.getColumn(0).getInt64(), std::move(out));
        }
        // Without the reset the next iteration could not bind its building id again.
        query.reset();
        transaction.commit();
        benchmark::DoNotOptimize(files);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFilesPerBuilding * kPlainFileBytes);
}
BENCHMARK(BuildingRead_RefBareSqlite)->Unit(benchmark::kMicrosecond);

}  // namespace

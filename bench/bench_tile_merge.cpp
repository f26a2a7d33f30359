// The tile store's merge of a downloaded package, on synthetic deduplicated files made once per run: a
// store holding 50k positions and 50k images of 1 KB, and a package of 50k positions and 50k images of
// 1 KB of which half replace stored keys and half are new. Every iteration starts from a fresh copy of
// the store (copied while the timer is paused).
//   TileMerge: `updateMapTiles` (batches of 100 rows in one transaction, then the "maxzoom" update)
//     against SQLite's own bulk copy, one ATTACH ... INSERT OR REPLACE ... SELECT per table and the same
//     "maxzoom" update in a single transaction. Counter "peak_rss_growth_MB": how far the peak resident
//     set rose during one merge, measured in a child process of its own.
//   TileMergeMaxZoom: the MAX(zoom_level) step alone on the merged store, whose position index leads
//     with the row, against the same query on a copy indexed by (zoom_level, tile_column, tile_row).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/database/map-tiles/MapPackageManager.h"

namespace {

using VelnoraCpp::MapPackageManager;
namespace fs = std::filesystem;

constexpr int kStoredTiles = 50000;
constexpr int kPackageTiles = 50000;
constexpr int kImageBytes = 1024;
constexpr int kStoredZoom = 16;

std::string tileId(int n) {
    char text[24];
    std::snprintf(text, sizeof text, "%016x", static_cast<unsigned>(n) * 2654435761U + 0x9e37U);
    return text;
}

// Writes `count` positions and images, keys n = first .. first + count - 1.
void fill(SQLite::Database& db, int first, int count) {
    SQLite::Transaction transaction(db);
    SQLite::Statement map(db,
                          "INSERT OR REPLACE INTO map (tile_id, tile_row, tile_column, zoom_level) "
                          "VALUES (?, ?, ?, ?)");
    SQLite::Statement image(db, "INSERT OR REPLACE INTO images (tile_id, tile_data) VALUES (?, ?)");
    std::vector<uint8_t> data(kImageBytes);
    for (int n = first; n < first + count; ++n) {
        const std::string id = tileId(n);
        map.bind(1, id);
        map.bind(2, n / 512);
        map.bind(3, n % 512);
        map.bind(4, kStoredZoom + (n >= kStoredTiles ? 1 : 0));
        map.exec();
        map.reset();
        for (int i = 0; i < kImageBytes; ++i) data[i] = static_cast<uint8_t>(n * 31 + i);
        image.bind(1, id);
        image.bind(2, data.data(), kImageBytes);
        image.exec();
        image.reset();
    }
    transaction.commit();
}

struct Files {
    fs::path dir = fs::temp_directory_path() / ("velnora-bench-tile-merge-" + std::to_string(getpid()));
    fs::path storeTemplate = dir / "template.mbtiles";
    fs::path package = dir / "package.mbtiles";
    fs::path store = dir / MapPackageManager::map_db_name;

    Files() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        VelnoraCpp::Current::file_dir = dir.string() + "/";
        {
            // The manager prepares the store's schema and metadata; the tiles are then added directly.
            MapPackageManager manager;
            SQLite::Database empty(dir / "empty.mbtiles", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            empty.exec(
                "CREATE TABLE map (tile_id TEXT, tile_row INTEGER, tile_column INTEGER, zoom_level INTEGER)");
            empty.exec("CREATE TABLE images (tile_id TEXT, tile_data BLOB)");
            manager.updateMapTiles((dir / "empty.mbtiles").string());
        }
        fs::rename(store, storeTemplate);
        {
            SQLite::Database db(storeTemplate.string(), SQLite::OPEN_READWRITE);
            fill(db, 0, kStoredTiles);
        }
        {
            SQLite::Database db(package.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(
                "CREATE TABLE map (tile_id TEXT, tile_row INTEGER, tile_column INTEGER, zoom_level INTEGER)");
            db.exec("CREATE TABLE images (tile_id TEXT, tile_data BLOB)");
            db.exec("CREATE UNIQUE INDEX data_idx ON images (tile_id)");
            db.exec("CREATE UNIQUE INDEX map_idx ON map (tile_row, tile_column, zoom_level)");
            fill(db, kStoredTiles - kPackageTiles / 2, kPackageTiles);
        }
    }
    ~Files() { fs::remove_all(dir); }

    void freshStore() const { fs::copy_file(storeTemplate, store, fs::copy_options::overwrite_existing); }
};

const Files& files() {
    static const Files instance;
    return instance;
}

// SQLite's bulk copy of the package into the store, in one transaction.
bool referenceMerge(const Files& f) {
    SQLite::Database store(f.store.string(), SQLite::OPEN_READWRITE);
    SQLite::Statement attach(store, "ATTACH DATABASE ? AS package");
    attach.bind(1, f.package.string());
    attach.exec();
    SQLite::Transaction transaction(store);
    store.exec(
        "INSERT OR REPLACE INTO map (tile_id, tile_row, tile_column, zoom_level) "
        "SELECT tile_id, tile_row, tile_column, zoom_level FROM package.map");
    store.exec(
        "INSERT OR REPLACE INTO images (tile_id, tile_data) SELECT tile_id, tile_data FROM package.images");
    store.exec("UPDATE metadata SET value = (SELECT MAX(zoom_level) FROM main.map) WHERE name = 'maxzoom'");
    transaction.commit();
    return true;
}

bool oursMerge(const Files& f) {
    MapPackageManager manager;
    return manager.updateMapTiles(f.package.string());
}

// How far the peak resident set rises while `merge` runs on a fresh store, in a child process (MB).
double peakRssGrowth_MB(const Files& f, const std::function<void()>& merge) {
    f.freshStore();
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        merge();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const long growth_kB = after.ru_maxrss - before.ru_maxrss;
        const ssize_t written = write(pipeFds[1], &growth_kB, sizeof growth_kB);
        _exit(written == sizeof growth_kB ? 0 : 1);
    }
    close(pipeFds[1]);
    long growth_kB = -1024;
    if (read(pipeFds[0], &growth_kB, sizeof growth_kB) != sizeof growth_kB) growth_kB = -1024;
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<double>(growth_kB) / 1024.0;
}

// Times `merge` on a fresh store per iteration, then measures its peak resident set once.
void timeMerges(benchmark::State& state, bool (*merge)(const Files&)) {
    const Files& f = files();
    for (auto _ : state) {
        state.PauseTiming();
        f.freshStore();
        state.ResumeTiming();
        if (!merge(f)) state.SkipWithError("the merge failed");
    }
    state.counters["peak_rss_growth_MB"] = peakRssGrowth_MB(f, [&f, merge] { merge(f); });
}

void TileMerge_Ours(benchmark::State& state) { timeMerges(state, oursMerge); }
BENCHMARK(TileMerge_Ours)->Iterations(3)->Unit(benchmark::kMillisecond);

void TileMerge_RefAttachInsertSelect(benchmark::State& state) { timeMerges(state, referenceMerge); }
BENCHMARK(TileMerge_RefAttachInsertSelect)->Iterations(3)->Unit(benchmark::kMillisecond);

// A merged store, and a copy of it whose position index leads with the zoom level.
struct MergedStores {
    fs::path rowFirst = files().dir / "merged-row-first.mbtiles";
    fs::path zoomFirst = files().dir / "merged-zoom-first.mbtiles";
    MergedStores() {
        const Files& f = files();
        f.freshStore();
        oursMerge(f);
        fs::copy_file(f.store, rowFirst, fs::copy_options::overwrite_existing);
        fs::copy_file(f.store, zoomFirst, fs::copy_options::overwrite_existing);
        SQLite::Database db(zoomFirst.string(), SQLite::OPEN_READWRITE);
        db.exec("DROP INDEX map_idx");
        db.exec("CREATE UNIQUE INDEX map_idx ON map (zoom_level, tile_column, tile_row)");
    }
};

const MergedStores& mergedStores() {
    static const MergedStores instance;
    return instance;
}

void maxZoom(benchmark::State& state, const fs::path& path) {
    SQLite::Database db(path.string(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT MAX(zoom_level) FROM map");
    for (auto _ : state) {
        query.executeStep();
        benchmark::DoNotOptimize(query.getColumn(0).getInt());
        query.reset();
    }
}

void TileMergeMaxZoom_Ours(benchmark::State& state) { maxZoom(state, mergedStores().rowFirst); }
BENCHMARK(TileMergeMaxZoom_Ours)->Unit(benchmark::kMicrosecond);

void TileMergeMaxZoom_RefZoomFirstIndex(benchmark::State& state) { maxZoom(state, mergedStores().zoomFirst); }
BENCHMARK(TileMergeMaxZoom_RefZoomFirstIndex)->Unit(benchmark::kMicrosecond);

}  // namespace

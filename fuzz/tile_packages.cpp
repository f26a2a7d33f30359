// Tile packages are SQLite files downloaded from outside. Arbitrary bytes are written as a package file
// and merged into a new tile store, both in a temporary folder. Nothing may crash or hang, and:
//   - the package file is never written (it is opened read-only);
//   - the store, when one was made, stays a sound SQLite file whose metadata, positions and tiles can be
//   read;
//   - a merge that fails leaves the store as a new one is (no positions, no images, "maxzoom" 7);
//   - a merge that succeeds holds one position per distinct (row, column, zoom) of the package's "map",
//     one image per distinct tile id of its "images", and "maxzoom" is the largest zoom merged.
// The package's rows are read back here the way the merge reads them (read-only, the named columns, the
// same conversions), so the expected counts come from the same values.

#include <sqlite3.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "engine/core/Current.h"
#include "engine/database/map-tiles/MapPackageManager.h"
#include "fuzz/FuzzCheck.h"

namespace {

using VelnoraCpp::MapPackageManager;
namespace fs = std::filesystem;

// A package of a few pages is enough to reach every table and page kind; larger inputs only cost time.
constexpr size_t kMaxInput = 64 * 1024;

const fs::path& workFolder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("velnora_tile_packages_" + std::to_string(getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
        return path;
    }();
    // Removed when the run ends (a crash leaves it, for the finding's files). Registered once the folder's
    // path is constructed: a static made after the registration would be destroyed before the handler runs.
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code error;
            fs::remove_all(folder, error);
        });
        return true;
    }();
    (void)removedAtExit;
    return folder;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the package holds as the merge reads it; nothing when the package cannot be read whole.
struct PackageRows {
    std::set<std::tuple<int, int, int>> positions;
    std::optional<int> maxZoom;
    std::set<std::string> tileIds;
};

std::optional<PackageRows> readPackage(const std::string& path) {
    try {
        SQLite::Database db(path, SQLite::OPEN_READONLY);
        sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        PackageRows rows;
        SQLite::Statement map(db, "SELECT tile_id, tile_row, tile_column, zoom_level FROM map");
        while (map.executeStep()) {
            rows.positions.emplace(map.getColumn(1).getInt(), map.getColumn(2).getInt(),
                                   map.getColumn(3).getInt());
        }
        SQLite::Statement images(db, "SELECT tile_id, tile_data FROM images");
        while (images.executeStep()) rows.tileIds.insert(images.getColumn(0).getString());
        return rows;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    const fs::path folder = workFolder();
    const fs::path packagePath = folder / "package.mbtiles";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(packagePath, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Each input starts from a clean folder: the files SQLite keeps beside a database (the write-ahead log
    // and its index of a package in that mode, a store's journal) would carry one input's pages into the
    // next one's reads.
    for (const fs::path& file : {packagePath, folder / MapPackageManager::map_db_name}) {
        for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix);
    }
    fs::remove(folder / MapPackageManager::map_db_name);
    VelnoraCpp::Current::file_dir = folder.string() + "/";

    bool merged = false;
    {
        // A manager per input: each prepares its own new store.
        MapPackageManager manager;
        merged = manager.updateMapTiles(packagePath.string());
    }
    FUZZ_CHECK(readFile(packagePath) == bytes);

    // A package that cannot be read is refused before the store is opened, so none is made.
    const std::string storePath = MapPackageManager::getMapTilesFilePath();
    if (!fs::exists(storePath)) {
        FUZZ_CHECK(!merged);
        return 0;
    }
    SQLite::Database store(storePath, SQLite::OPEN_READONLY);
    FUZZ_CHECK(store.execAndGet("PRAGMA integrity_check").getString() == "ok");
    const int64_t positions = store.execAndGet("SELECT COUNT(*) FROM map").getInt64();
    const int64_t images = store.execAndGet("SELECT COUNT(*) FROM images").getInt64();
    int64_t tiles = 0;
    SQLite::Statement everyTile(store, "SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles");
    while (everyTile.executeStep()) ++tiles;
    FUZZ_CHECK(tiles <= positions);
    FUZZ_CHECK(store.execAndGet("SELECT COUNT(*) FROM metadata").getInt64() ==
               static_cast<int64_t>(MapPackageManager::defaultMetaData().size()));
    const std::string maxZoom =
        store.execAndGet("SELECT value FROM metadata WHERE name = 'maxzoom'").getString();

    if (!merged) {
        FUZZ_CHECK(positions == 0 && images == 0 && maxZoom == "7");
        return 0;
    }
    const std::optional<PackageRows> package = readPackage(packagePath.string());
    FUZZ_CHECK(package.has_value());
    FUZZ_CHECK(positions == static_cast<int64_t>(package->positions.size()));
    FUZZ_CHECK(images == static_cast<int64_t>(package->tileIds.size()));
    if (package->positions.empty()) {
        FUZZ_CHECK(maxZoom == "7");
    } else {
        int largest = std::get<2>(*package->positions.begin());
        for (const auto& position : package->positions) largest = std::max(largest, std::get<2>(position));
        FUZZ_CHECK(maxZoom == std::to_string(largest));
    }
    return 0;
}

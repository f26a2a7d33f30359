// The tile store: its MBTiles schema and default metadata, tile merges (batches, replacement, maxzoom,
// all-or-nothing), untrusted package files, and the venue package records.

#include "engine/database/map-tiles/MapPackageManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "tests/support/LogText.h"
#include "tests/support/ScratchFolder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::ScratchFolder;
using Manager = MapPackageManager;

// One map position together with its image. The id links the two tables, so tiles with the same id
// refer to the same image.
struct Tile {
    std::string id;
    int row, column, zoom;
    std::string data;
};

// A deduplicated tile package as the host downloads it.
void writePackage(const std::string& path, const std::vector<Tile>& tiles, bool withImages = true) {
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE map (tile_id TEXT, tile_row INTEGER, tile_column INTEGER, zoom_level INTEGER)");
    // Leaving this table out gives a package that has positions but no images to go with them.
    if (withImages) db.exec("CREATE TABLE images (tile_id TEXT, tile_data BLOB)");
    SQLite::Statement map(db, "INSERT INTO map VALUES (?, ?, ?, ?)");
    for (const Tile& t : tiles) {
        map.bind(1, t.id);
        map.bind(2, t.row);
        map.bind(3, t.column);
        map.bind(4, t.zoom);
        map.exec();
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // next tile could not be bound without this.
        map.reset();
        if (!withImages) continue;
        SQLite::Statement image(db, "INSERT OR REPLACE INTO images VALUES (?, ?)");
        image.bind(1, t.id);
        // The overload with pointer and size binds a BLOB, which keeps NUL bytes and gives the
        // column the type that real tile data has.
        image.bind(2, t.data.data(), static_cast<int>(t.data.size()));
        image.exec();
    }
}

// Gives each test a scratch folder as the app's private folder, with the store inside it. The
// folder is declared before the manager and so outlives it.
class MapPackageManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The trailing slash is needed because the store's path is formed by appending the file
        // name directly to this value.
        Current::file_dir = folder.string() + "/";
        manager = std::make_unique<Manager>();
    }
    void TearDown() override {
        // The manager goes first, while its folder is still set; the folder value is global and is
        // then cleared, so that later tests do not inherit it.
        manager.reset();
        Current::file_dir.set({});
    }

    std::string store() const { return Manager::getMapTilesFilePath(); }
    int64_t count(const std::string& sql) const {
        // Opens a connection of its own for each query, so the tests see what was committed to the
        // file and not the manager's view. Read-only mode does not create a missing store; the
        // constructor throws instead.
        SQLite::Database db(store(), SQLite::OPEN_READONLY);
        return db.execAndGet(sql).getInt64();
    }
    std::string text(const std::string& sql) const {
        SQLite::Database db(store(), SQLite::OPEN_READONLY);
        return db.execAndGet(sql).getString();
    }
    // Returns the path so that a package can be written right inside the call that merges it.
    std::string package(const std::string& name, const std::vector<Tile>& tiles, bool withImages = true) {
        const std::string path = folder.string() + "/" + name;
        writePackage(path, tiles, withImages);
        return path;
    }

    ScratchFolder folder{"map-package-manager"};
    std::unique_ptr<Manager> manager;
};

// Makes tiles with rows 0 to count - 1 and columns cycling through 0 to 6, so row 199 sits in
// column 3. Two grids of the same zoom overlap in position, while different prefixes keep their
// image ids apart.
std::vector<Tile> grid(int count, int zoom, const std::string& prefix) {
    std::vector<Tile> tiles;
    for (int i = 0; i < count; ++i)
        tiles.push_back({prefix + std::to_string(i), i, i % 7, zoom, prefix + "data"});
    return tiles;
}

TEST_F(MapPackageManagerTest, ANewStoreHasTheSchemaAndTheDefaultMetadataInOrder) {
    // Merging a package without tiles succeeds and is enough to create the store with its schema
    // and defaults.
    ASSERT_TRUE(manager->updateMapTiles(package("empty.mbtiles", {})));

    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                    "('map', 'images', 'metadata', 'venuepackages')"),
              4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                    "('map_idx', 'data_idx', 'info_idx') AND sql LIKE 'CREATE UNIQUE INDEX%'"),
              3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view' AND name = 'tiles'"), 1);

    SQLite::Database db(store(), SQLite::OPEN_READONLY);
    // Sorting by rowid gives the order of insertion, which is what the expected list below fixes.
    SQLite::Statement rows(db, "SELECT name, value FROM metadata ORDER BY rowid");
    std::vector<std::string> names;
    while (rows.executeStep()) {
        names.push_back(rows.getColumn(0).getString());
        // With no tiles merged, the default of 7 is still in place.
        if (names.back() == "maxzoom") {
            EXPECT_EQ(rows.getColumn(1).getString(), "7");
        }
        if (names.back() == "format") {
            EXPECT_EQ(rows.getColumn(1).getString(), "pbf");
        }
    }
    const std::vector<std::string> expected = {
        "attribution", "bounds",  "center", "description", "format",      "id",         "json",   "maskLevel",
        "maxzoom",     "minzoom", "mtime",  "name",        "pixel_scale", "planettime", "version"};
    EXPECT_EQ(names, expected);

    // The layer description: 15 layers, the named ones carrying the 59 language fields.
    EXPECT_EQ(count("SELECT json_array_length(value, '$.vector_layers') FROM metadata WHERE name = 'json'"),
              15);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM metadata, json_each(metadata.value, '$.vector_layers') AS l, "
              "json_each(l.value, '$.fields') AS f WHERE metadata.name = 'json' AND f.key LIKE 'name:%' "
              "AND json_extract(l.value, '$.id') = 'poi'"),
        59);
    // The index is zero-based, so 14 is the last of the 15 layers.
    EXPECT_EQ(text("SELECT json_extract(value, '$.vector_layers[14].id') FROM metadata WHERE name = 'json'"),
              "poi");
}

TEST_F(MapPackageManagerTest, AStoreWithAnyMetadataRowGetsNoDefaults) {
    {
        // Creates the store file by hand before the manager touches it. The enclosing block closes
        // this connection before the merge starts.
        SQLite::Database db(store(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE metadata (name TEXT NOT NULL, value TEXT NOT NULL)");
        db.exec("INSERT INTO metadata VALUES ('name', 'mine')");
    }
    ASSERT_TRUE(manager->updateMapTiles(package("empty.mbtiles", {})));
    // The single row also shows that merging an empty package adds no maxzoom entry of its own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM metadata"), 1);
}

TEST_F(MapPackageManagerTest, MergesReplaceExistingKeysAndTrackTheLargestZoom) {
    // Zoom 9 exceeds the default of 7, so the stored maxzoom rises to 9.
    ASSERT_TRUE(manager->updateMapTiles(package("a.mbtiles", grid(250, 9, "a"))));
    EXPECT_EQ(count("SELECT COUNT(*) FROM map"), 250);
    EXPECT_EQ(count("SELECT COUNT(*) FROM images"), 250);
    EXPECT_EQ(text("SELECT value FROM metadata WHERE name = 'maxzoom'"), "9");

    // Same positions 0..199 with new images, 50 new positions at a lower zoom: older tiles keep maxzoom.
    std::vector<Tile> second = grid(200, 9, "b");
    // The replacement tiles get their own content, so a lookup by position can tell new images
    // from old ones.
    for (Tile& t : second) t.data = "new";
    for (int i = 0; i < 50; ++i) second.push_back({"c" + std::to_string(i), i, 0, 3, "low"});
    ASSERT_TRUE(manager->updateMapTiles(package("b.mbtiles", second)));

    // 250 positions plus 50 new ones make 300, as the 200 overlapping ones are replaced. Images
    // are keyed by id, not position: 250 + 200 + 50 = 500, so the images of replaced positions
    // remain in the store.
    EXPECT_EQ(count("SELECT COUNT(*) FROM map"), 300);
    EXPECT_EQ(count("SELECT COUNT(*) FROM images"), 500);
    EXPECT_EQ(text("SELECT value FROM metadata WHERE name = 'maxzoom'"), "9");
    // Row 199 is the last position the second package covers, and row 249 lies beyond it, so the
    // two lookups show both sides of the replacement.
    EXPECT_EQ(text("SELECT CAST(tile_data AS TEXT) FROM tiles WHERE zoom_level = 9 AND tile_row = 199 AND "
                   "tile_column = 199 % 7"),
              "new");
    EXPECT_EQ(text("SELECT CAST(tile_data AS TEXT) FROM tiles WHERE zoom_level = 9 AND tile_row = 249"),
              "adata");
}

TEST_F(MapPackageManagerTest, AFailedMergeLeavesTheStoreAsItWas) {
    // The baseline is 120 tiles at zoom 5. This also brings maxzoom down from the default 7 to 5,
    // since the value follows the tiles in the store.
    ASSERT_TRUE(manager->updateMapTiles(package("a.mbtiles", grid(120, 5, "a"))));

    struct Case {
        const char* name;
        std::string path;
    };
    // The packages with tiles use zoom 12, which the baseline lacks, so a row left behind by a
    // failed merge can be recognised by its zoom. Their 150 positions exceed one batch of a
    // hundred, so a failure may come after earlier rows were already written.
    const std::vector<Case> cases = {
        {"positions without an images table", package("noimages.mbtiles", grid(150, 12, "x"), false)},
        {"no file at the path", folder.string() + "/missing.mbtiles"},
        {"an image without data",
         [&] {
             const std::string path = package("nullimage.mbtiles", grid(150, 12, "z"));
             SQLite::Database db(path, SQLite::OPEN_READWRITE);
             // Tile 140 lies past the first hundred, so rows read in stored order fail only in the
             // second batch, and the first batch has to be undone as well.
             db.exec("UPDATE images SET tile_data = NULL WHERE tile_id = 'z140'");
             return path;
         }()},
        {"positions from a view that never ends",
         [&] {
             const std::string path = folder.string() + "/endless.mbtiles";
             SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             // The recursion has no end condition, so a merge that tried to read all positions
             // would never return. The call has to come back with false by itself.
             db.exec(
                 "CREATE VIEW map AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                 "SELECT 'v' AS tile_id, i AS tile_row, 0 AS tile_column, 12 AS zoom_level FROM n");
             db.exec("CREATE TABLE images (tile_id TEXT, tile_data BLOB)");
             return path;
         }()},
        {"a damaged file whose rows still read",
         [&] {
             // The header's first free-list page points past the file's end; the tables read as before.
             const std::string path = package("damaged.mbtiles", grid(150, 12, "d"));
             {
                 // The block closes the connection, so the deletion is in the file before its
                 // bytes are edited directly.
                 SQLite::Database db(path, SQLite::OPEN_READWRITE);
                 db.exec("DELETE FROM map WHERE tile_row >= 100");
             }
             std::FILE* f = std::fopen(path.c_str(), "r+b");
             const unsigned char farPage[4] = {0x7f, 0xff, 0xff, 0xff};
             // In the SQLite file header, offset 32 holds the first free-list page as a four-byte
             // big-endian number. The bytes written make it 2147483647, far more pages than the
             // file has.
             std::fseek(f, 32, SEEK_SET);
             std::fwrite(farPage, 1, sizeof farPage, f);
             std::fclose(f);
             SQLite::Database db(path, SQLite::OPEN_READONLY);
             // Confirms that an ordinary query still reads all 100 remaining rows, so the refusal
             // cannot be put down to unreadable tables.
             EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM map").getInt64(), 100);
             return path;
         }()},
        {"a file that is not a database",
         [&] {
             const std::string path = folder.string() + "/junk.mbtiles";
             std::FILE* f = std::fopen(path.c_str(), "wb");
             std::fputs("not a database at all, just bytes", f);
             std::fclose(f);
             return path;
         }()},
    };
    // The cases run one after another on the same store, so they also show that a failed merge
    // does not disturb the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(manager->updateMapTiles(c.path));
        EXPECT_EQ(count("SELECT COUNT(*) FROM map"), 120);
        EXPECT_EQ(count("SELECT COUNT(*) FROM map WHERE zoom_level = 12"), 0);
        // Counts through the view, which brings positions and images together, so losing the
        // baseline's images would show here even with the map rows intact.
        EXPECT_EQ(count("SELECT COUNT(*) FROM tiles"), 120);
        EXPECT_EQ(text("SELECT value FROM metadata WHERE name = 'maxzoom'"), "5");
    }
    // Opening a path with no file must not create an empty database there, which SQLite does if
    // asked to open with the create flag.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing.mbtiles"));
}

TEST_F(MapPackageManagerTest, APackageFileIsLeftUnchanged) {
    const std::string path = package("kept.mbtiles", grid(3, 4, "k"));
    // Size and time are taken after the package is complete and compared after the merge, so a
    // write to the source by the merge would show.
    const auto before = std::filesystem::last_write_time(path);
    const auto size = std::filesystem::file_size(path);
    ASSERT_TRUE(manager->updateMapTiles(path));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tiles"), 3);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
}

TEST_F(MapPackageManagerTest, MergesWriteInBatchesOfAHundredRows) {
    struct Case {
        int rows;
        std::vector<std::string> batches;
    };
    // 250 rows take three batches, and the last is logged with its full range of 200 to 299
    // although only 50 rows remain. 200 rows take exactly two, so an exact multiple does not lead
    // to an extra empty batch.
    const Case cases[] = {
        {250,
         {"startIdx: 0, endIdx: 99, Num: 100", "startIdx: 100, endIdx: 199, Num: 100",
          "startIdx: 200, endIdx: 299, Num: 100"}},
        {200, {"startIdx: 0, endIdx: 99, Num: 100", "startIdx: 100, endIdx: 199, Num: 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // Dividing by 50 gives zoom 5 for 250 rows and zoom 4 for 200. Both cases share one store,
        // and the separate zooms let each count its own tiles.
        const std::string path =
            package("batch" + std::to_string(c.rows) + ".mbtiles", grid(c.rows, c.rows / 50, "r"));
        ::testing::internal::CaptureStdout();
        // The result is kept and asserted only after the capture has ended; a failing assertion in
        // between would leave the test with standard output still redirected.
        const bool merged = manager->updateMapTiles(path);
        const std::string log = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(merged);
        EXPECT_EQ(TestSupport::countOf(log, "(new_map_tile_infos) -> i:"), c.batches.size());
        EXPECT_EQ(TestSupport::countOf(log, "(new_map_tile_datas) -> i:"), c.batches.size());
        // Each range is logged twice, once for the positions and once for the images.
        for (const std::string& batch : c.batches) EXPECT_EQ(TestSupport::countOf(log, batch), 2u) << batch;
        EXPECT_EQ(count("SELECT COUNT(*) FROM tiles WHERE zoom_level = " + std::to_string(c.rows / 50)),
                  c.rows);
    }
}

TEST_F(MapPackageManagerTest, CopyFileCopiesBytesAndReportsAMissingSource) {
    const std::string source = folder.string() + "/source.bin";
    // Holds a CR LF pair and a NUL, which text-mode copying or string functions would change or
    // cut off. The explicit length of 6 keeps the part after the NUL.
    const std::string bytes("a\r\nb\0c", 6);
    std::FILE* f = std::fopen(source.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const std::string destination = folder.string() + "/copy.bin";
    ASSERT_TRUE(Manager::copyFile(source, destination));
    std::FILE* in = std::fopen(destination.c_str(), "rb");
    // Larger than the six bytes expected, so extra bytes at the end of the copy would be read and
    // noticed.
    char buffer[16] = {};
    const size_t read = std::fread(buffer, 1, sizeof buffer, in);
    std::fclose(in);
    EXPECT_EQ(std::string(buffer, read), bytes);
    EXPECT_FALSE(Manager::copyFile(folder.string() + "/absent.bin", destination));
}

TEST_F(MapPackageManagerTest, WithoutThePrivateFolderNothingPersists) {
    // Cleared after SetUp has already created the manager, so the calls below depend on the folder
    // being looked up when the store is used, not when the manager is constructed.
    Current::file_dir.set({});
    EXPECT_FALSE(manager->updateMapTiles(package("a.mbtiles", grid(3, 2, "a"))));
    EXPECT_FALSE(
        manager->updatePackage({1, Manager::PackageType::MapTile, "f", Manager::PackageStatus::Downloaded}));
    // Reading without a store does not fail; it gives a record with an empty file id, the same as
    // for an unknown package.
    EXPECT_EQ(manager->getPackage(1, Manager::PackageType::MapTile).filerId, "");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "map.mbtiles"));
}

TEST_F(MapPackageManagerTest, TheStoreOpensInTheSqliteShellAsMBTiles) {
    // Row, column and zoom all differ, so a mix-up of these columns would leave the shell query
    // below without a result.
    ASSERT_TRUE(manager->updateMapTiles(package("a.mbtiles", {{"t1", 1256, 327, 11, "PBF"}})));
    const std::string out = folder.string() + "/shell.txt";
    const std::string command =
        "sqlite3 -readonly '" + store() +
        "' \"SELECT value FROM metadata WHERE name IN ('name', 'format') ORDER BY name; "
        "SELECT CAST(tile_data AS TEXT) FROM tiles WHERE zoom_level = 11 AND "
        "tile_column = 327 AND tile_row = 1256;\" > '" +
        out + "'";
    // Needs the sqlite3 command-line program on the search path; without it the command returns a
    // nonzero status and the test stops here.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::FILE* f = std::fopen(out.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[256] = {};
    const size_t read = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    // Sorted by name, "format" comes before "name", hence pbf ahead of OpenMapTiles. The third
    // line is the tile's image, found through the view.
    EXPECT_EQ(std::string(buffer, read), "pbf\nOpenMapTiles\nPBF\n");
}

TEST_F(MapPackageManagerTest, PackageRecordsAreKeptPerPropertyAndType) {
    using T = Manager::PackageType;
    using S = Manager::PackageStatus;
    // Asking for an unknown package gives a record that repeats the requested property and type,
    // with an empty file id and status None.
    const Manager::DataPackage missing = manager->getPackage(4, T::MapTile);
    EXPECT_EQ(missing.propertyId, 4);
    EXPECT_EQ(missing.type, T::MapTile);
    EXPECT_EQ(missing.filerId, "");
    EXPECT_EQ(missing.status, S::None);

    ASSERT_TRUE(manager->updatePackage({4, T::MapTile, "first", S::InProgress}));
    // Has the same property and type as the record above and so replaces it. The quote and SQL
    // text in the file id must be stored as plain data; the comparison below and the final check
    // for the map table depend on that.
    ASSERT_TRUE(manager->updatePackage({4, T::MapTile, "x'); DROP TABLE map; --", S::Downloaded}));
    ASSERT_TRUE(manager->updatePackage({4, T::MapStyle, "style", S::Failed}));
    ASSERT_TRUE(manager->updatePackage({5, T::MapTile, "other", S::Downloaded}));

    const Manager::DataPackage tile = manager->getPackage(4, T::MapTile);
    EXPECT_EQ(tile.filerId, "x'); DROP TABLE map; --");
    EXPECT_EQ(tile.status, S::Downloaded);
    // Two records remain for property 4, one per type, after three updates.
    EXPECT_EQ(count("SELECT COUNT(*) FROM venuepackages WHERE property_id = 4"), 2);

    EXPECT_TRUE(manager->deletePackages(4));
    // Deleting for a property that has no records also counts as success.
    EXPECT_TRUE(manager->deletePackages(99));
    // The deletion covers both types of property 4 and leaves property 5 alone.
    EXPECT_EQ(manager->getPackage(4, T::MapStyle).filerId, "");
    EXPECT_EQ(manager->getPackage(5, T::MapTile).filerId, "other");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'map'"), 1);
}

TEST(MapPackageManagerNames, DebugNamesCoverUnknownValues) {
    // 5 is not one of the named package types, so the fallback text is returned.
    EXPECT_EQ(Manager::debugPackageType(static_cast<Manager::PackageType>(5)), "Unknown Package Type");
    EXPECT_EQ(Manager::debugPackageType(Manager::PackageType::MapStyle), "Map Style");
    // None has no name of its own and shares the text for unknown values.
    EXPECT_EQ(Manager::debugPackageStatus(Manager::PackageStatus::None), "Unknown Status");
    EXPECT_EQ(Manager::debugPackageStatus(Manager::PackageStatus::InProgress), "In Progress");
}

TEST(MapPackageManagerPath, IsEmptyWithoutThePrivateFolder) {
    // This test runs without the fixture, so it sets the global folder itself and clears it again
    // at the end.
    Current::file_dir.set({});
    EXPECT_EQ(Manager::getMapTilesFilePath(), "");
    Current::file_dir = "/data/app/";
    EXPECT_EQ(Manager::getMapTilesFilePath(), "/data/app/map.mbtiles");
    Current::file_dir.set({});
}

}  // namespace
}  // namespace VelnoraCpp

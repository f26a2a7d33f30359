/*
 * Merges downloaded tile packages into one local SQLite store and keeps a table of each property's
 * package states beside the tiles. The database operations queue a task on `executor_`, and all
 * but `init` block until it has answered. Each task opens its own connection through `openStore`,
 * which creates the tables, the view and the default metadata the first time it meets a path. A
 * merge checks the package, then copies positions, then images, then raises the metadata to match,
 * all in one transaction. SQLite exceptions end inside the task and reach the caller as false or
 * as a package with status None.
 */
#include "engine/database/map-tiles/MapPackageManager.h"

#include <sqlite3.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <exception>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/core/Current.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

constexpr SerialExecutionQueue::Priority kCritical = SerialExecutionQueue::CRITICAL;

// Positions in `map` point at images by tile_id, so several positions can share one image. The
// unique indexes are what makes the later REPLACE statements overwrite: without them REPLACE would
// find no conflict and add duplicate rows. They come after the tables they index, and IF NOT
// EXISTS lets the whole list run again on a prepared store.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS images (tile_id TEXT NOT NULL, tile_data BLOB NOT NULL)",
    "CREATE TABLE IF NOT EXISTS map (tile_id TEXT NOT NULL, tile_row INTEGER NOT NULL, "
    "tile_column INTEGER NOT NULL, zoom_level INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS metadata (name TEXT NOT NULL, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS venuepackages (property_id INTEGER NOT NULL, package_type INTEGER NOT NULL, "
    "filer_id TEXT NOT NULL, status INTEGER NOT NULL)",
    "CREATE UNIQUE INDEX IF NOT EXISTS data_idx ON images (tile_id)",
    "CREATE UNIQUE INDEX IF NOT EXISTS map_idx ON map (tile_row, tile_column, zoom_level)",
    "CREATE UNIQUE INDEX IF NOT EXISTS info_idx ON venuepackages (property_id, package_type)",
};

// An inner join: a position whose image is not in the store gives no row here at all, rather than
// a row with empty data.
constexpr char kTilesView[] =
    "CREATE VIEW IF NOT EXISTS tiles AS SELECT map.zoom_level AS zoom_level, map.tile_column AS tile_column, "
    "map.tile_row AS tile_row, images.tile_data AS tile_data FROM map JOIN images ON images.tile_id = "
    "map.tile_id";

// Layer fields of the vector-tile schema that the default metadata describes.
struct Layer {
    const char* id;
    std::vector<std::pair<const char*, const char*>> fields;
    // When true, one "name:" field of type String per entry of kLanguageCodes follows the listed
    // fields.
    bool languageNames;
};

// Suffixes of the "name:" fields, written in this order; "mt" becomes "name:mt".
constexpr const char* kLanguageCodes[] = {
    "mt",       "pt", "az", "ka", "rm",      "ko", "kn", "ar",    "cs",      "ro", "it", "ru",
    "pl",       "ca", "lv", "bg", "cy",      "fi", "he", "da",    "de",      "tr", "fr", "mk",
    "nonlatin", "fy", "be", "zh", "sr",      "sl", "nl", "ja",    "lt",      "no", "kk", "ko_rm",
    "ja_rm",    "br", "bs", "lb", "la",      "sk", "uk", "hy",    "sv",      "hu", "hr", "sq",
    "el",       "ga", "en", "gd", "ja_kana", "is", "th", "latin", "sr-Latn", "et", "es",
};

// Builds the value of the "json" metadata row. A layer such as water comes out as
// {"maxzoom":14,"fields":{"class":"String"},"minzoom":0,"id":"water","description":""}, and every
// layer gets the same zoom limits and an empty description.
std::string vectorLayersJson() {
    const char* s = "String";
    const char* n = "Number";
    const std::vector<Layer> layers = {
        {"water", {{"class", s}}, false},
        {"waterway", {{"name_de", s}, {"name_int", s}, {"name_en", s}, {"class", s}, {"name", s}}, true},
        {"landcover", {{"class", s}, {"subclass", s}}, false},
        {"landuse", {{"class", s}}, false},
        {"mountain_peak",
         {{"rank", n},
          {"ele", n},
          {"ele_ft", n},
          {"osm_id", n},
          {"name_de", s},
          {"name_int", s},
          {"name_en", s},
          {"name", s}},
         true},
        {"park", {{"class", s}}, false},
        {"boundary", {{"admin_level", n}, {"disputed", n}, {"maritime", n}}, false},
        {"aeroway", {{"class", s}}, false},
        {"transportation", {{"brunnel", s}, {"class", s}, {"service", s}, {"ramp", n}, {"oneway", n}}, false},
        {"building", {{"render_min_height", n}, {"render_height", n}}, false},
        {"water_name", {{"name_de", s}, {"name_int", s}, {"name_en", s}, {"class", s}, {"name", s}}, true},
        {"transportation_name",
         {{"name_de", s},
          {"name_int", s},
          {"name_en", s},
          {"class", s},
          {"network", s},
          {"name", s},
          {"ref", s},
          {"ref_length", n}},
         true},
        {"place",
         {{"rank", n},
          {"capital", n},
          {"name_de", s},
          {"name_int", s},
          {"name_en", s},
          {"class", s},
          {"name", s}},
         true},
        {"housenumber", {{"housenumber", s}}, false},
        {"poi",
         {{"rank", n},
          {"name_de", s},
          {"name_int", s},
          {"subclass", s},
          {"name_en", s},
          {"class", s},
          {"name", s}},
         true},
    };
    // Every name and type above is plain ASCII without quotes or backslashes, so no escaping is needed.
    std::string json = "{\"vector_layers\":[";
    for (size_t i = 0; i < layers.size(); ++i) {
        const Layer& layer = layers[i];
        if (i > 0) json += ',';
        json += "{\"maxzoom\":14,\"fields\":{";
        bool first = true;
        // Captures `first` by reference, so the listed fields and the language fields share one
        // comma rule: no comma before the first field of a layer, one before each later field,
        // whichever loop adds it.
        auto field = [&](const std::string& name, const char* type) {
            if (!first) json += ',';
            first = false;
            json += '"' + name + "\":\"" + type + '"';
        };
        for (const auto& [name, type] : layer.fields) field(name, type);
        if (layer.languageNames) {
            for (const char* code : kLanguageCodes) field(std::string("name:") + code, s);
        }
        json += "},\"minzoom\":0,\"id\":\"";
        json += layer.id;
        json += "\",\"description\":\"\"}";
    }
    json += "]}";
    return json;
}

// Opens a downloaded package file: read-only, never created, with its schema untrusted and SQLite's
// defensive mode on, so that a crafted file can neither run functions through views or triggers nor
// corrupt itself.
SQLite::Database openPackage(const std::string& path) {
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    // Both settings belong to the connection, so they are made before any statement reads the
    // package, and they stay with the handle when `db` is returned.
    sqlite3* handle = db.getHandle();
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    db.exec("PRAGMA trusted_schema = OFF");
    return db;
}

// One REPLACE statement for `rows` rows of `columnCount` bound values each.
std::string replaceStatement(const char* table, const char* columns, int columnCount, size_t rows) {
    // Table and column names are pasted in as text, so they must be constants of this file; only
    // values are bound. For images with "tile_id, tile_data", 2 columns and 2 rows the result is
    // "REPLACE INTO images (tile_id, tile_data) VALUES (?, ?), (?, ?)".
    std::string group = "(";
    for (int c = 0; c < columnCount; ++c) group += c == 0 ? "?" : ", ?";
    group += ')';
    std::string sql = std::string("REPLACE INTO ") + table + " (" + columns + ") VALUES ";
    for (size_t r = 0; r < rows; ++r) sql += (r == 0 ? "" : ", ") + group;
    return sql;
}

// The log lines of one merge phase.
struct PhaseTexts {
    // These strings are formats that mergePhase fills with fixed arguments, so the placeholders
    // must keep their number, order and types. This one takes the log tag, the tile count, the
    // rows read and the seconds as a double.
    const char* fetched;
    // Takes the log tag and four ints.
    const char* batch;
    // Takes the log tag, the tile count and the seconds as a double.
    const char* written;
    // Takes the log tag and the exception's text.
    const char* failed;
    const char* failedUnknown;
    // Logged after either failure line, with the log tag alone.
    const char* summary;
};

// One merge phase: reads every row of one package table into memory, then writes it into the store in
// batches. A failure is logged and answered false; the caller's transaction undoes what was written.
template <typename Row, typename ReadRow, typename BindRow>
bool mergePhase(SQLite::Database& package, SQLite::Database& store, int numTiles, const PhaseTexts& texts,
                const char* select, const char* table, const char* columns, int columnCount, ReadRow readRow,
                BindRow bindRow) {
    try {
        // The package is read a batch at a time, so a merge holds at most one batch of rows in memory
        // whatever the package's size; the statement for a full batch is prepared once.
        const size_t batchSize = MapPackageManager::kMaxNumInserts;
        std::vector<Row> batch;
        batch.reserve(batchSize);
        // Filled when the first full batch turns up, so a package smaller than one batch never
        // prepares it.
        std::optional<SQLite::Statement> fullBatch;
        double fetchMs = 0;
        double writeMs = 0;
        int rowsRead = 0;
        SQLite::Statement read(package, select);
        // The pass in which the step finds no further row still runs the body, because the last
        // rows may be waiting in `batch`.
        for (bool more = true; more;) {
            const double t0 = TimeHelper::unixTime_ms();
            more = read.executeStep();
            if (more) {
                batch.push_back(readRow(read));
                ++rowsRead;
            }
            const double t1 = TimeHelper::unixTime_ms();
            fetchMs += t1 - t0;
            // Goes on reading until the batch is full or the rows have ended. If the batch size
            // were 100, 250 rows would be written as 100, 100 and, in the pass that finds the end,
            // 50. With 200 rows that last pass has an empty batch, skips the write and leaves the
            // loop, so no statement with zero rows is ever built.
            if (batch.size() < batchSize && (more || batch.empty())) continue;
            const int startIdx = rowsRead - static_cast<int>(batch.size());
            const int endIdx = startIdx + static_cast<int>(batchSize) - 1;
            debugLog.v(texts.batch, MapPackageManager::kLogTag, startIdx, startIdx, endIdx,
                       endIdx - startIdx + 1);
            // Lives for this pass only. `replace` points either at it or at `fullBatch`, so the
            // pointer must not be kept beyond the pass.
            std::optional<SQLite::Statement> partial;
            SQLite::Statement* replace = nullptr;
            if (batch.size() == batchSize) {
                if (!fullBatch)
                    fullBatch.emplace(store, replaceStatement(table, columns, columnCount, batchSize));
                replace = &*fullBatch;
            } else {
                // The rest needs a statement of its own size: in the full-batch statement the
                // surplus parameters would still hold the previous batch's values, or NULL if
                // nothing had been bound yet.
                partial.emplace(store, replaceStatement(table, columns, columnCount, batch.size()));
                replace = &*partial;
            }
            // SQLite numbers parameters from 1. Each bindRow call returns the next free index, so
            // with four columns the first row takes 1 to 4 and the second 5 to 8.
            int index = 1;
            for (const Row& row : batch) index = bindRow(*replace, index, row);
            replace->exec();
            // A statement that has run must be reset before it can be bound again. The old
            // bindings survive the reset, but the next full batch overwrites every one of them.
            replace->reset();
            batch.clear();
            writeMs += TimeHelper::unixTime_ms() - t1;
        }
        debugLog.v(texts.fetched, MapPackageManager::kLogTag, numTiles, rowsRead, fetchMs / 1000);
        debugLog.v(texts.written, MapPackageManager::kLogTag, numTiles, writeMs / 1000);
        return true;
    } catch (const std::exception& e) {
        debugLog.e(texts.failed, MapPackageManager::kLogTag, e.what());
    } catch (...) {
        debugLog.e(texts.failedUnknown, MapPackageManager::kLogTag);
    }
    debugLog.e(texts.summary, MapPackageManager::kLogTag);
    return false;
}

}  // namespace

// Touches no file: the store is first opened by `init` or by the first database operation.
MapPackageManager::MapPackageManager() : executor_(kLogTag) { debugLog.v("MapPackageManager: Constructor"); }

MapPackageManager::~MapPackageManager() {
    debugLog.v("MapPackageManager: Destructor");
    // The worker reads this manager's members (the prepared store's path), so it ends before any of
    // them goes: a running task finishes, queued ones are dropped.
    executor_.stopAndEmptyQueue(false);
}

const std::vector<MapPackageManager::MetaData>& MapPackageManager::defaultMetaData() {
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. The "maxzoom" given here is only a starting value; mergeTiles
    // rewrites it from the tiles held.
    static const std::vector<MetaData> rows = {
        {"attribution",
         "<a href=\"https://openmaptiles.org/\" target=\"_blank\">&copy; OpenMapTiles</a> "
         "<a href=\"https://www.openstreetmap.org/about/\" target=\"_blank\">&copy; OpenStreetMap "
         "contributors</a>"},
        {"bounds", "-180,-85.0511,180,85.0511"},
        {"center", "-12.2168,28.6135,4"},
        {"description", "A tileset showcasing all layers in OpenMapTiles. https://openmaptiles.org/"},
        {"format", "pbf"},
        {"id", "openmaptiles"},
        {"json", vectorLayersJson()},
        {"maskLevel", "8"},
        {"maxzoom", "7"},
        {"minzoom", "0"},
        {"mtime", "1499626373833"},
        {"name", "OpenMapTiles"},
        {"pixel_scale", "256"},
        {"planettime", "1499040000000"},
        {"version", "3.6.1"},
    };
    return rows;
}

std::string MapPackageManager::getMapTilesFilePath() {
    // The folder is read afresh on each call, so a changed folder leads to another store, which
    // openStore notices by comparing paths. No separator is inserted below, so the folder or the
    // file name has to bring it.
    const std::string folder = Current::file_dir.get();
    if (folder.empty()) return "";
    return folder + map_db_name;
}

bool MapPackageManager::copyFile(const std::string& source, const std::string& destination) {
    std::ifstream in(source, std::ios::binary);
    if (!in) return false;
    // Empties an existing destination before the first byte is copied, so a copy that fails later
    // does not leave the old content behind.
    std::ofstream out(destination, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // Inserting no characters at all sets the fail bit of `out`, so copying an empty source
    // answers false.
    out << in.rdbuf();
    // Pushes the buffered bytes out now, so that a write error such as a full disk shows in the
    // state tested below and not only when the stream closes.
    out.flush();
    return !in.bad() && static_cast<bool>(out);
}

void MapPackageManager::init() {
    debugLog.v("%s init", kLogTag);
    // The exchange returns the earlier value, so of several simultaneous callers exactly one
    // queues the task.
    if (is_init_.exchange(true)) return;
    debugLog.v("%s init: MapTilesFilePath: %s", kLogTag, getMapTilesFilePath().c_str());
    executor_.enqueueWork(
        "000",
        [this] {
            try {
                // Opened only for the preparation it brings; the connection closes again at once.
                // If it throws, `preparedPath_` stays as it was and the next database operation
                // prepares the store itself.
                openStore();
            } catch (const std::exception& e) {
                debugLog.d("%s init -> FAILED to prepare the store: %s", kLogTag, e.what());
            }
        },
        kCritical);
}

void MapPackageManager::prepareStore(SQLite::Database& db) {
    // Also runs for a store that exists already, where every statement finds its object in place
    // and changes nothing.
    for (const char* statement : kSchema) db.exec(statement);
    db.exec(kTilesView);
    SQLite::Statement count(db, "SELECT COUNT(*) FROM metadata");
    count.executeStep();
    // Any existing row means the defaults were written before. Writing them again would add
    // duplicates, as `metadata` has no unique index, and would set a merged "maxzoom" back to its
    // starting value.
    if (count.getColumn(0).getInt64() > 0) return;
    // All default rows go in together or none do. A half-written set would make the count above
    // non-zero on the next start, and the missing rows would then never be added.
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, "INSERT INTO metadata (name, value) VALUES (?, ?)");
    for (const MetaData& row : defaultMetaData()) {
        insert.bind(1, row.name);
        insert.bind(2, row.value);
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

SQLite::Database MapPackageManager::openStore() {
    // Covers operations that come before `init`. It only queues the preparation task and does not
    // wait, so calling it from a task on the same executor cannot block; this call carries on and
    // prepares the store itself if needed. The flag is set before that task is queued, so the
    // task's own openStore does not queue another.
    if (!is_init_.load()) init();
    const std::string path = getMapTilesFilePath();
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Without a private folder the store is a temporary database that vanishes with the connection;
    // there is nothing worth preparing.
    if (!path.empty() && preparedPath_ != path) {
        prepareStore(db);
        // Recorded only after prepareStore has returned, so a preparation that throws is tried
        // again at the next open.
        preparedPath_ = path;
    }
    // Repeated on every open, not just on preparation, so a view that has gone missing since then
    // is back before the store is used.
    if (!path.empty()) db.exec(kTilesView);
    return db;
}

bool MapPackageManager::updateMapTiles(const std::string& mapTilesPath) {
    debugLog.v("%s updateMapTiles: mapTilesPath: %s", kLogTag, mapTilesPath.c_str());
    // The path is captured by value, and the caller waits for the merge. A task that yields no
    // result counts as a failed merge.
    return executor_.enqueueAndWait("213", [this, mapTilesPath] { return mergeTiles(mapTilesPath); })
        .value_or(false);
}

bool MapPackageManager::mergeTiles(const std::string& mapTilesPath) {
    int numTiles = 0;
    // Held in an optional so that the opening can fail inside the try block while the connection
    // lives on until the end of the merge.
    std::optional<SQLite::Database> package;
    try {
        package.emplace(openPackage(mapTilesPath));
        // A damaged file is refused whole: SQLite reads the rows of broken pages differently from one
        // read to the next (some, none, or an error half way), so nothing read from it can be trusted.
        const std::string check = package->execAndGet("PRAGMA quick_check(1)").getString();
        // quick_check answers the single row "ok" or a description of a problem; the argument 1
        // stops it at the first one. The throw shares the log line and the false answer of the
        // catch below.
        if (check != "ok") throw std::runtime_error("it is damaged (" + check + ")");
        // Both must be stored tables: a view of the same name could compute rows without end (a
        // recursive query) and hold the worker for ever, whereas reading a table ends with the file.
        SQLite::Statement tables(*package,
                                 "SELECT COUNT(DISTINCT lower(name)) FROM sqlite_master WHERE type = 'table' "
                                 "AND lower(name) IN ('map', 'images')");
        tables.executeStep();
        // Names are compared in lower case because SQLite treats "Map" and "map" as the same
        // table. The distinct count is 2 only when both tables are present.
        if (tables.getColumn(0).getInt() != 2) throw std::runtime_error("it has no map and images tables");
        SQLite::Statement count(*package, "SELECT COUNT(*) FROM map");
        count.executeStep();
        // Used in log lines only; the merge loops stop at the last row read, not at this number.
        numTiles = count.getColumn(0).getInt();
    } catch (const std::exception& e) {
        debugLog.d("%s updateMapTiles: cannot read the package %s: %s", kLogTag, mapTilesPath.c_str(),
                   e.what());
        return false;
    }
    std::optional<SQLite::Database> store;
    try {
        // Opened only once the package has passed its checks, so a refused package never touches
        // the store.
        store.emplace(openStore());
    } catch (const std::exception& e) {
        debugLog.d("%s updateMapTiles: cannot open the store: %s", kLogTag, e.what());
        return false;
    }
    debugLog.v("%s updateMapTiles: NumTiles: %d (Add to Table), MaxNumInserts: %d, mapTilesPath: %s", kLogTag,
               numTiles, kMaxNumInserts, mapTilesPath.c_str());

    // Both tables and "maxzoom" change together or not at all: a position replaced without its image
    // would hide a tile that was visible before.
    std::optional<SQLite::Transaction> transaction;
    // The transaction is declared after `store`, so it is destroyed first, while the connection is
    // still open, and it rolls back unless commit has run. Every `return false` from here on
    // relies on that to leave the tiles as they were.
    try {
        transaction.emplace(*store);
    } catch (const std::exception& e) {
        debugLog.d("%s updateMapTiles: cannot begin the merge: %s", kLogTag, e.what());
        return false;
    }

    const PhaseTexts positions = {
        "%s updateMapTiles -> mapTilesCount: %d, numTiles: %d, fetch new_map_tile_infos dT_s: %.1f",
        "%s updateMapTiles (new_map_tile_infos) -> i: %d, startIdx: %d, endIdx: %d, Num: %d",
        "%s updateMapTiles -> NumTiles: %d, update new_map_tile_infos dT_s: %.1f",
        "%s updateMapTiles -> FAILED to update MapTileInfo: %s",
        "%s updateMapTiles -> FAILED to update MapTileInfo: Unknown failure occurred. Possible memory "
        "corruption",
        "%s updateMapTiles: Failed to update tile info"};
    // A position already in the store, meaning the same row, column and zoom level, is replaced
    // and from then on points at the package's tile_id.
    const bool positionsMerged = mergePhase<MapTileInfo>(
        *package, *store, numTiles, positions, "SELECT tile_id, tile_row, tile_column, zoom_level FROM map",
        "map", "tile_id, tile_row, tile_column, zoom_level", 4,
        [](SQLite::Statement& read) {
            // Result columns count from 0, in the order of the SELECT above, whereas the bound
            // parameters below count from 1.
            return MapTileInfo{read.getColumn(0).getString(), read.getColumn(1).getInt(),
                               read.getColumn(2).getInt(), read.getColumn(3).getInt()};
        },
        [](SQLite::Statement& s, int index, const MapTileInfo& row) {
            s.bind(index, row.tile_id);
            s.bind(index + 1, row.tile_row);
            s.bind(index + 2, row.tile_column);
            s.bind(index + 3, row.zoom_level);
            // The step must equal the column count passed above; otherwise the following rows
            // would be bound to the wrong parameters.
            return index + 4;
        });
    if (!positionsMerged) return false;

    const PhaseTexts contents = {
        "%s updateMapTiles -> mapTilesCount: %d, numTiles: %d, fetch new_map_tile_datas dT_s: %.1f",
        "%s updateMapTiles (new_map_tile_datas) -> i: %d, startIdx: %d, endIdx: %d, Num: %d",
        "%s updateMapTiles -> NumTiles: %d, update new_map_tile_datas dT_s: %.1f",
        "%s updateMapTiles -> FAILED to update MapTileData: %s",
        "%s updateMapTiles -> FAILED to update MapTileData: Unknown failure occurred. Possible memory "
        "corruption",
        "%s updateMapTiles: Failed to update tile data"};
    // Images are replaced by tile_id, so a new image shows at every position that refers to it,
    // including positions that were in the store before this package.
    const bool contentsMerged = mergePhase<MapTileData>(
        *package, *store, numTiles, contents, "SELECT tile_id, tile_data FROM images", "images",
        "tile_id, tile_data", 2,
        [](SQLite::Statement& read) {
            const SQLite::Column data = read.getColumn(1);
            // The store's column is NOT NULL; say which tile broke the merge.
            if (data.isNull())
                throw std::runtime_error("tile " + read.getColumn(0).getString() + " has no data");
            // The pointer belongs to SQLite and holds only until the statement steps on, hence the
            // copy into a vector. A zero-length blob may come back as a null pointer with size 0,
            // which gives an empty vector.
            const auto* bytes = static_cast<const uint8_t*>(data.getBlob());
            return MapTileData{read.getColumn(0).getString(),
                               std::vector<uint8_t>(bytes, bytes + data.getBytes())};
        },
        [](SQLite::Statement& s, int index, const MapTileData& row) {
            s.bind(index, row.tile_id);
            // An empty image is an empty blob, not NULL.
            static const uint8_t kEmpty = 0;
            s.bind(index + 1, row.tile_data.empty() ? &kEmpty : row.tile_data.data(),
                   static_cast<int>(row.tile_data.size()));
            return index + 2;
        });
    if (!contentsMerged) return false;

    try {
        // Taken over the whole store, with this merge's rows already visible inside the
        // transaction. If the store reaches zoom 14 and the package only 10, the value stays 14.
        SQLite::Statement maxZoom(*store, "SELECT MAX(zoom_level) FROM map");
        maxZoom.executeStep();
        // MAX over an empty table still returns one row, holding NULL; the stored "maxzoom" is
        // then left alone.
        if (!maxZoom.getColumn(0).isNull()) {
            SQLite::Statement update(*store, "UPDATE metadata SET value = ? WHERE name = ?");
            update.bind(1, std::to_string(maxZoom.getColumn(0).getInt64()));
            update.bind(2, "maxzoom");
            update.exec();
        }
        // The merge becomes permanent here. If the commit throws, the answer is false and the
        // destructor rolls back.
        transaction->commit();
    } catch (const std::exception& e) {
        debugLog.d("%s updateMapTiles: cannot update maxzoom: %s", kLogTag, e.what());
        return false;
    }
    return true;
}

std::string MapPackageManager::debugPackageType(PackageType type) {
    switch (type) {
        case PackageType::MapTile:
            return "Map Tile";
        case PackageType::MapStyle:
            return "Map Style";
        // Reachable because getPackage casts whatever integer the table holds to the enum.
        default:
            return "Unknown Package Type";
    }
}

std::string MapPackageManager::debugPackageStatus(PackageStatus status) {
    switch (status) {
        case PackageStatus::InProgress:
            return "In Progress";
        case PackageStatus::Failed:
            return "Failed";
        case PackageStatus::Downloaded:
            return "Downloaded";
        // Also the text for PackageStatus::None, which has no case of its own.
        default:
            return "Unknown Status";
    }
}

MapPackageManager::DataPackage MapPackageManager::getPackage(int32_t propertyId, PackageType type) {
    auto rows = executor_.enqueueAndWait("543", [this, propertyId, type] {
        std::vector<VenuePackage> found;
        try {
            SQLite::Database db = openStore();
            SQLite::Statement select(db,
                                     "SELECT property_id, package_type, filer_id, status FROM venuepackages "
                                     "WHERE property_id = ? AND package_type = ?");
            select.bind(1, propertyId);
            select.bind(2, static_cast<int32_t>(type));
            while (select.executeStep()) {
                VenuePackage row;
                row.property_id = select.getColumn(0).getInt();
                row.package_type = select.getColumn(1).getInt();
                row.filer_id = select.getColumn(2).getString();
                row.status = select.getColumn(3).getInt();
                found.push_back(row);
            }
        } catch (const std::exception& e) {
            debugLog.e("%s getPackage -> FAILED: %s", kLogTag, e.what());
            // Drops rows read before the error, so that an interrupted read is not mistaken for a
            // complete answer.
            found.clear();
        }
        return found;
    });
    // No stored row, a failed read and a task without a result all look the same to the caller:
    // the requested id and type, an empty filer id and status None. The unique index on property
    // and type keeps a second row from arising.
    if (!rows || rows->size() != 1) return DataPackage(propertyId, type, "", PackageStatus::None);
    const VenuePackage& row = rows->front();
    DataPackage package(row.property_id, static_cast<PackageType>(row.package_type), row.filer_id,
                        static_cast<PackageStatus>(row.status));
    debugLog.v("%s getPackage -> propertyId: %d, type: %s, filerId: %s, status: %s", kLogTag,
               package.propertyId, debugPackageType(package.type).c_str(), package.filerId.c_str(),
               debugPackageStatus(package.status).c_str());
    return package;
}

bool MapPackageManager::updatePackage(const DataPackage& package) {
    return executor_
        .enqueueAndWait(
            "654",
            [this, package] {
                // Made outside the try block because the failure line in the catch needs both
                // texts too.
                const std::string type = debugPackageType(package.type);
                const std::string status = debugPackageStatus(package.status);
                debugLog.v("%s updatePackage -> propertyId: %d, type: %s, filerId: %s, status: %s", kLogTag,
                           package.propertyId, type.c_str(), package.filerId.c_str(), status.c_str());
                try {
                    SQLite::Database db = openStore();
                    const VenuePackage row(package);
                    // The unique index on property_id and package_type makes this insert a new row
                    // or overwrite the one for that pair, so saving InProgress and later
                    // Downloaded for one package leaves a single row.
                    SQLite::Statement replace(db,
                                              "REPLACE INTO venuepackages (property_id, package_type, "
                                              "filer_id, status) VALUES (?, ?, ?, ?)");
                    replace.bind(1, row.property_id);
                    replace.bind(2, row.package_type);
                    replace.bind(3, row.filer_id);
                    replace.bind(4, row.status);
                    replace.exec();
                    return true;
                } catch (const std::exception& e) {
                    debugLog.e("%s updatePackage (%d, %s, %s, %s) -> FAILED: %s", kLogTag, package.propertyId,
                               type.c_str(), package.filerId.c_str(), status.c_str(), e.what());
                    return false;
                }
            })
        .value_or(false);
}

bool MapPackageManager::deletePackages(int32_t propertyId) {
    return executor_
        .enqueueAndWait("765",
                        [this, propertyId] {
                            debugLog.v("%s deletePackages -> propertyId: %d", kLogTag, propertyId);
                            try {
                                SQLite::Database db = openStore();
                                // Removes the rows of every package type of the property. Tiles
                                // merged from those packages stay in the store, since `map` and
                                // `images` do not record which property they came from.
                                SQLite::Statement remove(db,
                                                         "DELETE FROM venuepackages WHERE property_id = ?");
                                remove.bind(1, propertyId);
                                // Deleting nothing is not an error, so a property without rows
                                // also answers true.
                                remove.exec();
                                return true;
                            } catch (const std::exception& e) {
                                debugLog.d("%s deletePackages -> FAILED: %s", kLogTag, e.what());
                                return false;
                            }
                        })
        .value_or(false);
}

}  // namespace VelnoraCpp

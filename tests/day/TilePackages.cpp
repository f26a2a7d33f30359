/*
 * Builds the map packages served for a venue, and later compares a sandbox's stored files and tile
 * store with them. The constructor makes tile package version 0, rewrites the venue's first
 * description to name it, and makes one archive per style id found in the venue. Later tile
 * versions are built on demand and a few are cached; since the check compares bytes, a version
 * rebuilt after leaving the cache has to come out identical, which is why its random content is
 * seeded from the version. description raises the newest version named, and that limits both what
 * find answers and what checkTilePackages expects.
 */
#include "tests/day/TilePackages.h"

#include <sqlite3.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/proto/PositioningProto.pb.h"
#include "tests/sdk/store/DownloaderTestSupport.h"

namespace Velnora::Day {

namespace {

namespace fs = std::filesystem;

// The data-type codes of the property's and of a building's style file reference.
constexpr int32_t kPropertyStyleCode = 120;
constexpr int32_t kBuildingStyleCode = 480;
// The zoom levels of the tile package over the property's bounds, and the bytes of each tile image: the
// package comes to a few megabytes, so that a download and its write take long enough to be cut.
constexpr int32_t kLowestZoom = 15;
// makeTilePackage writes both zoom limits into its metadata rows as literal text, so a change of
// either constant has to be repeated there.
constexpr int32_t kHighestZoom = 20;
constexpr size_t kTileBytes = 40 * 1024;
// One tile in this many of the highest zoom shares one image with the others like it, as blank tiles
// do in a real package.
constexpr int32_t kSharedEvery = 7;
// The style archive's sprite sheet.
constexpr size_t kSpriteBytes = 256 * 1024;
// Half the Web Mercator world's width in metres.
constexpr double kWorldHalf_m = 20037508.342789244;

std::string randomBytes(std::mt19937_64& random, size_t size) {
    std::string bytes(size, '\0');
    // Each 64-bit word yields eight bytes, lowest first, and the last word is cut to fit: a size
    // of 10 draws two words and takes two bytes of the second. Equal engine states give equal
    // strings.
    for (size_t i = 0; i < size; i += 8) {
        const uint64_t word = random();
        for (size_t j = 0; j < 8 && i + j < size; ++j) bytes[i + j] = static_cast<char>(word >> (8 * j));
    }
    return bytes;
}

// Runs `sql` on `db`; throws with SQLite's message when it fails.
void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied before sqlite3_free releases it.
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(std::string("tile package: ") + sql + ": " + message);
    }
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The tile column and TMS row of a Web Mercator point at `zoom`.
std::pair<int32_t, int32_t> tileOf(double x_m, double y_m, int32_t zoom) {
    // TMS rows count from the south while the division counts from the top, hence the flip. At
    // zoom 1 there are 2 tiles a side, and the point (0, 0) gives column 1 and fromTop 1, so row 2
    // - 1 - 1 = 0. Points must lie inside the world square; its east edge would already give a
    // column one past the last.
    const double tiles = std::ldexp(1.0, zoom);
    const double size = 2.0 * kWorldHalf_m / tiles;
    const auto column = static_cast<int32_t>(std::floor((x_m + kWorldHalf_m) / size));
    const auto fromTop = static_cast<int32_t>(std::floor((kWorldHalf_m - y_m) / size));
    return {column, static_cast<int32_t>(tiles) - 1 - fromTop};
}

// The tile package of a property whose bounds are `southWest` and `northEast` (Web Mercator metres):
// every tile over them at each zoom level, written as an MBTiles file at `path` in the deduplicated
// layout (positions in "map", images in "images", joined by the "tiles" view).
ServedPackage makeTilePackage(const std::string& filerId, const nlohmann::json& southWest,
                              const nlohmann::json& northEast, uint64_t seed, const fs::path& path) {
    ServedPackage package;
    package.filerId = filerId;
    package.folder = "map_tiles";
    package.fileName = filerId + ".mbtiles";
    package.tiles = true;
    // A file left at this path would make the CREATE TABLE statements fail.
    fs::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // SQLite may hand out a handle even when opening fails, and that handle has to be closed
        // too; closing a null one does nothing.
        sqlite3_close(db);
        throw std::runtime_error("tile package: cannot create " + path.string());
    }
    // Closes the database on every way out, including the throws. The statements must be finalized
    // before that, since sqlite3_close refuses to close a database that still has some.
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> closer(db, sqlite3_close);
    // The closing BEGIN puts all the inserts into one transaction, ended by the COMMIT below,
    // instead of one commit per row. The unique indexes make a repeated position or image id fail
    // its insert.
    exec(db,
         "CREATE TABLE map (tile_id TEXT NOT NULL, tile_row INTEGER NOT NULL, tile_column INTEGER NOT NULL, "
         "zoom_level INTEGER NOT NULL);"
         "CREATE UNIQUE INDEX map_idx ON map (tile_row, tile_column, zoom_level);"
         "CREATE TABLE images (tile_id TEXT NOT NULL, tile_data BLOB NOT NULL);"
         "CREATE UNIQUE INDEX data_idx ON images (tile_id);"
         "CREATE TABLE metadata (name TEXT NOT NULL, value TEXT NOT NULL);"
         "CREATE VIEW tiles AS SELECT map.zoom_level AS zoom_level, map.tile_column AS tile_column, "
         "map.tile_row AS tile_row, images.tile_data AS tile_data FROM map JOIN images ON images.tile_id = "
         "map.tile_id;"
         "INSERT INTO metadata VALUES ('name', 'day venue'), ('format', 'png'), ('minzoom', '15'), "
         "('maxzoom', '20');"
         "BEGIN");
    sqlite3_stmt* position = nullptr;
    sqlite3_stmt* image = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO map VALUES (?, ?, ?, ?)", -1, &position, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO images VALUES (?, ?)", -1, &image, nullptr);
    // All random content comes from this one engine, the shared image first, so a change in the
    // order of draws or of the loops below changes the bytes of every version.
    std::mt19937_64 random(seed);
    const std::string sharedId = "blank";
    const std::string sharedImage = randomBytes(random, kTileBytes);
    bool sharedStored = false;
    // A statement that could not be prepared sets the flag at once, which keeps the tile loop from
    // running.
    bool failed = position == nullptr || image == nullptr;
    // SQLITE_TRANSIENT makes SQLite copy the bound values, so they need not outlive the call. Once
    // `failed` is set no further step runs, and the reset readies the statement for its next
    // values.
    const auto insertImage = [&](const std::string& id, const std::string& bytes) {
        sqlite3_bind_text(image, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(image, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        failed = failed || sqlite3_step(image) != SQLITE_DONE;
        sqlite3_reset(image);
    };
    for (int32_t zoom = kLowestZoom; zoom <= kHighestZoom && !failed; ++zoom) {
        // Because TMS rows grow northwards, south is the lower bound of the row loop. Both loops
        // include their end, so the tiles holding the two corners belong to the package.
        const auto [west, south] =
            tileOf(southWest.at("x").get<double>(), southWest.at("y").get<double>(), zoom);
        const auto [east, north] =
            tileOf(northEast.at("x").get<double>(), northEast.at("y").get<double>(), zoom);
        for (int32_t column = west; column <= east; ++column) {
            for (int32_t row = south; row <= north; ++row) {
                const std::string name =
                    std::to_string(zoom) + "/" + std::to_string(column) + "/" + std::to_string(row);
                // At zoom 20, column 3 and row 4 share the common image since 7 % 7 is 0, while
                // column 3 and row 5 do not; lower zooms have no shared tiles.
                const bool shared = zoom == kHighestZoom && (column + row) % kSharedEvery == 0;
                const std::string id = shared ? sharedId : name;
                // The name in front makes each unshared image differ from the others and shows
                // which position it belongs to.
                std::string bytes = shared ? sharedImage : name + "\n" + randomBytes(random, kTileBytes);
                // The shared image goes in once, as a second row with its id would break the
                // unique index. Its positions are still all inserted, and package.files gets an
                // entry for each of them, which is how tileImages reads them back.
                if (!shared || !sharedStored) insertImage(id, bytes);
                sharedStored = sharedStored || shared;
                sqlite3_bind_text(position, 1, id.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(position, 2, row);
                sqlite3_bind_int(position, 3, column);
                sqlite3_bind_int(position, 4, zoom);
                failed = failed || sqlite3_step(position) != SQLITE_DONE;
                sqlite3_reset(position);
                package.files[name] = std::move(bytes);
            }
        }
    }
    // Finalizing comes before the throw so that the closer can close the database; a null
    // statement is accepted here.
    sqlite3_finalize(position);
    sqlite3_finalize(image);
    if (failed) throw std::runtime_error(std::string("tile package: ") + sqlite3_errmsg(db));
    exec(db, "COMMIT");
    return package;
}

// The style archive `filerId` of a venue whose floors are `floors`: its style description, its CartoCSS
// rules and a sprite sheet.
ServedPackage makeStylePackage(const std::string& filerId, const std::vector<int32_t>& floors) {
    ServedPackage package;
    package.filerId = filerId;
    package.folder = "map_styles";
    package.fileName = filerId + ".zip";
    // The sprite sheet depends only on the id within one run of the program; std::hash does not
    // promise the same value in another run.
    std::mt19937_64 random(std::hash<std::string>{}(filerId));
    std::string rules;
    // The remainder keeps the colour at three digits for ids from 0 up: floor 1234 gives 100 + 334
    // = 434.
    for (const int32_t floor : floors)
        rules += "#floor[id=" + std::to_string(floor) + "] { line-color: #" +
                 std::to_string(100 + floor % 900) + "; polygon-fill: #eee; }\n";
    package.files["style.json"] = nlohmann::json{{"id", filerId}, {"version", 8}, {"floors", floors}}.dump();
    package.files["style.mss"] = rules;
    package.files["sprite.png"] = randomBytes(random, kSpriteBytes);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
    for (const auto& [name, bytes] : package.files)
        entries.emplace_back(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // The package keeps both forms, the archive in `bytes` and the unpacked contents in `files`,
    // and the check compares a stored file with each of them.
    const std::vector<uint8_t> archive = StoreTest::zipOf(entries);
    package.bytes.assign(archive.begin(), archive.end());
    return package;
}

// The style file id that a style reference item names; "" when it names none.
std::string styleId(const std::string& item, bool building) {
    // Properties and buildings use different messages for their reference, so the caller has to
    // say which one the item holds. An item that does not parse counts as one that names no style.
    if (building) {
        PositioningProto::BuildingCartoCssZipFile message;
        return message.ParseFromString(item) ? message.filerid() : std::string();
    }
    PositioningProto::PropertyCartoCssZipFile message;
    return message.ParseFromString(item) ? message.filerid() : std::string();
}

// The entries of the zip archive `bytes`, by name; nothing when it does not open or an entry does not
// read whole.
std::optional<std::map<std::string, std::string>> zipEntries(const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer in the caller's ownership, so `bytes` must stay unchanged until the
    // archive is closed.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        // An opened archive takes over its source and zip_close releases it; only after a failed
        // opening is it still ours to free.
        if (source) zip_source_free(source);
        return std::nullopt;
    }
    std::map<std::string, std::string> entries;
    bool whole = true;
    for (zip_int64_t i = 0; whole && i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_file_t* file =
            zip_stat_index(archive, i, 0, &stat) == 0 ? zip_fopen_index(archive, i, 0) : nullptr;
        if (!file) {
            whole = false;
            break;
        }
        std::string content(static_cast<size_t>(stat.size), '\0');
        // The directory's size sets how much is asked for; a shorter read, or the -1 of an error,
        // makes the whole archive count as unreadable.
        whole = zip_fread(file, content.data(), content.size()) == static_cast<zip_int64_t>(content.size());
        zip_fclose(file);
        entries[stat.name] = std::move(content);
    }
    zip_close(archive);
    if (!whole) return std::nullopt;
    return entries;
}

// The tile images of the MBTiles file at `path` by "<zoom>/<column>/<row>", read through its "map" and
// "images" tables; nothing when it does not open or read whole.
std::optional<std::map<std::string, std::string>> tileImages(const fs::path& path) {
    sqlite3* db = nullptr;
    // Opened read-only, a missing file is an error and is not created, so the check leaves the
    // sandbox as it found it.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    std::map<std::string, std::string> images;
    sqlite3_stmt* statement = nullptr;
    // This reads both a package file and the device's own tile store. A position whose image is
    // missing drops out of the join, so the check later counts that tile as lacking.
    int rc =
        sqlite3_prepare_v2(db,
                           "SELECT map.zoom_level, map.tile_column, map.tile_row, images.tile_data FROM map "
                           "JOIN images ON images.tile_id = map.tile_id",
                           -1, &statement, nullptr);
    // A failed prepare leaves its code in rc, skips the loop and ends in the nullopt below.
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(statement)) {
        const std::string name = std::to_string(sqlite3_column_int(statement, 0)) + "/" +
                                 std::to_string(sqlite3_column_int(statement, 1)) + "/" +
                                 std::to_string(sqlite3_column_int(statement, 2));
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, 3));
        // SQLite gives a null pointer for an empty blob, so an empty string stands in for it.
        images[name] = std::string(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(statement, 3)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // Only SQLITE_DONE means that the last row was reached; a read error half way gives another
    // code, and the partial map is discarded.
    if (rc != SQLITE_DONE) return std::nullopt;
    return images;
}

// The tile store's record of the tile package of `propertyId`: its status as text ("none" without a
// record) and the file-storage id it names.
std::pair<std::string, std::string> tileRecord(const fs::path& store, int32_t propertyId) {
    sqlite3* db = nullptr;
    // This value stays when the store does not open, the table is absent or no row matches, so the
    // caller cannot tell these cases apart.
    std::pair<std::string, std::string> record = {"none", ""};
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT filer_id, status FROM venuepackages WHERE property_id = ? AND "
                               "package_type = 1",
                               -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_int(statement, 1, propertyId);
            if (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                static const char* const kNames[] = {"none", "in progress", "failed", "downloaded"};
                // The number indexes kNames, so 3 becomes "downloaded", the text checkTilePackages
                // compares with; a value outside the table, such as 7, becomes "status 7". A row
                // with 0 also reads "none", but comes with its id.
                const int value = sqlite3_column_int(statement, 1);
                record = {value >= 0 && value <= 3 ? kNames[value] : "status " + std::to_string(value),
                          id ? id : ""};
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return record;
}

// The first file named `name` below `root`.
std::optional<fs::path> findBelow(const fs::path& root, const std::string& name) {
    std::error_code error;
    // With the error code, a root that cannot be opened ends the loop at once and gives no result.
    // The order of traversal is unspecified, so the name should occur only once below the root.
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::end(it);
         it.increment(error)) {
        if (it->is_regular_file() && it->path().filename() == name) return it->path();
    }
    return std::nullopt;
}

}  // namespace

TilePackages::TilePackages(VenueContents& venue, std::string scratch) : scratch_(std::move(scratch)) {
    if (venue.descriptions.empty()) throw std::runtime_error("tile packages: the venue has no property");
    // Only the first description is parsed and rewritten; any others stay as they are.
    property_ = nlohmann::json::parse(venue.descriptions.front());
    propertyId_ = property_.at("propertyId").get<int32_t>();
    // Building version 0 needs the bounds in property_ and the id in propertyId_, so both are set
    // first. The package also enters the cache and the size table here.
    tilesPerPackage_ = tilePackage(0)->files.size();
    venue.descriptions.front() = description(0);
    const nlohmann::json& property = property_;

    std::vector<int32_t> floors;
    // Floor ids are the keys of the JSON objects and so arrive as text; std::stoi throws on a key
    // that does not begin with a number.
    if (property.contains("buildingInfoMap")) {
        for (const auto& [buildingId, building] : property.at("buildingInfoMap").items()) {
            if (!building.contains("floorInfoMap")) continue;
            for (const auto& [floorId, floor] : building.at("floorInfoMap").items())
                floors.push_back(std::stoi(floorId));
        }
    }
    // The set gives one archive per style id, however many properties and buildings refer to it.
    std::set<std::string> styles;
    for (const auto& [id, data] : venue.properties) {
        const auto item = data.items.find(kPropertyStyleCode);
        if (item != data.items.end()) styles.insert(styleId(item->second, false));
    }
    for (const auto& [id, data] : venue.buildings) {
        const auto item = data.items.find(kBuildingStyleCode);
        if (item != data.items.end()) styles.insert(styleId(item->second, true));
    }
    // Items that named no style have left an empty id in the set, for which no archive is to be
    // made.
    styles.erase("");
    for (const std::string& style : styles)
        styles_.push_back(std::make_shared<const ServedPackage>(makeStylePackage(style, floors)));
}

std::string TilePackages::tileFilerId(int32_t version) const {
    // Property 12 at version 3 gives "tiles-p12-v3". find takes this form apart again, so the
    // version has to stay last, in plain decimal digits.
    return "tiles-p" + std::to_string(propertyId_) + "-v" + std::to_string(version);
}

std::shared_ptr<const ServedPackage> TilePackages::buildTilePackage(int32_t version) const {
    const std::string tilesId = tileFilerId(version);
    // The scratch file's name depends on the version alone. tilePackage calls this with the mutex
    // held, which keeps two builds from writing the same file at once.
    const fs::path file = fs::path(scratch_) / (tilesId + ".mbtiles");
    ServedPackage package =
        makeTilePackage(tilesId, property_.at("southWestMostPoint"), property_.at("northEastMostPoint"),
                        0x7469'6c65 + static_cast<uint64_t>(version), file);
    package.bytes = fileBytes(file);
    fs::remove(file);
    return std::make_shared<const ServedPackage>(std::move(package));
}

std::shared_ptr<const ServedPackage> TilePackages::tilePackage(int32_t version) const {
    // The versions that hosts of the day ask for at once: the current one and those before it.
    constexpr size_t kHeld = 3;
    version = std::max(version, 0);
    // The lock is held through a build as well, so a second request for the same version waits and
    // then finds it in the cache.
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto held = std::find_if(recent_.begin(), recent_.end(),
                                   [version](const auto& entry) { return entry.first == version; });
    std::shared_ptr<const ServedPackage> package;
    if (held != recent_.end()) {
        package = held->second;
        // Taking the entry out and adding it again at the end keeps recent_ in order of last use.
        recent_.erase(held);
    } else {
        package = buildTilePackage(version);
        sizes_[version] = package->bytes.size();
    }
    recent_.emplace_back(version, package);
    // The front is the version unused for longest: with 0, 1, 2 held, a request for 0 leaves 1, 2,
    // 0, and one for 3 then drops 1. Callers that still hold a dropped package keep it alive
    // through their shared_ptr.
    if (recent_.size() > kHeld) recent_.erase(recent_.begin());
    return package;
}

std::string TilePackages::description(int32_t version) const {
    version = std::max(version, 0);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Raised before the text is returned, so that find already answers for the version when a
        // host reads its id. Asking for an older description later does not lower it.
        newestNamed_ = std::max(newestNamed_, version);
    }
    // Works on a copy, so property_ is not altered after construction and can be read without the
    // lock.
    nlohmann::json property = property_;
    const std::string filerId = tileFilerId(version);
    property["mapTiles"] = {{"filerId", filerId}, {"fileName", filerId + ".mbtiles"}};
    return property.dump();
}

int32_t TilePackages::newestVersionNamed() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return newestNamed_;
}

size_t TilePackages::tilePackageBytes(int32_t version) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Sizes outlast the cached packages, so this answers without a rebuild; 0 means that the
    // version has not been built.
    const auto found = sizes_.find(version);
    return found == sizes_.end() ? 0 : found->second;
}

std::shared_ptr<const ServedPackage> TilePackages::find(const std::string& filerId) const {
    for (const auto& package : styles_) {
        if (package->filerId == filerId) return package;
    }
    // Cutting the final "0" from the id of version 0 leaves the part all versions share, such as
    // "tiles-p12-v".
    const std::string prefix = tileFilerId(0).substr(0, tileFilerId(0).size() - 1);
    // At most six digits may follow the prefix, which keeps std::stoi below within range.
    if (filerId.rfind(prefix, 0) != 0 || filerId.size() == prefix.size() ||
        filerId.size() > prefix.size() + 6)
        return nullptr;
    const std::string digits = filerId.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return nullptr;
    const int32_t version = std::stoi(digits);
    // Rebuilding the id rejects leading zeros: "tiles-p12-v03" parses as 3, whose id is
    // "tiles-p12-v3". The mutex must not be held here, since newestVersionNamed and tilePackage
    // each take it.
    if (version > newestVersionNamed() || tileFilerId(version) != filerId) return nullptr;
    return tilePackage(version);
}

TilePackageCheck checkTilePackages(const std::string& sandbox, const TilePackages& packages) {
    TilePackageCheck check;
    const fs::path root = fs::path(sandbox) / "Library" / "filer";
    // The tile package the host holds is the one its record names: the version of the last property list
    // the SDK received.
    const std::optional<fs::path> store = findBelow(sandbox, "map.mbtiles");
    const auto [status, recordedId] = store ? tileRecord(*store, packages.propertyId())
                                            : std::pair<std::string, std::string>("no tile store", "");
    const std::shared_ptr<const ServedPackage> recorded = packages.find(recordedId);
    // When the record names no served tile package, version 0 stands in, so that the comparisons
    // below have a package to work with; tilesInStore still ends up false in that case.
    const std::shared_ptr<const ServedPackage> tiles =
        recorded && recorded->tiles ? recorded : packages.tilePackage(0);
    check.record = status + " of " + (recordedId.empty() ? std::string("no package") : recordedId);
    // Every package a host may have been sent: the style archives and each tile package version named.
    struct Expected {
        std::string folder, fileName, filerId;
        bool tiles = false;
    };
    std::vector<Expected> candidates;
    for (const auto& style : packages.styles())
        candidates.push_back({style->folder, style->fileName, style->filerId, false});
    // Older versions are candidates too, because a host may still have the file of a version that
    // has since been replaced.
    for (int32_t version = 0; version <= packages.newestVersionNamed(); ++version) {
        const std::string id = packages.tileFilerId(version);
        candidates.push_back({"map_tiles", id + ".mbtiles", id, true});
    }
    std::set<fs::path> expected;
    for (const Expected& candidate : candidates) {
        const fs::path path = root / candidate.folder / candidate.fileName;
        // Entered before the file is looked at, so that the folder sweep below does not report a
        // damaged or superseded package a second time as a stranger.
        expected.insert(path);
        std::error_code error;
        // Style archives always count as current, tile packages only in the version chosen above.
        // A missing older version is therefore no absence, while one still present is counted as
        // superseded and verified like the rest.
        const bool current = !candidate.tiles || candidate.filerId == tiles->filerId;
        if (!fs::exists(path, error)) {
            if (current) ++check.absent;
            continue;
        }
        if (!current) ++check.superseded;
        // For a version no longer cached this builds the package anew, so the comparison below
        // relies on the build being repeatable.
        const std::shared_ptr<const ServedPackage> package = packages.find(candidate.filerId);
        const std::string bytes = fileBytes(path);
        if (!package || bytes != package->bytes) {
            check.problems.push_back(candidate.folder + "/" + candidate.fileName + ": " +
                                     std::to_string(bytes.size()) + " bytes stored, not the " +
                                     std::to_string(package ? package->bytes.size() : 0) + " served");
            continue;
        }
        // The file is the one served; what it holds is read through its own format, as its user reads it.
        const std::optional<std::map<std::string, std::string>> files =
            package->tiles ? tileImages(path) : zipEntries(bytes);
        if (!files || *files != package->files) {
            check.problems.push_back(candidate.folder + "/" + candidate.fileName +
                                     ": its files do not read as served");
            continue;
        }
        ++check.stored;
        check.files += static_cast<int64_t>(files->size());
    }
    // Nothing else in the repository's package folders: no partial file under another name.
    for (const char* folder : {"map_tiles", "map_styles"}) {
        std::error_code error;
        // The sweep does not descend, so a subfolder is itself reported. A folder that cannot be
        // opened is passed over, which covers a host that has stored nothing yet.
        for (auto it = fs::directory_iterator(root / folder, error); !error && it != fs::end(it);
             it.increment(error)) {
            if (!expected.count(it->path()))
                check.problems.push_back(std::string(folder) + "/" + it->path().filename().string() +
                                         ": a file that is no package served");
        }
    }

    const std::optional<std::map<std::string, std::string>> held =
        store ? tileImages(*store) : std::optional<std::map<std::string, std::string>>();
    int64_t lacking = 0;
    for (const auto& [name, bytes] : tiles->files) {
        // Without a readable store the iterator stays unused, because the condition below tests
        // `held` first, and every tile counts as lacking.
        const auto found = held ? held->find(name) : std::map<std::string, std::string>::const_iterator();
        // A tile counts as merged only with identical bytes: if 97 of 100 match, mergedTiles is 97
        // and lacking 3. Further tiles in the store are ignored.
        if (held && found != held->end() && found->second == bytes) {
            ++check.mergedTiles;
        } else {
            ++lacking;
        }
    }
    // Any problem found so far, even in a style archive, makes this false. It is worked out before
    // the entry about lacking tiles is added below.
    const bool fileWhole = fs::exists(root / tiles->folder / tiles->fileName) && check.problems.empty();
    const bool downloaded = status == "downloaded" && recorded && recorded->tiles;
    check.tilesInStore = fileWhole && downloaded && lacking == 0;
    // Lacking tiles are a problem only under a "downloaded" record; a merge that was cut short and
    // is recorded as failed or in progress may leave the store incomplete until the next try.
    if (downloaded && lacking > 0)
        check.problems.push_back("the tile store records the tile package as downloaded but lacks " +
                                 std::to_string(lacking) + " of its " + std::to_string(tiles->files.size()) +
                                 " tiles");
    return check;
}

}  // namespace Velnora::Day

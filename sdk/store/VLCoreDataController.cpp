/*
 * Keeps property and building map data, property descriptions, marketing content and analytics
 * package rows in one SQLite file and answers questions about them. `initCoreData` opens the
 * store; until then writes return false and reads give their empty answer. Map data arrives in
 * order: `insertOrUpdateProperty` makes the property rows, a file list marks files pending,
 * `filesToDownload` names them, `updateDownloadData` stores the bytes, and `ownerData` unzips
 * them. Properties and buildings share one body per operation, told apart by `Owner` and
 * `columnsOf`. Operations that can leave a payload file without a row end with
 * `removeUnnamedPayloadFiles`.
 */
#include "sdk/store/VLCoreDataController.h"

// Design: the store stands on `ObjectStore` (WAL, one writer connection and pooled reader connections).
// Each write is one transaction on the writer, committed whole or rolled back on an exception (which is
// logged); each read is one read transaction on a reader connection, so it sees one committed state and
// never waits for a write. Foreign keys are on: file and language rows belong to their owner row and are
// deleted with it.
//
// Tables mirror the record kinds: "Property" and "Building" (owners), "DataObject" (one file of an
// owner: `propertyRow` or `buildingRow` names the owner row), "Language" (one language file of an owner),
// "Content" and "Analytics". The schema version is recorded in `PRAGMA user_version`.
//
// Payload files above the row limit live in Documents/"payloads", named by their file identifier, which
// must be a plain file name: a server-chosen identifier can then neither leave that folder nor name the
// store's own file or any other file of the Documents folder.
//
// The status maps are guarded by `statusMutex_`, taken only briefly.

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cinttypes>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <stdexcept>
#include <string_view>

#include "bridge/data/VLBuildingInfo.h"
#include "bridge/data/VLPropertyInfo.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/utils/tools/TimeHelper.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"
#include "platform/ObjectStore.h"
#include "platform/PlatformSandbox.h"
#include "platform/TextFile.h"
#include "sdk/store/FileSentType.h"
#include "sdk/store/VLBuildingDataType.h"
#include "sdk/store/VLDataEntityName.h"
#include "sdk/store/VLPropertyDataType.h"
#include "sdk/utility/VLGzip.h"
#include "sdk/utility/VLHashing.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace fs = std::filesystem;

namespace {

// `movePayloadFiles` also tests names against this text as a prefix, which covers the companion
// files SQLite keeps beside a WAL store, such as DataModel.sqlite-wal.
constexpr char kDatabaseFileName[] = "DataModel.sqlite";
// The limit applies to the bytes as downloaded, before unzipping: 10000 bytes go into the row's
// `data`, 10001 go to a payload file and leave `data` NULL.
constexpr size_t kMaxPayloadInRow = 10000;
// Version 2 keeps payload files in their own folder, the global category tree under its own owner row
// and the analytics rows' file names; `migrateFromVersion1` brings a version 1 file there.
constexpr int kSchemaVersion = 2;
// Lies under the Documents folder. `removeUnnamedPayloadFiles` deletes each regular file in it
// that no row names, so other code must not keep files of its own there.
constexpr char kPayloadFolder[] = "payloads";
// The `dataType` of the analytics rows that `fetchAnalyticsPackages` lists.
constexpr int64_t kCalibrationPackage = 4;

// Owner ids have an index but no UNIQUE rule, which is why lookups take the lowest row id with
// ORDER BY id LIMIT 1. A file or language row is written with one of `propertyRow` and
// `buildingRow` set. The `propertyId` and `buildingId` of DataObject are plain numbers that form
// the download group, not references. IF NOT EXISTS leaves an existing table as it is, so a new
// column needs a migration step as well as a change here.
constexpr char kSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS Property (
    id INTEGER PRIMARY KEY, propertyId INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 0,
    totalDownloadSize INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS PropertyByPropertyId ON Property(propertyId);
CREATE TABLE IF NOT EXISTS Building (
    id INTEGER PRIMARY KEY, buildingId INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 0,
    totalDownloadSize INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS BuildingByBuildingId ON Building(buildingId);
CREATE TABLE IF NOT EXISTS DataObject (
    id INTEGER PRIMARY KEY,
    propertyRow INTEGER REFERENCES Property(id) ON DELETE CASCADE,
    buildingRow INTEGER REFERENCES Building(id) ON DELETE CASCADE,
    type INTEGER NOT NULL DEFAULT 0, version INTEGER NOT NULL DEFAULT 0, dataId TEXT, data BLOB,
    downloaded INTEGER NOT NULL DEFAULT 0, downloadSize INTEGER NOT NULL DEFAULT 0,
    propertyId INTEGER NOT NULL DEFAULT 0, buildingId INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS DataObjectByProperty ON DataObject(propertyRow);
CREATE INDEX IF NOT EXISTS DataObjectByBuilding ON DataObject(buildingRow);
CREATE INDEX IF NOT EXISTS DataObjectByDataId ON DataObject(dataId);
CREATE TABLE IF NOT EXISTS Language (
    id INTEGER PRIMARY KEY,
    propertyRow INTEGER REFERENCES Property(id) ON DELETE CASCADE,
    buildingRow INTEGER REFERENCES Building(id) ON DELETE CASCADE,
    languageCode INTEGER NOT NULL DEFAULT 0, version INTEGER NOT NULL DEFAULT 0, dataId TEXT, data BLOB,
    downloaded INTEGER NOT NULL DEFAULT 0, downloadSize INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS LanguageByProperty ON Language(propertyRow);
CREATE INDEX IF NOT EXISTS LanguageByBuilding ON Language(buildingRow);
CREATE TABLE IF NOT EXISTS Content (
    id INTEGER PRIMARY KEY, contentType INTEGER NOT NULL, dataType INTEGER NOT NULL,
    dataId INTEGER NOT NULL, licenceId TEXT, version INTEGER NOT NULL DEFAULT 0, data BLOB);
CREATE TABLE IF NOT EXISTS Analytics (
    id INTEGER PRIMARY KEY, objectFilePath TEXT, propertyId INTEGER NOT NULL DEFAULT 0,
    dataType INTEGER NOT NULL DEFAULT 0, status INTEGER NOT NULL DEFAULT 0, timestamp REAL,
    sentTimestamp REAL, fileName TEXT);
)sql";

// Indexes on columns that a version 1 file gains only through its migration.
constexpr char kLateIndexes[] = R"sql(
CREATE INDEX IF NOT EXISTS AnalyticsByFileName ON Analytics(fileName);
CREATE INDEX IF NOT EXISTS DataObjectByOwnerType ON DataObject(propertyRow, type);
)sql";

using Bytes = std::vector<uint8_t>;

// A size for one of the 32-bit size fields: a value beyond the range is held at its nearer end, never
// wrapped into a small or negative size.
int64_t narrowed(int64_t size) {
    // For example 3000000000 is stored as 2147483647; cut to 32 bits it would have become
    // -1294967296.
    return std::clamp<int64_t>(size, std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max());
}

// The largest map-data file a stored row or payload file may unpack to: far above any venue's file, low
// enough that a corrupt or hostile payload cannot make a read allocate without bound.
constexpr size_t kMaxUnpackedFileBytes = size_t{1} << 30;

// `bytes` inflated, accepting a gzip or a zlib header; nothing on any inflate error, when the input ends
// before the stream does or when it unpacks beyond kMaxUnpackedFileBytes. Empty input gives empty output.
std::optional<Bytes> gunzip(const uint8_t* bytes, size_t size) {
    // Zero bytes hold no gzip or zlib header, so they are answered before the inflater sees them.
    // An empty stored blob then counts as an empty file and not as a corrupt one.
    if (size == 0) return Bytes{};
    return VLGzip::gunzip(bytes, size, kMaxUnpackedFileBytes);
}

std::optional<Bytes> readWholeFile(const std::string& path) { return readFileData(path); }

// The bytes of property `propertyId`'s description as text when they are UTF-8; otherwise nothing, after a
// warning line (the description is corrupt).
std::optional<std::string> utf8Text(const Bytes& bytes, int64_t propertyId, const char* function) {
    std::string text(bytes.begin(), bytes.end());
    // `repairUtf8` serves as a test here: text that it would change held bytes that are not UTF-8.
    // The repaired text itself is not handed out.
    if (repairUtf8(text) == text) return text;
    VLPrint::p(VLPrint::Level::warning, __FILE__, function, __LINE__,
               "description of property %lld is not UTF-8 text; left out",
               static_cast<long long>(propertyId));
    return std::nullopt;
}

// Copies the bytes, because SQLite's column pointer holds only until the statement steps on or is
// reset. An empty blob gives an empty vector, not a null pointer; NULL looks the same as empty
// here, so callers filter NULL in their SQL.
VLData blobOf(const SQLite::Column& column) {
    const auto* begin = static_cast<const uint8_t*>(column.getBlob());
    return std::make_shared<const Bytes>(begin, begin + column.getBytes());
}

// A file or language row's payload as read under the store's lock: its bytes, or the identifier of its
// payload file. It is unzipped (and its file read) after the lock is released.
struct StoredPayload {
    // The key of the entry in the result map: the file's type code or, for a language row, its
    // language code.
    int32_t key = 0;
    // Nothing means NULL in the row, which sends `payloadOf` to the payload file. Present but
    // empty means a stored file of zero bytes.
    std::optional<Bytes> data;
    // Read even when `data` is present; `payloadOf` then ignores it.
    std::optional<std::string> dataId;
};

// Takes copies of both columns, so the result outlives the statement and the read transaction it
// came from.
StoredPayload storedPayload(int32_t key, const SQLite::Column& data, const SQLite::Column& dataId) {
    StoredPayload stored;
    stored.key = key;
    // NULL and an empty blob must stay apart here: `getBytes` is 0 for both, and only NULL means
    // that the payload has to be looked for in a file.
    if (!data.isNull()) {
        const auto* begin = static_cast<const uint8_t*>(data.getBlob());
        stored.data.emplace(begin, begin + data.getBytes());
    }
    if (!dataId.isNull()) stored.dataId = dataId.getString();
    return stored;
}

// What a file or language row contributes to a read.
struct Payload {
    // Absent and corrupt both yield no bytes, but they act differently on an earlier row of the
    // same key: absent leaves its entry standing, corrupt removes it.
    enum class Kind {
        // Neither bytes in the row nor a readable payload file: no entry.
        absent,
        // Bytes that do not unzip: no entry, and an earlier entry of the same key goes.
        corrupt,
        // `bytes` holds the whole unpacked file, which may be empty.
        unzipped,
    };
    Kind kind = Kind::absent;
    Bytes bytes;
};

// The row's payload: its `data` when present, else its payload file, unzipped.
Payload payloadOf(const StoredPayload& stored) {
    // The row's `downloaded` flag is not looked at. A pending row has its `data` set to NULL by
    // `listFile`, so as long as no payload file of its name exists it comes out as absent.
    std::optional<Bytes> unzipped;
    if (stored.data) {
        unzipped = gunzip(stored.data->data(), stored.data->size());
    } else if (stored.dataId) {
        const std::optional<std::string> path = VLCoreDataController::payloadFilePath(*stored.dataId);
        // An identifier that is not a plain file name has no path, and it counts as absent just as
        // an unreadable file does.
        if (!path) return {};
        const std::optional<Bytes> file = readWholeFile(*path);
        if (!file) return {};
        unzipped = gunzip(file->data(), file->size());
    } else {
        return {};
    }
    // Reached only when there were bytes to unzip, so nothing in `unzipped` means that inflating
    // them failed.
    if (!unzipped) return {Payload::Kind::corrupt, {}};
    return {Payload::Kind::unzipped, std::move(*unzipped)};
}

// Puts what each row contributes into a map under its key, in the rows' order; a corrupt payload is
// logged and removes an earlier entry of its key.
VLObjectDataMap::DataMap payloadMap(const std::vector<StoredPayload>& rows, const char* function) {
    // With two rows of code 800, the later one decides: good then corrupt leaves no entry for 800,
    // corrupt then good leaves the good bytes, and good then absent keeps the first.
    VLObjectDataMap::DataMap result;
    for (const StoredPayload& row : rows) {
        Payload payload = payloadOf(row);
        if (payload.kind == Payload::Kind::unzipped) {
            result[row.key] = std::make_shared<const Bytes>(std::move(payload.bytes));
        } else if (payload.kind == Payload::Kind::corrupt) {
            VLPrint::p(VLPrint::Level::warning, __FILE__, function, __LINE__,
                       "stored payload of code %d does not unzip; skipped", static_cast<int>(row.key));
            // Without this the map would hand out the older payload although a later row of the
            // same code exists.
            result.erase(row.key);
        }
    }
    return result;
}

// Takes the map by value, so a caller that moves its map in pays for no copy of the entries.
std::shared_ptr<VLObjectDataMap> makeMap(VLObjectDataMap::DataMap map) {
    return VLObjectDataMap::initWithDataMap(std::make_shared<const VLObjectDataMap::DataMap>(std::move(map)));
}

// The owner row's table, id column and the file rows' owner column.
struct OwnerColumns {
    // These names are joined into SQL text, because SQLite takes no parameter for a table or
    // column name. They come from the constants in `columnsOf`; ids and other values go through
    // `bind`.
    const char* table;
    const char* idColumn;
    const char* rowColumn;
};

// The one place where the two kinds of owner differ in SQL. The three names belong together: a
// property's `rowColumn` with the building table would match file rows against the wrong owner's
// row ids.
OwnerColumns columnsOf(bool property) {
    return property ? OwnerColumns{VLDataEntityName::property, "propertyId", "propertyRow"}
                    : OwnerColumns{VLDataEntityName::building, "buildingId", "buildingRow"};
}

// The row id of the first owner row with that id, or nothing.
std::optional<int64_t> ownerRow(StoreConnection& db, bool property, int64_t ownerId) {
    // Returns the table's own `id`, not the property or building id; this is the value that
    // `propertyRow` and `buildingRow` refer to.
    const OwnerColumns c = columnsOf(property);
    // The statement belongs to the connection and is only borrowed here, so the column is read
    // before the function returns.
    SQLite::Statement& query = db.statement(std::string("SELECT id FROM ") + c.table + " WHERE " +
                                            c.idColumn + " = ? ORDER BY id LIMIT 1");
    query.bind(1, static_cast<int64_t>(ownerId));
    if (!query.executeStep()) return std::nullopt;
    return query.getColumn(0).getInt64();
}

// As `ownerRow`; a missing row is logged at error level as `missingText` followed by the id.
std::optional<int64_t> ownerRowOrLog(StoreConnection& db, bool property, int64_t ownerId,
                                     const char* function, const char* missingText) {
    // For reads where a missing owner is worth a log line. Paths that expect it to be missing,
    // such as `ownerDownloaded`, call `ownerRow` directly.
    const std::optional<int64_t> row = ownerRow(db, property, ownerId);
    if (!row) {
        VLPrint::p(VLPrint::Level::error, __FILE__, function, __LINE__, "%s%lld", missingText,
                   static_cast<long long>(ownerId));
    }
    return row;
}

// The owner row with that id, created (with the id and the given version) when missing.
int64_t ownerRowOrNew(StoreConnection& db, bool property, int64_t ownerId, int64_t version) {
    // `version` counts only for a new row; an existing row keeps its own. Lookup and insert run in
    // the caller's one write transaction, which keeps a second row of the same id from appearing
    // in between.
    if (const std::optional<int64_t> row = ownerRow(db, property, ownerId)) return *row;
    const OwnerColumns c = columnsOf(property);
    SQLite::Statement insert(
        db, std::string("INSERT INTO ") + c.table + " (" + c.idColumn + ", version) VALUES (?, ?)");
    insert.bind(1, static_cast<int64_t>(ownerId));
    insert.bind(2, static_cast<int64_t>(version));
    insert.exec();
    // `id` is the INTEGER PRIMARY KEY and therefore the rowid, so this is the new owner row's
    // `id`. It has to be read before anything else is inserted on this connection.
    return db.getLastInsertRowid();
}

// Binds `bytes` as a blob; zero bytes are an empty blob, not NULL (SQLite takes a null pointer for NULL).
void bindBlob(SQLite::Statement& statement, int index, const Bytes& bytes) {
    // Gives an empty vector a non-null address to bind. With a length of 0 the byte itself is
    // never read.
    static const uint8_t kNoByte = 0;
    statement.bind(index, bytes.empty() ? &kNoByte : bytes.data(), static_cast<int>(bytes.size()));
}

// Binds `data` as a blob, or NULL when there is none.
void bindBytes(SQLite::Statement& statement, int index, const VLData& data) {
    // A null `data` and an empty one are stored differently: NULL is passed over by queries with
    // `data IS NOT NULL`, an empty blob is returned as zero bytes.
    if (data) {
        bindBlob(statement, index, *data);
    } else {
        statement.bind(index);
    }
}

// Replaces the owner row's files of `type` by one file holding `data` with version `version`.
void replaceFilesOfType(StoreConnection& db, bool property, int64_t row, int64_t type, const VLData& data,
                        int64_t version) {
    // Deletes before it inserts, so several rows of the type shrink to one. The new row gets no
    // `dataId`, hence `filesToDownload` leaves it out until a file list gives it one. A payload
    // file that a deleted row named stays on disk until `removeUnnamedPayloadFiles` runs.
    const OwnerColumns c = columnsOf(property);
    SQLite::Statement remove(
        db, std::string("DELETE FROM DataObject WHERE ") + c.rowColumn + " = ? AND type = ?");
    remove.bind(1, static_cast<int64_t>(row));
    remove.bind(2, static_cast<int64_t>(type));
    remove.exec();
    SQLite::Statement insert(db, std::string("INSERT INTO DataObject (") + c.rowColumn +
                                     ", type, data, version) VALUES (?, ?, ?, ?)");
    insert.bind(1, static_cast<int64_t>(row));
    insert.bind(2, static_cast<int64_t>(type));
    bindBytes(insert, 3, data);
    insert.bind(4, static_cast<int64_t>(version));
    insert.exec();
}

// The name by which an analytics row is found: the last component of the package file's path, so that a
// row is still found when the application's folder has moved since the package was saved.
std::string packageFileName(const std::string& filePath) { return fs::path(filePath).filename().string(); }

// Needed because SQLite's ALTER TABLE has no "IF NOT EXISTS" for a column, and adding one that is
// there is an error.
bool hasColumn(StoreConnection& db, const char* table, const char* column) {
    SQLite::Statement info(db, std::string("PRAGMA table_info(") + table + ")");
    while (info.executeStep()) {
        if (info.getColumn(1).getString() == column) return true;
    }
    return false;
}

// Moves the payload files that version 1 kept directly in Documents into the payload folder. Runs inside
// the migration's transaction, before it commits: a migration killed part way is run again by the next
// open, and a file already moved is passed over.
void movePayloadFiles(StoreConnection& db, const char* table) {
    // Picks just the rows whose bytes were in a file: downloaded, with nothing in `data`.
    // DISTINCT, because several rows may name one file and it can be moved only once.
    SQLite::Statement query(db, std::string("SELECT DISTINCT dataId FROM ") + table +
                                    " WHERE downloaded = 1 AND data IS NULL AND dataId IS NOT NULL");
    while (query.executeStep()) {
        const std::string name = query.getColumn(0).getString();
        // Nothing for a name that is not a plain file name; the loop then passes the row over and
        // leaves the file where it is.
        const std::optional<std::string> target = VLCoreDataController::payloadFilePath(name);
        // A name of the store's own files was never a payload that could be served.
        if (!target || name.rfind(kDatabaseFileName, 0) == 0) continue;
        const fs::path legacy = fs::path(PlatformSandbox::documentsDirectory()) / name;
        std::error_code error;
        if (fs::exists(*target, error) || !fs::is_regular_file(legacy, error)) continue;
        // The payload folder may not exist yet, and a rename does not create it.
        fs::create_directories(fs::path(*target).parent_path(), error);
        fs::rename(legacy, *target, error);
        // A failed move is logged and the loop goes on, so one stubborn file does not keep the
        // whole store from opening.
        if (error) {
            VLPrint::p(VLPrint::Level::warning, __FILE__, "initCoreData()", __LINE__,
                       "cannot move payload file %s: %s", name.c_str(), error.message().c_str());
        }
    }
}

// Brings a version 1 store to version 2: analytics rows gain their file names, the global category tree
// moves from the row of property 1 to its own owner row, content rows keep the hash of their client key
// and payload files move into their folder.
void migrateFromVersion1(StoreConnection& db) {
    // `kSchema` ran before this, but its CREATE TABLE IF NOT EXISTS did not touch the Analytics
    // table that version 1 had made. The column must exist before the updates below fill it.
    if (!hasColumn(db, "Analytics", "fileName")) db.exec("ALTER TABLE Analytics ADD COLUMN fileName TEXT");
    {
        // The rows are gathered first and changed afterwards, because SQLite leaves open what a
        // running SELECT sees of changes to the table it is stepping through.
        std::vector<std::pair<int64_t, std::string>> rows;
        SQLite::Statement query(db,
                                "SELECT id, objectFilePath FROM Analytics WHERE objectFilePath IS NOT NULL");
        while (query.executeStep())
            rows.emplace_back(query.getColumn(0).getInt64(), query.getColumn(1).getString());
        SQLite::Statement update(db, "UPDATE Analytics SET fileName = ? WHERE id = ?");
        for (const auto& [id, path] : rows) {
            update.bind(1, packageFileName(path));
            update.bind(2, static_cast<int64_t>(id));
            update.exec();
            // SQLite refuses new parameters on a statement that has been stepped, so it is reset
            // before the next round binds again.
            update.reset();
        }
    }
    if (const std::optional<int64_t> propertyOne = ownerRow(db, true, 1)) {
        // Counted first, so that the separate owner row is made only when there is a tree to move.
        SQLite::Statement trees(db, "SELECT COUNT(*) FROM DataObject WHERE propertyRow = ? AND type = ?");
        trees.bind(1, static_cast<int64_t>(*propertyOne));
        trees.bind(2, static_cast<int64_t>(VLPropertyDataType::CategoryTree));
        if (trees.executeStep() && trees.getColumn(0).getInt64() > 0) {
            // -1 is the version an owner row gets while no map data has been listed for it, as in
            // `insertOrUpdateProperty`.
            const int64_t owner = ownerRowOrNew(db, true, VLCoreDataController::globalCategoriesOwnerId, -1);
            // Only `propertyRow` changes: the file row keeps its id, type and payload, and
            // property 1 keeps its other files.
            SQLite::Statement move(
                db, "UPDATE DataObject SET propertyRow = ? WHERE propertyRow = ? AND type = ?");
            move.bind(1, static_cast<int64_t>(owner));
            move.bind(2, static_cast<int64_t>(*propertyOne));
            move.bind(3, static_cast<int64_t>(VLPropertyDataType::CategoryTree));
            move.exec();
        }
    }
    {
        // Version 1 kept the client key of cached content in the clear.
        std::vector<std::pair<int64_t, std::string>> rows;
        SQLite::Statement query(db, "SELECT id, licenceId FROM Content WHERE licenceId IS NOT NULL");
        while (query.executeStep())
            rows.emplace_back(query.getColumn(0).getInt64(), query.getColumn(1).getString());
        SQLite::Statement update(db, "UPDATE Content SET licenceId = ? WHERE id = ?");
        for (const auto& [id, key] : rows) {
            // Hashing must happen once per row, since a second pass would store the hash of a hash
            // that no lookup matches. Sharing the transaction with the version number ensures it:
            // either both are committed, or the clear keys are back for the next attempt.
            update.bind(1, VLCoreDataController::storedLicenceKey(key));
            update.bind(2, static_cast<int64_t>(id));
            update.exec();
            update.reset();
        }
    }
    // Files come after the table changes because a rename is not undone by a rollback, while the
    // row changes are.
    movePayloadFiles(db, VLDataEntityName::dataObject);
    movePayloadFiles(db, VLDataEntityName::language);
}

}  // namespace

// ----- Instance -----

namespace {
// A function-local static is made on first use, with its construction guarded by the language, so
// `shared()` works even from another file's static initialisers.
std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}
// Touched only with `sharedMutex()` held.
std::unique_ptr<VLCoreDataController>& sharedSlot() {
    static std::unique_ptr<VLCoreDataController> slot;
    return slot;
}
}  // namespace

VLCoreDataController::VLCoreDataController() = default;
VLCoreDataController::~VLCoreDataController() = default;

// The lock covers the check and the creation, so threads arriving together get the same
// controller. It is released on return and does not guard later calls on the controller, which
// take their own locks.
VLCoreDataController& VLCoreDataController::shared() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    std::unique_ptr<VLCoreDataController>& slot = sharedSlot();
    if (!slot) slot.reset(new VLCoreDataController());
    return *slot;
}

// Destroys the current controller, so a reference from an earlier `shared()` must not be used
// afterwards. The new controller has no store until `initCoreData` is called on it.
// `loadStoreVenue` relies on this to close the store it has read.
void VLCoreDataController::resetForTesting() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    sharedSlot().reset(new VLCoreDataController());
}

void VLCoreDataController::initCoreData() {
    // False also when the store was open already, so a repeated call neither opens nor sweeps
    // again.
    if (!openStore()) return;
    // What a write killed before it committed, or a removal killed before its files went, left behind.
    removeUnnamedPayloadFiles();
}

// True only for the call that opened the store. After a failed open `store_` stays empty, and a
// later call tries again.
bool VLCoreDataController::openStore() {
    std::lock_guard<std::mutex> lock(storeMutex_);
    if (store_) return false;
    std::error_code created;
    // The error code is not checked here: if the folder could not be made, the open below fails
    // and reports the reason.
    fs::create_directories(PlatformSandbox::documentsDirectory(), created);
    std::string error;
    // The callback receives the version recorded in the file and brings the tables up to
    // `kSchemaVersion` before the store is put to use.
    store_ = ObjectStore::open(
        getFilePath(kDatabaseFileName),
        [](StoreConnection& db, int version) {
            // Comes before any schema statement, so a file from a newer schema is refused without
            // being changed.
            if (version > kSchemaVersion) {
                throw std::runtime_error("schema version " + std::to_string(version) + " is newer than " +
                                         std::to_string(kSchemaVersion));
            }
            // The order matters: tables first, then the migration that adds `fileName`, then the
            // indexes that need this column.
            db.exec(kSchema);
            // A new file reports version 0, SQLite's default for `user_version`, and needs no
            // migration because `kSchema` has just made its tables in the current form.
            if (version == 1) migrateFromVersion1(db);
            db.exec(kLateIndexes);
            // Written only when it changes: an up-to-date store then opens without a write, which a full
            // disk would refuse.
            if (version != kSchemaVersion) db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
        },
        error);
    if (!store_) {
        VLPrint::p(VLPrint::Level::error, __FILE__, "initCoreData()", __LINE__, "Error migrating store: %s",
                   error.c_str());
    } else if (store_->writerOnly()) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, "initCoreData()", __LINE__,
                   "The store opened on its writer's connection alone (%s): its reads wait for its writes "
                   "until the next start",
                   store_->sharedOpenFailure().c_str());
    }
    return store_ != nullptr;
}

// Hands out shared ownership, so `storeMutex_` is held just for the copy and the store outlives
// whatever the caller does with it. Null before a successful open.
std::shared_ptr<ObjectStore> VLCoreDataController::mainContext() const {
    std::lock_guard<std::mutex> lock(storeMutex_);
    return store_;
}

bool VLCoreDataController::isOpen() const { return mainContext() != nullptr; }

// Joins the name to the Documents folder without testing it. Names from a file list must go
// through `payloadFilePath` instead.
std::string VLCoreDataController::getFilePath(const std::string& fileName) {
    return (fs::path(PlatformSandbox::documentsDirectory()) / fileName).string();
}

// For example "a1b2" gives payloads/a1b2 under Documents, while "../a1b2" gives nothing. Reads,
// downloads and the migration all take their paths from here, so they agree on where a file lies.
std::optional<std::string> VLCoreDataController::payloadFilePath(const std::string& fileId) {
    if (!isPlainFileName(fileId)) return std::nullopt;
    return (fs::path(PlatformSandbox::documentsDirectory()) / kPayloadFolder / fileId).string();
}

bool VLCoreDataController::isPlainFileName(const std::string& name) {
    // Refuses the names that could lead out of a folder, and a NUL, at which the system's file
    // calls would cut the name short. Dots inside a name are fine: "a..b" passes, ".." alone does
    // not.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Null when the store is not open, which `write` turns into false.
std::unique_ptr<ObjectContext> VLCoreDataController::managedObjectContext() const {
    const std::shared_ptr<ObjectStore> store = mainContext();
    if (!store) return nullptr;
    // The context keeps the store it works on alive.
    return std::make_unique<ObjectContext>(store);
}

// The commit of a write. It may still fail after the work succeeded, for instance on a full disk,
// so callers have to go by this result and not by the work's.
bool VLCoreDataController::saveItems(ObjectContext& managedObjectContext) {
    try {
        managedObjectContext.save();
        return true;
    } catch (const std::exception& error) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, "saveItems(managedObjectContext:)", __LINE__,
                   "Cannot save instances to database, %s", error.what());
        return false;
    }
}

// True means committed. False covers a store that is not open, work that gave up, an exception and
// a failed save. Only database changes are rolled back: files written or statuses forgotten inside
// `work` stay so, which is why work may only do such things when they do no harm after a rollback.
template <typename Work>
bool VLCoreDataController::write(const char* function, Work work) {
    const std::unique_ptr<ObjectContext> context = managedObjectContext();
    if (!context) return false;
    try {
        // Work that gives up (false) saves nothing: the context rolls its changes back.
        if (!context->perform([&](StoreConnection& db) { return work(db); })) return false;
    } catch (const std::exception& error) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, function, __LINE__,
                   "Cannot save instances to database, %s", error.what());
        return false;
    }
    return saveItems(*context);
}

// For answers that are handed out once: a snapshot from a reader connection, which a write may
// outdate as soon as it is taken.
template <typename Result, typename Work>
Result VLCoreDataController::read(const char* function, Result empty, Work work) {
    return readFrom(false, function, std::move(empty), std::move(work));
}

// For answers that must still hold while `work` acts on them, such as a remembered status or files
// about to be deleted. It waits for a running write, so keep its use to those cases.
template <typename Result, typename Work>
Result VLCoreDataController::readLatest(const char* function, Result empty, Work work) {
    return readFrom(true, function, std::move(empty), std::move(work));
}

// `empty` is the answer both for a store that is not open and for a failed read; callers that must
// tell failure from "no rows" pass an empty optional.
template <typename Result, typename Work>
Result VLCoreDataController::readFrom(bool latest, const char* function, Result empty, Work work) {
    const std::shared_ptr<ObjectStore> store = mainContext();
    if (!store) return empty;
    // The stated return type makes each return inside `work` arrive as `Result`, whichever store
    // call runs it.
    const auto run = [&](StoreConnection& db) -> Result { return work(db); };
    try {
        return latest ? store->readLatest(run) : store->read(run);
    } catch (const std::exception& error) {
        VLPrint::p(VLPrint::Level::error, __FILE__, function, __LINE__, "Cannot read the store: %s",
                   error.what());
        return empty;
    }
}

// ----- Reads for the engine -----

std::shared_ptr<VLObjectDataMap> VLCoreDataController::ownerData(Owner owner, int64_t ownerId,
                                                                 const char* function) {
    // An unknown owner and an owner without files both end in an empty map; the missing owner is
    // also logged. A row of type 800 appears under key 800, and of several rows of one type the
    // highest row id decides.
    const bool property = owner == Owner::property;
    // Only the SQL runs under the store's lock; payload files are read and unzipped after it.
    const std::vector<StoredPayload> rows =
        read(function, std::vector<StoredPayload>{}, [&](StoreConnection& db) {
            std::vector<StoredPayload> result;
            const std::optional<int64_t> row =
                ownerRowOrLog(db, property, ownerId, function,
                              property ? "Cannot get property data model from propertyId: "
                                       : "Cannot get fetch building with buildingId: ");
            if (!row) return result;
            SQLite::Statement query(db, std::string("SELECT type, data, dataId FROM DataObject WHERE ") +
                                            columnsOf(property).rowColumn + " = ? AND type <> ? ORDER BY id");
            query.bind(1, static_cast<int64_t>(*row));
            // A building's files are all handed on; -1000 only marks a property's description.
            query.bind(2, static_cast<int64_t>(property ? VLPropertyDataType::PropertyInfo : INT64_MIN));
            // Rows are only copied here. A payload file may be removed between this read and the
            // unzipping, and its row then simply adds no entry.
            while (query.executeStep()) {
                result.push_back(storedPayload(static_cast<int32_t>(query.getColumn(0).getInt64()),
                                               query.getColumn(1), query.getColumn(2)));
            }
            return result;
        });
    return makeMap(payloadMap(rows, function));
}

std::shared_ptr<VLObjectDataMap> VLCoreDataController::getPropertyData(int64_t propertyId) {
    return ownerData(Owner::property, propertyId, "getPropertyData(propertyId:)");
}

std::shared_ptr<VLObjectDataMap> VLCoreDataController::getBuildingData(int64_t buildingId) {
    return ownerData(Owner::building, buildingId, "getBuildingData(buildingId:)");
}

// The tree lies in the Property table under an owner id of its own, so the property path serves it
// unchanged and returns it under the key `CategoryTree`.
std::shared_ptr<VLObjectDataMap> VLCoreDataController::getGlobalCategories() {
    return ownerData(Owner::property, globalCategoriesOwnerId, "getGlobalCategories()");
}

std::shared_ptr<VLObjectDataMap> VLCoreDataController::ownerLanguage(Owner owner, int64_t ownerId,
                                                                     int64_t languageCode,
                                                                     const char* function) {
    // The result has at most one entry, keyed by the language code. An unknown owner, a missing
    // language row and an unreadable payload all give an empty map; the first two are logged as
    // errors.
    const bool property = owner == Owner::property;
    const auto id = static_cast<long long>(ownerId);
    const auto code = static_cast<long long>(languageCode);
    const std::vector<StoredPayload> rows =
        read(function, std::vector<StoredPayload>{}, [&](StoreConnection& db) {
            std::vector<StoredPayload> result;
            const std::optional<int64_t> row = ownerRowOrLog(
                db, property, ownerId, function,
                property ? "Cannot get data for propertyId: " : "Cannot get building  data for buildingId: ");
            if (!row) return result;
            SQLite::Statement query(
                db, std::string("SELECT languageCode, data, dataId, version, downloaded FROM "
                                "Language WHERE ") +
                        columnsOf(property).rowColumn + " = ? AND languageCode = ? ORDER BY id LIMIT 1");
            query.bind(1, static_cast<int64_t>(*row));
            query.bind(2, static_cast<int64_t>(languageCode));
            // The statement is left on its row, and the columns below are read from this step.
            if (!query.executeStep()) {
                VLPrint::p(VLPrint::Level::error, __FILE__, function, __LINE__, "%s%lld%s%lld",
                           property ? "Cannot get property language data model from propertyId: "
                                    : "Cannot get building language data model from buildingId: ",
                           id, property ? ", lanugageCode: " : ", languageCode: ", code);
                return result;
            }
            if (property) {
                VLPrint::p(VLPrint::Level::debug, __FILE__, function, __LINE__,
                           "Retrieved property language data model for propertyId: %lld, language: %lld - "
                           "Language(languageCode: %lld, version: %lld, downloaded: %d)",
                           id, code, code, static_cast<long long>(query.getColumn(3).getInt64()),
                           query.getColumn(4).getInt());
            }
            result.push_back(storedPayload(static_cast<int32_t>(query.getColumn(0).getInt64()),
                                           query.getColumn(1), query.getColumn(2)));
            return result;
        });
    return makeMap(payloadMap(rows, function));
}

std::shared_ptr<VLObjectDataMap> VLCoreDataController::getPropertyLanguage(int64_t propertyId,
                                                                           int64_t languageCode) {
    return ownerLanguage(Owner::property, propertyId, languageCode,
                         "getPropertyLanguage(propertyId:languageCode:)");
}

std::shared_ptr<VLObjectDataMap> VLCoreDataController::getBuildingLanguage(int64_t buildingId,
                                                                           int64_t languageCode) {
    return ownerLanguage(Owner::building, buildingId, languageCode,
                         "getBuildingLanguage(buildingId:languageCode:)");
}

VLCoreDataController::Versions VLCoreDataController::ownerVersion(Owner owner, int64_t ownerId,
                                                                  std::optional<int64_t> languageId) {
    // With a stored version 7 and a language row of version 3 the answer is 7 and 3; without
    // `languageId`, or when that language has no row, only the first part is set. An unknown owner
    // sets neither and logs nothing.
    const bool property = owner == Owner::property;
    const OwnerColumns c = columnsOf(property);
    const char* function = property ? "getPropertyVersion(propertyId:languageId:)"
                                    : "getBuildingVersion(buildingId:languageId:)";
    return read(function, Versions{}, [&](StoreConnection& db) {
        Versions versions;
        SQLite::Statement query(db, std::string("SELECT id, version FROM ") + c.table + " WHERE " +
                                        c.idColumn + " = ? ORDER BY id LIMIT 1");
        query.bind(1, static_cast<int64_t>(ownerId));
        if (!query.executeStep()) return versions;
        versions.first = query.getColumn(1).getInt64();
        if (!languageId) return versions;
        SQLite::Statement language(db, std::string("SELECT version FROM Language WHERE ") + c.rowColumn +
                                           " = ? AND languageCode = ? ORDER BY id LIMIT 1");
        // `query` still stands on the owner's row, so its id can be taken here without a second
        // lookup.
        language.bind(1, static_cast<int64_t>(query.getColumn(0).getInt64()));
        language.bind(2, static_cast<int64_t>(*languageId));
        if (language.executeStep()) versions.second = language.getColumn(0).getInt64();
        return versions;
    });
}

VLCoreDataController::Versions VLCoreDataController::getPropertyVersion(int64_t propertyId,
                                                                        std::optional<int64_t> languageId) {
    return ownerVersion(Owner::property, propertyId, languageId);
}

VLCoreDataController::Versions VLCoreDataController::getBuildingVersion(int64_t buildingId,
                                                                        std::optional<int64_t> languageId) {
    return ownerVersion(Owner::building, buildingId, languageId);
}

// ----- Property descriptions and categories -----

void VLCoreDataController::insertOrUpdateProperty(const std::map<int64_t, VLData>& infos) {
    constexpr char kFunction[] = "insertOrUpdateProperty(infos:)";
    bool fetched = false;
    const bool saved = write(kFunction, [&](StoreConnection& db) {
        // Gathered before anything is deleted, so that the SELECT is finished when its table
        // changes.
        std::vector<std::pair<int64_t, int64_t>> rows;  // (row id, property id)
        {
            // The category tree's own owner row is not a property of the list.
            SQLite::Statement all(db,
                                  "SELECT id, propertyId FROM Property WHERE propertyId <> ? ORDER BY id");
            all.bind(1, static_cast<int64_t>(globalCategoriesOwnerId));
            while (all.executeStep())
                rows.emplace_back(all.getColumn(0).getInt64(), all.getColumn(1).getInt64());
        }
        // Marks that the stored list could be read, whatever the remaining steps do. If the SELECT
        // throws, the flag stays false and the descriptions are not released.
        fetched = true;
        for (const auto& [row, propertyId] : rows) {
            VLPrint::p(VLPrint::Level::verbose, __FILE__, kFunction, __LINE__,
                       "Core Data : Attempting to save %lld", static_cast<long long>(propertyId));
            // The list is taken as complete: with 5, 6 and 7 stored and 6 and 8 given, 5 and 7 are
            // deleted with all their files, 6 keeps its map files and gets a new description, and
            // 8 gets a new row. An empty `infos` therefore removes each stored property.
            if (infos.count(propertyId) != 0) continue;
            SQLite::Statement remove(db, "DELETE FROM Property WHERE id = ?");
            remove.bind(1, static_cast<int64_t>(row));
            remove.exec();
            // Safe to do before the commit: if the write rolls back, the next question merely
            // counts the rows again.
            forgetDownloaded(Owner::property, propertyId);
        }
        for (const auto& [propertyId, bytes] : infos) {
            if (propertyId == globalCategoriesOwnerId) continue;
            // A new property starts at version -1; one already stored keeps the version of its map
            // data.
            const int64_t row = ownerRowOrNew(db, true, propertyId, -1);
            replaceFilesOfType(db, true, row, VLPropertyDataType::PropertyInfo, bytes, -1);
        }
        return true;
    });
    // Once the stored rows could be read the infos may be handed out, whatever the save reported: a save
    // that failed (a full disk) rolled back to the infos stored before, which the engine can still start
    // from.
    if (fetched) propertyInfosUpdated_.store(true);
    // Deleted properties may have left payload files behind. After a failed save no row has gone,
    // so there is nothing to sweep.
    if (saved) removeUnnamedPayloadFiles();
}

std::optional<std::map<int64_t, VLData>> VLCoreDataController::storedDescriptions(const char* function) {
    // Checked apart from the read so that a store that is not open gets its own log line. Nothing
    // means failure, while an empty map means that no description is stored.
    if (!isOpen()) {
        VLPrint::p(VLPrint::Level::error, __FILE__, function, __LINE__, "Do not have managedObjectContext");
        return std::nullopt;
    }
    using Descriptions = std::optional<std::map<int64_t, VLData>>;
    return read(function, Descriptions{}, [](StoreConnection& db) {
        std::map<int64_t, VLData> descriptions;
        SQLite::Statement query(
            db,
            "SELECT p.propertyId, d.data FROM Property p JOIN DataObject d ON d.propertyRow = "
            "p.id WHERE d.type = ? AND d.data IS NOT NULL ORDER BY d.id");
        // Rows come in id order and assignment overwrites, so the latest description row of a
        // property is the one kept. The bytes are passed on as stored, without unzipping.
        query.bind(1, static_cast<int64_t>(VLPropertyDataType::PropertyInfo));
        while (query.executeStep()) descriptions[query.getColumn(0).getInt64()] = blobOf(query.getColumn(1));
        return Descriptions(std::move(descriptions));
    });
}

std::shared_ptr<VLObjectDataMap> VLCoreDataController::getPropertyInfos() {
    // Null before the descriptions are released in this process and after a failed read; an empty
    // map means that there are none.
    if (!propertyInfosUpdated()) return nullptr;
    const std::optional<std::map<int64_t, VLData>> descriptions = storedDescriptions("getPropertyInfos()");
    if (!descriptions) return nullptr;
    VLObjectDataMap::DataMap result;
    for (const auto& [propertyId, bytes] : *descriptions) {
        // A stored id the engine cannot address is refused alike everywhere, never cut to 32 bits.
        const std::optional<int32_t> id = VLIdentifierRange::narrow(propertyId);
        if (!id) {
            VLPrint::p(VLPrint::Level::error, __FILE__, __func__, __LINE__,
                       "stored property %" PRId64 " lies outside the engine's id range; left out",
                       propertyId);
            continue;
        }
        // Shares the bytes with `descriptions` instead of copying them.
        result[*id] = bytes;
    }
    return makeMap(std::move(result));
}

std::optional<std::vector<std::string>> VLCoreDataController::getPropertyInfoJsonList() {
    constexpr char kFunction[] = "getPropertyInfoJsonList()";
    if (!propertyInfosUpdated()) return std::nullopt;
    const std::optional<std::map<int64_t, VLData>> descriptions = storedDescriptions(kFunction);
    if (!descriptions) return std::nullopt;
    std::vector<std::string> list;
    // The map is sorted by property id, so the list is in ascending id order. A description that
    // is not UTF-8 is missing from it, so positions must not be matched to ids.
    for (const auto& [propertyId, bytes] : *descriptions) {
        std::optional<std::string> text = utf8Text(*bytes, propertyId, kFunction);
        if (text) list.push_back(std::move(*text));
    }
    return list;
}

std::optional<std::string> VLCoreDataController::getPropertyInfoJson(int64_t propertyId) {
    constexpr char kFunction[] = "getPropertyInfoJson(propertyId:)";
    // Asks the store directly and does not consult `propertyInfosUpdated`, unlike the two list
    // forms.
    if (!isOpen()) {
        VLPrint::p(VLPrint::Level::error, __FILE__, kFunction, __LINE__, "Do not have managedObjectContext");
        return std::nullopt;
    }
    return read(kFunction, std::optional<std::string>{},
                [&](StoreConnection& db) -> std::optional<std::string> {
                    SQLite::Statement query(
                        db,
                        "SELECT d.data FROM DataObject d WHERE d.propertyRow = (SELECT id FROM Property "
                        "WHERE propertyId = ? ORDER BY id LIMIT 1) AND d.type = ? AND d.data IS NOT NULL "
                        "ORDER BY d.id LIMIT 1");
                    query.bind(1, static_cast<int64_t>(propertyId));
                    query.bind(2, static_cast<int64_t>(VLPropertyDataType::PropertyInfo));
                    if (!query.executeStep()) {
                        VLPrint::p(VLPrint::Level::error, __FILE__, kFunction, __LINE__,
                                   "Cannot get property data model from propertyId: %lld",
                                   static_cast<long long>(propertyId));
                        return std::nullopt;
                    }
                    // The query passes over NULL data, so there are bytes to read here. Text that
                    // is not UTF-8 also gives nothing, after its own warning.
                    return utf8Text(*blobOf(query.getColumn(0)), propertyId, kFunction);
                });
}

// Replaces the tree as a whole. Null data leaves a row without payload, for which
// `getGlobalCategories` gives no entry.
void VLCoreDataController::insertOrUpdateCategory(const VLData& data) {
    write("insertOrUpdateCategory(data:)", [&](StoreConnection& db) {
        const int64_t row = ownerRowOrNew(db, true, globalCategoriesOwnerId, -1);
        replaceFilesOfType(db, true, row, VLPropertyDataType::CategoryTree, data, -1);
        return true;
    });
}

// ----- Getting map data in -----

namespace {

// Points the owner row's file of `type` (an existing one, or a new one) at a newly listed file: not
// downloaded, no payload in the row.
void listFile(StoreConnection& db, bool property, int64_t row, int64_t type, int64_t version,
              const std::string& dataId, int64_t downloadSize,
              std::optional<std::pair<int64_t, int64_t>> ids) {
    // Clearing `data` takes the old in-row payload away at once; an old payload file loses its
    // name through the new `dataId` and goes in the caller's sweep. `downloaded` is set to 0 even
    // when the list names the same file again.
    const OwnerColumns c = columnsOf(property);
    SQLite::Statement& find = db.statement(std::string("SELECT id FROM DataObject WHERE ") + c.rowColumn +
                                           " = ? AND type = ? ORDER BY id LIMIT 1");
    find.bind(1, static_cast<int64_t>(row));
    find.bind(2, static_cast<int64_t>(type));
    const bool listed = find.executeStep();
    // Taken now, because the column can be read only while `find` stands on its row.
    const int64_t fileRow = listed ? find.getColumn(0).getInt64() : 0;
    // A new file gets its row with every value at once; a listed one is pointed at the new file. Owner
    // ids that the list does not name keep their value (0 in a new row).
    SQLite::Statement& write =
        listed
            ? db.statement(
                  "UPDATE DataObject SET dataId = ?, downloaded = 0, downloadSize = ?, version = ?, "
                  "data = NULL, propertyId = COALESCE(?, propertyId), "
                  "buildingId = COALESCE(?, buildingId) WHERE id = ?")
            : db.statement(std::string("INSERT INTO DataObject (dataId, downloaded, downloadSize, version, "
                                       "data, propertyId, buildingId, type, ") +
                           c.rowColumn + ") VALUES (?, 0, ?, ?, NULL, COALESCE(?, 0), COALESCE(?, 0), ?, ?)");
    // Parameters 1 to 5 mean the same in both statements: file id, size, version, property id,
    // building id. They part at 6, which is the file row for the update but the type for the
    // insert, with the owner row as 7. Keep this order when adding a column.
    write.bind(1, dataId);
    write.bind(2, narrowed(downloadSize));
    write.bind(3, static_cast<int64_t>(version));
    if (ids) {
        // The owner ids are kept whole: a wrapped id would put the file in another owner's group.
        write.bind(4, static_cast<int64_t>(ids->first));
        // A building id of 0 means "not named" and is bound as NULL, so COALESCE keeps the stored
        // one. For ids (12, 0) a new row holds property 12 and building 0, and `filesToDownload`
        // puts it in group "12".
        if (ids->second != 0) {
            write.bind(5, static_cast<int64_t>(ids->second));
        } else {
            write.bind(5);
        }
    } else {
        write.bind(4);
        write.bind(5);
    }
    if (listed) {
        write.bind(6, static_cast<int64_t>(fileRow));
    } else {
        write.bind(6, static_cast<int64_t>(type));
        write.bind(7, static_cast<int64_t>(row));
    }
    write.exec();
}

}  // namespace

void VLCoreDataController::storeMapDataList(Owner owner, int64_t ownerId, const VLMapDataResponse& list) {
    // Only types named in the list are touched: a stored file of a type that the list leaves out
    // keeps its row and payload.
    const bool property = owner == Owner::property;
    const char* function = property ? "storePropertyFiles(propertyId:propertyData:)"
                                    : "storeBuildingFiles(buildingId:buildingData:)";
    write(function, [&](StoreConnection& db) {
        // A property's list needs the row its description made; a building's makes its row.
        const std::optional<int64_t> row = property
                                               ? ownerRow(db, true, ownerId)
                                               : std::optional<int64_t>(ownerRowOrNew(db, false, ownerId, 0));
        // Without its description row a property is not part of the list, and the whole file list
        // is dropped without a change.
        if (!row) return false;
        // Its files are pending again: a remembered "downloaded" no longer holds.
        forgetDownloaded(owner, ownerId);
        const OwnerColumns c = columnsOf(property);
        SQLite::Statement update(
            db, std::string("UPDATE ") + c.table + " SET version = ?, totalDownloadSize = ? WHERE id = ?");
        update.bind(1, static_cast<int64_t>(list.version));
        update.bind(2, narrowed(list.totalDownloadSize));
        update.bind(3, static_cast<int64_t>(*row));
        update.exec();
        for (const VLMapDataItem& item : list.dataItems) {
            VLPrint::p(VLPrint::Level::debug, __FILE__, function, __LINE__,
                       "%s(%lld) Data File: %s version:%lld languageCode:%lld",
                       property ? "Property" : "Building", static_cast<long long>(ownerId),
                       item.dataId.c_str(), static_cast<long long>(item.itemDataVersion),
                       static_cast<long long>(item.languageCode));
            if (item.languageCode > 0) continue;
            // Only a property's list names the owner ids of its rows.
            std::optional<std::pair<int64_t, int64_t>> ids;
            // 0 stands for "no building" and leaves the row's building id as it is. For a
            // building's list `ids` stays empty, so a new row holds 0 for both and falls into the
            // group with the empty key.
            if (property) ids = std::make_pair(ownerId, int64_t{0});
            listFile(db, property, *row, item.itemDataType, item.itemDataVersion, item.dataId,
                     item.totalDownloadSize, ids);
        }
        return true;
    });
    // Files that the new list replaced are no longer named by a row. The sweep goes by the
    // committed rows, so it is also correct when the write was not saved.
    removeUnnamedPayloadFiles();
}

void VLCoreDataController::storePropertyFiles(int64_t propertyId, const VLMapDataResponse& propertyData) {
    storeMapDataList(Owner::property, propertyId, propertyData);
}

void VLCoreDataController::storeBuildingFiles(int64_t buildingId, const VLMapDataResponse& buildingData) {
    storeMapDataList(Owner::building, buildingId, buildingData);
}

void VLCoreDataController::storeBuildingFileList(int64_t propertyId, int64_t buildingId,
                                                 const BuildingDataListItemResponse& buildingData) {
    constexpr char kFunction[] = "storeBuildingFileList(propertyId:buildingId:buildingData:)";
    write(kFunction, [&](StoreConnection& db) {
        // Makes the building's row when it is missing, so this list may arrive before anything
        // else is known of the building.
        const int64_t row = ownerRowOrNew(db, false, buildingId, 0);
        forgetDownloaded(Owner::building, buildingId);
        SQLite::Statement update(db, "UPDATE Building SET version = ?, totalDownloadSize = ? WHERE id = ?");
        update.bind(1, static_cast<int64_t>(buildingData.version));
        update.bind(2, narrowed(buildingData.totalSizeKb));
        update.bind(3, static_cast<int64_t>(row));
        update.exec();
        for (const BuildingDataItemResponse& item : buildingData.dataItems) {
            VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                       "Building(%lld) | Type: %lld | Filer: %s | Size: %lld",
                       static_cast<long long>(buildingId), static_cast<long long>(item.itemDataType),
                       item.filerId.c_str(), static_cast<long long>(item.sizeKb));
            // The files carry the building's version, as the reply has none per file. Both ids are
            // stored, so for property 12 and building 34 the files are later fetched under the
            // group "12:34".
            listFile(db, false, row, item.itemDataType, buildingData.version, item.filerId, item.sizeKb,
                     std::make_pair(propertyId, buildingId));
        }
        return true;
    });
    removeUnnamedPayloadFiles();
}

// A row without `dataId` holds data that was stored directly and has nothing to fetch. Two rows
// that name the same file give two entries; the first finished download settles both.
std::vector<DownloadFileInfo> VLCoreDataController::filesToDownload(bool language, const char* function) {
    return read(function, std::vector<DownloadFileInfo>{}, [&](StoreConnection& db) {
        std::vector<DownloadFileInfo> files;
        // Both queries return four columns so that one loop can read them. Column 2 is the
        // language code in one and the property id in the other, and the constant 0 fills the
        // building's place.
        SQLite::Statement query(
            db, language ? "SELECT dataId, downloadSize, languageCode, 0 FROM Language "
                           "WHERE downloaded = 0 AND dataId IS NOT NULL ORDER BY id"
                         : "SELECT dataId, downloadSize, propertyId, buildingId FROM DataObject "
                           "WHERE downloaded = 0 AND dataId IS NOT NULL ORDER BY id");
        while (query.executeStep()) {
            // Language files group under the empty key; a map-data file under its property, and its
            // building when the property is known.
            std::string group;
            const int64_t propertyId = language ? 0 : query.getColumn(2).getInt64();
            const int64_t buildingId = query.getColumn(3).getInt64();
            // Property 12 with building 34 gives "12:34", property 12 with building 0 gives "12",
            // and property 0 gives the empty key whatever the building is.
            if (propertyId > 0) {
                group = std::to_string(propertyId);
                if (buildingId > 0) group += ":" + std::to_string(buildingId);
            }
            files.push_back(DownloadFileInfo{std::move(group), query.getColumn(0).getString(),
                                             query.getColumn(1).getInt64(),
                                             language ? query.getColumn(2).getInt64() : -1});
        }
        return files;
    });
}

std::vector<DownloadFileInfo> VLCoreDataController::getDataFilesToDownload() {
    return filesToDownload(false, "getDataFilesToDownload()");
}

std::vector<DownloadFileInfo> VLCoreDataController::getLanguageFilesToDownload() {
    return filesToDownload(true, "getLanguageFilesToDownload()");
}

void VLCoreDataController::updateDownloadData(const DownloadFileInfo& file,
                                              const std::vector<uint8_t>& data) {
    constexpr char kFunction[] = "updateDownloadData(file:data:)";
    // The same test by which the entry was listed: map-data entries carry -1 and go to DataObject.
    const char* table = file.languageCode > 0 ? VLDataEntityName::language : VLDataEntityName::dataObject;
    write(kFunction, [&](StoreConnection& db) {
        SQLite::Statement count(db, std::string("SELECT COUNT(*) FROM ") + table + " WHERE dataId = ?");
        count.bind(1, file.fileID);
        // The list may have changed while the file was being fetched. Giving up before anything is
        // written keeps a payload file from appearing that no row names.
        if (!count.executeStep() || count.getColumn(0).getInt64() == 0) return false;
        // The bytes are stored as they came; they are unzipped at each read.
        const bool inRow = data.size() <= kMaxPayloadInRow;
        if (!inRow) {
            // The file is complete under its name before the rows that say it is downloaded are
            // committed; a crash between the two leaves the rows pending and the file is fetched again.
            const std::optional<std::string> path = payloadFilePath(file.fileID);
            if (!path) {
                VLPrint::p(VLPrint::Level::error, __FILE__, kFunction, __LINE__,
                           "not a payload file name: %s", file.fileID.c_str());
                return false;
            }
            std::error_code error;
            fs::create_directories(fs::path(*path).parent_path(), error);
            const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
            // False leaves the rows pending, so the file is offered for download again.
            if (!AtomicFile::write(*path, bytes, "map-data payload")) return false;
        }
        // Marks each row of this table that names the file, since one file can belong to several
        // owners.
        SQLite::Statement update(
            db, std::string("UPDATE ") + table + " SET downloaded = 1, data = ? WHERE dataId = ?");
        if (inRow) {
            bindBlob(update, 1, data);
        } else {
            // NULL sends `payloadOf` to the payload file; an empty blob here would be read as an
            // empty file.
            update.bind(1);
        }
        update.bind(2, file.fileID);
        update.exec();
        return true;
    });
}

void VLCoreDataController::insertOrUpdateOwner(Owner owner, const VLParsedDataResponse& data) {
    const bool property = owner == Owner::property;
    write(property ? "insertOrUpdateProperty(data:)" : "insertOrUpdateBuilding(data:)",
          [&](StoreConnection& db) {
              // A new row gets the version at once and the update below repeats it; the update is
              // there for a row that already existed.
              const int64_t row = ownerRowOrNew(db, property, data.dataId(), data.version());
              const OwnerColumns c = columnsOf(property);
              SQLite::Statement update(db,
                                       std::string("UPDATE ") + c.table + " SET version = ? WHERE id = ?");
              update.bind(1, static_cast<int64_t>(data.version()));
              update.bind(2, static_cast<int64_t>(row));
              update.exec();
              for (const std::shared_ptr<VLParsedDataItem>& item : data.dataItems()) {
                  // An item without bytes is passed over, so the file stored before stays instead
                  // of being replaced by an empty row.
                  if (!item || !item->compressedData()) continue;
                  replaceFilesOfType(db, property, row, item->dataType(), item->compressedData(),
                                     item->dataVersion());
              }
              return true;
          });
    removeUnnamedPayloadFiles();
}

void VLCoreDataController::insertOrUpdateProperty(const VLParsedDataResponse& data) {
    insertOrUpdateOwner(Owner::property, data);
}

void VLCoreDataController::insertOrUpdateBuilding(const VLParsedDataResponse& data) {
    insertOrUpdateOwner(Owner::building, data);
}

// ----- Download state -----

bool VLCoreDataController::ownerDownloaded(Owner owner, int64_t ownerId) {
    const bool property = owner == Owner::property;
    {
        // Released before the store is asked. Writers take `statusMutex_` while they hold the
        // writer's lock, so waiting for that lock with this mutex held could deadlock; the lambda
        // below also locks it again.
        std::lock_guard<std::mutex> lock(statusMutex_);
        const auto& status = property ? propertyDownloadedStatus_ : buildingDownloadedStatus_;
        const auto found = status.find(ownerId);
        // Only a remembered true is trusted. False and a missing entry both lead to the count
        // below.
        if (found != status.end() && found->second) return true;
    }
    // On the writer's connection under its lock: the answer is remembered, so no write may commit
    // between this read and the remembering.
    const bool downloaded = readLatest(
        property ? "propertyDataDownloaded(propertyId:)" : "buildingDataDownloaded(buildingId:)", false,
        [&](StoreConnection& db) {
            const std::optional<int64_t> row = ownerRow(db, property, ownerId);
            if (!row) return false;
            // SUM over no rows is NULL, which COALESCE turns into 0. With three files of which one
            // is pending, `files` is 3 and `pending` is 1, so the answer is false. A property with
            // only its description gives 0 and 0, and is also false.
            SQLite::Statement query(db, std::string("SELECT COUNT(*), COALESCE(SUM(downloaded = 0), 0) "
                                                    "FROM DataObject WHERE ") +
                                            columnsOf(property).rowColumn + " = ? AND type <> ?");
            query.bind(1, static_cast<int64_t>(*row));
            query.bind(2, static_cast<int64_t>(property ? VLPropertyDataType::PropertyInfo : INT64_MIN));
            if (!query.executeStep()) return false;
            const int64_t files = query.getColumn(0).getInt64();
            const int64_t pending = query.getColumn(1).getInt64();
            // A property needs at least one file besides its description; a building row without
            // files counts as downloaded.
            const bool all = pending == 0 && (files > 0 || !property);
            // Remembered while the writer's lock is still held, so that a file list or removal
            // committed after this read cannot be overtaken by a stale "downloaded".
            if (all) {
                std::lock_guard<std::mutex> lock(statusMutex_);
                (property ? propertyDownloadedStatus_ : buildingDownloadedStatus_)[ownerId] = true;
            }
            return all;
        });
    return downloaded;
}

bool VLCoreDataController::propertyDataDownloaded(int64_t propertyId) {
    return ownerDownloaded(Owner::property, propertyId);
}

bool VLCoreDataController::buildingDataDownloaded(int64_t buildingId) {
    return ownerDownloaded(Owner::building, buildingId);
}

// Drops the remembered true but decides nothing by itself: the next `propertyDataDownloaded`
// counts the rows and sets the entry to true again if none is pending.
void VLCoreDataController::propertyDataHasUpdate(int64_t propertyId) {
    std::lock_guard<std::mutex> lock(statusMutex_);
    propertyDownloadedStatus_[propertyId] = false;
}

// As for a property: false here means "ask the rows again".
void VLCoreDataController::buildingDataHasUpdate(int64_t buildingId) {
    std::lock_guard<std::mutex> lock(statusMutex_);
    buildingDownloadedStatus_[buildingId] = false;
}

bool VLCoreDataController::isPropertyDownloadedInternal(int64_t propertyId) {
    const std::shared_ptr<VLPropertyInfo> info = VLPropertyInfo::initWithPropertyId(propertyId);
    // A property without a description that can be read counts as not downloaded, even if files of
    // it are stored.
    if (!info) return false;
    bool downloaded = propertyDataDownloaded(propertyId);
    for (const std::shared_ptr<VLBuildingInfo>& building : info->buildingInfos()) {
        if (!downloaded) break;
        // A building whose highest data version is negative has no data to wait for, so it does
        // not hold the property back.
        if (!building || building->getBuildingDataMaxVersion() < 0) continue;
        // The loop ends at the first building that is not complete; the buildings after it are not
        // asked.
        downloaded = buildingDataDownloaded(building->buildingId());
    }
    return downloaded;
}

// Says that files have been listed, not that they have arrived: pending rows count as well. A
// property's description is not counted, because it is stored before any list.
bool VLCoreDataController::ownerHasFileList(Owner owner, int64_t ownerId) {
    const bool property = owner == Owner::property;
    return read(
        property ? "isPropertyFileListDownloaded(propertyId:)" : "isBuildingFileListDownloaded(buildingId:)",
        false, [&](StoreConnection& db) {
            const std::optional<int64_t> row = ownerRow(db, property, ownerId);
            if (!row) return false;
            SQLite::Statement query(db, std::string("SELECT 1 FROM DataObject WHERE ") +
                                            columnsOf(property).rowColumn + " = ? AND type <> ? LIMIT 1");
            query.bind(1, static_cast<int64_t>(*row));
            query.bind(2, static_cast<int64_t>(property ? VLPropertyDataType::PropertyInfo : INT64_MIN));
            return query.executeStep();
        });
}

bool VLCoreDataController::isPropertyFileListDownloaded(int64_t propertyId) {
    return ownerHasFileList(Owner::property, propertyId);
}

bool VLCoreDataController::isBuildingFileListDownloaded(int64_t buildingId) {
    return ownerHasFileList(Owner::building, buildingId);
}

// The answer is a constant; it reads neither the Language rows nor the status maps.
bool VLCoreDataController::isPropertyLanguageDownloaded(int64_t /*propertyId*/) { return false; }

// Called from inside writes, where the writer's lock is held. This fixes the lock order as writer
// first, then `statusMutex_`, and no code may start a store operation while holding
// `statusMutex_`.
void VLCoreDataController::forgetDownloaded(Owner owner, int64_t ownerId) {
    std::lock_guard<std::mutex> lock(statusMutex_);
    (owner == Owner::property ? propertyDownloadedStatus_ : buildingDownloadedStatus_).erase(ownerId);
}

// ----- Payload files -----

void VLCoreDataController::removeUnnamedPayloadFiles() {
    // Under the writer lock, so that no write lists or downloads a file meanwhile: a payload file is
    // written inside the write that marks its rows downloaded.
    readLatest("removeUnnamedPayloadFiles()", false, [&](StoreConnection& db) {
        // Pending rows count as naming their file too, so a payload written just before a crash
        // stays until it is fetched again. If the query throws, the loop below is not reached and
        // nothing is deleted on the strength of a partial set.
        std::set<std::string> named;
        SQLite::Statement query(db,
                                "SELECT dataId FROM DataObject WHERE dataId IS NOT NULL UNION "
                                "SELECT dataId FROM Language WHERE dataId IS NOT NULL");
        while (query.executeStep()) named.insert(query.getColumn(0).getString());
        const fs::path folder = fs::path(PlatformSandbox::documentsDirectory()) / kPayloadFolder;
        std::error_code error;
        // A missing folder sets `error` and the loop does not start, which is the normal case
        // while no large payload has been stored.
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (named.count(name) != 0) continue;
            std::error_code removed;
            // Folders are left alone. A file that cannot be deleted is passed over without a log
            // line, and the next sweep tries it again.
            if (entry->is_regular_file(removed) && fs::remove(entry->path(), removed)) {
                VLPrint::p(VLPrint::Level::debug, __FILE__, "removeUnnamedPayloadFiles()", __LINE__,
                           "removed payload file %s, which no stored file names", name.c_str());
            }
        }
        return true;
    });
}

// ----- Removal -----

void VLCoreDataController::removeAllRows(Owner owner) {
    // The Property table also holds the owner row of the global categories, so removing all
    // property data takes the category tree with it.
    const bool property = owner == Owner::property;
    write("removeAllDataFromEntity(entityName:)", [&](StoreConnection& db) {
        // The owners' file and language rows go with them (foreign keys), so no orphan stays pending.
        db.exec(std::string("DELETE FROM ") + columnsOf(property).table);
        // Cleared within the write, so that `ownerDownloaded`, which reads under the writer's
        // lock, does not bring back an old answer from the rows being deleted.
        std::lock_guard<std::mutex> lock(statusMutex_);
        (property ? propertyDownloadedStatus_ : buildingDownloadedStatus_).clear();
        return true;
    });
    removeUnnamedPayloadFiles();
}

void VLCoreDataController::removeAllPropertyData() { removeAllRows(Owner::property); }

void VLCoreDataController::removeAllBuildingData() { removeAllRows(Owner::building); }

void VLCoreDataController::removePropertyData(int64_t propertyId) {
    write("removePropertyData(propertyId:)", [&](StoreConnection& db) {
        const std::optional<int64_t> row = ownerRow(db, true, propertyId);
        // Nothing to remove for an unknown property; the write ends without a change.
        if (!row) return false;
        // The Property row and its description stay, so the property remains in the list and
        // `storeMapDataList`, which refuses a property without a row, can fill it again. -1 is the
        // version of a property that has no map data.
        SQLite::Statement version(db, "UPDATE Property SET version = -1 WHERE id = ?");
        version.bind(1, static_cast<int64_t>(*row));
        version.exec();
        SQLite::Statement files(db, "DELETE FROM DataObject WHERE propertyRow = ? AND type <> ?");
        files.bind(1, static_cast<int64_t>(*row));
        files.bind(2, static_cast<int64_t>(VLPropertyDataType::PropertyInfo));
        files.exec();
        // Language rows do not go by themselves here: the cascade acts only when the owner row is
        // deleted, and that one stays.
        SQLite::Statement languages(db, "DELETE FROM Language WHERE propertyRow = ?");
        languages.bind(1, static_cast<int64_t>(*row));
        languages.exec();
        forgetDownloaded(Owner::property, propertyId);
        return true;
    });
    removeUnnamedPayloadFiles();
}

void VLCoreDataController::removeBuildingData(int64_t buildingId) {
    write("removeBuildingData(buildingId:)", [&](StoreConnection& db) {
        const std::optional<int64_t> row = ownerRow(db, false, buildingId);
        if (!row) return false;
        // The building's file and language rows go with it.
        SQLite::Statement remove(db, "DELETE FROM Building WHERE id = ?");
        remove.bind(1, static_cast<int64_t>(*row));
        remove.exec();
        forgetDownloaded(Owner::building, buildingId);
        return true;
    });
    removeUnnamedPayloadFiles();
}

// ----- Style data -----

VLData VLCoreDataController::styleData(Owner owner, int64_t ownerId, int64_t code, const char* function) {
    // Goes through the rows in id order, and the last usable one wins. A good row followed by a
    // corrupt one gives null; if a further good row follows, its bytes are the answer.
    const bool property = owner == Owner::property;
    return read(function, VLData{}, [&](StoreConnection& db) {
        VLData answer;
        const std::optional<int64_t> row =
            ownerRowOrLog(db, property, ownerId, function,
                          property ? "Cannot get property data model from propertyId: "
                                   : "Cannot get fetch building with buildingId: ");
        if (!row) return answer;
        SQLite::Statement query(db, std::string("SELECT propertyId, buildingId, type, data, dataId FROM "
                                                "DataObject WHERE ") +
                                        columnsOf(property).rowColumn + " = ? AND type = ? ORDER BY id");
        query.bind(1, static_cast<int64_t>(*row));
        query.bind(2, static_cast<int64_t>(code));
        while (query.executeStep()) {
            const SQLite::Column data = query.getColumn(3);
            // Keeps a missing payload apart from an empty one in the log: "nil" for NULL, "0
            // bytes" for an empty blob. "nil" is also what a payload kept in a file shows.
            const std::string size = data.isNull() ? "nil" : std::to_string(data.getBytes()) + " bytes";
            VLPrint::p(VLPrint::Level::debug, __FILE__, function, __LINE__,
                       "%s%lld - BuildingId: %lld - Type: %lld - Data: %s",
                       property ? "Get Property Data - PropertyId: " : "Get Building Data - PropertyId: ",
                       static_cast<long long>(query.getColumn(0).getInt64()),
                       static_cast<long long>(query.getColumn(1).getInt64()),
                       static_cast<long long>(query.getColumn(2).getInt64()), size.c_str());
            // The key 0 is a placeholder: only the kind and the bytes of the payload are used
            // here.
            Payload payload = payloadOf(storedPayload(0, data, query.getColumn(4)));
            // Keeps the answer of an earlier row.
            if (payload.kind == Payload::Kind::absent) continue;
            if (payload.kind == Payload::Kind::corrupt) {
                VLPrint::p(
                    VLPrint::Level::warning, __FILE__, function, __LINE__, "%s%s",
                    property ? "Error in getPropertyCartoCSSData: " : "Error in getBuildingCartoCSSData: ",
                    "the style data is not gzip or zlib data");
                // Drops an earlier row's style, as `payloadMap` does for the other files.
                answer = nullptr;
                continue;
            }
            answer = std::make_shared<const Bytes>(std::move(payload.bytes));
        }
        return answer;
    });
}

VLData VLCoreDataController::getPropertyCartoCSSData(int64_t propertyId) {
    return styleData(Owner::property, propertyId, VLPropertyDataType::PropertyCartoCssZipFile,
                     "getPropertyCartoCSSData(propertyId:)");
}

VLData VLCoreDataController::getBuildingCartoCSSData(int64_t buildingId) {
    return styleData(Owner::building, buildingId, VLBuildingDataType::BuildingCartoCssZipFile,
                     "getBuildingCartoCSSData(buildingId:)");
}

// ----- Marketing content -----

std::string VLCoreDataController::storedLicenceKey(const std::string& licenceId) {
    // The same key gives the same hash, so rows are found by comparing hashes. A missing key stays
    // an empty text instead of NULL, because `licenceId = ?` would never match NULL.
    return licenceId.empty() ? std::string() : VLHashing::sha256Hex(licenceId);
}

void VLCoreDataController::insertOrUpdateMarketingContent(const VLParsedContentResponse& data) {
    // The key is fetched before the write begins, so the bridge is not called with the store's
    // lock held. Without a bridge or a key the content is stored under the empty text.
    const std::shared_ptr<VLVelnoraLib> bridge = VLVelnoraLib::sharedInstance();
    const std::string licenceId =
        storedLicenceKey((bridge ? bridge->getLicenceId() : std::nullopt).value_or(""));
    // The four columns that identify a row, as the first four parameters of a statement.
    const auto bindKeys = [&](SQLite::Statement& statement) {
        statement.bind(1, static_cast<int64_t>(data.contentType()));
        statement.bind(2, static_cast<int64_t>(data.dataType()));
        statement.bind(3, static_cast<int64_t>(data.dataId()));
        statement.bind(4, licenceId);
    };
    write("insertOrUpdateMarketingContent(data:)", [&](StoreConnection& db) {
        SQLite::Statement find(
            db,
            "SELECT id FROM Content WHERE contentType = ? AND dataType = ? AND dataId = ? AND "
            "licenceId = ? ORDER BY id LIMIT 1");
        bindKeys(find);
        // The table has no unique index on the four identifying columns. Looking and inserting in
        // one write is what keeps a second row for the same content from appearing.
        if (find.executeStep()) {
            SQLite::Statement update(db, "UPDATE Content SET data = ?, version = ? WHERE id = ?");
            bindBytes(update, 1, data.compressedData());
            update.bind(2, static_cast<int64_t>(data.dataVersion()));
            update.bind(3, static_cast<int64_t>(find.getColumn(0).getInt64()));
            update.exec();
            return true;
        }
        SQLite::Statement insert(
            db,
            "INSERT INTO Content (contentType, dataType, dataId, licenceId, version, data) "
            "VALUES (?, ?, ?, ?, ?, ?)");
        bindKeys(insert);
        // `bindKeys` has filled parameters 1 to 4, so the version and the data follow as 5 and 6.
        insert.bind(5, static_cast<int64_t>(data.dataVersion()));
        bindBytes(insert, 6, data.compressedData());
        insert.exec();
        return true;
    });
}

std::optional<int64_t> VLCoreDataController::fetchMarketingContentVersion(int64_t contentType,
                                                                          int64_t dataType, int64_t dataId,
                                                                          const std::string& licenceId) {
    // Takes the key in clear and hashes it the way the insert did. Nothing means that no such
    // content is stored for this key, or that the read failed; the two are not told apart.
    return read("fetchMarketingContentVersion(contentType:dataType:dataId:licenceId:)",
                std::optional<int64_t>{}, [&](StoreConnection& db) -> std::optional<int64_t> {
                    SQLite::Statement query(
                        db,
                        "SELECT version FROM Content WHERE contentType = ? AND dataType = ? AND dataId = ? "
                        "AND licenceId = ? ORDER BY id LIMIT 1");
                    query.bind(1, static_cast<int64_t>(contentType));
                    query.bind(2, static_cast<int64_t>(dataType));
                    query.bind(3, static_cast<int64_t>(dataId));
                    query.bind(4, storedLicenceKey(licenceId));
                    if (!query.executeStep()) return std::nullopt;
                    return query.getColumn(0).getInt64();
                });
}

// ----- Analytics packages -----

void VLCoreDataController::saveAnalyticsPackageInternal(const std::string& filePath, int64_t propertyId,
                                                        int32_t type) {
    // Makes a new row each time, so saving the same path twice lists the package twice.
    write("saveAnalyticsPackageInternal(filePath:propertyId:type:)", [&](StoreConnection& db) {
        SQLite::Statement insert(db,
                                 "INSERT INTO Analytics (objectFilePath, propertyId, dataType, status, "
                                 "timestamp, fileName) VALUES (?, ?, ?, ?, ?, ?)");
        insert.bind(1, filePath);
        insert.bind(2, static_cast<int64_t>(propertyId));
        insert.bind(3, static_cast<int64_t>(type));
        // `fetchAnalyticsPackagesToPostInternal` selects by this status; `sentTimestamp` stays
        // NULL until the package is marked sent.
        insert.bind(4, static_cast<int>(FileSentType::unsent));
        insert.bind(5, VelnoraCpp::TimeHelper::unixTime_ms());
        insert.bind(6, packageFileName(filePath));
        insert.exec();
        return true;
    });
}

void VLCoreDataController::updateAnalyticsPackageAsSentInternal(const std::string& filePath) {
    write("updateAnalyticsPackageAsSentInternal(filePath:)", [&](StoreConnection& db) {
        // The inner SELECT limits the change to one row, the oldest with this file name. The
        // folder part of `filePath` plays no role. When no row matches, nothing changes and the
        // write still succeeds.
        SQLite::Statement update(
            db,
            "UPDATE Analytics SET status = ?, sentTimestamp = ? WHERE id = (SELECT id FROM "
            "Analytics WHERE fileName = ? ORDER BY id LIMIT 1)");
        update.bind(1, static_cast<int>(FileSentType::sent));
        update.bind(2, VelnoraCpp::TimeHelper::unixTime_ms());
        update.bind(3, packageFileName(filePath));
        update.exec();
        return true;
    });
}

void VLCoreDataController::deleteAnalyticsPackageInternal(const std::string& filePath) {
    write("deleteAnalyticsPackageInternal(filePath:)", [&](StoreConnection& db) {
        // Removes one row at a time, the oldest with this file name; a second row of the same name
        // needs a second call.
        SQLite::Statement remove(db,
                                 "DELETE FROM Analytics WHERE id = (SELECT id FROM Analytics WHERE "
                                 "fileName = ? ORDER BY id LIMIT 1)");
        remove.bind(1, packageFileName(filePath));
        remove.exec();
        return true;
    });
}

std::vector<VLCoreDataController::PackageDescription>
VLCoreDataController::fetchAnalyticsPackagesToPostInternal(int limit) {
    return read(
        "fetchAnalyticsPackagesToPostInternal()", std::vector<PackageDescription>{},
        [&](StoreConnection& db) {
            std::vector<PackageDescription> packages;
            // Newest first by time, with the higher row id first among equal times, so the order
            // is fixed. With a limit of 5 and eight unsent packages, the three oldest wait until
            // newer ones are sent or deleted.
            SQLite::Statement query(db,
                                    "SELECT objectFilePath, dataType FROM Analytics WHERE status = ? AND "
                                    "objectFilePath IS NOT NULL ORDER BY timestamp DESC, id DESC LIMIT ?");
            query.bind(1, static_cast<int>(FileSentType::unsent));
            query.bind(2, limit < 0 ? -1 : limit);  // SQLite reads a negative limit as none
            while (query.executeStep()) {
                // The outer cast picks the integer alternative of `PackageValue`; the inner one
                // brings the stored number back to the 32 bits it was saved with.
                packages.push_back(
                    {{"path", query.getColumn(0).getString()},
                     {"type", static_cast<int64_t>(static_cast<int32_t>(query.getColumn(1).getInt64()))}});
            }
            return packages;
        });
}

std::vector<VLCoreDataController::PackageDescription> VLCoreDataController::fetchAnalyticsPackages() {
    return read("fetchAnalyticsPackages()", std::vector<PackageDescription>{}, [&](StoreConnection& db) {
        std::vector<PackageDescription> packages;
        // Lists packages of the one type whether sent or not and without a limit, unlike the list
        // for posting.
        SQLite::Statement query(
            db,
            "SELECT objectFilePath, dataType, propertyId, status, timestamp, sentTimestamp FROM "
            "Analytics WHERE dataType = ? AND objectFilePath IS NOT NULL "
            "ORDER BY timestamp DESC, id DESC");
        query.bind(1, static_cast<int64_t>(kCalibrationPackage));
        while (query.executeStep()) {
            PackageDescription package{
                {"path", query.getColumn(0).getString()},
                {"type", static_cast<int64_t>(static_cast<int32_t>(query.getColumn(1).getInt64()))},
                {"propertyId", query.getColumn(2).getInt64()},
                {"status", static_cast<int64_t>(static_cast<int16_t>(query.getColumn(3).getInt64()))}};
            // The dates are added only when stored, so an unsent package has no "sentTimestamp"
            // entry and readers must test for the key.
            if (!query.getColumn(4).isNull()) package["timstamp"] = query.getColumn(4).getDouble();
            if (!query.getColumn(5).isNull()) package["sentTimestamp"] = query.getColumn(5).getDouble();
            packages.push_back(std::move(package));
        }
        return packages;
    });
}

}  // namespace Velnora

/*
 * Inspects the files a sandbox holds and returns findings as data, so a damaged store becomes a
 * line of text and not an exception thrown by these checks. checkStores looks at SQLite databases
 * in general, while checkMapDataStore and checkContentStore know the tables of one store and
 * compare its rows with files or with each other. The shared helpers report failure by value:
 * readAll by a non-empty message, fileText by an empty string, inflatesWhole by false. The
 * functions keep no state between calls and open their own connections.
 */
#include "tests/day/SandboxChecks.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "sdk/utility/VLGzip.h"

namespace Velnora::Day {

namespace {

namespace fs = std::filesystem;

bool isSqliteFile(const fs::path& path) {
    // The array has 16 bytes: 15 characters and the terminating zero. An SQLite file begins with
    // that same zero-terminated text, so `sizeof` covers exactly the part to compare.
    static constexpr char kHeader[] = "SQLite format 3";
    std::ifstream in(path, std::ios::binary);
    char header[sizeof kHeader] = {};
    in.read(header, sizeof header);
    // A file shorter than 16 bytes fails the count, so an empty file is not taken for a database.
    // The explicit lengths keep the zero byte in the comparison.
    return in.gcount() == static_cast<std::streamsize>(sizeof header) &&
           std::string(header, sizeof header) == std::string(kHeader, sizeof kHeader);
}

// Runs `sql` and reads every row and column; the first error, or "" when all read.
std::string readAll(sqlite3* db, const std::string& sql, int64_t* rows,
                    std::vector<std::string>* firstColumn = nullptr) {
    sqlite3_stmt* statement = nullptr;
    // A statement that does not compile leaves `statement` null, so there is nothing to finalize
    // on this path.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return sql + ": " + sqlite3_errmsg(db);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // Added to the caller's counter without resetting it, which lets checkStores sum the rows
        // of several tables into one total.
        if (rows) ++*rows;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            // Fetching the value reads the whole cell, overflow pages included.
            sqlite3_column_bytes(statement, column);
            if (sqlite3_column_type(statement, column) == SQLITE_BLOB) sqlite3_column_blob(statement, column);
        }
        if (firstColumn) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            // A NULL cell is stored as an empty string, so the list has one entry per row read.
            firstColumn->push_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    // The message is taken before the finalize below, as later calls on the connection may replace
    // it.
    const std::string error = rc == SQLITE_DONE ? std::string() : sql + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return error;
}

// Whether `bytes` is one whole gzip (or zlib) stream, as the SDK's own reader unpacks it.
bool inflatesWhole(const std::string& bytes) {
    // The unpacked size is capped at 1 GiB (2^30 bytes), passed to the reader as its limit.
    constexpr size_t kMostUnpacked = size_t{1} << 30;
    return VLGzip::gunzip(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kMostUnpacked)
        .has_value();
}

// A file that cannot be opened gives an empty string, the same as an empty file. Callers therefore
// report a missing and an empty file alike.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

MapDataStoreCheck checkMapDataStore(const std::string& sandbox) {
    MapDataStoreCheck check;
    const fs::path documents = fs::path(sandbox) / "Documents";
    sqlite3* db = nullptr;
    // Without the create flag, a missing database is an error here and is not replaced by a new
    // empty one.
    if (sqlite3_open_v2((documents / "DataModel.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        check.problems.push_back("Documents/DataModel.sqlite does not open");
        // SQLite usually hands back a handle even when opening fails, and it has to be closed.
        // Closing null does nothing.
        sqlite3_close(db);
        return check;
    }
    // Calls `each` with the statement placed on a row. The column values belong to that statement,
    // so the callbacks copy what they keep. SQL that does not compile becomes a problem line and
    // the callback is not run.
    const auto rows = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& each) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            check.problems.push_back(std::string(sql) + ": " + sqlite3_errmsg(db));
            return;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) each(statement);
        sqlite3_finalize(statement);
    };
    const auto text = [](sqlite3_stmt* statement, int column) {
        const unsigned char* value = sqlite3_column_text(statement, column);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    for (const char* table : {"DataObject", "Language"}) {
        // A table name cannot be bound as a parameter, so it is joined into the text from the
        // fixed list above.
        const std::string sql = std::string("SELECT dataId, data FROM ") + table + " WHERE downloaded = 1";
        rows(sql.c_str(), [&](sqlite3_stmt* statement) {
            ++check.payloads;
            const std::string dataId = text(statement, 0);
            std::string bytes;
            // The column's type tells where the payload lives: a BLOB is the payload itself, and
            // anything else, such as NULL, sends the check to the file under "payloads" named by
            // the row's dataId.
            if (sqlite3_column_type(statement, 1) == SQLITE_BLOB) {
                bytes.assign(static_cast<const char*>(sqlite3_column_blob(statement, 1)),
                             static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
            } else {
                bytes = fileText(documents / "payloads" / dataId);
            }
            if (!inflatesWhole(bytes))
                check.problems.push_back(std::string(table) + " row " + dataId +
                                         ": its payload is not whole");
        });
    }
    std::set<std::string> named;
    rows("SELECT fileName, status, dataType FROM Analytics", [&](sqlite3_stmt* statement) {
        const std::string name = text(statement, 0);
        // Recorded before the status test, so a file whose row has a nonzero status still counts
        // as named in the folder scan below.
        named.insert(name);
        if (sqlite3_column_int64(statement, 1) != 0) return;
        ++check.packages;
        if (!inflatesWhole(fileText(documents / "Analytics" / name)))
            check.problems.push_back("analytics row " + name + ": its file is missing or not whole");
    });
    sqlite3_close(db);
    std::error_code error;
    // If the folder cannot be opened, `error` is set and the loop is skipped without adding a
    // problem.
    for (auto it = fs::directory_iterator(documents / "Analytics", error); !error && it != fs::end(it);
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!named.count(name)) check.problems.push_back("analytics file " + name + " has no row");
    }
    return check;
}

ContentStoreCheck checkContentStore(const std::string& sandbox) {
    ContentStoreCheck check;
    const fs::path path = fs::path(sandbox) / "Library" / "CMSDataModel2.sqlite";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        check.problems.push_back("Library/CMSDataModel2.sqlite does not open");
        sqlite3_close(db);
        return check;
    }
    // Per building record: its version, its entity rows, and those of another version.
    const char* sql =
        "SELECT b.propertyId, b.buildingId, b.syncId, "
        "(SELECT COUNT(*) FROM StoreDO s WHERE s.propertyId = b.propertyId AND s.buildingId = b.buildingId), "
        "(SELECT COUNT(*) FROM StoreDO s WHERE s.propertyId = b.propertyId AND s.buildingId = b.buildingId "
        "AND s.syncId IS NOT b.syncId) FROM BuildingEntitiesDO b";
    sqlite3_stmt* statement = nullptr;
    // This fails, for example, when one of the two tables is absent. The counts then stay at zero
    // and the problem line tells why.
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        check.problems.push_back(std::string("the content store's records do not read: ") +
                                 sqlite3_errmsg(db));
    } else {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++check.buildings;
            // Names the building in messages as "propertyId:buildingId", for example "12:3".
            const std::string building = std::to_string(sqlite3_column_int64(statement, 0)) + ":" +
                                         std::to_string(sqlite3_column_int64(statement, 1));
            const int64_t entities = sqlite3_column_int64(statement, 3);
            // The query compares with IS NOT, which treats NULL as a value: a record at version 5
            // with entities at 5, 4 and NULL gives 3 entities and 2 of another version. A plain
            // `<>` would miss the NULL one.
            const int64_t otherVersion = sqlite3_column_int64(statement, 4);
            // Summed over building records, so a StoreDO row whose building has no record is not
            // in this total.
            check.entities += entities;
            if (entities == 0)
                check.problems.push_back("building " + building + " has its record but no entity");
            if (otherVersion > 0)
                check.problems.push_back("building " + building + ": " + std::to_string(otherVersion) +
                                         " entities of another content version than its record's");
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return check;
}

std::vector<StoreCheck> checkStores(const std::string& sandbox) {
    std::vector<StoreCheck> checks;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(sandbox, error); !error && it != fs::end(it);
         it.increment(error)) {
        if (!it->is_regular_file() || !isSqliteFile(it->path())) continue;
        StoreCheck check;
        check.path = fs::relative(it->path(), sandbox).string();
        sqlite3* db = nullptr;
        // Write access lets SQLite roll back a journal that a killed write left beside the
        // database. That can remove the journal, so leftoverTemporaryFiles may find less when it
        // runs after this check.
        check.opens = sqlite3_open_v2(it->path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        if (!check.opens) {
            check.verdict = db ? sqlite3_errmsg(db) : "cannot open";
        } else {
            std::vector<std::string> integrity, foreignKeys, tables;
            std::string problem = readAll(db, "PRAGMA integrity_check", nullptr, &integrity);
            // A sound database answers with the single row "ok"; otherwise the rows describe
            // damage, and the first is kept.
            if (problem.empty() && (integrity.size() != 1 || integrity.front() != "ok"))
                problem =
                    "integrity_check: " + (integrity.empty() ? std::string("no answer") : integrity.front());
            if (problem.empty()) problem = readAll(db, "PRAGMA foreign_key_check", nullptr, &foreignKeys);
            if (problem.empty() && !foreignKeys.empty())
                problem = "foreign_key_check: a row of " + foreignKeys.front() + " names no parent";
            if (problem.empty())
                problem =
                    readAll(db, "SELECT name FROM sqlite_master WHERE type = 'table'", nullptr, &tables);
            for (const std::string& table : tables) {
                if (!problem.empty()) break;
                // Counted before the read, so a table whose read fails is included in the count.
                ++check.tables;
                problem = readAll(db, "SELECT * FROM \"" + table + "\"", &check.rows);
            }
            check.verdict = problem.empty() ? "ok" : problem;
        }
        sqlite3_close(db);
        checks.push_back(check);
    }
    return checks;
}

std::vector<std::string> leftoverTemporaryFiles(const std::string& sandbox) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(sandbox, error); !error && it != fs::end(it);
         it.increment(error)) {
        if (!it->is_regular_file()) continue;
        const std::string name = it->path().filename().string();
        // A leading dot is enough, whatever follows it. The two suffix tests below need at least
        // one character before the suffix, as in "DataModel.sqlite-journal".
        const bool hidden = !name.empty() && name.front() == '.';
        const bool tmp = name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
        const bool journal = name.size() > 8 && name.compare(name.size() - 8, 8, "-journal") == 0;
        if (hidden || tmp || journal) found.push_back(fs::relative(it->path(), sandbox).string());
    }
    return found;
}

}  // namespace Velnora::Day

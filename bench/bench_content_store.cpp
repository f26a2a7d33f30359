// The content store against bare SQLite on the same schema.
// - PropertySave: `saveProperty` of a reply with 20 buildings x 3 languages x 10 levels; the reference
//   writes the same rows (property, languages, buildings, their languages, levels and their names) with
//   raw prepared sqlite3 statements, prepared once, in one transaction, after the same replacing delete.
// - StoreSave: `saveStore` of 500 stores x 3 languages; the reference upserts the same record, store rows
//   and language rows with raw prepared statements in one transaction.
// - PropertyFetch: `fetchProperties` of that property, its whole subtree; the reference runs raw SELECTs
//   of the same rows into plain structs.
// - StoreSearch: `fetchBuildingEntities` by English name among 10,000 stores of one building, with the
//   store's (propertyId, buildingId, englishName) index against the same call after the index is dropped.
// The ratios show what the object layer (reply-to-row conversion, statements per write, copies) costs.

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ObjectStore.h"
#include "platform/PlatformSandbox.h"
#include "platform/UserDefaults.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/persistence/CMSBuildingDataManager.h"
#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/persistence/CMSPropertyDataManager.h"
#include "sdk/utility/VLSettingUtils.h"
#include "tests/support/ScratchFolder.h"

namespace {

using namespace Velnora;

// With ten levels and three languages a property save writes 1 property, 3 property language, 20
// building, 60 building language, 200 level and 600 level language rows: 884 in all. The raw
// reference loops over these same constants, so both sides grow together when one is changed.
constexpr int kBuildings = 20;
constexpr int kLevels = 10;
constexpr int kStores = 500;
constexpr int kSearchStores = 10000;
// The order here becomes the position column in the reference's property, building and level
// language rows. Some loops there count to a literal 3, so a language added here needs those
// bounds raised too. "en" has to stay, since the store search looks for a name ending in it.
const char* const kLanguages[] = {"en", "fr", "de"};

// {"en":"<prefix> en","fr":...} for the three languages.
std::string languageMap(const std::string& prefix) {
    // For "B100" the result is {"en":"B100 en","fr":"B100 fr","de":"B100 de"}. The prefix goes in
    // unescaped, so it must not contain quotes or backslashes.
    std::string json = "{";
    for (const char* code : kLanguages) {
        // A size above 1 means that something already follows the opening brace, so the first pair
        // gets no comma before it.
        json += std::string(json.size() > 1 ? "," : "") + "\"" + code + "\":\"" + prefix + " " + code + "\"";
    }
    return json + "}";
}

// Describes property 7 with buildings 100 to 119. Every id and text here is repeated by hand in
// PropertySave_RefRawSqlite; a change on one side alone would have the two benchmarks write
// different rows.
std::string propertyReply() {
    std::string json = R"({"syncId":"s1","imageBaseUrl":"https://img/","info":{"entityId":1,"buildingId":0,)"
                       R"("floorId":0,"holidayOpeningHours":[],"propertyId":7,"longName":)" +
                       languageMap("Mall") + R"(,"description":)" + languageMap("About") +
                       R"(},"entities":[)";
    for (int b = 0; b < kBuildings; ++b) {
        const std::string id = std::to_string(100 + b);
        json += std::string(b ? "," : "") + R"({"entityId":)" + id + R"(,"buildingId":)" + id +
                R"(,"floorId":0,"holidayOpeningHours":[],"propertyId":7,"longName":)" +
                languageMap("B" + id) + R"(,"shortName":)" + languageMap("b" + id) + R"(,"description":)" +
                languageMap("d" + id) + R"(,"levels":[)";
        for (int l = 0; l < kLevels; ++l) {
            // Floor ids are 1000 times the building id plus the level: building 100 has 100000 to
            // 100009 and building 119 has 119000 to 119009. With at most 1000 levels per building
            // they cannot collide between buildings.
            json += std::string(l ? "," : "") + R"({"floorId":)" + std::to_string(1000 * (100 + b) + l) +
                    R"(,"floorNumber":)" + std::to_string(l) + R"(,"longName":)" + languageMap("L" + id) +
                    R"(,"shortName":)" + languageMap("l" + id) + "}";
        }
        json += "]}";
    }
    return json + "]}";
}

// A building reply of `count` stores of building 2 of property 1, each named in three languages.
std::string storeReply(int count) {
    // Store ids run from 1 to `count`, so the last of 500 is entity 500, named "Store 500 en" in
    // English. All stores share floor 3, which leaves the entity id as the part that tells their
    // keys apart.
    std::string json =
        R"({"syncId":"s1","imageBaseUrl":"https://img/","info":{"entityId":2,"buildingId":2,)"
        R"("floorId":0,"holidayOpeningHours":[],"propertyId":1,"longName":{"en":"B"}},"entities":[)";
    for (int s = 0; s < count; ++s) {
        const std::string id = std::to_string(s + 1);
        json += std::string(s ? "," : "") + R"({"entityId":)" + id +
                R"(,"buildingId":2,"floorId":3,"holidayOpeningHours":[],"propertyId":1,"longName":)" +
                languageMap("Store " + id) + R"(,"shortName":)" + languageMap("S" + id) + "}";
    }
    return json + "]}";
}

// A reply that fails to decode gives a default-constructed T and no error, so a mistake in the
// JSON built above shows up as an empty reply being measured.
template <class T>
T decoded(const std::string& json) {
    return JsonDecoder::decode<T>(json).toOptional().value_or(T{});
}

// The content store in a scratch sandbox, with debug lines off so that logging is not measured.
class ScratchContentStore {
  public:
    // The order matters: the settings file is opened in the scratch folder before the log flag is
    // written to it, and the sandbox root is moved before the shared stack and manager are reset,
    // so that instances created afterwards find the scratch root in place.
    ScratchContentStore() {
        UserDefaults::standard().reset();
        UserDefaults::standard().open((folder_.path() / "settings.json").string());
        UserDefaults::standard().setBool(std::string(VLSettingUtils::raw(VLSettingUtils::Key::dLogEnable)),
                                         false);
        VLSettingUtils::resetSharedForTesting();
        PlatformSandbox::setRoot(folder_.string());
        CMSCoreDataStack::resetSharedForTesting();
        CMSPropertyDataManager::resetSharedForTesting();
    }
    // Undoes the set-up from the top down: the manager goes before the stack, and both before the
    // sandbox root is restored. Benchmarks declare the sandbox first, so their own managers and
    // connections, being later locals, are destroyed before this runs.
    ~ScratchContentStore() {
        CMSPropertyDataManager::resetSharedForTesting();
        CMSCoreDataStack::resetSharedForTesting();
        PlatformSandbox::reset();
        VLSettingUtils::resetSharedForTesting();
        UserDefaults::standard().reset();
    }
    std::string path(const std::string& name) const { return (folder_.path() / name).string(); }

  private:
    // As a member it is destroyed after the destructor's body, so the folder object outlives the
    // resets made there.
    VelnoraCpp::TestSupport::ScratchFolder folder_{"velnora-bench-content"};
};

// A bare connection on a file of the store's schema, set up as the store sets up its writer.
class BareStore {
  public:
    explicit BareStore(const std::string& path) {
        {
            // This connection lives only in the inner block. The schema is committed and the
            // connection closed before the raw handle opens the same file; leaving the block
            // without the commit would roll the schema back.
            StoreConnection setUp(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            SQLite::Transaction transaction(setUp);
            CMSCoreDataStack::setUpSchema(setUp, 0);
            transaction.commit();
        }
        sqlite3_open(path.c_str(), &db_);
        // The journal mode is stored in the database file, but the synchronous and foreign key
        // settings belong to the connection and have to be made on this one. SQLite ignores a
        // change of foreign_keys inside a transaction, so it comes before any BEGIN.
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA synchronous = NORMAL");
        exec("PRAGMA foreign_keys = ON");
    }
    ~BareStore() {
        // Statements go first because sqlite3_close refuses to close a connection that still has
        // unfinalized statements.
        for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // The returned statement belongs to this object and stays valid until its destructor, so
    // callers must not finalize it. The benchmarks prepare before their timed loop, which keeps
    // SQL compilation out of the measurement.
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        statements_.push_back(statement);
        return statement;
    }
    // Gives the row id of the connection's latest insert, so it has to be read before any child
    // row is inserted.
    int64_t lastRow() const { return sqlite3_last_insert_rowid(db_); }

  private:
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
};

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call, which is what lets callers pass
// temporaries such as "B" + name. Parameter indexes start at 1.
void text(sqlite3_stmt* statement, int index, const std::string& value) {
    sqlite3_bind_text(statement, index, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

// For statements whose result rows are not wanted. The reset makes the statement ready for its
// next run but keeps its bindings, so each parameter that varies must be bound again.
void run(sqlite3_stmt* statement) {
    sqlite3_step(statement);
    sqlite3_reset(statement);
}

// The reply is decoded once, outside the loop, so JSON parsing is not timed. Each pass saves the
// same property, so from the second pass on the save meets the rows of the one before.
void PropertySave_Ours(benchmark::State& state) {
    ScratchContentStore sandbox;
    const EntitiesResponse reply = decoded<EntitiesResponse>(propertyReply());
    auto manager = CMSPropertyDataManager::shared();
    for (auto _ : state) benchmark::DoNotOptimize(manager->saveProperty(7, reply));
}
BENCHMARK(PropertySave_Ours)->Unit(benchmark::kMillisecond);

void PropertySave_RefRawSqlite(benchmark::State& state) {
    ScratchContentStore sandbox;
    BareStore bare(sandbox.path("bare.sqlite"));
    sqlite3_stmt* removeProperty = bare.prepare("DELETE FROM PropertyDO WHERE propertyId = ?");
    // Levels are deleted by building id in a statement of their own, run once per building ahead
    // of that building's inserts.
    sqlite3_stmt* removeLevels = bare.prepare("DELETE FROM LevelDO WHERE buildingId = ?");
    sqlite3_stmt* property = bare.prepare(
        "INSERT INTO PropertyDO (propertyId, entityId, syncId, buildingId, floorId, imageBaseUrl) VALUES (?, "
        "?, ?, 0, 0, ?)");
    sqlite3_stmt* propertyLanguage = bare.prepare(
        "INSERT INTO PropertyLanguageDO (propertyRow, position, languageCode, propertyId, longName, "
        "descriptionText) VALUES (?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* building = bare.prepare(
        "INSERT INTO BuildingDO (propertyRow, position, syncId, imageBaseUrl, propertyId, buildingId, "
        "floorId, "
        "entityId) VALUES (?, ?, ?, ?, ?, ?, 0, ?)");
    sqlite3_stmt* buildingLanguage = bare.prepare(
        "INSERT INTO BuildingLanguageDO (buildingRow, position, languageCode, longName, descriptionText, "
        "shortName) VALUES (?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* level = bare.prepare(
        "INSERT INTO LevelDO (buildingRow, position, floorId, floorNumber, buildingId) VALUES (?, ?, ?, ?, "
        "?)");
    sqlite3_stmt* levelLanguage = bare.prepare(
        "INSERT INTO LevelLanguageDO (levelRow, position, languageCode, longName, shortName) VALUES (?, ?, "
        "?, "
        "?, ?)");
    for (auto _ : state) {
        // One transaction around the whole property means one commit per pass; without it each of
        // the 884 inserts would commit by itself. IMMEDIATE takes the write lock here and not at
        // the first write.
        bare.exec("BEGIN IMMEDIATE");
        sqlite3_bind_int(removeProperty, 1, 7);
        run(removeProperty);
        sqlite3_bind_int(property, 1, 7);
        sqlite3_bind_int(property, 2, 1);
        text(property, 3, "s1");
        text(property, 4, "https://img/");
        run(property);
        for (int c = 0; c < 3; ++c) {
            // Language and building rows refer to the property by its id, 7, so no row id is read
            // back after the property insert. Buildings and levels do need theirs.
            sqlite3_bind_int(propertyLanguage, 1, 7);
            sqlite3_bind_int(propertyLanguage, 2, c);
            text(propertyLanguage, 3, kLanguages[c]);
            sqlite3_bind_int(propertyLanguage, 4, 7);
            text(propertyLanguage, 5, std::string("Mall ") + kLanguages[c]);
            text(propertyLanguage, 6, std::string("About ") + kLanguages[c]);
            run(propertyLanguage);
        }
        for (int b = 0; b < kBuildings; ++b) {
            const int id = 100 + b;
            const std::string name = std::to_string(id);
            sqlite3_bind_int(removeLevels, 1, id);
            run(removeLevels);
            sqlite3_bind_int(building, 1, 7);
            sqlite3_bind_int(building, 2, b);
            text(building, 3, "s1");
            text(building, 4, "https://img/");
            sqlite3_bind_int(building, 5, 7);
            sqlite3_bind_int(building, 6, id);
            sqlite3_bind_int(building, 7, id);
            run(building);
            // Kept in a local because the language and level inserts below change what lastRow()
            // returns, while all ten levels still need the building's row.
            const int64_t buildingRow = bare.lastRow();
            for (int c = 0; c < 3; ++c) {
                const std::string code = kLanguages[c];
                sqlite3_bind_int64(buildingLanguage, 1, buildingRow);
                sqlite3_bind_int(buildingLanguage, 2, c);
                text(buildingLanguage, 3, code);
                text(buildingLanguage, 4, "B" + name + " " + code);
                text(buildingLanguage, 5, "d" + name + " " + code);
                text(buildingLanguage, 6, "b" + name + " " + code);
                run(buildingLanguage);
            }
            for (int l = 0; l < kLevels; ++l) {
                sqlite3_bind_int64(level, 1, buildingRow);
                sqlite3_bind_int(level, 2, l);
                // The same formula as in propertyReply: building 100, level 3 gives floor 100003.
                sqlite3_bind_int(level, 3, 1000 * id + l);
                sqlite3_bind_int(level, 4, l);
                sqlite3_bind_int(level, 5, id);
                run(level);
                // Read straight after the level insert; the three name rows that follow would
                // replace it.
                const int64_t levelRow = bare.lastRow();
                for (int c = 0; c < 3; ++c) {
                    const std::string code = kLanguages[c];
                    sqlite3_bind_int64(levelLanguage, 1, levelRow);
                    sqlite3_bind_int(levelLanguage, 2, c);
                    text(levelLanguage, 3, code);
                    text(levelLanguage, 4, "L" + name + " " + code);
                    text(levelLanguage, 5, "l" + name + " " + code);
                    run(levelLanguage);
                }
            }
        }
        bare.exec("COMMIT");
    }
}
BENCHMARK(PropertySave_RefRawSqlite)->Unit(benchmark::kMillisecond);

void StoreSave_Ours(benchmark::State& state) {
    ScratchContentStore sandbox;
    const EntitiesResponse reply = decoded<EntitiesResponse>(storeReply(kStores));
    auto manager = CMSBuildingDataManager::shared();
    for (auto _ : state) {
        // The callback writes to this pass's local by reference, so it has to run before the pass
        // ends.
        bool saved = false;
        manager->saveStore(1, 2, reply, [&saved](bool ok) { saved = ok; });
        benchmark::DoNotOptimize(saved);
    }
}
BENCHMARK(StoreSave_Ours)->Unit(benchmark::kMillisecond);

void StoreSave_RefRawSqlite(benchmark::State& state) {
    ScratchContentStore sandbox;
    BareStore bare(sandbox.path("bare.sqlite"));
    // All values are constants in the SQL, so the statement runs without bindings. The first pass
    // inserts the record and later passes take the conflict branch and update it.
    sqlite3_stmt* record = bare.prepare(
        "INSERT INTO BuildingEntitiesDO (propertyId, buildingId, syncId, dateAdded) VALUES (1, 2, 's1', "
        "'2026-01-01 00:00:00 +0000') ON CONFLICT (propertyId, buildingId) DO UPDATE SET syncId = "
        "excluded.syncId, dateAdded = excluded.dateAdded");
    // RETURNING yields the row id whether the store was inserted or updated. lastRow() would not
    // do here, because an upsert that ends in an update leaves the last insert row id unchanged.
    sqlite3_stmt* store = bare.prepare(
        "INSERT INTO StoreDO (propertyId, buildingId, floorId, entityId, syncId, imageBaseUrl, englishName) "
        "VALUES (1, 2, 3, ?, 's1', 'https://img/', ?) ON CONFLICT (propertyId, buildingId, floorId, "
        "entityId) "
        "DO UPDATE SET syncId = excluded.syncId, imageBaseUrl = excluded.imageBaseUrl, englishName = "
        "excluded.englishName RETURNING rowId");
    // An upsert keeps the store's row, and with it the language rows of the previous pass, so
    // these are deleted before the three names are inserted again.
    sqlite3_stmt* removeLanguages = bare.prepare("DELETE FROM StoreLanguageDO WHERE storeRow = ?");
    sqlite3_stmt* language = bare.prepare(
        "INSERT INTO StoreLanguageDO (storeRow, buildingId, entityId, languageCode, longName, shortName) "
        "VALUES (?, 2, ?, ?, ?, ?)");
    for (auto _ : state) {
        bare.exec("BEGIN IMMEDIATE");
        run(record);
        for (int s = 0; s < kStores; ++s) {
            const std::string id = std::to_string(s + 1);
            sqlite3_bind_int(store, 1, s + 1);
            text(store, 2, "Store " + id + " en");
            // SQLite makes all changes of a RETURNING statement in the first step, before it hands
            // out a row, so a single step is enough. The column must be read before the reset,
            // which discards the row.
            sqlite3_step(store);
            const int64_t storeRow = sqlite3_column_int64(store, 0);
            sqlite3_reset(store);
            sqlite3_bind_int64(removeLanguages, 1, storeRow);
            run(removeLanguages);
            for (const char* code : kLanguages) {
                sqlite3_bind_int64(language, 1, storeRow);
                sqlite3_bind_int(language, 2, s + 1);
                text(language, 3, code);
                text(language, 4, "Store " + id + " " + code);
                text(language, 5, "S" + id + " " + code);
                run(language);
            }
        }
        bare.exec("COMMIT");
    }
}
BENCHMARK(StoreSave_RefRawSqlite)->Unit(benchmark::kMillisecond);

void PropertyFetch_Ours(benchmark::State& state) {
    ScratchContentStore sandbox;
    auto manager = CMSPropertyDataManager::shared();
    // Saved once before the loop, so that only the reading of the 20 buildings and their 200
    // levels is timed.
    manager->saveProperty(7, decoded<EntitiesResponse>(propertyReply()));
    for (auto _ : state) benchmark::DoNotOptimize(manager->fetchProperties({7}));
}
BENCHMARK(PropertyFetch_Ours)->Unit(benchmark::kMicrosecond);

// The rows the reference reads: each row's texts, as the store keeps them.
struct RawRow {
    int64_t id = 0;
    // A NULL column is kept as nullopt and so stays distinct from an empty text.
    std::vector<std::optional<std::string>> texts;
    // Holds rows of different tables in one list: a building has its 3 language rows first, then
    // its 10 levels, 13 children in all.
    std::vector<RawRow> children;
};

// The rows of `statement` bound to `parent`: column 0 the row id, then `texts` text columns.
std::vector<RawRow> rawRows(sqlite3_stmt* statement, int64_t parent, int texts) {
    // The statement must take the parent as its first parameter. In the language queries column 0
    // is the position, so `id` holds that instead of a row id. A parent without rows gives an
    // empty vector.
    std::vector<RawRow> rows;
    sqlite3_bind_int64(statement, 1, parent);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        RawRow row;
        row.id = sqlite3_column_int64(statement, 0);
        for (int column = 1; column <= texts; ++column) {
            const auto* value = sqlite3_column_text(statement, column);
            // The text pointer is valid only until the next step or reset, hence the copy into a
            // string. Integer columns such as floorId are converted to text by SQLite.
            row.texts.push_back(value ? std::optional<std::string>(reinterpret_cast<const char*>(value))
                                      : std::nullopt);
        }
        rows.push_back(std::move(row));
    }
    // Without the reset, the next call's bind on this statement would be refused and the old
    // parent would stay bound.
    sqlite3_reset(statement);
    return rows;
}

void PropertyFetch_RefRawSqlite(benchmark::State& state) {
    ScratchContentStore sandbox;
    CMSPropertyDataManager::shared()->saveProperty(7, decoded<EntitiesResponse>(propertyReply()));
    CMSCoreDataStack::resetSharedForTesting();  // the reference reads the file the store wrote
    BareStore bare(CMSCoreDataStack::storePath());
    // The text count passed to rawRows in the loop must match the columns after the first in each
    // of these SELECTs: 3 here, then 4, 3, 4, 1 and 3 in the order they are prepared.
    sqlite3_stmt* property = bare.prepare(
        "SELECT propertyId, syncId, imageBaseUrl, iconImageId FROM PropertyDO WHERE propertyId = ?");
    sqlite3_stmt* languages = bare.prepare(
        "SELECT position, languageCode, longName, shortName, descriptionText FROM PropertyLanguageDO WHERE "
        "propertyRow = ? ORDER BY position");
    sqlite3_stmt* buildings = bare.prepare(
        "SELECT rowId, syncId, imageBaseUrl, phoneNumber FROM BuildingDO WHERE propertyRow = ? ORDER BY "
        "position");
    sqlite3_stmt* buildingLanguages = bare.prepare(
        "SELECT position, languageCode, longName, descriptionText, shortName FROM BuildingLanguageDO WHERE "
        "buildingRow = ? ORDER BY position");
    sqlite3_stmt* levels =
        bare.prepare("SELECT rowId, floorId FROM LevelDO WHERE buildingRow = ? ORDER BY position");
    sqlite3_stmt* levelLanguages = bare.prepare(
        "SELECT position, languageCode, longName, shortName FROM LevelLanguageDO WHERE levelRow = ? ORDER BY "
        "position");
    for (auto _ : state) {
        // A single read transaction gives all queries of a pass the same snapshot and spares each
        // its own. A pass runs 243 of them: 3 for the property, its languages and its buildings, 2
        // for each of 20 buildings and 1 for each of 200 levels.
        bare.exec("BEGIN");
        std::vector<RawRow> rows = rawRows(property, 7, 3);
        for (RawRow& row : rows) {
            row.children = rawRows(languages, 7, 4);
            // The loop keeps the returned vector alive while it runs, and each building is moved
            // into its parent only after its own children are complete.
            for (RawRow& b : rawRows(buildings, 7, 3)) {
                b.children = rawRows(buildingLanguages, b.id, 4);
                for (RawRow& l : rawRows(levels, b.id, 1)) {
                    l.children = rawRows(levelLanguages, l.id, 3);
                    b.children.push_back(std::move(l));
                }
                row.children.push_back(std::move(b));
            }
        }
        bare.exec("COMMIT");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(PropertyFetch_RefRawSqlite)->Unit(benchmark::kMicrosecond);

// 10,000 stores of one building; the search asks for one name.
void searchStores(benchmark::State& state, bool withIndex) {
    ScratchContentStore sandbox;
    bool saved = false;
    CMSBuildingDataManager::shared()->saveStore(1, 2, decoded<EntitiesResponse>(storeReply(kSearchStores)),
                                                [&saved](bool ok) { saved = ok; });
    // The index is dropped after the stores are saved, so both variants fill the store in the same
    // way and differ only in the timed search.
    if (!withIndex) {
        std::string error;
        CMSCoreDataStack::shared()->write(
            [](StoreConnection& connection) {
                connection.exec("DROP INDEX StoreDOByName");
                return true;
            },
            error);
    }
    auto manager = CMSPropertyDataManager::shared();
    // Names follow the entity ids, so of the 10,000 stores only entity 7777 carries this one.
    const std::optional<std::string> name = "Store 7777 en";
    for (auto _ : state) benchmark::DoNotOptimize(manager->fetchBuildingEntities(1, 2, {}, name));
    // Marks the run as failed if the save did not report success, so that a search through an
    // unfilled building is not presented as a valid time.
    if (!saved) state.SkipWithError("the stores were not saved");
}

// Both variants share one body and differ only in the flag, so the ratio of their times is the
// effect of the index.
void StoreSearch_Ours(benchmark::State& state) { searchStores(state, true); }
BENCHMARK(StoreSearch_Ours)->Unit(benchmark::kMicrosecond);

void StoreSearch_RefWithoutIndex(benchmark::State& state) { searchStores(state, false); }
BENCHMARK(StoreSearch_RefWithoutIndex)->Unit(benchmark::kMicrosecond);

}  // namespace

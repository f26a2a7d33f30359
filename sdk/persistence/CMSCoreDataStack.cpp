/*
 * Opens the app's SQLite store once, brings its schema up to date and runs callers' reads and
 * writes on it. `write` and `read` both get the container through `store`, which calls
 * `persistentContainer`, so whichever runs first opens the file; `writeForId` checks its
 * identifier and then goes through `write`. `setUpSchema` is handed to the opening as a callback.
 * The container, the flag that an opening was tried and the text of its failure are shared state,
 * read and changed under `mutex_`. A std::exception thrown by a caller's work comes back as false
 * with its message in `error`.
 */
#include "sdk/persistence/CMSCoreDataStack.h"

#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/PlatformSandbox.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// Tables named after the content model's entities. Child rows name their parent row and go with it; a
// category tree, a building's entity record and a store are each unique per their identifiers, so a new
// save replaces the old rows instead of adding beside them.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS PropertyDO (propertyId INTEGER PRIMARY KEY, entityId INTEGER, syncId TEXT)",
    // A property's content tree: each save replaces the property's row, and its children go with it.
    "CREATE TABLE IF NOT EXISTS PropertyLanguageDO (propertyRow INTEGER NOT NULL REFERENCES "
    "PropertyDO(propertyId) ON DELETE CASCADE, position INTEGER NOT NULL, languageCode TEXT, propertyId "
    "INTEGER, longName TEXT, shortName TEXT, descriptionText TEXT, iconImage TEXT, website TEXT)",
    "CREATE TABLE IF NOT EXISTS PropertyCoverImagesDO (propertyRow INTEGER NOT NULL REFERENCES "
    "PropertyDO(propertyId) ON DELETE CASCADE, position INTEGER NOT NULL, imageId TEXT, languageCode TEXT)",
    // Opening periods and hours are replaced only by a reply that carries opening hours, so they are kept
    // apart from the property's tree.
    "CREATE TABLE IF NOT EXISTS WorkingPeriodDO (propertyId INTEGER, openingDayOfWeek INTEGER, openingHour "
    "INTEGER, openingMinute INTEGER, closingDayOfWeek INTEGER, closingHour INTEGER, closingMinute INTEGER)",
    "CREATE TABLE IF NOT EXISTS EntityHoursDO (propertyId INTEGER, buildingId INTEGER, entityId INTEGER, "
    "floorId INTEGER, openingDayOfWeek INTEGER, openingHour INTEGER, openingMinute INTEGER, closingDayOfWeek "
    "INTEGER, closingHour INTEGER, closingMinute INTEGER)",
    "CREATE TABLE IF NOT EXISTS BuildingSubcategoryDO (buildingRow INTEGER NOT NULL REFERENCES "
    "BuildingDO(rowId) ON DELETE CASCADE, position INTEGER NOT NULL, languageCode TEXT, idString TEXT, "
    "nameString TEXT)",
    "CREATE TABLE IF NOT EXISTS BuildingCoverImagesDO (buildingRow INTEGER NOT NULL REFERENCES "
    "BuildingDO(rowId) ON DELETE CASCADE, position INTEGER NOT NULL, sortOrder INTEGER, imageId TEXT, "
    "languageCode TEXT)",
    "CREATE TABLE IF NOT EXISTS MapIconsDO (propertyRow INTEGER NOT NULL REFERENCES PropertyDO(propertyId) "
    "ON DELETE CASCADE, position INTEGER NOT NULL, iconId TEXT, imageBaseUrl TEXT, childIconId TEXT, type "
    "TEXT, entityType INTEGER, subEntityType INTEGER, size REAL)",
    "CREATE TABLE IF NOT EXISTS BuildingDO (rowId INTEGER PRIMARY KEY, propertyRow INTEGER NOT NULL "
    "REFERENCES PropertyDO(propertyId) ON DELETE CASCADE, position INTEGER NOT NULL, syncId TEXT, "
    "imageBaseUrl TEXT, propertyId INTEGER, buildingId INTEGER, floorId INTEGER, entityId INTEGER, "
    "phoneNumber TEXT)",
    "CREATE TABLE IF NOT EXISTS BuildingLanguageDO (buildingRow INTEGER NOT NULL REFERENCES "
    "BuildingDO(rowId) "
    "ON DELETE CASCADE, position INTEGER NOT NULL, languageCode TEXT, longName TEXT, descriptionText TEXT, "
    "shortName TEXT, website TEXT, keywords TEXT, categoryName TEXT, categoryId TEXT, iconImage TEXT, "
    "iconLight TEXT, iconDark TEXT, textStyleLocationSet INTEGER, textStyleLocationX REAL, "
    "textStyleLocationY "
    "REAL, textStyleRotation REAL, iconStyleLocationSet INTEGER, iconStyleLocationX REAL, iconStyleLocationY "
    "REAL, iconStyleRotationSet INTEGER, iconStyleRotation REAL, iconStyleSize REAL, styleUseIcon INTEGER, "
    "styleUseText INTEGER, mobileSettingFreeRotation INTEGER)",
    "CREATE TABLE IF NOT EXISTS LevelDO (rowId INTEGER PRIMARY KEY, buildingRow INTEGER NOT NULL REFERENCES "
    "BuildingDO(rowId) ON DELETE CASCADE, position INTEGER NOT NULL, floorId INTEGER, floorNumber INTEGER, "
    "buildingId INTEGER)",
    "CREATE TABLE IF NOT EXISTS LevelLanguageDO (levelRow INTEGER NOT NULL REFERENCES LevelDO(rowId) ON "
    "DELETE CASCADE, position INTEGER NOT NULL, languageCode TEXT, longName TEXT, shortName TEXT)",
    "CREATE TABLE IF NOT EXISTS PropertyCategoryDO (rowId INTEGER PRIMARY KEY, propertyId INTEGER NOT NULL "
    "UNIQUE, syncId TEXT, imageBaseUrl TEXT)",
    "CREATE TABLE IF NOT EXISTS CategoryDO (rowId INTEGER PRIMARY KEY, treeRow INTEGER NOT NULL REFERENCES "
    "PropertyCategoryDO(rowId) ON DELETE CASCADE, isRoot INTEGER NOT NULL, position INTEGER NOT NULL, "
    "categoryId TEXT, propertyId INTEGER, iconImageId TEXT, englishName TEXT)",
    "CREATE TABLE IF NOT EXISTS CategoryLanguageDO (categoryRow INTEGER NOT NULL REFERENCES "
    "CategoryDO(rowId) "
    "ON DELETE CASCADE, languageCode TEXT, categoryName TEXT)",
    "CREATE TABLE IF NOT EXISTS SubCategoryDO (categoryRow INTEGER NOT NULL REFERENCES CategoryDO(rowId) ON "
    "DELETE CASCADE, position INTEGER NOT NULL, categoryId TEXT)",
    "CREATE TABLE IF NOT EXISTS BuildingEntitiesDO (propertyId INTEGER NOT NULL, buildingId INTEGER NOT "
    "NULL, "
    "syncId TEXT, dateAdded TEXT, PRIMARY KEY (propertyId, buildingId))",
    "CREATE TABLE IF NOT EXISTS StoreDO (rowId INTEGER PRIMARY KEY, propertyId INTEGER NOT NULL, buildingId "
    "INTEGER NOT NULL, floorId INTEGER NOT NULL, entityId INTEGER NOT NULL, syncId TEXT, imageBaseUrl TEXT, "
    "englishName TEXT, UNIQUE (propertyId, buildingId, floorId, entityId))",
    "CREATE TABLE IF NOT EXISTS StoreLanguageDO (storeRow INTEGER NOT NULL REFERENCES StoreDO(rowId) ON "
    "DELETE CASCADE, buildingId INTEGER, entityId INTEGER, languageCode TEXT, longName TEXT, shortName TEXT, "
    "categoryName TEXT, iconImage TEXT, textStyleLocationSet INTEGER, textStyleLocationX REAL, "
    "textStyleLocationY REAL, textStyleRotation REAL, iconStyleLocationSet INTEGER, iconStyleLocationX REAL, "
    "iconStyleLocationY REAL, iconStyleRotationSet INTEGER, iconStyleRotation REAL, iconStyleSize REAL, "
    "styleUseIcon INTEGER, styleUseText INTEGER, mobileSettingFreeRotation INTEGER)",
    "CREATE TABLE IF NOT EXISTS StoreSubcategoryDO (storeRow INTEGER NOT NULL REFERENCES StoreDO(rowId) ON "
    "DELETE CASCADE, languageCode TEXT, idString TEXT, nameString TEXT)",
    "CREATE TABLE IF NOT EXISTS DestinationInstructionDO (propertyId INTEGER PRIMARY KEY, jsonString TEXT, "
    "syncId TEXT, createdDate TEXT)",
    "CREATE TABLE IF NOT EXISTS StoreHoursDO (propertyId INTEGER, buildingId INTEGER, entityId INTEGER, "
    "floorId INTEGER, openingDayOfWeek INTEGER, openingHour INTEGER, openingMinute INTEGER, "
    "closingDayOfWeek INTEGER, closingHour INTEGER, closingMinute INTEGER)",
    // The store search by English name of a building's entities.
    "CREATE INDEX IF NOT EXISTS StoreDOByName ON StoreDO (propertyId, buildingId, englishName)",
    // An entity's rows whatever its floor: a save removes the row of an entity that changed floor.
    "CREATE INDEX IF NOT EXISTS StoreDOByEntity ON StoreDO (propertyId, buildingId, entityId, floorId)",
    // Child rows by their parent row, so that reading a tree and the cascade of a parent's delete find them
    // without a scan of the whole table; the replaced periods, hours and levels by the keys they are
    // deleted on.
    "CREATE INDEX IF NOT EXISTS PropertyLanguageDOByParent ON PropertyLanguageDO (propertyRow)",
    "CREATE INDEX IF NOT EXISTS PropertyCoverImagesDOByParent ON PropertyCoverImagesDO (propertyRow)",
    "CREATE INDEX IF NOT EXISTS MapIconsDOByParent ON MapIconsDO (propertyRow)",
    "CREATE INDEX IF NOT EXISTS BuildingDOByParent ON BuildingDO (propertyRow)",
    "CREATE INDEX IF NOT EXISTS BuildingLanguageDOByParent ON BuildingLanguageDO (buildingRow)",
    "CREATE INDEX IF NOT EXISTS BuildingSubcategoryDOByParent ON BuildingSubcategoryDO (buildingRow)",
    "CREATE INDEX IF NOT EXISTS BuildingCoverImagesDOByParent ON BuildingCoverImagesDO (buildingRow)",
    "CREATE INDEX IF NOT EXISTS LevelDOByParent ON LevelDO (buildingRow)",
    "CREATE INDEX IF NOT EXISTS LevelDOByBuilding ON LevelDO (buildingId)",
    "CREATE INDEX IF NOT EXISTS LevelLanguageDOByParent ON LevelLanguageDO (levelRow)",
    "CREATE INDEX IF NOT EXISTS CategoryDOByParent ON CategoryDO (treeRow)",
    "CREATE INDEX IF NOT EXISTS CategoryLanguageDOByParent ON CategoryLanguageDO (categoryRow)",
    "CREATE INDEX IF NOT EXISTS SubCategoryDOByParent ON SubCategoryDO (categoryRow)",
    "CREATE INDEX IF NOT EXISTS StoreLanguageDOByParent ON StoreLanguageDO (storeRow)",
    "CREATE INDEX IF NOT EXISTS StoreSubcategoryDOByParent ON StoreSubcategoryDO (storeRow)",
    "CREATE INDEX IF NOT EXISTS WorkingPeriodDOByProperty ON WorkingPeriodDO (propertyId)",
    "CREATE INDEX IF NOT EXISTS EntityHoursDOByEntity ON EntityHoursDO (propertyId, buildingId, entityId)",
    "CREATE INDEX IF NOT EXISTS StoreHoursDOByEntity ON StoreHoursDO (propertyId, buildingId, entityId)",
    // The user's lists. An entry may name the same entity as an earlier one (nothing is unique); numbers
    // a save does not write are 0 and texts null, and `dateCreated` is Unix milliseconds.
    "CREATE TABLE IF NOT EXISTS RecentEntityDO (propertyId INTEGER NOT NULL DEFAULT 0, buildingId INTEGER "
    "NOT NULL DEFAULT 0, entityId INTEGER NOT NULL DEFAULT 0, floorId INTEGER NOT NULL DEFAULT 0, "
    "englishName TEXT, campaignId TEXT, isSearch INTEGER NOT NULL DEFAULT 0, dateCreated REAL)",
    "CREATE INDEX IF NOT EXISTS RecentEntityDOByBuilding ON RecentEntityDO (propertyId, buildingId)",
    "CREATE TABLE IF NOT EXISTS FavoriteEntityDO (propertyId INTEGER NOT NULL DEFAULT 0, buildingId INTEGER "
    "NOT NULL DEFAULT 0, entityId INTEGER NOT NULL DEFAULT 0, floorId INTEGER NOT NULL DEFAULT 0, "
    "englishName TEXT, dateCreated REAL)",
    "CREATE INDEX IF NOT EXISTS FavoriteEntityDOByBuilding ON FavoriteEntityDO (propertyId, buildingId)",
};

// The property row's columns beyond the first three; a store file written before they existed gains
// them when it is opened (its rows then read them as null).
constexpr const char* kPropertyColumns[][2] = {
    {"buildingId", "INTEGER"},   {"floorId", "INTEGER"},        {"imageBaseUrl", "TEXT"},
    {"iconImageId", "TEXT"},     {"phoneNumber", "TEXT"},       {"website", "TEXT"},
    {"addressFull", "TEXT"},     {"addressStreet", "TEXT"},     {"addressCity", "TEXT"},
    {"addressProvince", "TEXT"}, {"addressPostal", "TEXT"},     {"addressCountry", "TEXT"},
    {"timeZoneName", "TEXT"},    {"timeZoneOffset", "INTEGER"},
};

// Compares the columns the property table has now with `kPropertyColumns` and adds the absent
// ones, so it can run on a table that has none, some or all of them. SQLite has no "IF NOT EXISTS"
// for ADD COLUMN and refuses a duplicate name, which is why the present names are collected first.
// Added columns go to the end of the table, so their positions can differ between files: a file
// that already had `website` but not `buildingId` gets `buildingId` after it.
void addMissingPropertyColumns(StoreConnection& database) {
    std::set<std::string> present;
    // Gives one row per column of the table; field 1 of that row is the column's name (field 0 is
    // its position). The table must exist by now, or the set stays empty and the first ALTER TABLE
    // throws.
    SQLite::Statement columns(database, "PRAGMA table_info(PropertyDO)");
    while (columns.executeStep()) present.insert(columns.getColumn(1).getString());
    for (const auto& [name, type] : kPropertyColumns) {
        if (!present.contains(name))
            database.exec(std::string("ALTER TABLE PropertyDO ADD COLUMN ") + name + " " + type);
    }
}

}  // namespace

std::shared_ptr<CMSCoreDataStack> CMSCoreDataStack::shared() {
    return VLSharedInstance<CMSCoreDataStack>::get();
}

void CMSCoreDataStack::resetSharedForTesting() { VLSharedInstance<CMSCoreDataStack>::reset(); }

CMSCoreDataStack::~CMSCoreDataStack() = default;

// Only builds the path; the directory is created in `persistentContainer`, just before the file is
// opened.
std::string CMSCoreDataStack::storePath() {
    return PlatformSandbox::libraryDirectory() + "/CMSDataModel2.sqlite";
}

// Narrows a 64-bit identifier to the 32 bits the store keeps, or gives nothing when it does not
// fit, instead of letting the cast wrap to another entity's number. 2147483647 passes; 2147483648
// would turn into -2147483648 in the cast and is refused here. Zero and negative values within the
// range pass unchanged.
std::optional<int32_t> CMSCoreDataStack::storedId(int64_t id) {
    if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(id);
}

// Runs during the opening, with the version number the file carries. The steps depend on their
// order: the tables must exist before columns are added to one of them, and the version is written
// last, so that an exception on the way leaves the old number and the next opening repeats the
// work. Each step tolerates being repeated.
void CMSCoreDataStack::setUpSchema(StoreConnection& writer, int storedVersion) {
    // Checked before the first statement, so a file with a higher version is left as it was by
    // this function.
    if (storedVersion > kSchemaVersion) {
        throw std::runtime_error("store schema version " + std::to_string(storedVersion) + " is newer than " +
                                 std::to_string(kSchemaVersion));
    }
    // Run on each opening, whatever the version: "IF NOT EXISTS" makes an entry do nothing when
    // its table or index is there. For the same reason, a changed CREATE TABLE text does not alter
    // a table that exists already. The array's order matters for indexes, which need their table
    // first, but not for references: `BuildingSubcategoryDO` names `BuildingDO` before that is
    // created, and SQLite accepts this.
    for (const char* statement : kSchema) writer.exec(statement);
    // Files from before the version number was kept may lack the property row's later columns.
    if (storedVersion < 1) addMissingPropertyColumns(writer);
    // Written only when it changes: an up-to-date store then opens without a write, which a full disk
    // would refuse.
    if (storedVersion != kSchemaVersion)
        writer.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
}

// Opens the store on the first call and gives the same result from then on, including null after a
// failed opening. The lock is held through the whole opening, so threads that arrive meanwhile
// wait and then share the one container.
std::shared_ptr<ObjectStore> CMSCoreDataStack::persistentContainer() {
    VelnoraCpp::MutexLock hold(mutex_);
    if (opened_) return container_;
    // Set before the attempt, not after its success: a failed opening is not tried again by this
    // object, and its error is logged once.
    opened_ = true;
    // The result is not examined because a missing or unusable directory makes the opening below
    // fail, and that failure is the one reported.
    std::error_code ignored;
    std::filesystem::create_directories(PlatformSandbox::libraryDirectory(), ignored);
    std::string error;
    container_ = ObjectStore::open(storePath(), &CMSCoreDataStack::setUpSchema, error);
    if (!container_) {
        // Kept for `loadError` and for the message `store` gives to later callers.
        loadError_ = error;
        // Every later save of every manager fails for this one reason: said once, where it happened.
        VLPrint::p(VLPrint::Level::error, __FILE__, "persistentContainer", __LINE__,
                   "Unresolved error %s, {path = %s}", error.c_str(), storePath().c_str());
    } else if (container_->writerOnly()) {
        // The container is usable in this case, so it is returned as usual and `loadError_` stays
        // empty.
        VLPrint::p(VLPrint::Level::warning, __FILE__, "persistentContainer", __LINE__,
                   "The content store opened on its writer's connection alone (%s): its reads wait for its "
                   "writes until the next start",
                   container_->sharedOpenFailure().c_str());
    }
    return container_;
}

// Puts the given container in place of the store file. Marking the store as opened keeps a later
// `persistentContainer` from opening the file over it, and the old failure text is dropped because
// it does not describe this container. With null, reads and writes fail with the general message.
// Work already running on the previous container keeps it alive through its own shared pointer.
void CMSCoreDataStack::setPersistentContainer(std::shared_ptr<ObjectStore> container) {
    VelnoraCpp::MutexLock hold(mutex_);
    opened_ = true;
    container_ = std::move(container);
    loadError_.reset();
}

// Returns a copy taken under the lock. It does not open the store, so it is empty before the first
// use as well as after a successful opening.
std::optional<std::string> CMSCoreDataStack::loadError() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return loadError_;
}

// Gives the container or, when there is none, null with the reason in `error`; on success `error`
// is left untouched.
std::shared_ptr<ObjectStore> CMSCoreDataStack::store(std::string& error) {
    std::shared_ptr<ObjectStore> container = persistentContainer();
    if (!container) {
        // Locked anew, since `persistentContainer` released the mutex on return. The text can be
        // absent here, when a null container was set by hand, hence the general message.
        VelnoraCpp::MutexLock hold(mutex_);
        error =
            loadError_ ? "the content store is not open: " + *loadError_ : "the content store is not open";
    }
    return container;
}

// Runs `work` through the container's write and turns its outcome into a bool and a message.
// `mutex_` is not held while `work` runs, so a long write does not keep other threads from getting
// the container.
bool CMSCoreDataStack::write(const std::function<bool(StoreConnection&)>& work, std::string& error) {
    // This copy of the shared pointer keeps the container alive until the write ends, even if
    // `setPersistentContainer` replaces it meanwhile.
    const std::shared_ptr<ObjectStore> container = store(error);
    if (!container) return false;
    try {
        if (container->write(work)) return true;
        // A message already in `error` is kept, so `work` can state its own reason through a
        // captured reference to that string before it returns false.
        if (error.empty()) error = "the write was abandoned";
        return false;
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
}

// The identifier is checked before the store is touched, so one that is out of range neither opens
// the file nor runs `work`.
bool CMSCoreDataStack::writeForId(int64_t id, const std::function<void(StoreConnection&, int32_t)>& work,
                                  std::string& error) {
    const std::optional<int32_t> stored = storedId(id);
    if (!stored) {
        error = "identifier out of range";
        return false;
    }
    return write(
        [&](StoreConnection& connection) {
            // `work` returns nothing, so its way to report a failure is to throw; a normal return
            // counts as success.
            work(connection, *stored);
            return true;
        },
        error);
}

// `work` hands its rows out through what it captures. When it throws midway, the result is false
// but rows gathered before that remain in the caller's variables, so they should be used only
// after true.
bool CMSCoreDataStack::read(const std::function<void(StoreConnection&)>& work, std::string& error) {
    const std::shared_ptr<ObjectStore> container = store(error);
    if (!container) return false;
    try {
        container->read([&](StoreConnection& connection) { work(connection); });
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
}

}  // namespace Velnora

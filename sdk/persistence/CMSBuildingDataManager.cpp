/*
 * Stores the entities of a building's content reply in SQLite and reads them back. `saveStore`
 * checks the ids, then writes the building's sync record and, through `writeStore`, a store row
 * per entity with its language, sub-category and hours rows, all in one transaction. Language and
 * sub-category rows hang on the store's row id and are replaced by each save, while hours are
 * keyed by entity and floor and can outlive the store row. `readStores` puts the four tables
 * together in memory for `fetchStores`, which reads on a background queue; the other methods
 * finish before they return.
 */
#include "sdk/persistence/CMSBuildingDataManager.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <map>
#include <vector>

#include "engine/utils/tools/TimeHelper.h"
#include "platform/DispatchQueue.h"
#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/persistence/ContentLanguageCodes.h"
#include "sdk/persistence/ContentStoreNotification.h"
#include "sdk/persistence/SQLiteValues.h"
#include "sdk/persistence/StoredEntityIds.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

using SQLiteValues::bindOptional;

constexpr char kLabel[] = "BuildingData:";

// One language row of a store; an empty field is stored as null.
struct LanguageRow {
    std::optional<std::string> longName;
    std::optional<std::string> shortName;
    std::optional<std::string> categoryName;
    std::optional<std::string> iconImage;
    LabelStyleDO style;
};

// The tables hold 32-bit ids while the public methods take 64-bit ones. An empty result means the
// id cannot be stored; every caller then logs "identifier out of range" and leaves the database
// alone.
std::optional<int32_t> narrow(int64_t id) { return CMSCoreDataStack::storedId(id); }

// Runs `deletion`, whose four parameters are the entity's property, building, entity and floor.
void deleteForEntity(StoreConnection& database, const char* deletion, const StoredEntityIds& ids) {
    // The entity is bound before the floor, although `StoredEntityIds` lists the floor first. Both
    // are plain integers, so a statement that names them in the other order would compile and
    // match the wrong rows.
    SQLite::Statement& remove = database.statement(deletion);
    remove.bind(1, ids.propertyId);
    remove.bind(2, ids.buildingId);
    remove.bind(3, ids.entityId);
    remove.bind(4, ids.floorId);
    remove.exec();
}

// Removes the stored periods of the entity on its floor.
void deleteHours(StoreConnection& database, const StoredEntityIds& ids) {
    // The floor has to match, so periods of the same entity on other floors stay.
    deleteForEntity(database,
                    "DELETE FROM StoreHoursDO WHERE propertyId = ? AND buildingId = ? AND entityId = ? AND "
                    "floorId = ?",
                    ids);
}

// Turns the reply's maps, one per field and keyed by language, into one row per language. With
// long names for "en" and "fr" and an icon for "en" only, the result is an "en" row with both and
// an "fr" row whose icon is absent. `rows[code]` makes a row at the first mention of a language in
// any of the maps, so a language that has only a style still gets one. The map sorts by code,
// which fixes the order in which the rows are inserted.
std::map<std::string, LanguageRow> languageRows(const EntitiesResponse& reply, const Entity& entity) {
    std::map<std::string, LanguageRow> rows;
    for (const auto& [code, name] : entity.longName) rows[code].longName = name;
    if (entity.shortName) {
        for (const auto& [code, name] : *entity.shortName) rows[code].shortName = name;
    }
    if (entity.category) {
        for (const auto& [code, name] : entity.category->name) rows[code].categoryName = name;
    }
    if (entity.iconImage) {
        for (const auto& [code, image] : *entity.iconImage) rows[code].iconImage = image;
    }
    if (entity.textStyle) {
        for (const auto& [code, style] : *entity.textStyle) {
            LanguageRow& row = rows[code];
            storeLocation(style.location, row.style.textStyleLocationSet, row.style.textStyleLocationX,
                          row.style.textStyleLocationY);
            if (style.rotation) row.style.textStyleRotation = style.rotation;
        }
    }
    if (entity.iconStyle) {
        for (const auto& [code, style] : *entity.iconStyle) {
            LanguageRow& row = rows[code];
            storeLocation(style.location, row.style.iconStyleLocationSet, row.style.iconStyleLocationX,
                          row.style.iconStyleLocationY);
            // The flag records that the reply gave an angle; without one, both fields keep the
            // defaults of `LabelStyleDO`.
            if (style.rotation) {
                row.style.iconStyleRotationSet = true;
                row.style.iconStyleRotation = style.rotation;
            }
            if (style.size) row.style.iconStyleSize = style.size;
        }
    }
    if (entity.style) {
        for (const auto& [code, option] : *entity.style) {
            // An option entry that leaves a choice out means text without icon. These defaults
            // apply only to languages with an entry in `style`; the others keep those of
            // `LabelStyleDO`.
            rows[code].style.styleUseIcon = option.useIcon.value_or(false);
            rows[code].style.styleUseText = option.useText.value_or(true);
        }
    }
    // These settings belong to the whole reply, so every entity saved from it gets the same flags,
    // and a language named only here adds a row without names to each of them.
    if (reply.info && reply.info->mobileSettings) {
        for (const auto& [code, option] : *reply.info->mobileSettings) {
            rows[code].style.mobileSettingFreeRotation = option.freeRotation.value_or(false);
        }
    }
    return rows;
}

void writeStore(StoreConnection& database, const EntitiesResponse& reply, const Entity& entity,
                const StoredEntityIds& ids) {
    // One row per entity of a building: the entity's row from a save when it stood on another floor goes,
    // with its texts and sub-categories (its periods there are kept apart and stay).
    deleteForEntity(database,
                    "DELETE FROM StoreDO WHERE propertyId = ? AND buildingId = ? AND entityId = ? AND "
                    "floorId != ?",
                    ids);
    // A store already on this floor is updated in place and keeps its row id, so it also keeps its
    // place in `readStores`, which sorts by that id. RETURNING gives the id in both cases,
    // inserted or updated; the child rows below need it.
    SQLite::Statement& store = database.statement(
        "INSERT INTO StoreDO (propertyId, buildingId, floorId, entityId, syncId, imageBaseUrl, "
        "englishName) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (propertyId, buildingId, "
        "floorId, entityId) DO UPDATE SET syncId = excluded.syncId, imageBaseUrl = "
        "excluded.imageBaseUrl, englishName = excluded.englishName RETURNING rowId");
    store.bind(1, ids.propertyId);
    store.bind(2, ids.buildingId);
    store.bind(3, ids.floorId);
    store.bind(4, ids.entityId);
    store.bind(5, reply.syncId);
    store.bind(6, reply.imageBaseUrl);
    // `englishName` is the long name in the default content language, and null when the entity has
    // none in it.
    const auto english = entity.longName.find(ContentLanguageCodes::defaultCode());
    bindOptional(store, 7, english == entity.longName.end() ? std::nullopt : std::optional(english->second));
    store.executeStep();
    const int64_t storeRow = store.getColumn(0).getInt64();
    // The id has to be read before this reset, because a column can be read only while the
    // statement stands on its row.
    store.reset();

    // The store's language and sub-category rows are those of this save only.
    for (const char* table : {"DELETE FROM StoreLanguageDO WHERE storeRow = ?",
                              "DELETE FROM StoreSubcategoryDO WHERE storeRow = ?"}) {
        // Clearing first is what drops a language that has left the reply: after a save with "en"
        // and "fr", a save with only "en" leaves one row, where an insert alone would leave the
        // old ones beside the new.
        SQLite::Statement& remove = database.statement(table);
        remove.bind(1, storeRow);
        remove.exec();
    }
    SQLite::Statement& language = database.statement(
        "INSERT INTO StoreLanguageDO (storeRow, buildingId, entityId, languageCode, longName, shortName, "
        "categoryName, iconImage, textStyleLocationSet, textStyleLocationX, textStyleLocationY, "
        "textStyleRotation, "
        "iconStyleLocationSet, iconStyleLocationX, iconStyleLocationY, iconStyleRotationSet, "
        "iconStyleRotation, "
        "iconStyleSize, styleUseIcon, styleUseText, mobileSettingFreeRotation) VALUES (?, ?, ?, ?, ?, ?, ?, "
        "?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const auto& [code, row] : languageRows(reply, entity)) {
        // One prepared statement serves all the rows. SQLite refuses to bind a statement that has
        // been stepped and not reset, so the reset comes first in each pass. A reset keeps the old
        // bindings, so each pass must also bind every parameter, or a value of the previous
        // language would slip into this row.
        language.reset();
        language.bind(1, storeRow);
        language.bind(2, ids.buildingId);
        language.bind(3, ids.entityId);
        language.bind(4, code);
        bindOptional(language, 5, row.longName);
        bindOptional(language, 6, row.shortName);
        bindOptional(language, 7, row.categoryName);
        bindOptional(language, 8, row.iconImage);
        // Fills the 13 style parameters, 9 to 21, so the order of the style columns in the
        // statement above must agree with this helper.
        SQLiteValues::bindLabelStyle(language, 9, row.style);
        language.exec();
    }
    if (entity.subCategories) {
        SQLite::Statement& sub = database.statement(
            "INSERT INTO StoreSubcategoryDO (storeRow, languageCode, idString, nameString) VALUES "
            "(?, ?, ?, ?)");
        // A sub-category gives one row per language it is named in: two of them, each named in
        // three languages, make six rows. One without names leaves no row.
        for (const CategoryInfo& category : *entity.subCategories) {
            for (const auto& [code, name] : category.name) {
                sub.reset();
                sub.bind(1, storeRow);
                sub.bind(2, code);
                sub.bind(3, category.id);
                sub.bind(4, name);
                sub.exec();
            }
        }
    }
    // Absent hours and empty hours differ. Without the field the earlier periods stay as they are;
    // with a field that holds no periods they are deleted and nothing takes their place.
    if (!entity.openingHours) return;
    deleteHours(database, ids);
    SQLite::Statement& hours = database.statement(
        "INSERT INTO StoreHoursDO (propertyId, buildingId, entityId, floorId, openingDayOfWeek, "
        "openingHour, openingMinute, closingDayOfWeek, closingHour, closingMinute) VALUES (?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?)");
    for (const auto& [key, periods] : *entity.openingHours) {
        // A key may come without periods. The key itself is not stored, so the periods of all keys
        // end up in one list for the entity and floor.
        if (!periods) continue;
        for (const PeriodInfo& period : *periods) {
            hours.reset();
            hours.bind(1, ids.propertyId);
            hours.bind(2, ids.buildingId);
            hours.bind(3, ids.entityId);
            hours.bind(4, ids.floorId);
            SQLiteValues::bindPeriod(hours, 5, SQLiteValues::storedPeriod(period));
            hours.exec();
        }
    }
}

// Every store of the property and building with its language, sub-category and period rows, in the
// store's order.
std::vector<StoreDO> readStores(StoreConnection& database, int32_t propertyId, int32_t buildingId) {
    std::vector<StoreDO> stores;
    // Both maps hold positions in `stores`, not pointers, because the vector may move its elements
    // as it grows. Language and sub-category rows are matched by row id, hours by entity and
    // floor.
    std::map<int64_t, std::size_t> byRow;
    std::map<std::pair<int32_t, int32_t>, std::size_t> byEntityAndFloor;
    SQLite::Statement select(
        database,
        "SELECT rowId, floorId, entityId, syncId, imageBaseUrl, englishName FROM StoreDO "
        "WHERE propertyId = ? AND buildingId = ? ORDER BY rowId");
    select.bind(1, propertyId);
    select.bind(2, buildingId);
    while (select.executeStep()) {
        StoreDO store;
        store.propertyId = propertyId;
        store.buildingId = buildingId;
        store.floorId = select.getColumn(1).getInt();
        store.entityId = select.getColumn(2).getInt();
        store.syncId = SQLiteValues::optionalText(select.getColumn(3));
        store.imageBaseUrl = SQLiteValues::optionalText(select.getColumn(4));
        store.englishName = SQLiteValues::optionalText(select.getColumn(5));
        // The position is taken before the push_back, so the size at this moment is the index the
        // store is about to get: 0 for the first.
        byRow[select.getColumn(0).getInt64()] = stores.size();
        byEntityAndFloor[{store.entityId, store.floorId}] = stores.size();
        stores.push_back(std::move(store));
    }
    if (stores.empty()) return stores;
    // Limits the child rows to the stores selected above. Sorting by rowid returns them in the
    // order `writeStore` inserted them, which for languages is the order of their codes.
    const char* const ofBuilding =
        " WHERE storeRow IN (SELECT rowId FROM StoreDO WHERE propertyId = ? AND buildingId = ?) ORDER BY "
        "rowid";
    SQLite::Statement languages(
        database, std::string("SELECT storeRow, languageCode, longName, shortName, iconImage, categoryName, "
                              "textStyleLocationSet, textStyleLocationX, textStyleLocationY, "
                              "textStyleRotation, iconStyleLocationSet, iconStyleLocationX, "
                              "iconStyleLocationY, iconStyleRotationSet, iconStyleRotation, iconStyleSize, "
                              "styleUseIcon, styleUseText, mobileSettingFreeRotation FROM StoreLanguageDO") +
                      ofBuilding);
    languages.bind(1, propertyId);
    languages.bind(2, buildingId);
    while (languages.executeStep()) {
        StoreLanguageDO row;
        row.languageCode = languages.getColumn(1).getString();
        // Columns count from 0 here, while parameters count from 1 in the insert. This query also
        // asks for the icon before the category, the reverse of the insert, so the indexes of the
        // two cannot be copied from one to the other.
        row.longName = SQLiteValues::optionalText(languages.getColumn(2));
        row.shortName = SQLiteValues::optionalText(languages.getColumn(3));
        row.iconImage = SQLiteValues::optionalText(languages.getColumn(4));
        row.categoryName = SQLiteValues::optionalText(languages.getColumn(5));
        row.style = SQLiteValues::readLabelStyle(languages, 6);
        // `at` throws for a row id that is not in the map. The subselect uses the same property
        // and building as the store query, which keeps the two sets of ids in step.
        stores[byRow.at(languages.getColumn(0).getInt64())].languages.push_back(std::move(row));
    }
    SQLite::Statement subcategories(
        database, std::string("SELECT storeRow, languageCode, idString, nameString FROM StoreSubcategoryDO") +
                      ofBuilding);
    subcategories.bind(1, propertyId);
    subcategories.bind(2, buildingId);
    while (subcategories.executeStep()) {
        stores[byRow.at(subcategories.getColumn(0).getInt64())].subcategories.push_back(StoreSubcategoryDO{
            subcategories.getColumn(1).getString(), SQLiteValues::optionalText(subcategories.getColumn(2)),
            SQLiteValues::optionalText(subcategories.getColumn(3))});
    }
    // Hours carry no store row id, so they survive the deletion of the store's row. Say entity 7
    // is saved with hours on floor 1 and later on floor 2: its floor 1 row goes, its floor 1
    // periods stay in the table, and the lookup of {7, 1} finds nothing, so they are skipped. If
    // the entity returns to floor 1 in a reply without hours, the same lookup succeeds and the old
    // periods show again.
    SQLite::Statement hours(database,
                            "SELECT entityId, floorId, openingDayOfWeek, openingHour, openingMinute, "
                            "closingDayOfWeek, closingHour, closingMinute FROM StoreHoursDO WHERE "
                            "propertyId = ? AND buildingId = ? ORDER BY rowid");
    hours.bind(1, propertyId);
    hours.bind(2, buildingId);
    while (hours.executeStep()) {
        // Periods of an entity on a floor where no store of it stands now belong to no row.
        const auto store = byEntityAndFloor.find({hours.getColumn(0).getInt(), hours.getColumn(1).getInt()});
        if (store != byEntityAndFloor.end())
            stores[store->second].openingHours.push_back(SQLiteValues::readPeriod(hours, 2));
    }
    return stores;
}

}  // namespace

std::shared_ptr<CMSBuildingDataManager> CMSBuildingDataManager::shared() {
    return VLSharedInstance<CMSBuildingDataManager>::get();
}

void CMSBuildingDataManager::cppLog(const std::string& message) {
    // The message goes in as an argument, not as the format, so a percent sign in a database error
    // is printed as it stands. The line reported is the one here, not the caller's.
    VLPrint::p(VLPrint::Level::debug, __FILE__, "cppLog(_:)", __LINE__, "%s %s", kLabel, message.c_str());
}

// Saves all entities of the reply or none. Stores of the building that the reply does not list are
// left as they are. The completion is called once, on the calling thread and before this method
// returns.
void CMSBuildingDataManager::saveStore(int64_t propertyId, int64_t buildingId,
                                       const EntitiesResponse& jsonResponse,
                                       const std::function<void(bool)>& completion) {
    // A caller may wait on the completion, so a reply with nothing to save is answered too.
    if (!jsonResponse.info || !jsonResponse.entities || jsonResponse.entities->empty()) {
        if (completion) completion(false);
        return;
    }
    std::string error;
    const auto storedProperty = narrow(propertyId);
    const auto storedBuilding = narrow(buildingId);
    std::vector<StoredEntityIds> ids;
    for (const Entity& entity : *jsonResponse.entities) {
        const auto entityIdsOf = StoredEntityIds::of(entity);
        // One entity without usable ids stops the whole save: if the second of three fails, `ids`
        // ends with one element, the size check below sees 1 against 3, and nothing is written.
        if (!entityIdsOf) break;
        ids.push_back(*entityIdsOf);
    }
    bool saved = false;
    if (!storedProperty || !storedBuilding || ids.size() != jsonResponse.entities->size()) {
        error = "identifier out of range";
    } else {
        // The hours deletes run in the save's transaction, so a failed save keeps the earlier periods.
        saved = CMSCoreDataStack::shared()->write(
            [&](StoreConnection& database) {
                // The sync id is written in the same transaction as the stores, so a failed save
                // does not leave the new id beside the old content. A building has one such row,
                // and a later save overwrites its sync id and date.
                SQLite::Statement record(
                    database,
                    "INSERT INTO BuildingEntitiesDO (propertyId, buildingId, syncId, dateAdded) "
                    "VALUES (?, ?, ?, ?) ON CONFLICT (propertyId, buildingId) DO UPDATE SET "
                    "syncId = excluded.syncId, dateAdded = excluded.dateAdded");
                record.bind(1, *storedProperty);
                record.bind(2, *storedBuilding);
                record.bind(3, jsonResponse.syncId);
                record.bind(4, VLPrint::dateText(VelnoraCpp::TimeHelper::unixTime_ms()));
                record.exec();
                for (std::size_t index = 0; index < ids.size(); ++index) {
                    // The two lists run in parallel, which the size check above guarantees. The
                    // rows take their keys from the entity's own ids, not from the method's
                    // arguments.
                    writeStore(database, jsonResponse, (*jsonResponse.entities)[index], ids[index]);
                }
                return true;
            },
            error);
    }
    const std::string where =
        "Property : " + std::to_string(propertyId) + ", Building: " + std::to_string(buildingId) + ". ";
    if (saved) {
        if (completion) completion(true);
        cppLog("Saved entities for " + where);
    } else {
        cppLog("Unable to save entities for " + where + "Failed with error " + error);
        if (completion) completion(false);
    }
}

// Removes the entity's periods on this floor only; its store row, texts and sub-categories stay.
// Finding nothing to delete is not an error, and a failure is only logged, since the method
// returns nothing.
void CMSBuildingDataManager::deleteStoreHours(int64_t propertyId, int64_t buildingId, int64_t entityId,
                                              int64_t floorId) {
    const auto storedProperty = narrow(propertyId);
    const auto storedBuilding = narrow(buildingId);
    const auto storedEntity = narrow(entityId);
    const auto storedFloor = narrow(floorId);
    std::string error;
    bool deleted = false;
    if (!storedProperty || !storedBuilding || !storedEntity || !storedFloor) {
        error = "identifier out of range";
    } else {
        deleted = CMSCoreDataStack::shared()->write(
            [&](StoreConnection& database) {
                deleteHours(database,
                            StoredEntityIds{*storedProperty, *storedBuilding, *storedFloor, *storedEntity});
                return true;
            },
            error);
    }
    if (!deleted) cppLog("Error Deleting .. " + error);
}

// Empty when the building has no record and also when the read fails or an id does not fit; only
// the last two are logged. A record whose columns are null comes back with those fields absent,
// which is not the same as no record.
std::optional<BuildingEntitiesDO> CMSBuildingDataManager::fetchSyncId(int64_t propertyId,
                                                                      int64_t buildingId) {
    const auto storedProperty = narrow(propertyId);
    const auto storedBuilding = narrow(buildingId);
    if (!storedProperty || !storedBuilding) {
        cppLog("Fetch result for syncIds failed with identifier out of range");
        return std::nullopt;
    }
    std::optional<BuildingEntitiesDO> record;
    std::string error;
    const bool read = CMSCoreDataStack::shared()->read(
        [&](StoreConnection& database) {
            SQLite::Statement select(
                database,
                "SELECT syncId, dateAdded FROM BuildingEntitiesDO WHERE propertyId = ? AND "
                "buildingId = ? LIMIT 1");
            select.bind(1, *storedProperty);
            select.bind(2, *storedBuilding);
            if (!select.executeStep()) return;
            record = BuildingEntitiesDO{*storedProperty, *storedBuilding, std::nullopt, std::nullopt};
            if (!select.getColumn(0).isNull()) record->syncId = select.getColumn(0).getString();
            if (!select.getColumn(1).isNull()) record->dateAdded = select.getColumn(1).getString();
        },
        error);
    if (!read) cppLog("Fetch result for syncIds failed with " + error);
    return record;
}

// Returns the store's image base URL and its icon id. Both are absent when the store is not stored
// or cannot be read; a stored store without a suitable icon still gives its base URL.
std::pair<std::optional<std::string>, std::optional<std::string>> CMSBuildingDataManager::fetchStoreLogo(
    int64_t propertyId, int64_t buildingId, int64_t entityId) {
    const auto storedProperty = narrow(propertyId);
    const auto storedBuilding = narrow(buildingId);
    const auto storedEntity = narrow(entityId);
    if (!storedProperty || !storedBuilding || !storedEntity) {
        cppLog("Fetch result failed with identifier out of range");
        return {};
    }
    bool stored = false;
    std::optional<std::string> imageBaseUrl;
    // The icons of the store's language rows by code, in stored order, only those that have one.
    std::vector<std::pair<std::optional<std::string>, std::string>> icons;
    std::string error;
    const bool read = CMSCoreDataStack::shared()->read(
        [&](StoreConnection& database) {
            // The floor is not asked for, because a save keeps a single row per entity of a
            // building, whatever its floor.
            SQLite::Statement select(database,
                                     "SELECT rowId, imageBaseUrl FROM StoreDO WHERE propertyId = ? AND "
                                     "buildingId = ? AND entityId = ? LIMIT 1");
            select.bind(1, *storedProperty);
            select.bind(2, *storedBuilding);
            select.bind(3, *storedEntity);
            if (!select.executeStep()) return;
            stored = true;
            imageBaseUrl = SQLiteValues::optionalText(select.getColumn(1));
            SQLite::Statement texts(
                database,
                "SELECT languageCode, iconImage FROM StoreLanguageDO WHERE storeRow = ? AND "
                "iconImage IS NOT NULL ORDER BY rowid");
            texts.bind(1, select.getColumn(0).getInt64());
            while (texts.executeStep())
                icons.emplace_back(SQLiteValues::optionalText(texts.getColumn(0)),
                                   texts.getColumn(1).getString());
        },
        error);
    if (!read) {
        cppLog("Fetch result failed with " + error);
        return {};
    }
    if (!stored) return {};
    // The user's language is tried over all icons before the default one. With user "fr", default
    // "en" and icons for "de" and "en", the "fr" pass finds nothing and the "en" icon is returned.
    // With only a "de" icon there is no match, and no other language is used in its place.
    for (const std::string& code : {ContentLanguageCodes::userCode(), ContentLanguageCodes::defaultCode()}) {
        for (const auto& [languageCode, icon] : icons) {
            if (languageCode == code) return {imageBaseUrl, icon};
        }
    }
    return {imageBaseUrl, std::nullopt};
}

void CMSBuildingDataManager::processAsyncFetchResult(const AsyncFetchResult& asyncFetchResult) {
    [[maybe_unused]] const std::optional<std::vector<StoreDO>>& rows = asyncFetchResult.finalResult;
}

// The completion arrives in two ways: with an id that does not fit, at once on the calling thread
// with an empty list; otherwise later, on the main queue.
void CMSBuildingDataManager::fetchStores(int64_t propertyId, int64_t buildingId,
                                         const StoresCompletion& completion) {
    const auto storedProperty = narrow(propertyId);
    const auto storedBuilding = narrow(buildingId);
    if (!storedProperty || !storedBuilding) {
        cppLog("Fetch result for properties failed with identifier out of range");
        if (completion) completion({});
        return;
    }
    // The read runs off the caller's thread and the rows are handed over on the main queue; a failed read
    // is answered with an empty list, so that a caller waiting for the rows is always answered.
    DispatchQueue::global(DispatchQos::Default)
        .async([this, stack = CMSCoreDataStack::shared(), property = *storedProperty,
                building = *storedBuilding, completion] {
            // The call may have returned by now, so the block uses its own copies of the ids and
            // the completion. `this` is captured as a plain pointer, so the manager must outlive
            // the block.
            AsyncFetchResult result;
            std::string error;
            const bool read = stack->read(
                [&](StoreConnection& database) {
                    result.finalResult = readStores(database, property, building);
                },
                error);
            if (!read) {
                cppLog("Fetch result for properties failed with " + error);
                // The hand-over below dereferences `finalResult`, which a failed read may leave
                // without a value; this puts an empty list there. The receiver cannot tell a
                // failed read from a building without stores, as only the log does.
                result.finalResult.emplace();
            }
            if (!completion) return;
            // The rows are moved into the inner block, so `result` must not be read after this.
            DispatchQueue::main().async(
                [completion, rows = std::move(*result.finalResult)] { completion(rows); });
        });
}

// Callers may pass the outcome of an update straight in: without a change, nothing is posted or
// logged.
void CMSBuildingDataManager::postNotification(int64_t propertyId, bool updated) {
    if (!updated) return;
    postContentNotification(VLCoreNotificationType::propertyUpdated, propertyId);
    cppLog("New Data Posted: Able to save property info for " + std::to_string(propertyId));
}

}  // namespace Velnora

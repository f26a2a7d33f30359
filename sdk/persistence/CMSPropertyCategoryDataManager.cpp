/*
 * Stores a property's category tree across four tables and builds it back into one object: a tree
 * row, its categories, and for each category its names and child ids. A save replaces the whole
 * tree in one transaction, reports the result to the completion and then announces a success; a
 * delete announces nothing. A fetch walks the same tables and splits the categories into roots and
 * branches. Child links stay category ids, not nested objects, so the caller has to resolve them.
 * The sync id can be read without loading the tree.
 */
#include "sdk/persistence/CMSPropertyCategoryDataManager.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cinttypes>
#include <unordered_set>

#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/persistence/ContentStoreNotification.h"
#include "sdk/persistence/SQLiteValues.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

using SQLiteValues::bindOptional;
using SQLiteValues::optionalText;

// Starts the manager's log lines and is also handed to the notification call.
constexpr char kLabel[] = "Property Categories:";

// Deletes the property's tree rows; their categories, names and child ids go with them.
void removeTree(StoreConnection& database, int32_t id) {
    // Runs in the caller's transaction. When `writeTree` fails after this step, the rollback
    // brings the deleted tree back.
    SQLite::Statement& remove = database.statement("DELETE FROM PropertyCategoryDO WHERE propertyId = ?");
    remove.bind(1, id);
    remove.exec();
}

// A success line, at debug level.
void logDone(const std::string& message) {
    // Uses the same function name and line number as the error lines of `cppLog`; only the level
    // differs.
    VLPrint::p(VLPrint::Level::debug, __FILE__, "cppLog(_:)", 26, "%s %s", kLabel, message.c_str());
}

// Writes the tree of `reply` for property `id` in place of the stored one; throws on a failed statement.
void writeTree(StoreConnection& database, int32_t id, const PropertyCategoriesResponse& reply) {
    // The old tree goes first so that the property ends with one tree. Both steps share one
    // transaction, so readers see the old tree until the commit and then the new one.
    removeTree(database, id);

    SQLite::Statement tree(
        database, "INSERT INTO PropertyCategoryDO (propertyId, syncId, imageBaseUrl) VALUES (?, ?, ?)");
    tree.bind(1, id);
    tree.bind(2, reply.syncId);
    bindOptional(tree, 3, reply.imageBaseUrl);
    tree.exec();
    // Has to be read before the next insert, because each insert on this connection changes the
    // last row id. The category rows point to their tree through it.
    const int64_t treeRow = database.getLastInsertRowid();

    // Collects the root ids so that each category can be marked with one lookup. The set only
    // marks: rows are written for the entries of `categories`, and duplicate root ids count once.
    std::unordered_set<std::string> rootIds;
    for (const PropertyCategory& root : reply.roots) rootIds.insert(root.categoryId);
    // This statement and the two after it are prepared once and run again for each row, which
    // spares parsing the SQL in the loops.
    SQLite::Statement category(database,
                               "INSERT INTO CategoryDO (treeRow, isRoot, position, categoryId, propertyId, "
                               "iconImageId, englishName) VALUES (?, ?, ?, ?, ?, ?, ?)");
    SQLite::Statement language(
        database,
        "INSERT INTO CategoryLanguageDO (categoryRow, languageCode, categoryName) VALUES "
        "(?, ?, ?)");
    SQLite::Statement child(database,
                            "INSERT INTO SubCategoryDO (categoryRow, position, categoryId) VALUES (?, ?, ?)");
    int position = 0;
    for (const PropertyCategory& entry : reply.categories) {
        // SQLite does not accept new bindings on a statement that has been run until it is reset.
        // The first pass does not need the reset but is not harmed by it.
        category.reset();
        category.bind(1, treeRow);
        // With categories A, B and C and the single root A, the rows get `isRoot` 1, 0, 0 and
        // positions 0, 1, 2. Roots and branches share one numbering.
        category.bind(2, rootIds.count(entry.categoryId) > 0 ? 1 : 0);
        category.bind(3, position++);
        category.bind(4, entry.categoryId);
        category.bind(5, id);
        bindOptional(category, 6, entry.iconImage);
        // The English name is stored on the category row as well as among its language rows, so it
        // can be read without a search by code. Without an "en" entry an empty optional is bound.
        const auto english = entry.name.find("en");
        bindOptional(
            category, 7,
            english == entry.name.end() ? std::nullopt : std::optional<std::string>(english->second));
        category.exec();
        // Taken before the name and child inserts below, which would replace the last row id with
        // their own.
        const int64_t categoryRow = database.getLastInsertRowid();
        for (const auto& [code, name] : entry.name) {
            language.reset();
            language.bind(1, categoryRow);
            language.bind(2, code);
            language.bind(3, name);
            language.exec();
        }
        int childPosition = 0;
        // A missing child list is treated as an empty one. The temporary vector lives until the
        // loop ends, and positions start again at 0 for each category.
        for (const std::string& childId : entry.subCategories.value_or(std::vector<std::string>())) {
            child.reset();
            child.bind(1, categoryRow);
            child.bind(2, childPosition++);
            child.bind(3, childId);
            child.exec();
        }
    }
}

}  // namespace

std::shared_ptr<CMSPropertyCategoryDataManager> CMSPropertyCategoryDataManager::shared() {
    return VLSharedInstance<CMSPropertyCategoryDataManager>::get();
}

// Reports failures at error level under a fixed function name and line number, whichever method
// calls it.
void CMSPropertyCategoryDataManager::cppLog(const std::string& message) {
    VLPrint::p(VLPrint::Level::error, __FILE__, "cppLog(_:)", 26, "%s %s", kLabel, message.c_str());
}

// A property without a stored tree is also logged as deleted, since removing zero rows is a
// success. An id that does not fit never reaches the store and is logged as an error.
void CMSPropertyCategoryDataManager::deletePropertyCategories(int64_t propertyId) {
    const std::optional<int32_t> id = CMSCoreDataStack::storedId(propertyId);
    std::string error = "identifier out of range";
    const bool deleted = id && CMSCoreDataStack::shared()->write(
                                   [&](StoreConnection& database) {
                                       removeTree(database, *id);
                                       return true;
                                   },
                                   error);
    if (deleted) {
        logDone("Deleted categories for " + std::to_string(propertyId));
    } else {
        cppLog("Error Deleting .. " + error);
    }
}

// A result of 0 has three causes: no matching row, an id that does not fit, which is not logged,
// or a failed count, which is.
int64_t CMSPropertyCategoryDataManager::checkExistingPropertyCategories(int64_t propertyId,
                                                                        const std::string& syncId) {
    const std::optional<int32_t> id = CMSCoreDataStack::storedId(propertyId);
    if (!id) return 0;
    int64_t count = 0;
    std::string error;
    if (!SQLiteValues::countVersionRows("PropertyCategoryDO", *id, syncId, count, error)) {
        cppLog("Failed to fetch entities: " + error);
        return 0;
    }
    return count;
}

void CMSPropertyCategoryDataManager::savePropertyCategories(int64_t propertyId,
                                                            const PropertyCategoriesResponse& jsonResponse,
                                                            const std::function<void(bool)>& completion) {
    std::string error;
    // `writeForId` checks the id range itself and reports a misfit through `error`. `writeTree`
    // has no result of its own: it signals failure by throwing, which rolls the write back and
    // keeps the stored tree.
    const bool saved = CMSCoreDataStack::shared()->writeForId(
        propertyId, [&](StoreConnection& database, int32_t id) { writeTree(database, id, jsonResponse); },
        error);
    if (!saved)
        cppLog("Unable to save categories for " + std::to_string(propertyId) + ". Failed with error " +
               error);
    // Runs on the caller's thread after the commit or rollback, so a completion that reads the
    // store after a success finds the new tree. Observers are told only after it returns.
    if (completion) completion(saved);
    postNotification(propertyId, saved);
}

// Gives nothing for an id that does not fit, a property without a tree or a failed read; only the
// failed read is logged.
std::optional<std::string> CMSPropertyCategoryDataManager::fetchSyncId(int64_t propertyId) {
    const std::optional<int32_t> id = CMSCoreDataStack::storedId(propertyId);
    if (!id) return std::nullopt;
    std::optional<std::string> syncId;
    std::string error;
    const bool read = CMSCoreDataStack::shared()->read(
        [&](StoreConnection& database) {
            SQLite::Statement select(database,
                                     "SELECT syncId FROM PropertyCategoryDO WHERE propertyId = ? LIMIT 1");
            select.bind(1, *id);
            if (select.executeStep()) syncId = optionalText(select.getColumn(0));
        },
        error);
    if (!read) cppLog("Fetch result for syncIds failed with " + error);
    return syncId;
}

std::optional<PropertyCategoryDO> CMSPropertyCategoryDataManager::fetchPropertyCategories(
    int64_t propertyId) {
    const std::optional<int32_t> id = CMSCoreDataStack::storedId(propertyId);
    if (!id) return std::nullopt;
    std::optional<PropertyCategoryDO> stored;
    std::string error;
    // All four tables are read inside one read, so the names and child ids belong to the same
    // committed tree even when a save commits meanwhile.
    const bool read = CMSCoreDataStack::shared()->read(
        [&](StoreConnection& database) {
            SQLite::Statement tree(database,
                                   "SELECT rowId, propertyId, syncId, imageBaseUrl FROM PropertyCategoryDO "
                                   "WHERE propertyId = ? LIMIT 1");
            tree.bind(1, *id);
            // No tree is not a failure: `stored` stays empty and the read still succeeds.
            if (!tree.executeStep()) return;
            const int64_t treeRow = tree.getColumn(0).getInt64();
            // Filled before the categories are read, so a tree without categories comes back as an
            // object with empty lists and differs from no tree.
            stored.emplace();
            stored->propertyId = tree.getColumn(1).getInt();
            stored->syncId = optionalText(tree.getColumn(2));
            stored->imageBaseUrl = optionalText(tree.getColumn(3));
            SQLite::Statement categories(
                database,
                "SELECT rowId, isRoot, categoryId, propertyId, iconImageId, englishName "
                "FROM CategoryDO WHERE treeRow = ? ORDER BY position");
            // Names come back in the order they were inserted, which is the order `writeTree`
            // walked them in.
            SQLite::Statement languages(database,
                                        "SELECT languageCode, categoryName FROM CategoryLanguageDO WHERE "
                                        "categoryRow = ? ORDER BY rowid");
            SQLite::Statement children(
                database, "SELECT categoryId FROM SubCategoryDO WHERE categoryRow = ? ORDER BY position");
            categories.bind(1, treeRow);
            // The position order holds within each list. If positions 0 and 2 are roots and 1 is a
            // branch, the roots come back as 0, 2 and the branches as 1.
            while (categories.executeStep()) {
                CategoryDO category;
                const int64_t categoryRow = categories.getColumn(0).getInt64();
                category.categoryId = categories.getColumn(2).getString();
                category.propertyId = categories.getColumn(3).getInt();
                category.iconImageId = optionalText(categories.getColumn(4));
                category.englishName = optionalText(categories.getColumn(5));
                languages.reset();
                languages.bind(1, categoryRow);
                while (languages.executeStep()) {
                    category.categoryLanguages.push_back(
                        {languages.getColumn(0).getString(), optionalText(languages.getColumn(1))});
                }
                // The inner statements are reused for each category, so each is reset before it is
                // bound to the next category row.
                children.reset();
                children.bind(1, categoryRow);
                while (children.executeStep())
                    category.subCategories.push_back(children.getColumn(0).getString());
                (categories.getColumn(1).getInt() ? stored->rootCategories : stored->branchCategories)
                    .push_back(std::move(category));
            }
        },
        error);
    if (!read) {
        cppLog("Failed to fetch entities: " + error);
        // A read that throws halfway may leave `stored` partly filled, so it is dropped and not
        // returned.
        return std::nullopt;
    }
    return stored;
}

void CMSPropertyCategoryDataManager::postNotification(int64_t propertyId, bool updated) {
    // A failed save posts nothing; its caller learns of it through the completion, which gets
    // false.
    if (updated) {
        postContentSaved(VLCoreNotificationType::propertyCategoryUpdated, propertyId, kLabel,
                         "property categories");
    }
}

}  // namespace Velnora

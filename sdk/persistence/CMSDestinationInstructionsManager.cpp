/*
 * Keeps one row of instruction JSON per property in the table `DestinationInstructionDO` and
 * answers lookups from it. Each operation narrows the 64-bit property id with `storedId`, runs its
 * SQL through the shared stack, and turns a failed read or write into a logged warning. A save
 * checks for a row, then updates or inserts; a message lookup fetches the row, decodes its text
 * and walks the building groups. No decoded document is kept between calls, so the database is the
 * only state that callers share.
 */
#include "sdk/persistence/CMSDestinationInstructionsManager.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cinttypes>
#include <exception>

#include "engine/utils/tools/TimeHelper.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/models/ShortestNumberText.h"
#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/persistence/SQLiteValues.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

using SQLiteValues::optionalText;

// Each line names the operation it reports and a fixed line number, as the manager's log lines always
// have: hosts that filter the log match on them.
void warn(const char* function, int64_t line, const std::string& message) {
    // The finished message goes in as the argument of "%s", so a percent sign in an error text is
    // printed as it is and not read as a format.
    VLPrint::p(VLPrint::Level::warning, __FILE__, function, line, "%s", message.c_str());
}

// The time a row is written: Unix milliseconds, shortest decimal with a fraction.
std::string now() { return shortestNumberText(VelnoraCpp::TimeHelper::unixTime_ms()); }

// The starting value of `error` in the operations below. When the id does not fit, `id &&` stops
// before the stack is called, so this text is still there to be logged; a stack call that fails
// replaces it.
constexpr char kOutOfRange[] = "identifier out of range";

}  // namespace

std::shared_ptr<CMSDestinationInstructionsManager> CMSDestinationInstructionsManager::shared() {
    return VLSharedInstance<CMSDestinationInstructionsManager>::get();
}

bool CMSDestinationInstructionsManager::saveDestinationInstructionsToDB(int64_t propertyId,
                                                                        const std::string& jsonString) {
    // Three outcomes matter here: a row, no row, and not known. `isDestinationInstructionExists`
    // folds the last two into false, which would send a failed read on to the insert.
    const std::optional<bool> exists = rowExists(propertyId);
    if (!exists) return false;
    if (*exists) return updateDestinationInstructionEntity(propertyId, jsonString);
    insertDestinationInstructionInDB(propertyId, jsonString);
    // The insert returns nothing, so its outcome is read back. The read sees committed data only,
    // and a rolled-back insert adds no row for it to find.
    return isDestinationInstructionExists(propertyId);
}

std::optional<bool> CMSDestinationInstructionsManager::rowExists(int64_t propertyId) {
    const std::optional<int32_t> id = CMSCoreDataStack::storedId(propertyId);
    bool found = false;
    std::string error = kOutOfRange;
    const bool read =
        id && CMSCoreDataStack::shared()->read(
                  [&](StoreConnection& connection) {
                      SQLite::Statement& select = connection.statement(
                          "SELECT 1 FROM DestinationInstructionDO WHERE propertyId = ? LIMIT 1");
                      select.bind(1, *id);
                      // A step gives true when a row came back. Without one `found` stays false
                      // while the read itself still counts as a success.
                      found = select.executeStep();
                  },
                  error);
    if (!read) {
        warn("isDestinationInstructionExists(propertyId:)", 191,
             "IsDestinationInstructionExists for " + std::to_string(propertyId) + " failed with " + error);
        return std::nullopt;
    }
    return found;
}

bool CMSDestinationInstructionsManager::isDestinationInstructionExists(int64_t propertyId) {
    return rowExists(propertyId).value_or(false);
}

void CMSDestinationInstructionsManager::insertDestinationInstructionInDB(int64_t propertyId,
                                                                         const std::string& jsonString) {
    static constexpr char kFunction[] = "insertDestinationInstructionInDB(propertyId:jsonString:)";
    const std::optional<int32_t> id = CMSCoreDataStack::storedId(propertyId);
    std::string error = kOutOfRange;
    // The store is taken from the stack directly and not through `write`, because `write` reports
    // a failed statement and a failed commit through the same result and error text.
    const std::shared_ptr<ObjectStore> store =
        id ? CMSCoreDataStack::shared()->persistentContainer() : nullptr;
    if (!store) {
        // A null store has two causes. Without an id the range text stays; with one the store is
        // missing, so the kept load error is used, or a general text when there is none, as after
        // `setPersistentContainer` was given null.
        if (id) error = CMSCoreDataStack::shared()->loadError().value_or("the content store is not open");
        warn(kFunction, 51, "Unable to Save - Failed with error " + error);
        return;
    }
    // The statement and the commit fail apart, each with its own line; either way nothing is kept.
    ObjectContext context(*store);
    try {
        // On a conflict the existing row takes the new text and date but keeps its `syncId`. The
        // clause needs a unique constraint on `propertyId`; SQLite rejects the statement without
        // one.
        context.perform([&](StoreConnection& connection) {
            SQLite::Statement& insert = connection.statement(
                "INSERT INTO DestinationInstructionDO (propertyId, jsonString, syncId, createdDate) VALUES "
                "(?, ?, '1', ?) ON CONFLICT (propertyId) DO UPDATE SET jsonString = excluded.jsonString, "
                "createdDate = excluded.createdDate");
            insert.bind(1, *id);
            insert.bind(2, jsonString);
            insert.bind(3, now());
            insert.exec();
        });
    } catch (const std::exception& failure) {
        warn(kFunction, 51, std::string("Unable to Save - Failed with error ") + failure.what());
        // Leaves before `save`, so the failed work is never committed.
        return;
    }
    try {
        // Up to here the row exists only inside this context; readers see it after this commit.
        context.save();
    } catch (const std::exception& failure) {
        warn(kFunction, 47, std::string("Unable to Save - failed with error ") + failure.what());
    }
}

bool CMSDestinationInstructionsManager::updateDestinationInstructionEntity(int64_t propertyId,
                                                                           const std::string& jsonString) {
    const std::optional<int32_t> id = CMSCoreDataStack::storedId(propertyId);
    bool changed = false;
    std::string error = kOutOfRange;
    const bool saved =
        id && CMSCoreDataStack::shared()->write(
                  [&](StoreConnection& connection) {
                      SQLite::Statement& update = connection.statement(
                          "UPDATE DestinationInstructionDO SET jsonString = ?, createdDate = ? "
                          "WHERE propertyId = ?");
                      update.bind(1, jsonString);
                      update.bind(2, now());
                      update.bind(3, *id);
                      // The number of changed rows tells a real update from a miss. For a property
                      // without a row `exec` gives 0: the work still returns true, the transaction
                      // commits with no change, nothing is logged and the method returns false.
                      changed = update.exec() > 0;
                      return true;
                  },
                  error);
    if (!saved) {
        warn("updateDestinationInstructionEntity(propertyId:jsonString:)", 137,
             "Could Not Update: " + error + " -> {}");
        return false;
    }
    return changed;
}

std::optional<DestinationInstructionDO> CMSDestinationInstructionsManager::fetchDestinationInstructionFromDB(
    int64_t propertyId) {
    const std::optional<int32_t> id = CMSCoreDataStack::storedId(propertyId);
    std::optional<DestinationInstructionDO> row;
    std::string error = kOutOfRange;
    const bool read = id && CMSCoreDataStack::shared()->read(
                                [&](StoreConnection& connection) {
                                    SQLite::Statement& select = connection.statement(
                                        "SELECT propertyId, jsonString, syncId, createdDate FROM "
                                        "DestinationInstructionDO WHERE propertyId = ? LIMIT 1");
                                    select.bind(1, *id);
                                    // A missing row is not an error: the read succeeds, `row`
                                    // stays empty and nothing is logged.
                                    if (!select.executeStep()) return;
                                    // Columns are taken by place, so this order must follow the
                                    // SELECT list: 0 is `propertyId`, 1 `jsonString`, 2 `syncId`
                                    // and 3 `createdDate`.
                                    row = DestinationInstructionDO{
                                        select.getColumn(0).getInt(), optionalText(select.getColumn(1)),
                                        optionalText(select.getColumn(2)), optionalText(select.getColumn(3))};
                                },
                                error);
    if (!read) {
        warn("fetchDestinationInstructionFromDB(propertyId:)", 167,
             "Result of DestinationInstruction for " + std::to_string(propertyId) +
                 " failed with error: " + error);
    }
    return row;
}

std::optional<DestinationInstructionsEntity>
CMSDestinationInstructionsManager::getDestinationInstructionEntityFromDB(int64_t propertyId) {
    const std::optional<DestinationInstructionDO> row = fetchDestinationInstructionFromDB(propertyId);
    // A row without a text is treated like no row, which also keeps the dereference below valid.
    if (!row || !row->jsonString) return std::nullopt;
    return JsonDecoder::decode<DestinationInstructionsEntity>(*row->jsonString).toOptional();
}

std::optional<RoutingMessageEntity> CMSDestinationInstructionsManager::fetchEntityFromDestinationInstructions(
    int64_t entityId, int64_t buildingId, int64_t propertyId) {
    const auto instructions = getDestinationInstructionEntityFromDB(propertyId);
    if (!instructions) return std::nullopt;
    for (const BuildingRoutingMessages& group : instructions->buildingRoutingMessages) {
        if (group.buildingId != buildingId) continue;
        // Only the first group of the building is searched.
        for (const RoutingMessageEntity& message : group.routingMessages) {
            // The message is copied into the result, since `instructions` ends with this call.
            if (message.entityId == entityId) return message;
        }
        // Say two groups are for building 5, the first with entities 1 and 2, the second with
        // entity 3. Asking for entity 2 succeeds above; asking for entity 3 ends here with
        // nothing.
        return std::nullopt;
    }
    return std::nullopt;
}

void CMSDestinationInstructionsManager::deleteDestinationInstructionsEntity(int64_t propertyId) {
    const std::optional<int32_t> id = CMSCoreDataStack::storedId(propertyId);
    std::string error = kOutOfRange;
    // Deleting for a property without a row also succeeds: the statement removes zero rows, the
    // work returns true and nothing is logged.
    const bool deleted = id && CMSCoreDataStack::shared()->write(
                                   [&](StoreConnection& connection) {
                                       SQLite::Statement& remove = connection.statement(
                                           "DELETE FROM DestinationInstructionDO WHERE propertyId = ?");
                                       remove.bind(1, *id);
                                       remove.exec();
                                       return true;
                                   },
                                   error);
    if (!deleted) {
        warn("deleteDestinationInstructionsEntity(propertyId:)", 113,
             "Error Deleting DestinationInstructionsEntity: " + error);
    }
}

}  // namespace Velnora

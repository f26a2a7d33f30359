#include "sdk/persistence/CMSPropertyDataManager.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cinttypes>
#include <string>

#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/persistence/ContentStoreNotification.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

constexpr char kLabel[] = "PropertyInfo:";

}  // namespace

std::shared_ptr<CMSPropertyDataManager> CMSPropertyDataManager::shared() {
    return VLSharedInstance<CMSPropertyDataManager>::get();
}

bool CMSPropertyDataManager::saveProperty(int64_t propertyId, const EntitiesResponse& jsonResponse) {
    std::string error;
    const bool saved = CMSCoreDataStack::shared()->writeForId(
        propertyId,
        [&](SQLite::Database& database, int32_t id) {
            SQLite::Statement insert(database,
                                     "INSERT INTO PropertyDO (propertyId, syncId) VALUES (?, ?) ON CONFLICT "
                                     "(propertyId) DO UPDATE SET syncId = excluded.syncId");
            insert.bind(1, id);
            insert.bind(2, jsonResponse.syncId);
            insert.exec();
        },
        error);
    if (!saved) {
        VLPrint::p(VLPrint::Level::error, __FILE__, __func__, __LINE__,
                   "%s Unable to save property %" PRId64 ". Failed with error %s", kLabel, propertyId,
                   error.c_str());
    }
    return saved;
}

std::vector<PropertyDO> CMSPropertyDataManager::fetchRows(const std::vector<int64_t>& propertyIds,
                                                          const char* failureLine) {
    std::vector<PropertyDO> rows;
    std::vector<int32_t> ids;
    for (int64_t propertyId : propertyIds) {
        if (const auto id = CMSCoreDataStack::storedId(propertyId)) ids.push_back(*id);
    }
    if (ids.empty()) return rows;
    std::string query = "SELECT propertyId, syncId FROM PropertyDO WHERE propertyId IN (";
    for (std::size_t index = 0; index < ids.size(); ++index) query += index == 0 ? "?" : ", ?";
    query += ")";
    std::string error;
    const bool read = CMSCoreDataStack::shared()->read(
        [&](SQLite::Database& database) {
            SQLite::Statement select(database, query);
            for (std::size_t index = 0; index < ids.size(); ++index)
                select.bind(static_cast<int>(index) + 1, ids[index]);
            while (select.executeStep()) {
                PropertyDO row;
                row.propertyId = select.getColumn(0).getInt();
                if (!select.getColumn(1).isNull()) row.syncId = select.getColumn(1).getString();
                rows.push_back(std::move(row));
            }
        },
        error);
    if (!read) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__, "%s %s%s", kLabel, failureLine,
                   error.c_str());
        rows.clear();
    }
    return rows;
}

std::vector<PropertyDO> CMSPropertyDataManager::fetchSyncIds(const std::vector<int64_t>& propertyIds) {
    return fetchRows(propertyIds, "Fetch result for syncIds failed with ");
}

std::vector<PropertyDO> CMSPropertyDataManager::fetchProperties(const std::vector<int64_t>& propertyIds) {
    return fetchRows(propertyIds, "Fetch result for properties failed with ");
}

void CMSPropertyDataManager::postNotification(int64_t propertyId, bool updated) {
    if (updated)
        postContentSaved(VLCoreNotificationType::propertyUpdated, propertyId, kLabel, "property info");
}

}  // namespace Velnora

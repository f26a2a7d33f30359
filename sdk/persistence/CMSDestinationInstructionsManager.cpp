#include "sdk/persistence/CMSDestinationInstructionsManager.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cinttypes>

#include "engine/utils/tools/TimeHelper.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/models/ShortestNumberText.h"
#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

std::shared_ptr<CMSDestinationInstructionsManager> CMSDestinationInstructionsManager::shared() {
    return VLSharedInstance<CMSDestinationInstructionsManager>::get();
}

bool CMSDestinationInstructionsManager::saveDestinationInstructionsToDB(int64_t propertyId,
                                                                        const std::string& jsonString) {
    std::string error;
    const bool saved = CMSCoreDataStack::shared()->writeForId(
        propertyId,
        [&](SQLite::Database& database, int32_t id) {
            SQLite::Statement upsert(
                database,
                "INSERT INTO DestinationInstructionDO (propertyId, jsonString, syncId, "
                "createdDate) VALUES (?, ?, '1', ?) ON CONFLICT (propertyId) DO UPDATE SET "
                "jsonString = excluded.jsonString, createdDate = excluded.createdDate");
            upsert.bind(1, id);
            upsert.bind(2, jsonString);
            upsert.bind(3, shortestNumberText(VelnoraCpp::TimeHelper::unixTime_ms()));
            upsert.exec();
        },
        error);
    if (!saved) {
        VLPrint::p(VLPrint::Level::warning, __FILE__,
                   "insertDestinationInstructionInDB(propertyId:jsonString:)", __LINE__,
                   "Unable to Save - failed with error %s", error.c_str());
    }
    return saved;
}

std::optional<DestinationInstructionsEntity>
CMSDestinationInstructionsManager::getDestinationInstructionEntityFromDB(int64_t propertyId) {
    const std::optional<int32_t> id = CMSCoreDataStack::storedId(propertyId);
    if (!id) return std::nullopt;
    std::optional<std::string> text;
    std::string error;
    const bool read = CMSCoreDataStack::shared()->read(
        [&](SQLite::Database& database) {
            SQLite::Statement select(
                database, "SELECT jsonString FROM DestinationInstructionDO WHERE propertyId = ? LIMIT 1");
            select.bind(1, *id);
            if (select.executeStep() && !select.getColumn(0).isNull()) text = select.getColumn(0).getString();
        },
        error);
    if (!read) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, "fetchDestinationInstructionFromDB(propertyId:)",
                   __LINE__, "Result of DestinationInstruction for %" PRId64 " failed with error: %s",
                   propertyId, error.c_str());
    }
    if (!text) return std::nullopt;
    return JsonDecoder::decode<DestinationInstructionsEntity>(*text).toOptional();
}

std::optional<RoutingMessageEntity> CMSDestinationInstructionsManager::fetchEntityFromDestinationInstructions(
    int64_t entityId, int64_t buildingId, int64_t propertyId) {
    const auto instructions = getDestinationInstructionEntityFromDB(propertyId);
    if (!instructions) return std::nullopt;
    for (const BuildingRoutingMessages& group : instructions->buildingRoutingMessages) {
        if (group.buildingId != buildingId) continue;
        // Only the first group of the building is searched.
        for (const RoutingMessageEntity& message : group.routingMessages) {
            if (message.entityId == entityId) return message;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace Velnora

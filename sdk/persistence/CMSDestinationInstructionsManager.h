#pragma once

// The store manager of properties' destination instructions: one row per property holding the content
// server's instruction document as sent, decoded when asked which start and end messages belong to an
// entity. Operations run synchronously on the caller's thread; failures are logged at warning level and
// end as false or nothing (a text that does not decode is not logged). Any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sdk/models/DestinationInstructionsEntity.h"
#include "sdk/models/RoutingMessageEntity.h"
#include "sdk/persistence/DestinationInstructionDO.h"

namespace Velnora {

class CMSDestinationInstructionsManager {
  public:
    // The one manager of the process.
    static std::shared_ptr<CMSDestinationInstructionsManager> shared();
    virtual ~CMSDestinationInstructionsManager() = default;

    // Stores `jsonString` as the property's instructions: `updateDestinationInstructionEntity` when the
    // property has a row, else `insertDestinationInstructionInDB`. When the store cannot tell whether a
    // row exists (logged) nothing is written, so a property never gains a second row. True when stored.
    virtual bool saveDestinationInstructionsToDB(int64_t propertyId, const std::string& jsonString);
    // Whether the property has a stored row; false when the read fails (logged).
    bool isDestinationInstructionExists(int64_t propertyId);
    // Writes a row for the property: the text, sync identifier "1" and the current time as
    // `createdDate`. A row stored meanwhile by another caller gets the text and the date instead. Logs a
    // failure ("Unable to Save - Failed with error " when a statement fails, "Unable to Save - failed
    // with error " when the commit fails) and keeps nothing of the write.
    virtual void insertDestinationInstructionInDB(int64_t propertyId, const std::string& jsonString);
    // Replaces the text and `createdDate` of the property's row; the sync identifier stays. True when a
    // row was changed and saved; false without a row (not logged) or on a failure (logged, nothing kept).
    virtual bool updateDestinationInstructionEntity(int64_t propertyId, const std::string& jsonString);
    // The property's stored row, or nothing (a failed read is logged).
    std::optional<DestinationInstructionDO> fetchDestinationInstructionFromDB(int64_t propertyId);
    // The property's stored instructions decoded; nothing without a row or when the text does not decode.
    // The decoded property identifier is not compared with `propertyId`.
    virtual std::optional<DestinationInstructionsEntity> getDestinationInstructionEntityFromDB(
        int64_t propertyId);
    // The first message for `entityId` in the first group of `buildingId` of the property's instructions;
    // nothing when there is none (a later group of the same building is never searched).
    virtual std::optional<RoutingMessageEntity> fetchEntityFromDestinationInstructions(int64_t entityId,
                                                                                       int64_t buildingId,
                                                                                       int64_t propertyId);
    // Deletes the property's rows; a failure is logged.
    virtual void deleteDestinationInstructionsEntity(int64_t propertyId);

  private:
    // Whether the property has a row; nothing (logged) when the store cannot tell.
    std::optional<bool> rowExists(int64_t propertyId);
};

}  // namespace Velnora

#pragma once

// The store manager of properties' destination instructions: one row per property holding the content
// server's instruction document as sent, decoded when asked which start and end messages belong to an
// entity. Operations run synchronously on the caller's thread; failures are logged at warning level and
// end as false or nothing. Any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sdk/models/DestinationInstructionsEntity.h"
#include "sdk/models/RoutingMessageEntity.h"

namespace Velnora {

class CMSDestinationInstructionsManager {
  public:
    // The one manager of the process.
    static std::shared_ptr<CMSDestinationInstructionsManager> shared();
    virtual ~CMSDestinationInstructionsManager() = default;

    // Stores `jsonString` as the property's instructions: a new row (sync id "1") or, when the property has
    // one, its text and date replaced. True when stored.
    virtual bool saveDestinationInstructionsToDB(int64_t propertyId, const std::string& jsonString);
    // The property's stored instructions decoded; nothing without a row or when the text does not decode.
    virtual std::optional<DestinationInstructionsEntity> getDestinationInstructionEntityFromDB(
        int64_t propertyId);
    // The first message for `entityId` in the first group of `buildingId` of the property's instructions;
    // nothing when there is none.
    virtual std::optional<RoutingMessageEntity> fetchEntityFromDestinationInstructions(int64_t entityId,
                                                                                       int64_t buildingId,
                                                                                       int64_t propertyId);
};

}  // namespace Velnora

/*
 * Creates the filters object only if the property's data is held at that moment, and keeps just
 * the id, not the data.
 */
#include "bridge/data/VLPropertySearchFilters.h"

#include "bridge/utils/VLCachedMapData.h"

namespace Velnora {

std::shared_ptr<VLPropertySearchFilters> VLPropertySearchFilters::initWithPropertyId(int64_t propertyId) {
    if (!VLCachedMapData::propertyOrLog(propertyId, "-[VLPropertySearchFilters initWithPropertyId:]")) {
        return nullptr;
    }
    return std::shared_ptr<VLPropertySearchFilters>(new VLPropertySearchFilters(propertyId));
}

}  // namespace Velnora

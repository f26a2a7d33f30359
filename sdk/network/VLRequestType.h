#pragma once

// The request types of the network layer. A type selects a server URL (VLUrlManager), keys the download
// status registry (VLNetworkStatus) and keys the retry policies (VLNetworkRetryStatus).

#include <cstdint>
#include <optional>

namespace Velnora {

enum class VLRequestType : int64_t {
    propertyInfo = 0,
    propertyData = 1,
    buildingData = 2,
    buildingListFiles = 3,
    propertyMetaData = 4,
    propertyMetaDataBatch = 5,
    categoryGlobalSearch = 6,
    propertyEntities = 7,
    CMSCategoriesForProperty = 8,
    CMSCampaignsForProperty = 9,
    CMSCampaignImageBaseUrl = 10,
    propertyBulk = 11,
    CMSLatestSyncIdForProperty = 12,
    categoryGlobal = 13,
    CMSCategoriesGlobal = 14,
    CMSHolidays = 15,
    CMSAlerts = 16,
    CMSLatestSyncIdForPropertyAlerts = 17,
    CMSEmergencyAlerts = 18,
    CMSEmergencyAlertsById = 19,
    CMSOnlineSearch = 20,
    CMSDestinationInstruction = 21,
};

// The request type of raw value `raw`; nothing outside 0 to 21.
inline std::optional<VLRequestType> requestTypeFromRaw(int64_t raw) {
    if (raw < 0 || raw > static_cast<int64_t>(VLRequestType::CMSDestinationInstruction)) return std::nullopt;
    return static_cast<VLRequestType>(raw);
}

}  // namespace Velnora

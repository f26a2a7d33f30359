#pragma once

// The engine's parsed map-data responses as the bridge's parsed-response objects, for the SDK layer
// (ids widened, compressed bytes copied and left compressed).

#include <memory>
#include <unordered_map>

#include "bridge/data/VLParsedDataResponse.h"
#include "bridge/support/VLData.h"
#include "engine/database/models/ParsedBuildingDataResponse.h"
#include "engine/database/models/ParsedPropertyDataResponse.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace Velnora {

class VLDataResponseConverter {
  public:
    VLDataResponseConverter() = delete;

    // A null response or item gives null; null items of a response are left out.
    static std::shared_ptr<VLParsedPropertyDataResponse> convertFromPropertyDataResponse(
        const std::shared_ptr<VelnoraCpp::ParsedPropertyDataResponse>& response);
    static std::shared_ptr<VLParsedPropertyDataItem> convertWithPropertyDataItem(
        const std::shared_ptr<VelnoraCpp::ParsedPropertyDataItem>& item);
    static std::shared_ptr<VLParsedBuildingDataResponse> convertFromBuildingDataResponse(
        const std::shared_ptr<VelnoraCpp::ParsedBuildingDataResponse>& response);
    static std::shared_ptr<VLParsedBuildingDataItem> convertWithBuildingDataItem(
        const std::shared_ptr<VelnoraCpp::ParsedBuildingDataItem>& item);
    // One entry per map entry (a null value gives an empty buffer).
    static std::unordered_map<int32_t, VLData> convertFromPropertyInfosResponse(
        const VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>& infos);
};

}  // namespace Velnora

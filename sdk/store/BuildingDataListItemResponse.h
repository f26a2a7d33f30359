#pragma once

// The positioning-data server's file lists of buildings, as the map-data store records them. Plain
// records read from the reply's JSON: every key is required, written exactly as the member's name.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/models/JsonField.h"

namespace Velnora {

// One file of a building's file list.
struct BuildingDataItemResponse {
    // The file's data-type code (VLBuildingDataType); the store finds the file's row by it.
    int64_t itemDataType = 0;
    // The file's identifier on the file-storage service.
    std::string filerId;
    int64_t sizeKb = 0;

    // The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("itemDataType", &BuildingDataItemResponse::itemDataType),
                          jsonField("filerId", &BuildingDataItemResponse::filerId),
                          jsonField("sizeKb", &BuildingDataItemResponse::sizeKb)};
    }
};

struct BuildingDataListItemResponse {
    int64_t buildingId = 0;
    // The version of the building's map data; every file of the building carries it.
    int64_t version = 0;
    int64_t totalSizeKb = 0;
    std::vector<BuildingDataItemResponse> dataItems;

    // The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("buildingId", &BuildingDataListItemResponse::buildingId),
                          jsonField("version", &BuildingDataListItemResponse::version),
                          jsonField("totalSizeKb", &BuildingDataListItemResponse::totalSizeKb),
                          jsonField("dataItems", &BuildingDataListItemResponse::dataItems)};
    }
};

// The reply to the building file-lists request: one entry per building, in the server's order.
struct BuildingDataListResponse {
    std::vector<BuildingDataListItemResponse> buildingDataItems;

    // The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("buildingDataItems", &BuildingDataListResponse::buildingDataItems)};
    }
};

}  // namespace Velnora

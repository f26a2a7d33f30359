#pragma once

// The positioning-data server's file list of one building, as the map-data store records it. Plain
// records; reading them from the reply's JSON belongs to the downloader.

#include <cstdint>
#include <string>
#include <vector>

namespace Velnora {

// One file of a building's file list.
struct BuildingDataItemResponse {
    // The file's data-type code (VLBuildingDataType); the store finds the file's row by it.
    int64_t itemDataType = 0;
    // The file's identifier on the file-storage service.
    std::string filerId;
    int64_t sizeKb = 0;
};

struct BuildingDataListItemResponse {
    int64_t buildingId = 0;
    // The version of the building's map data; every file of the building carries it.
    int64_t version = 0;
    int64_t totalSizeKb = 0;
    std::vector<BuildingDataItemResponse> dataItems;
};

}  // namespace Velnora

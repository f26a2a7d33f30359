#pragma once

// The positioning-data server's file list of one property, as the map-data store records it: one item
// per map-data file. Plain records; reading them from the reply's JSON belongs to the downloader.

#include <cstdint>
#include <string>
#include <vector>

namespace Velnora {

// One file of a property's file list.
struct VLMapDataItem {
    int64_t mapDataId = 0;
    // The file's data-type code (VLPropertyDataType); the store finds the file's row by it.
    int64_t itemDataType = 0;
    int64_t itemDataVersion = 0;
    // Files of a code above 0 are language files, which the store does not record.
    int64_t languageCode = 0;
    // The file's identifier on the file-storage service.
    std::string dataId;
    int64_t sizeKb = 0;
    int64_t totalDownloadSize = 0;
};

struct VLMapDataResponse {
    std::vector<VLMapDataItem> dataItems;
    int64_t mapDataId = 0;
    // The version of the property's map data that the files make up.
    int64_t version = 0;
    int64_t totalDownloadSize = 0;
};

}  // namespace Velnora

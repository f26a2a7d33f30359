#pragma once

// The positioning-data server's file list of one property, as the map-data store records it: one item
// per map-data file. Plain records read from the reply's JSON: every key is required, written exactly as
// the member's name.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/models/JsonField.h"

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

    // The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("mapDataId", &VLMapDataItem::mapDataId),
                          jsonField("itemDataType", &VLMapDataItem::itemDataType),
                          jsonField("itemDataVersion", &VLMapDataItem::itemDataVersion),
                          jsonField("languageCode", &VLMapDataItem::languageCode),
                          jsonField("dataId", &VLMapDataItem::dataId),
                          jsonField("sizeKb", &VLMapDataItem::sizeKb),
                          jsonField("totalDownloadSize", &VLMapDataItem::totalDownloadSize)};
    }
};

struct VLMapDataResponse {
    std::vector<VLMapDataItem> dataItems;
    int64_t mapDataId = 0;
    // The version of the property's map data that the files make up.
    int64_t version = 0;
    int64_t totalDownloadSize = 0;

    // The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("dataItems", &VLMapDataResponse::dataItems),
                          jsonField("mapDataId", &VLMapDataResponse::mapDataId),
                          jsonField("version", &VLMapDataResponse::version),
                          jsonField("totalDownloadSize", &VLMapDataResponse::totalDownloadSize)};
    }
};

}  // namespace Velnora

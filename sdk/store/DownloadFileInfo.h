#pragma once

// One map-data or language file still to download, as the map-data store lists it for the downloader.
// A plain value, fixed when made.

#include <cstdint>
#include <string>

namespace Velnora {

struct DownloadFileInfo {
    // The owner's group key: "" , "<propertyId>" or "<propertyId>:<buildingId>"; the files of one key
    // are fetched together.
    std::string groupID;
    // The file's identifier on the file-storage service; also the payload file's name in Documents.
    std::string fileID;
    int64_t downloadSize = 0;
    // -1 for a map-data file; above 0 the bytes go to the language rows of that code.
    int64_t languageCode = -1;
};

}  // namespace Velnora

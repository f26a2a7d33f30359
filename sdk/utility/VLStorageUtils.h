#pragma once

// Wipes what the SDK keeps on the device: its files in the Documents folder (the map-data store
// "DataModel.sqlite", the image store "images" with its index "images.json", the unpacked map data
// "MapData") and every item of the map-style folder Library/filer/map_styles. The host application's own
// documents stay; so do the "filer" and map-style folders themselves.

#include <string>
#include <vector>

namespace Velnora {

class VLStorageUtils {
  public:
    VLStorageUtils() = delete;

    // The SDK's items of the Documents folder, by name.
    static const std::vector<std::string>& sdkDocumentItems();

    // Removes them. A removal that fails is logged and the rest go on; the map-style folder is cleared
    // even when the Documents folder cannot be read. Nothing is thrown and nothing reported.
    static void clearLocalStorage();

  private:
    // "<Library>/filer/map_styles".
    static std::string filerDir();
};

}  // namespace Velnora

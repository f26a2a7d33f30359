#pragma once

// The SDK layer's entries for the images of property descriptions, which the bridge calls after it has
// listed the properties: the stored copies of images are dropped and the images fetched again. The SDK
// implements this interface and installs it before it creates the bridge; while none is installed
// nothing is dropped or fetched. Called on the bridge caller's thread; the fetch returns at once and
// runs in the background.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

class BridgeVelnoraCoreSyncApiImages {
  public:
    // Image identifier to image identifier.
    using UrlMap = std::unordered_map<std::string, std::string>;

    virtual ~BridgeVelnoraCoreSyncApiImages() = default;

    // Deletes the stored images that the map names.
    virtual void removeImages(const UrlMap& urlMap) = 0;
    // Fetches the images of the map in the background and stores them, for the item `dataId` of map-data
    // level `dataType` (1 for a property).
    virtual void fetchPropertyInfoImagesFromServerAsync(const UrlMap& urlMap, int64_t dataId,
                                                        int64_t dataType) = 0;

    // Installs `api` for the whole process (null uninstalls); thread-safe.
    static void install(std::shared_ptr<BridgeVelnoraCoreSyncApiImages> api) {
        VLServiceSlot<BridgeVelnoraCoreSyncApiImages>::install(std::move(api));
    }
    // The installed entries, or null.
    static std::shared_ptr<BridgeVelnoraCoreSyncApiImages> installed() {
        return VLServiceSlot<BridgeVelnoraCoreSyncApiImages>::installed();
    }
};

}  // namespace Velnora

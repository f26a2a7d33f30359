#pragma once

// The content's stored images. Caller's thread.

#include <memory>
#include <optional>
#include <string>

#include "platform/PlatformImage.h"
#include "sdk/files/VLImageFileManager.h"

namespace Velnora {

class CoreAssetsInterface {
  public:
    virtual ~CoreAssetsInterface() = default;

    // The stored image of that identifier; null when none is stored or it cannot be decoded.
    virtual std::shared_ptr<const PlatformImage> getImage(const std::string& id) = 0;
    // Where the image of that identifier is kept ("file://..."), stored or not; nothing for an identifier
    // that is not a plain file name.
    virtual std::optional<std::string> getImageFileUrl(const std::string& id) = 0;
    // Fetches the property's marketing images (key: image identifier, value: its address) in the background.
    virtual void fetchMarketingImagesAsync(const VLImageFileManager::UrlMap& urlMap, int64_t propertyId) = 0;
};

}  // namespace Velnora

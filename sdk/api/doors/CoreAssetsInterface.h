#pragma once

// The content's stored images. Caller's thread.

#include <memory>
#include <string>

#include "platform/PlatformImage.h"

namespace Velnora {

class CoreAssetsInterface {
  public:
    virtual ~CoreAssetsInterface() = default;

    // The stored image of that identifier; null when none is stored or it cannot be decoded.
    virtual std::shared_ptr<const PlatformImage> getImage(const std::string& id) = 0;
};

}  // namespace Velnora

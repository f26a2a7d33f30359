#pragma once

// The SDK's reference to a map-style file: the file-storage identifier and the optional file name. Made
// empty and filled once by `initializeWithFilerId_fileName`; the property info view builds one from the
// engine's map-tile style and the SDK passes it on. Not locked: fill it before sharing it.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/PlatformObject.h"

namespace Velnora {

class MapStyle : public PlatformObject {
  public:
    // An empty identifier and no file name.
    MapStyle() = default;
    ~MapStyle() override = default;

    // Sets both fields.
    void initializeWithFilerId_fileName(std::string filerId, std::optional<std::string> fileName) {
        filerId_ = std::move(filerId);
        fileName_ = std::move(fileName);
    }

    const std::string& filerId() const { return filerId_; }
    const std::optional<std::string>& fileName() const { return fileName_; }

  private:
    std::string filerId_;
    std::optional<std::string> fileName_;
};

}  // namespace Velnora

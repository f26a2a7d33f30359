#pragma once

// How an icon is drawn: its layer index, its image name, its size and where it stands on the map.
// Immutable once made; the point is kept by reference. Image name and point are absent when made without.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bridge/calc/VLMercator.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLIconStyle : public PlatformObject {
  public:
    VLIconStyle(int64_t layerIdx, std::optional<std::string> imageId, float iconSize,
                std::shared_ptr<VLMercator> iconLocation)
        : layerIdx_(layerIdx),
          imageId_(std::move(imageId)),
          iconSize_(iconSize),
          iconLocation_(std::move(iconLocation)) {}
    ~VLIconStyle() override = default;

    // A new style keeping every argument as given.
    static std::shared_ptr<VLIconStyle> initWithLayerIdx_imageId_iconSize_iconLocation(
        int64_t layerIdx, std::optional<std::string> imageId, float iconSize,
        std::shared_ptr<VLMercator> iconLocation) {
        return std::make_shared<VLIconStyle>(layerIdx, std::move(imageId), iconSize, std::move(iconLocation));
    }

    int64_t layerIdx() const { return layerIdx_; }
    const std::optional<std::string>& imageId() const { return imageId_; }
    float iconSize() const { return iconSize_; }
    const std::shared_ptr<VLMercator>& iconLocation() const { return iconLocation_; }

  private:
    const int64_t layerIdx_;
    const std::optional<std::string> imageId_;
    const float iconSize_;
    const std::shared_ptr<VLMercator> iconLocation_;
};

}  // namespace Velnora

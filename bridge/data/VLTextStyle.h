#pragma once

// How a text label is drawn: its layer index, its size, its colour and where it stands on the map.
// Immutable once made; the colour and the point are kept by reference (absent when made without).

#include <cstdint>
#include <memory>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLColour.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLTextStyle : public PlatformObject {
  public:
    VLTextStyle(std::shared_ptr<VLColour> textColour, float textSize,
                std::shared_ptr<VLMercator> textLocation, int64_t layerIdx)
        : layerIdx_(layerIdx),
          textSize_(textSize),
          textColour_(std::move(textColour)),
          textLocation_(std::move(textLocation)) {}
    ~VLTextStyle() override = default;

    // A new style keeping every argument as given.
    static std::shared_ptr<VLTextStyle> initWithTextColour_textSize_textLocation_layerIdx(
        std::shared_ptr<VLColour> textColour, float textSize, std::shared_ptr<VLMercator> textLocation,
        int64_t layerIdx) {
        return std::make_shared<VLTextStyle>(std::move(textColour), textSize, std::move(textLocation),
                                             layerIdx);
    }

    int64_t layerIdx() const { return layerIdx_; }
    float textSize() const { return textSize_; }
    const std::shared_ptr<VLColour>& textColour() const { return textColour_; }
    const std::shared_ptr<VLMercator>& textLocation() const { return textLocation_; }

  private:
    const int64_t layerIdx_;
    const float textSize_;
    const std::shared_ptr<VLColour> textColour_;
    const std::shared_ptr<VLMercator> textLocation_;
};

}  // namespace Velnora

#pragma once

// How a line is drawn: its layer index, its width and its colour. Immutable once made; the colour is
// kept by reference (absent when made without one).

#include <cstdint>
#include <memory>

#include "bridge/data/VLColour.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLLineStyle : public PlatformObject {
  public:
    VLLineStyle(std::shared_ptr<VLColour> lineColour, int64_t layerIdx, float lineWidth)
        : layerIdx_(layerIdx), lineWidth_(lineWidth), lineColour_(std::move(lineColour)) {}
    ~VLLineStyle() override = default;

    // A new style keeping every argument as given.
    static std::shared_ptr<VLLineStyle> initWithLineColour_layerIdx_lineWidth(
        std::shared_ptr<VLColour> lineColour, int64_t layerIdx, float lineWidth) {
        return std::make_shared<VLLineStyle>(std::move(lineColour), layerIdx, lineWidth);
    }

    int64_t layerIdx() const { return layerIdx_; }
    float lineWidth() const { return lineWidth_; }
    const std::shared_ptr<VLColour>& lineColour() const { return lineColour_; }

  private:
    const int64_t layerIdx_;
    const float lineWidth_;
    const std::shared_ptr<VLColour> lineColour_;
};

}  // namespace Velnora

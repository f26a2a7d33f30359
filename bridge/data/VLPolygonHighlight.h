#pragma once

// An outline to highlight on the map, with its secondary outlines. Immutable once made; the outlines
// are kept by reference and a reader gets a copy of the secondary list.

#include <memory>
#include <vector>

#include "bridge/calc/VLMercatorBoundary.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLPolygonHighlight : public PlatformObject {
  public:
    using Boundaries = std::vector<std::shared_ptr<VLMercatorBoundary>>;

    VLPolygonHighlight() = default;
    VLPolygonHighlight(std::shared_ptr<VLMercatorBoundary> primary, Boundaries secondary)
        : primary_(std::move(primary)), secondary_(std::move(secondary)) {}
    ~VLPolygonHighlight() override = default;

    // A new highlight keeping both arguments.
    static std::shared_ptr<VLPolygonHighlight> initWithMercatorBoundary_secondary(
        std::shared_ptr<VLMercatorBoundary> primary, Boundaries secondary) {
        return std::make_shared<VLPolygonHighlight>(std::move(primary), std::move(secondary));
    }

    const std::shared_ptr<VLMercatorBoundary>& primary() const { return primary_; }
    Boundaries secondary() const { return secondary_; }

  private:
    std::shared_ptr<VLMercatorBoundary> primary_;
    Boundaries secondary_;
};

}  // namespace Velnora

#pragma once

// Lists of engine map points handed out as bridge points, for the shape and list views.

#include <memory>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/converter/VLPositionTypeConverter.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace Velnora {

class VLMercatorList {
  public:
    VLMercatorList() = delete;

    // A new point per vertex, in order.
    static std::vector<std::shared_ptr<VLMercator>> convertFrom(
        const std::vector<VelnoraCpp::Mercator>& points) {
        std::vector<std::shared_ptr<VLMercator>> converted;
        converted.reserve(points.size());
        for (const auto& point : points)
            converted.push_back(VLPositionTypeConverter::convertFromMercator(point));
        return converted;
    }
};

}  // namespace Velnora

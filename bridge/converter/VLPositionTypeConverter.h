#pragma once

// Conversions of map points and zones between the engine's values and the bridge's. Class-level only
// and stateless; any thread. Engine ids are signed 32-bit and are widened with their sign; bridge ids
// going down are narrowed only when they fit (see convertFromVLMercatorZones).

#include <memory>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/calc/VLMercatorZone.h"
#include "bridge/data/VLEntityZone.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace Velnora {

class VLPositionTypeConverter {
  public:
    VLPositionTypeConverter() = delete;

    // A new point with the engine point's x, y and z.
    static std::shared_ptr<VLMercator> convertFromMercator(const VelnoraCpp::Mercator& mercator);
    // As above; null for a null pointer.
    static std::shared_ptr<VLMercator> convertFromMercatorPtr(
        const std::shared_ptr<const VelnoraCpp::Mercator>& mercator);
    // A new map point with the engine zone's ids and x, y and z.
    static std::shared_ptr<VLMercatorZone> convertFromMercatorZone(const VelnoraCpp::MercatorZone& zone);
    // As above; null for a null pointer.
    static std::shared_ptr<VLMercatorZone> convertFromMercatorZonePtr(
        const std::shared_ptr<const VelnoraCpp::MercatorZone>& zone);
    // A new entity zone with the engine's property, building, floor and entity ids; map data type 0.
    static std::shared_ptr<VLEntityZone> convertFromEntityZone(const VelnoraCpp::EntityZone& zone);
    // The engine point (x, y, z).
    static VelnoraCpp::Mercator convertFromVLMercator(const VLMercator& mercator);
    // Engine map points in array order, each from the ids, x and y (z 0). A point whose id lies outside
    // the engine's 32-bit range is left out with an error line, rather than cut to another place's id;
    // null elements are left out.
    static std::vector<VelnoraCpp::MercatorZone> convertFromVLMercatorZones(
        const std::vector<std::shared_ptr<VLMercatorZone>>& zones);
};

}  // namespace Velnora

#pragma once

// A list view of the property-level polygons that the map-data manager holds in memory, with the
// property's outline. Creation takes the polygon table from the held property data once and keeps it
// alive for as long as the view lives. Immutable; any thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLMapPolygon.h"
#include "bridge/data/VLPolygonStyle.h"
#include "engine/map-data/models/property/PropertyPolygons.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLPropertyPolygons : public PlatformObject {
  public:
    explicit VLPropertyPolygons(std::shared_ptr<VelnoraCpp::PropertyPolygons> propertyPolygons)
        : propertyPolygons_(std::move(propertyPolygons)) {}
    ~VLPropertyPolygons() override = default;

    // The held property's polygon table; null, after an error line, when the data or the table is missing.
    static std::shared_ptr<VLPropertyPolygons> initWithPropertyId(int64_t propertyId);

    const std::shared_ptr<VelnoraCpp::PropertyPolygons>& propertyPolygons() const {
        return propertyPolygons_;
    }

    // The polygon as the manager holds it (VLMapPolygon::initWithPropertyId_polygonId), or null.
    std::shared_ptr<VLMapPolygon> mapPolygonWithPolygonId(int64_t polygonId) const;
    // One view per polygon of the table (the outline is not among them), in its (unspecified) order.
    std::vector<std::shared_ptr<VLMapPolygon>> mapPolygons() const;
    // The polygon's style (VLPolygonStyle::initWithPropertyId_polygonId), or null.
    std::shared_ptr<VLPolygonStyle> polygonStyleWithPolygonId(int64_t polygonId) const;
    // The vertices of the property's outline, in order; empty without an outline.
    std::vector<std::shared_ptr<VLMercator>> propertyBoundary() const;
    // The outline's centroid; null without an outline.
    std::shared_ptr<VLMercator> propertyBoundaryCentroid() const;

  private:
    const std::shared_ptr<VelnoraCpp::PropertyPolygons> propertyPolygons_;
};

}  // namespace Velnora

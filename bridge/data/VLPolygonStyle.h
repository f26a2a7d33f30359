#pragma once

// The style of one polygon of the loaded map data. Creation checks that the data and the polygon are
// held by the map-data manager and gives none, after an error line, when they are not; the style it
// reports is fixed: no layer (-1) and no colour, line, text or icon, selected or not. Immutable; keeps no
// reference to the map data.

#include <cstdint>
#include <memory>

#include "bridge/data/VLColour.h"
#include "bridge/data/VLIconStyle.h"
#include "bridge/data/VLLineStyle.h"
#include "bridge/data/VLTextStyle.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLPolygonStyle : public PlatformObject {
  public:
    VLPolygonStyle() = default;
    ~VLPolygonStyle() override = default;

    // The style of a property polygon; null when the property's data or the polygon is not held.
    static std::shared_ptr<VLPolygonStyle> initWithPropertyId_polygonId(int64_t propertyId,
                                                                        int64_t polygonId);
    // The style of a polygon on a building floor; null when the building's display data or the polygon is
    // not held.
    static std::shared_ptr<VLPolygonStyle> initWithBuildingId_floorId_polygonId(int64_t buildingId,
                                                                                int64_t floorId,
                                                                                int64_t polygonId);

    int64_t layerIdx() const { return -1; }
    std::shared_ptr<VLColour> fillColour() const { return nullptr; }
    std::shared_ptr<VLLineStyle> line() const { return nullptr; }
    std::shared_ptr<VLTextStyle> text() const { return nullptr; }
    std::shared_ptr<VLIconStyle> icon() const { return nullptr; }
    int64_t selectedLayerIdx() const { return -1; }
    std::shared_ptr<VLColour> selectedFillColour() const { return nullptr; }
    std::shared_ptr<VLLineStyle> selectedLine() const { return nullptr; }
    std::shared_ptr<VLTextStyle> selectedText() const { return nullptr; }
    std::shared_ptr<VLIconStyle> selectedIcon() const { return nullptr; }
};

}  // namespace Velnora

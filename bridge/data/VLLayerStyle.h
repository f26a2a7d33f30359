#pragma once

// The style of one drawing layer of the loaded map data. Creation checks only that the property's or
// building's data is held (the layer index plays no part), tells the content layer (VLBridgeContent's
// getLayerStyle) in either case, and gives none, after an error line, when the data is not held. The
// style it reports is fixed: spatially indexed, not an overlay, zoom 10 to 24. Immutable.

#include <cstdint>
#include <memory>

#include "platform/PlatformObject.h"

namespace Velnora {

class VLLayerStyle : public PlatformObject {
  public:
    VLLayerStyle() = default;
    ~VLLayerStyle() override = default;

    // A layer style of the property; null when its data is not held.
    static std::shared_ptr<VLLayerStyle> initWithPropertyId_layerIdx(int64_t propertyId, int64_t layerIdx);
    // A layer style of the building; null when its display data is not held.
    static std::shared_ptr<VLLayerStyle> initWithBuildingId_floorId_layerIdx(int64_t buildingId,
                                                                             int64_t floorId,
                                                                             int64_t layerIdx);

    bool isSpatialIndex() const { return true; }
    bool isOverlay() const { return false; }
    int64_t minZoom() const { return 10; }
    int64_t maxZoom() const { return 24; }
};

}  // namespace Velnora

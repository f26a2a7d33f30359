#pragma once

// The style of one point of the loaded map data. Creation checks that the data (for a building, the
// floor's points too) and the point are held by the map-data manager and gives none, after an error
// line, when they are not; the style it reports is fixed: no icon and no text. Immutable; keeps no
// reference to the map data.

#include <cstdint>
#include <memory>

#include "bridge/data/VLIconStyle.h"
#include "bridge/data/VLTextStyle.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLPointStyle : public PlatformObject {
  public:
    VLPointStyle() = default;
    ~VLPointStyle() override = default;

    // The style of a property point; null when the property's data or the point is not held.
    static std::shared_ptr<VLPointStyle> initWithPropertyId_pointId(int64_t propertyId, int64_t pointId);
    // The style of a point on a building floor; null when the building's display data, the floor's
    // points or the point is not held.
    static std::shared_ptr<VLPointStyle> initWithBuildingId_floorId_pointId(int64_t buildingId,
                                                                            int64_t floorId, int64_t pointId);

    std::shared_ptr<VLIconStyle> icon() const { return nullptr; }
    std::shared_ptr<VLTextStyle> text() const { return nullptr; }
};

}  // namespace Velnora

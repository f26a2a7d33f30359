/*
 * Gets a floor's default short name from the SDK's floor object on demand.
 */
#include "sdk/content/CMSFloorInfo.h"

#include "sdk/objects/FloorInfo.h"

namespace Velnora {

std::string CMSFloorInfo::defaultName() const {
    const auto floor = FloorInfo::make(buildingId, floorId);
    return floor ? floor->getShortName() : std::string();
}

}  // namespace Velnora

#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"

#include <memory>

#include "engine/core/FloorLogNames.h"
#include "engine/map-data/modules/MapDataManager.h"

namespace VelnoraCpp {

namespace {

// The core's log texts name floors by their short names wherever floor detection is part of the
// program: this object file is linked in with the detector, and installs the naming when it starts.
[[maybe_unused]] const bool kFloorLogNamesInstalled =
    (FloorLogNames::install(&FloorDetector::getFloorShortName), true);

}  // namespace

std::string FloorDetector::getFloorShortName(int32_t floorId) {
    MapDataManager& manager = *MapDataManager::getInstance();
    const int32_t buildingId = manager.getBuildingIdByFloorId(floorId);
    if (buildingId >= 0) {
        const std::shared_ptr<BuildingDataUI> building = manager.getCachedBuildingDataUi(buildingId);
        const std::shared_ptr<BuildingInfo> info =
            building == nullptr ? nullptr : building->getBuildingInfo();
        const std::shared_ptr<FloorInfo> floor =
            info == nullptr ? nullptr : info->getFloorInfoMap().get(floorId);
        if (floor != nullptr) return floor->getShortName();
    }
    return std::to_string(floorId);
}

}  // namespace VelnoraCpp

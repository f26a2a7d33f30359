// MathCalc's distance between places on different floors with a penalty per floor. It reads the floor
// numbers from the map-data manager, so it is defined here with the map data rather than in the
// geometry library.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

// The penalty is worked out only when the floor ids differ, so on one floor buildingId is never
// looked up and an unknown building goes unnoticed.
float MathCalc::distanceWithFloorPenalty(int32_t buildingId, const IMercatorZone& a, const IMercatorZone& b,
                                         float penaltyPerFloor) {
    float penalty = 0.0f;
    if (a.getFloorId() != b.getFloorId()) {
        const auto building = MapDataManager::getInstance()->getCachedBuildingDataUi(buildingId);
        if (!building) {
            debugLog.e(
                "%s Unable to get building data for building id %d while computing distance with floor "
                "penalty",
                kLogTag, buildingId);
            // MAX_FLOAT instead of the bare planar distance, which would make places on different
            // floors look close together.
            return Constants::MAX_FLOAT;
        }
        // Without the property's info the factor stays 1, so the penalty is added unscaled.
        float realToMap = 1.0f;
        if (const auto property = MapDataManager::getInstance()->getPropertyInfo(building->getPropertyId())) {
            realToMap = property->getRealToMap();
        }
        const auto info = building->getBuildingInfo();
        if (!info) return Constants::MAX_FLOAT;
        const auto floorA = info->getFloorInfoMap().get(a.getFloorId());
        const auto floorB = info->getFloorInfoMap().get(b.getFloorId());
        if (!floorA || !floorB) {
            debugLog.e("%s Could not compute distance with floor penalty - unable to determine floor numbers",
                       kLogTag);
            return Constants::MAX_FLOAT;
        }
        // Widened before subtracting, so that floor numbers far apart cannot overflow 32 bits. The
        // order of the floors does not matter: 2 and -1 are 3 apart either way.
        const int64_t floors =
            std::llabs(static_cast<int64_t>(floorA->getFloorNumber()) - floorB->getFloorNumber());
        // With 3 floors, penaltyPerFloor 5 and realToMap 2 this gives 3 * 10 = 30. Two floor ids
        // with the same floor number give 0.
        penalty = std::fma(static_cast<float>(floors), penaltyPerFloor * realToMap, 0.0f);
    }
    return distance(a, b) + penalty;
}

}  // namespace VelnoraCpp

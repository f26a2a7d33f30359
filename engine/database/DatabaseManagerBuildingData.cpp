// DatabaseManager::getBuildingData: the store read of a building's map data, kept apart from the
// property reads because it pulls in every building part.

#include <memory>
#include <utility>

#include "engine/database/DatabaseManager.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataDetect.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/InitBuildingDataDetectOnly.h"
#include "engine/map-data/models/building/InitBuildingDataPosOnly.h"
#include "engine/map-data/models/building/InitBuildingDataUiCalOnly.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/models/building/InitBuildingDataUiOnly.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// Milliseconds between two Unix times, truncated to an int; 0 when the difference is not finite or does
// not fit.
int elapsed_ms(double from_ms, double to_ms) {
    const double difference = to_ms - from_ms;
    if (!(difference > -2147483648.0 && difference < 2147483648.0)) return 0;
    return static_cast<int>(difference);
}

// Runs the builder of `type`; null for an unknown type. The positioning builders take the items over, so
// that they may free the largest one as soon as they have read it.
std::shared_ptr<BuildingData> build(BuildingDataType type, int32_t buildingId,
                                    HashMap<int32_t, ByteArray>&& items, int32_t version,
                                    const BuildingData* existing) {
    switch (type) {
        case UI:
            return std::make_shared<InitBuildingDataUiOnly>(buildingId, items, version, existing);
        case DETECT:
            return std::make_shared<InitBuildingDataDetectOnly>(buildingId, items, version, existing);
        case POS:
            return std::make_shared<InitBuildingDataPosOnly>(buildingId, std::move(items), version, existing);
        case UI_DETECT_POS:
            return std::make_shared<InitBuildingDataUiDetectPos>(buildingId, std::move(items), version,
                                                                 existing);
        case CAL:
            return std::make_shared<InitBuildingDataUiCalOnly>(buildingId, items, version, existing);
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<BuildingData> DatabaseManager::getBuildingData(BuildingDataType type,
                                                               int32_t buildingId) const {
    DatabaseCallback* const callback = callback_.load();
    if (callback == nullptr) return nullptr;
    debugLog.d("DatabaseManager -> getBuildingData (bId: %d) -> Type: %s", buildingId,
               getBuildingDataTypeName(type));

    const double t0 = TimeHelper::unixTime_ms();
    HashMap<int32_t, ByteArray> items;
    const int32_t version = callback->getBuildingData(buildingId, type, &items);
    const double t1 = TimeHelper::unixTime_ms();
    debugLog.d("   DatabaseManager -> LocationStatus -> getBuildingData (bId: %d) - from DB, dT (ms): %d",
               buildingId, elapsed_ms(t0, t1));

    // A store that holds nothing of the building builds nothing: the calibration type is not validated,
    // and an empty object would otherwise replace the building data held in memory.
    if (items.empty()) {
        debugLog.d("%s getBuildingData (bId: %d): the store holds no items", kLogTag, buildingId);
        return nullptr;
    }

    // Runs while the map-data manager's load that called this read is in progress. The held building data
    // lends its common collections only when it is of the stored version: after a map update the new
    // parts must not sit on top of the old entities, polygons, nodes and grids.
    const std::shared_ptr<BuildingData> held =
        MapDataManager::getInstance()->getCachedBuildingData(buildingId);
    const BuildingData* const existing =
        held != nullptr && held->getVersion() == version ? held.get() : nullptr;
    const std::shared_ptr<BuildingData> built = build(type, buildingId, std::move(items), version, existing);

    const double t2 = TimeHelper::unixTime_ms();
    debugLog.d(
        "   DatabaseManager -> LocationStatus -> getBuildingData (bId: %d) - unpacking proto byte arrays, dT "
        "(ms): %d",
        buildingId, elapsed_ms(t1, t2));

    if (type == POS || type == UI_DETECT_POS) {
        if (built == nullptr || built->getPositioning() == nullptr ||
            !built->getPositioning()->validateData()) {
            return nullptr;
        }
    }
    if (type == DETECT || type == UI_DETECT_POS) {
        if (built == nullptr || built->getDetect() == nullptr || !built->getDetect()->validateData())
            return nullptr;
    }
    if (type == UI || type == UI_DETECT_POS) {
        if (built == nullptr || built->getUi() == nullptr || !built->getUi()->validateData()) return nullptr;
    }
    return built;
}

}  // namespace VelnoraCpp

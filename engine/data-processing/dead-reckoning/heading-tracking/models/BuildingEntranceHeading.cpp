// BuildingEntrance's initial heading of a user who has just come in. It reads the entrance's map data
// but returns a heading of the dead reckoning (HeadingData), so it is defined here with that value, and
// the map data links none of the dead reckoning's code.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// The accuracy given to an initial heading (85 degrees), and the largest spread of the per-node headings
// that still gives one.
constexpr float kInitialHeadingAccuracy_rad = 1.4835298f;
constexpr float kInitialHeadingStdThreshold_rad = 0.75f * kInitialHeadingAccuracy_rad;

}  // namespace

std::optional<HeadingData> BuildingEntrance::getInitialHeading() const {
    const std::shared_ptr<BuildingDataUI> building =
        MapDataManager::getInstance()->getCachedBuildingDataUi(buildingId_);
    if (building == nullptr) return std::nullopt;
    const std::shared_ptr<Entity> entity = building->getEntity(entityId_);
    if (entity == nullptr) {
        debugLog.v("%s init_heading -> Failed due to entity is null", kLogTag);
        return std::nullopt;
    }
    std::vector<float> headings;
    for (const int32_t nodeId : entity->getNodeIds()) {
        if (const std::optional<float> heading = findAvgHeadingFromEntranceNode(*building, nodeId)) {
            headings.push_back(*heading);
        }
    }
    const std::optional<float> mean = AngleCalc::getAverageHeading(headings);
    if (!mean.has_value()) {
        debugLog.v("%s init_heading -> Failed due to heading_avg couldn't be found", kLogTag);
        return std::nullopt;
    }
    const std::optional<float> deviation = AngleCalc::getHeadingStd(headings, *mean);
    if (!deviation.has_value()) {
        debugLog.v("%s init_heading -> Failed due to heading_std couldn't be found", kLogTag);
        return std::nullopt;
    }
    // Written so that a deviation that is not a number fails too.
    if (!(*deviation <= kInitialHeadingStdThreshold_rad)) {
        debugLog.v("%s init_heading -> Failed due to heading_std: %.1f > TH (%.1f)", kLogTag,
                   static_cast<double>(*deviation), static_cast<double>(kInitialHeadingStdThreshold_rad));
        return std::nullopt;
    }
    return HeadingData(*mean, kInitialHeadingAccuracy_rad);
}

}  // namespace VelnoraCpp

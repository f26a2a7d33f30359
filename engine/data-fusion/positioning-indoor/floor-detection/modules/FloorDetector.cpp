#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"

#include <memory>
#include <sstream>

#include "engine/core/FloorLogNames.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/general/TransitionSequence.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// The core's log texts name floors by their short names wherever floor detection is part of the
// program: this object file is linked in with the detector, and installs the naming when it starts.
[[maybe_unused]] const bool kFloorLogNamesInstalled =
    (FloorLogNames::install(&FloorDetector::getFloorShortName), true);

// A source's rank in the initialisation priorities; -1 without an entry.
float initPriorityOf(DataSources source) {
    const DataSourceWeightMap& priorities = FloorDetector::getInitializationPriority();
    const auto found = priorities.find(source);
    return found == priorities.end() ? -1.0f : found->second;
}

}  // namespace

FloorDetector::FloorDetector(int32_t pId, int32_t bId, OnAlgorithmInitializationListener* initListener,
                             OnAlgorithmZoneChecker* zoneChecker, IDataSourceListeners* dataSourceListeners,
                             IDataProcessingListeners* dataProcessingListeners,
                             IAssistedPositioningRequests* assistedRequests)
    : pId(pId),
      bId(bId),
      initListener_(initListener),
      zoneChecker_(zoneChecker),
      dataSourceListeners_(dataSourceListeners),
      dataProcessingListeners_(dataProcessingListeners),
      assistedRequests_(assistedRequests) {}

const DataSourceWeightMap& FloorDetector::getDataSourceWeights() const { return getWeights(); }

const DataSourceWeightMap& FloorDetector::getWeights() {
    // The smoothed scans (WIFI_RSS_DATA, BLE_RSS_DATA) vote by each transmitter's share of floors, which in
    // a venue with open atria (transmitters heard on every floor) leans to the floors with the most
    // transmitters, whatever floor the user is on; the fingerprint positions match the whole scan against
    // each floor's clusters and name the floor far more often. So the smoothed scans weigh less than the
    // positions: otherwise their first votes decide a wrong floor that the positions need tens of
    // seconds to overturn.
    static const DataSourceWeightMap kWeights = {
        {NONE, 0.0f},
        {BAROMETER, 30.0f},
        {BEACON_PROXIMITY, 2.0f},
        {BLE_AD_HOC_CLOSE_RANGE, 4.0f},
        {BLE_AD_HOC_FAR_RANGE, 0.0f},
        {BLE_RSS_DATA, 1.0f},
        {BLE_RSS_POSITIONS, 4.0f},
        {BUILDING_TO_BUILDING, 10.0f},
        {OUTDOOR_TO_INDOOR, 10.0f},
        {GPS, 1.0f},
        {USER_INPUT, 10.0f},
        {WIFI_CONNECTIVITY, 2.0f},
        {WIFI_RSS_DATA, 2.0f},
        {WIFI_RSS_POSITIONS, 5.0f},
        {IMDF_WIFI_POSITION, 9.0f},
    };
    return kWeights;
}

const DataSourceWeightMap& FloorDetector::getInitializationPriority() {
    static const DataSourceWeightMap kPriorities = {
        {NONE, -1.0f},
        {BAROMETER, 8.0f},
        {BEACON_PROXIMITY, 5.0f},
        {BLE_AD_HOC_CLOSE_RANGE, 4.0f},
        {BLE_AD_HOC_FAR_RANGE, 1.0f},
        {BLE_RSS_DATA, -1.0f},
        {BLE_RSS_POSITIONS, 6.0f},
        {BUILDING_TO_BUILDING, 7.0f},
        {OUTDOOR_TO_INDOOR, 7.0f},
        {GPS, 0.0f},
        {USER_INPUT, 10.0f},
        {USER_INPUT_INIT_NOT_RELIABLE, 1.0f},
        {WIFI_CONNECTIVITY, 1.0f},
        {WIFI_RSS_DATA, -1.0f},
        {WIFI_RSS_POSITIONS, 7.0f},
        {IMDF_WIFI_POSITION, 7.0f},
    };
    return kPriorities;
}

bool FloorDetector::checkInitPriority(DataSources current, DataSources candidate, bool allowEqual) {
    const float currentRank = initPriorityOf(current);
    const float candidateRank = initPriorityOf(candidate);
    return allowEqual ? candidateRank >= currentRank : candidateRank > currentRank;
}

FloorChangeType FloorDetector::getFloorChangeType(int32_t transitionType) {
    switch (transitionType) {
        case 20:
            return FloorChangeType::STAIRS;
        case 30:
            return FloorChangeType::ESCALATOR;
        case 40:
            return FloorChangeType::ELEVATOR;
        case 100:
            return FloorChangeType::RAMP;
        default:
            return FloorChangeType::STABILIZED;
    }
}

std::string FloorDetector::getFloorShortName(int32_t floorId) {
    MapDataManager& manager = *MapDataManager::getInstance();
    const int32_t buildingId = manager.getBuildingIdByFloorId(floorId);
    if (buildingId >= 0) {
        const std::shared_ptr<BuildingInfo> info = manager.getBuildingInfo(buildingId);
        const std::shared_ptr<FloorInfo> floor =
            info == nullptr ? nullptr : info->getFloorInfoMap().get(floorId);
        if (floor != nullptr) return floor->getShortName();
    }
    return std::to_string(floorId);
}

std::string FloorDetector::debugFloorChangeType(FloorChangeType type) {
    switch (type) {
        case FloorChangeType::STAIRS:
            return "STAIRS";
        case FloorChangeType::ESCALATOR:
            return "ESCALATOR";
        case FloorChangeType::ELEVATOR:
            return "ELEVATOR";
        case FloorChangeType::RAMP:
            return "RAMP";
        default:
            return "STABILIZED";
    }
}

std::string FloorDetector::debugFloorChangeDirection(int32_t direction) {
    switch (direction) {
        case -1:
            return "DOWN";
        case 1:
            return "UP";
        default:
            return "NO_CHANGE";
    }
}

void FloorDetector::debugTransitionSequence(
    int32_t fromFloorId, int32_t toFloorId,
    const std::vector<std::shared_ptr<TransitionSequence>>& sequences) {
    std::ostringstream text;
    text << "FloorDetector: \n"
         << sequences.size() << " Transition Sequences Found: (" << getFloorShortName(fromFloorId) << " -> "
         << getFloorShortName(toFloorId) << "), Transitions: \n";
    for (size_t i = 0; i < sequences.size(); ++i) {
        text << "Sequence [" << i << "]:\n";
        if (sequences[i] != nullptr) {
            for (const std::shared_ptr<Transition>& t : sequences[i]->getTransitions()) {
                if (t == nullptr) continue;
                text << "    Id: " << t->getTransitionId() << ": (" << t->getStartPropertyId() << ", "
                     << t->getStartBuildingId() << ", " << getFloorShortName(t->getStartFloorId()) << ")"
                     << (t->isReversible() ? " <==> " : " X--> ") << t->getEndPropertyId() << ", "
                     << t->getEndBuildingId() << ", " << getFloorShortName(t->getEndFloorId()) << ")"
                     << ")\n";
            }
        }
        text << "\n";
    }
    debugLog.v("%s", text.str().c_str());
}

}  // namespace VelnoraCpp

// FloorDetectorFusion's floor evidence from fixes: processed satellite or cellular fixes, which name a
// floor only at the right moment (at an entrance just after the detector was made, the default floor
// near the outline, or a prompt to pick a nearby place while no floor is known), and the platform's own
// indoor estimate, which names a floor directly.
//
// As in FloorDetectorFusionRadio.cpp, the entry points copy their input into a task on `queue`; the task
// inserts the evidence and offers the gate a position on the decided floor. A fix or platform position
// whose coordinates, accuracy or time are not finite is refused before any decision reads it.

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/FloorDetectParams.h"
#include "engine/data-fusion/building-detection/BuildingDetector.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/FloorUpdateEvent.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetectorFusion.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorEvidenceStep.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"
#include "engine/data-sources/interfaces/IAssistedPositioningRequests.h"
#include "engine/map-data/models/building/BuildingEntrances.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/DataHelper.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kGpsCellularTaskTag[] = "278";

// Applied in log text alone; the heading handed to the filter is passed on unconverted.
constexpr float kRadToDeg = 57.295776f;
// Entrance types a fix may name a floor through: primary and building-to-building entrances.
constexpr int32_t kPrimaryEntrance = 10;
constexpr int32_t kBuildingToBuildingEntrance = 50;

// Whether a fix or position carries finite coordinates, accuracy and time.
bool isFiniteFix(const IMercatorTime& fix) {
    return FloorEvidence::isFinitePosition(fix) && std::isfinite(fix.getTimestamp());
}

}  // namespace

// ---- Satellite and cellular fixes.

void FloorDetectorFusion::onProcessedGpsCellularEvent(const GpsPosition& position) {
    // The fix is captured by value because the caller's reference need not outlive this call,
    // while the detector is captured as a bare pointer and so has to outlive the queued task.
    queue.enqueueWork(
        kGpsCellularTaskTag, [this, position] { processGpsCellular(position); },
        SerialExecutionQueue::CRITICAL);
}

void FloorDetectorFusion::processGpsCellular(const GpsPosition& position) {
    // The one null check of the building data on this path: the entrance and default-floor methods
    // below dereference it unchecked.
    if (buildingDataPos == nullptr) return;
    const IMercatorTime& fix = position.mercatorTime;
    // Has to come before the ages are computed. With a NaN time every age comparison below is
    // false, so the chain would fall through to the nearby-place request.
    if (!isFiniteFix(fix)) {
        debugLog.d("%s onProcessedGpsCellularEvent: fix without finite values ignored", kLogTag.c_str());
        return;
    }
    const double time = fix.getTimestamp();
    // Subtracted in double and narrowed afterwards: a float holds about seven digits, so narrowing
    // two large clock values first could round their difference away. The ages are in
    // milliseconds.
    const float sessionAge = static_cast<float>(time - Current::session_start_time);
    const float servicesAge = static_cast<float>(time - Current::location_services_start_time);
    const float buildingAge = static_cast<float>(time - buildingInitTime);

    // One branch at most runs per fix. A fix that enters the entrance branch and finds no usable
    // entrance does not go on to the outline or default-floor branches. A young building in a
    // session that is still too young skips to the next test.
    if (sessionAge > minSessionTimeMillis && servicesAge > minLocationServicesTimeMillis &&
        buildingAge < initWindowMillis) {
        processGpsCellularByBuildingEntrances(fix);
    } else if (buildingAge < floorBoundaryWindowMillis) {
        debugLog.v(
            "%s onProcessedGpsCellularEvent: processByFloorBoundary. dT_building_init_ms: %1.f (< %.1f)",
            kLogTag.c_str(), buildingAge, floorBoundaryWindowMillis);
        processGpsCellularByFloorBoundary(fix);
    } else if (curFloorId < 1) {
        // With no floor known, the default floor is taken once the delay has passed; until then
        // the place list may be requested.
        if (buildingAge > defaultFloorDelayMillis) {
            processGpsCellularInitDefaultFloor(fix);
        } else if (assistedRequests_ != nullptr && !nearbyEntityListRequested) {
            const std::shared_ptr<SelectNearbyEntityList> list =
                DataHelper::findSelectNearbyEntityList(bId, fix);
            if (list != nullptr) {
                debugLog.v(
                    "%s requestSelectNearbyEntityList: NumElements: %d, dT_session_s: %.2f, "
                    "dT_building_init_s: %.2f",
                    kLogTag.c_str(), static_cast<int>(list->getEntityZoneDistances().size()),
                    sessionAge * 0.001f, buildingAge * 0.001f);
                // Set only when a list was found, so a fix with no list leaves the next one free
                // to try again, while a sent request blocks further ones.
                nearbyEntityListRequested = true;
                assistedRequests_->requestSelectNearbyEntityList(list);
            }
        }
    }
}

// Takes the nearest entrance of the two accepted types within the threshold and lets its floor
// choose the source: an id of 1 or more means building to building, otherwise outdoor to indoor.
// The filter is then offered the entrance's position, not the fix's.
void FloorDetectorFusion::processGpsCellularByBuildingEntrances(const IMercatorTime& fix) {
    // Both priorities are read before the search, since which one applies depends on the entrance
    // found; if neither source may initialize, the search is skipped.
    const bool mayBuildingToBuilding = checkInitPriority(lastInitSource, BUILDING_TO_BUILDING, false);
    const bool mayOutdoorToIndoor = checkInitPriority(lastInitSource, OUTDOOR_TO_INDOOR, false);
    if (!mayBuildingToBuilding && !mayOutdoorToIndoor) return;
    const std::shared_ptr<BuildingEntrances> entrances = buildingDataPos->getBuildingEntrances();
    if (entrances == nullptr) return;

    std::shared_ptr<BuildingEntrance> candidate;
    float candidateDistance = std::numeric_limits<float>::max();
    int nearby = 0;
    std::ostringstream trace;
    // Without a fixed format this means two significant digits, not two decimals: 12.6 is logged
    // as 13.
    trace.precision(2);
    for (const auto& [entranceId, entrance] : entrances->getEntranceMap()) {
        if (entrance == nullptr) continue;
        const int32_t type = entrance->getEntranceExitType();
        if (type != kPrimaryEntrance && type != kBuildingToBuildingEntrance) continue;
        // The scale factor turns map units into metres, the unit of the threshold and of the
        // distance reused below.
        const float distance = MathCalc::distance(*entrance, fix) * Current::map_to_real_scf;
        // Negated so that a NaN distance is dropped as well, which a plain "greater than" test
        // would let through. A distance equal to the threshold is accepted.
        if (!(distance <= entranceDistanceTh)) continue;
        ++nearby;
        trace << "(" << getFloorShortName(entrance->getFloorId()) << " -> " << distance << " m), ";
        // Strictly less, so of two equally distant entrances the first met in the map stays.
        if (distance < candidateDistance) {
            candidate = entrance;
            candidateDistance = distance;
        }
    }
    const int32_t floorId = candidate == nullptr ? -1 : candidate->getFloorId();
    if (floorId >= 1) {
        debugLog.v("%s GpsEntrance: floorId: %s => %s", kLogTag.c_str(), getFloorShortName(floorId).c_str(),
                   trace.str().c_str());
        if (nearby != 1) debugLog.v("%s GpsEntrance: Num Nearby Entrances: %d ", kLogTag.c_str(), nearby);
    }
    if (candidate == nullptr) return;
    // There is no fallback to a farther entrance. If the nearest, at 3 m, names floor 12 and
    // another at 5 m names none, a fix allowed only outdoor to indoor is dropped.
    if (floorId >= 1 && !mayBuildingToBuilding) return;
    if (floorId < 0 && !mayOutdoorToIndoor) return;

    const DataSources source = floorId >= 1 ? BUILDING_TO_BUILDING : OUTDOOR_TO_INDOOR;
    // An entrance may confirm a known floor but not change it: with current floor 7, an entrance
    // on 7 is processed and one on 9 skipped. With no current floor, nothing is skipped here.
    const bool skip = curFloorId > 0 && curFloorId != floorId;
    debugLog.v("%s GpsEntrance: cur: (%s, %s) -> new: (%s, %s) -> %s", kLogTag.c_str(),
               BuildingDetector::getName(bId).c_str(), getFloorShortName(curFloorId).c_str(),
               BuildingDetector::getName(candidate->getBuildingId()).c_str(),
               getFloorShortName(floorId).c_str(), skip ? "Skip" : "Process");
    if (skip) return;

    const double time = fix.getTimestamp();
    FloorUpdateEvent event(source, time);
    FloorEvidence::addEstimate(event, floorIdToFloorNumber, floorId, 1.0);
    // The floor passed on below is the one the buffers return, which need not be the entrance's
    // own.
    const int32_t decided = FloorEvidence::insert(floorBufferManager, prevFloorProbs, event);
    floorBufferManager.debugLogBufferStatus();

    // Placed at the entrance, with its distance from the fix in metres and the fix's time.
    const auto position = std::make_shared<MercatorTime>(*candidate, candidateDistance, time);
    const std::optional<HeadingData> heading = candidate->getInitialHeading();
    if (heading.has_value()) {
        // The 180 degrees stand in for an absent deviation in the log only; the optional heading
        // itself is passed on unchanged.
        debugLog.v("%s GpsEntrance: init_heading: %.1f +/- %.1f", kLogTag.c_str(),
                   heading->getHeading() * kRadToDeg,
                   heading->getHeadingStd().has_value() ? *heading->getHeadingStd() * kRadToDeg : 180.0f);
    }
    initializeIfNecessary(decided, source, position, time, heading);
}

void FloorDetectorFusion::processGpsCellularByFloorBoundary(const IMercatorTime& fix) {
    // With a single floor there is nothing to choose, so the default-floor delay need not be
    // waited for. With several floors, a fix in this window does nothing.
    if (floorIdToFloorNumber.size() == 1) processGpsCellularInitDefaultFloor(fix);
}

void FloorDetectorFusion::processGpsCellularInitDefaultFloor(const IMercatorTime& fix) {
    // Repeated here because the outline branch arrives without having tested the current floor.
    if (curFloorId > 0) return;
    const std::shared_ptr<MapPolygon> boundary = buildingDataPos->getBuildingBoundary();
    if (boundary == nullptr) return;
    // A fix outside the outline still counts if its accuracy radius reaches it. The radius is
    // converted to map units to match the distance: at a scale of 1.5, an accuracy of 20 m reaches
    // 30 units, so a fix 28 units away passes.
    if (!boundary->isPointInPolygon(fix) && MathCalc::distFromPointToPolygon(fix, boundary->getBoundary()) >
                                                fix.getAccuracy() * Current::real_to_map_scf) {
        return;
    }
    const std::shared_ptr<BuildingInfo> info = buildingDataPos->getBuildingInfo();
    if (info == nullptr) return;
    const int32_t floorId = info->getDefaultFloorId();
    debugLog.v("%s GpsInitDefaultFloor: %s -> (%s -> %s) -> %s", kLogTag.c_str(),
               BuildingDetector::getName(bId).c_str(), getFloorShortName(curFloorId).c_str(),
               getFloorShortName(floorId).c_str(), "Process");

    FloorUpdateEvent event(GPS, fix.getTimestamp());
    FloorEvidence::addEstimate(event, floorIdToFloorNumber, floorId, 1.0);
    debugLog.v("%s GpsBoundaryInit: floorId: %s", kLogTag.c_str(), getFloorShortName(floorId).c_str());
    const int32_t decided = FloorEvidence::insert(floorBufferManager, prevFloorProbs, event);
    floorBufferManager.debugLogBufferStatus();

    // A copy, since the accuracy may be raised and the fix is const. With a minimum of 30, an
    // accuracy of 5 becomes 30 and one of 50 stays, so a precise fix does not make a guessed
    // floor's start look precise.
    const std::shared_ptr<MercatorTime> position = MercatorTime::clonePtr(fix);
    if (position->getAccuracy() < defaultFloorMinAccuracy) position->setAccuracy(defaultFloorMinAccuracy);
    initializeIfNecessary(decided, GPS, position, position->getTimestamp(), std::nullopt);
}

// ---- The platform's indoor estimate.

void FloorDetectorFusion::onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) {
    // Tested before queueing; the task dereferences the pointer without another check. The
    // captured shared pointer keeps the position alive until the task has run.
    if (position == nullptr || position->getFloorId() <= 0) return;
    queue.enqueueWork([this, position] { processCoreLocationEstimate(position); },
                      SerialExecutionQueue::CRITICAL);
}

void FloorDetectorFusion::processCoreLocationEstimate(const std::shared_ptr<const IPosition>& position) {
    const FloorDetectParams* params = FloorEvidence::paramsOf(buildingDataPos);
    if (params == nullptr || !params->imdf()) return;
    const int32_t floorId = position->getFloorId();
    // Floor ids absent from this building's table are refused before they can reach the event or
    // the buffers.
    if (floorIdToFloorNumber.find(floorId) == floorIdToFloorNumber.end()) {
        debugLog.v("%s onCoreLocationEstimateIOS: Skipped, could not find floorId: %s (%d)", kLogTag.c_str(),
                   getFloorShortName(floorId).c_str(), floorId);
        return;
    }
    if (!isFiniteFix(*position)) {
        debugLog.d("%s onCoreLocationEstimateIOS: position without finite values ignored", kLogTag.c_str());
        return;
    }

    const double time = position->getTimestamp();
    FloorUpdateEvent event(IMDF_WIFI_POSITION, time);
    FloorEvidence::addEstimate(event, floorIdToFloorNumber, floorId, 1.0);
    debugLog.v("%s onCoreLocationEstimateIOS: floorId: %s", kLogTag.c_str(),
               getFloorShortName(floorId).c_str());
    floorBufferManager.debugLogBufferStatus();
    // Saved before the possible reset and before the insert, so it holds the probabilities as they
    // were without this estimate; after the reset they would be gone.
    prevFloorProbs = floorBufferManager.getProbMap();

    // A new floor that the height change in progress confirms replaces everything the buffers held, so
    // that it is decided at once, and the filter starts at the transition that was taken.
    std::shared_ptr<const IPointAccuracy> start = position;
    if (floorId != curFloorId) {
        auto status = GetCurrentBarometerTransitionStatus();
        // Also rewrites the status, so it must run before the start position is looked up. For one
        // storey up of height 4 and a measured rise of 2.4, the ratio 0.6 passes the 0.5 limit;
        // the height becomes 4 and an end 6 after the start moves to 6 + 6 / 0.6 = 16. A fall of
        // 2.4 is refused, as is an unknown current floor.
        if (IsValidCurrentBarometerTransition(floorId, status)) {
            floorBufferManager.reset();
            const std::shared_ptr<Position> nearTransition = GetInitPosNearTransition(status, floorId, time);
            // If no position near a transition is found, the platform's own position remains the
            // start.
            if (nearTransition != nullptr) start = nearTransition;
        }
    }
    const int32_t decided = floorBufferManager.insert(event);
    // This switch holds back only the offer to the filter; the evidence and the saved
    // probabilities are updated either way.
    if (AlgorithmParams::runWifiRss())
        initializeIfNecessary(decided, IMDF_WIFI_POSITION, start, time, std::nullopt);
}

}  // namespace VelnoraCpp

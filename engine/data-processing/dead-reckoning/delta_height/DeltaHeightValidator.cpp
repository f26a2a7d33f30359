/*
 * Turns a settled height change into the floor-to-floor moves it can stand for. Loading a building
 * fills tables of floor numbers and of heights between neighbouring floors. A validation walks the
 * measured height through those tables from each weighted start floor, scores how closely it lands
 * on a floor, and then searches the map for a path joining the two floors. A building has to be
 * loaded first: with empty tables there is no start floor to try, and a validation returns
 * nothing.
 */
#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightValidator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/WorkerPool.h"

// Design: `mutex_` guards the building, its data and the floor tables. A validation holds it only while
// it walks the floors; the path searches run afterwards on their own copy of the candidates and of the
// building data pointer, so that a building change can proceed meanwhile. The latest-sample-time source
// is copied out and called without the lock, so no other lock is ever taken under `mutex_`.

namespace VelnoraCpp {

void DeltaHeightValidator::setPropertyBuilding(int32_t propertyId, int32_t buildingId) {
    // Loading may block for as long as a download takes; the tables are not held meanwhile.
    std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getOrDownloadBuildingDataPos(buildingId);
    // The new data and the tables derived from it change under one lock, so a validation never
    // walks half-rebuilt tables. A validation already searching paths holds its own shared
    // pointer, which keeps the previous building's data alive until it finishes.
    MutexLock lock(mutex_);
    propertyId_ = propertyId;
    buildingId_ = buildingId;
    buildingDataPos_ = std::move(data);
    setFloorHeight();
}

void DeltaHeightValidator::setLatestSampleTimeSource(std::function<double()> latestSampleTime) {
    MutexLock lock(mutex_);
    latestSampleTime_ = std::move(latestSampleTime);
}

void DeltaHeightValidator::setFloorHeight() {
    if (buildingDataPos_ == nullptr) return;
    const std::shared_ptr<BuildingParams> params = buildingDataPos_->getBuildingParams();
    if (params == nullptr) return;
    const float floorDeltaHeight = params->getFloorDetectParams().getFloorDeltaHeight();
    // A zero or broken height from the map data would stall the floor walk; the default stays then.
    if (isUsableFloorHeight(floorDeltaHeight)) defaultFloorHeight_ = floorDeltaHeight;
    const std::shared_ptr<BuildingTransitions> transitions = buildingDataPos_->getBuildingTransitions();
    if (transitions == nullptr || buildingDataPos_->getBuildingInfo() == nullptr) return;
    // The number tables come first because `buildFloorHeights` iterates over them to find each
    // floor's neighbours. The default height has to be settled by now too, since it is copied into
    // the entry of each pair of floors that no transition gives a height for.
    setFloorNumberToIdRelations();
    buildFloorHeights(*transitions, defaultFloorHeight_, floorIdToNumber_, floorNumberToId_, floorHeightUp_,
                      floorHeightDown_);
}

void DeltaHeightValidator::setFloorNumberToIdRelations() {
    if (buildingDataPos_ == nullptr || buildingDataPos_->getBuildingInfo() == nullptr) return;
    buildFloorNumbers(*buildingDataPos_->getBuildingInfo(), floorIdToNumber_, floorNumberToId_);
}

float DeltaHeightValidator::getNextFloorTransitionHeight(int32_t direction, int32_t floorId) const {
    MutexLock lock(mutex_);
    return nextFloorHeightLocked(direction, floorId);
}

// For callers that already hold `mutex_`, such as `walkFloors`; the public getter locks and then
// comes here. The tables hold only heights above 0, so a result of 0 can only mean that the floor
// has no neighbour in that direction.
float DeltaHeightValidator::nextFloorHeightLocked(int32_t direction, int32_t floorId) const {
    const FloorHeights& heights = direction > 0 ? floorHeightUp_ : floorHeightDown_;
    const auto found = heights.find(floorId);
    return found != heights.end() ? found->second : 0.0F;
}

// The fit is 1 minus the leftover height divided by the last step's height. With floors 4 m apart,
// 8 m takes two steps and gives 1.0; 5 m takes one step, leaves 1 m and gives 0.75; 3 m overshoots
// by 1 m and also gives 0.75. A change of 2 m does not exceed 0.7 * 4 = 2.8 m, so no step is
// taken, the result is 0 and the destination stays unset.
float DeltaHeightValidator::walkFloors(FloorChangeDetail& detail, int32_t direction,
                                       float absDeltaHeight) const {
    float remaining = absDeltaHeight;
    int32_t floorId = detail.fromFloorId;
    int32_t floorNumber = detail.fromFloorNumber;
    float p = 0.0F;
    while (remaining > 0.0F) {
        const float h = nextFloorHeightLocked(direction, floorId);
        // The walk stops when there is no next floor and nothing has fitted yet, or when the rest
        // is too short for another step. A rest above 0.3 of the next height lies between two
        // floors and cancels the fit: 6 m over 4 m floors leaves 2 m, more than 1.2 m, so the 0.5
        // from the first step becomes 0. A smaller rest keeps the fit.
        if ((h == 0.0F && p <= 0.0F) || std::fabs(remaining) <= kMinProbability * h) {
            if (std::fabs(remaining) > (1.0F - kMinProbability) * h) p = 0.0F;
            break;
        }
        remaining -= h;
        floorNumber += direction;
        const auto next = floorNumberToId_.find(floorNumber);
        // Reached on the top or bottom floor when height is left over after a fit. The step height
        // was 0 there, so `remaining` is unchanged and the fit of the last real floor stands.
        if (next == floorNumberToId_.end()) break;
        floorId = next->second;
        detail.toFloorId = floorId;
        detail.toFloorNumber = floorNumber;
        // `remaining` may be negative here, when the step overshot the measured height, so the
        // magnitude is compared. Because the rest is at most 0.7 of the step, a fit set here is at
        // least about 0.3.
        if (std::fabs(remaining) <= kMinProbability * h) p = 1.0F - std::fabs(remaining) / h;
    }
    debugLog.v("%s validateFloorChange comulative_height = %.3f, abs_delta_height = %.3f", kLogTag,
               absDeltaHeight - remaining, absDeltaHeight);
    debugLog.v("%s validateFloorChange floorId %d --> floorId %d: prob %.3f", kLogTag, detail.fromFloorId,
               detail.toFloorId, p);
    return p;
}

std::optional<FloorChange> DeltaHeightValidator::validateFloorChange(PossibleFloorChangeParams& params) {
    if (params.startPosition == nullptr && params.endPosition == nullptr) return std::nullopt;
    const StableHeightChangeEvent& event = params.event;
    // A NaN height would fail the walk's comparisons without a trace, and a non-finite end time
    // would make the elevator wait below meaningless.
    if (!std::isfinite(event.deltaHeight) || !std::isfinite(event.endTime)) return std::nullopt;
    // `walkFloors` adds this value to the floor number and picks the height table by its sign, so
    // it relies on UP being +1 and DOWN being -1. A height of exactly 0 counts as down, but the
    // walk then takes no step and the result is nothing.
    const int32_t direction = event.deltaHeight > 0.0F ? FloorChange::UP : FloorChange::DOWN;
    const float absDeltaHeight = std::fabs(event.deltaHeight);
    FloorChange answer(static_cast<FloorChange::Direction>(direction), event.startTime, event.endTime,
                       absDeltaHeight);

    std::function<double()> latestSampleTime;
    {
        MutexLock lock(mutex_);
        latestSampleTime = latestSampleTime_;
    }
    // "Now" on the sample clock: never before the change's end.
    double now = event.endTime;
    // Without a source, `now` equals the end time, so the 15 s never pass and only the step count
    // can release an elevator ride.
    if (latestSampleTime) {
        const double latest = latestSampleTime();
        if (std::isfinite(latest)) now = std::max(now, latest);
    }

    std::vector<std::shared_ptr<FloorChangeDetail>> candidates;
    float bestProbability = 0.0F;
    std::shared_ptr<BuildingDataPos> data;
    {
        MutexLock lock(mutex_);
        data = buildingDataPos_;
        for (const auto& [floorId, floorNumber] : floorIdToNumber_) {
            const auto weights = params.floorTypeWeights.find(floorId);
            if (weights == params.floorTypeWeights.end()) continue;
            auto detail = std::make_shared<FloorChangeDetail>(floorId, floorNumber, -1, -1, Prob(1.0));
            for (const auto& [type, weight] : weights->second)
                detail->typeProbs[convertType(type)] = toProb(weight);
            // Skips this start floor only; the others are still tried. With 3 steps, a ride that
            // ended 9 s ago is skipped and one that ended 16 s ago is judged; with 5 steps it is
            // judged at once. The skip is not remembered, so the ride can only be accepted by a
            // later call with more steps or a newer sample time.
            if (detail->getMaximalTransitionType() == FloorChangeType::ELEVATOR &&
                event.numStepsAfterTransition < kMinStepsAfterElevator &&
                now - event.endTime < kElevatorWaitMs) {
                continue;
            }
            const float p = walkFloors(*detail, direction, absDeltaHeight);
            // A fit above 0 also guarantees that the walk reached a floor, so a candidate never
            // carries the initial destination of -1.
            if (p > 0.0F) {
                bestProbability = std::max(bestProbability, p);
                detail->prob = Prob(std::min(p, 1.0F));
                candidates.push_back(std::move(detail));
            }
        }
    }
    if (candidates.empty()) return std::nullopt;

    // The check at the top guarantees that at least one position is set, so the one present can
    // stand in for the other.
    const Position& start = params.startPosition != nullptr ? *params.startPosition : *params.endPosition;
    const Position& end = params.endPosition != nullptr ? *params.endPosition : *params.startPosition;
    answer.details = findTransitionPaths(candidates, start, end, data);
    // The threshold applies to the best fit of the whole change, not to each detail. Fits of 0.8
    // and 0.5 can both end up in the answer, while 0.5 alone gives nothing.
    if (bestProbability < kMinProbability || answer.details.empty()) return std::nullopt;
    return answer;
}

std::vector<std::shared_ptr<FloorChangeDetail>> DeltaHeightValidator::findTransitionPaths(
    const std::vector<std::shared_ptr<FloorChangeDetail>>& candidates, const Position& startPosition,
    const Position& endPosition, const std::shared_ptr<BuildingDataPos>& buildingDataPos) const {
    // The items work on copies of the candidates; each writes only its own copy's path.
    std::vector<FloorChangeDetail> copies;
    // The vector reaches its full size before the pool starts and is not resized afterwards, so
    // the items can write to separate elements without a lock.
    copies.reserve(candidates.size());
    for (const auto& candidate : candidates) copies.push_back(*candidate);
    WorkerPool::run(candidates.size(), Current::getNumThreads(static_cast<unsigned>(candidates.size())),
                    [&](size_t i) {
                        const int32_t fromFloorId = copies[i].fromFloorId;
                        const int32_t toFloorId = copies[i].toFloorId;
                        // A failed search leaves its candidate without a path, the others go on.
                        try {
                            // Stays without nodes when no path qualifies, which is how the checks
                            // here and in the collecting loop recognise a candidate to drop.
                            TransitionSequence sequence;
                            getMostProbableTransition(fromFloorId, toFloorId, startPosition, endPosition,
                                                      buildingDataPos, sequence);
                            if (sequence.getStartNode() != nullptr && sequence.getEndNode() != nullptr) {
                                copies[i].transitionSequence = sequence;
                            }
                        } catch (const std::exception& error) {
                            debugLog.d("%s transition path %d --> %d failed: %s", kLogTag, fromFloorId,
                                       toFloorId, error.what());
                        }
                    });
    std::vector<std::shared_ptr<FloorChangeDetail>> withPath;
    for (const FloorChangeDetail& detail : copies) {
        if (detail.transitionSequence.getStartNode() != nullptr &&
            detail.transitionSequence.getEndNode() != nullptr) {
            withPath.push_back(std::make_shared<FloorChangeDetail>(detail));
        }
    }
    return withPath;
}

void DeltaHeightValidator::getMostProbableTransition(int32_t fromFloorId, int32_t toFloorId,
                                                     const Position& startPosition,
                                                     const Position& endPosition,
                                                     const std::shared_ptr<BuildingDataPos>& buildingDataPos,
                                                     TransitionSequence& out) const {
    if (buildingDataPos == nullptr || buildingDataPos->getBuildingTransitions() == nullptr) return;
    // The search radius is in map units, hence the conversion of the 20 m; the distances below are
    // converted back to metres before they are compared.
    const std::vector<TransitionSequence> sequences = buildingDataPos->getTransitionSequencesCloseToLocation(
        fromFloorId, toFloorId, startPosition, kMaxPathDistance * Current::real_to_map_scf);
    const float mapToReal = Current::map_to_real_scf;
    const TransitionSequence* best = nullptr;
    float bestDistance = 0.0F;
    for (const TransitionSequence& sequence : sequences) {
        if (sequence.getTransitions().empty() || sequence.getStartNode() == nullptr ||
            sequence.getEndNode() == nullptr) {
            continue;
        }
        // Distances are rounded down to whole map units before scaling. At 0.5 m per unit, 39.9
        // units count as 39, or 19.5 m, and pass; 40.2 count as 40, or 20 m, and do not.
        const float startDistance = std::floor(MathCalc::distance(startPosition, *sequence.getStartNode()));
        const float endDistance = std::floor(MathCalc::distance(endPosition, *sequence.getEndNode()));
        // One near end is enough: 50 units to the start node and 10 to the end node count as 10.
        // On a tie the earlier sequence stays, as only a smaller distance replaces it.
        const float distance = std::min(startDistance, endDistance) * mapToReal;
        if (distance < kMaxPathDistance && (best == nullptr || distance < bestDistance)) {
            best = &sequence;
            bestDistance = distance;
        }
    }
    // `best` points into the local `sequences`, so the path has to be copied out before returning.
    if (best != nullptr) out = *best;
}

}  // namespace VelnoraCpp

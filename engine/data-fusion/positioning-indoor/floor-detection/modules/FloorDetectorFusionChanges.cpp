// Floor changes reported by dead reckoning: the barometric evidence that replaces the floor buffers, the
// initialisation at the end of the transition taken, the zone-change confirmation, and the start position
// near a transition for a platform location estimate.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/FloorUpdateEvent.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetectorFusion.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationRequest.h"
#include "engine/data-sources/interfaces/IAssistedPositioningRequests.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kPossibleFloorChangeOccurredTaskTag[] = "3";

// Headings are held in radians here; this factor only turns them into degrees for the log.
constexpr float kRadiansToDegrees = 57.29578f;
// The spread given to the heading along a transition's linked nodes (85 degrees), for the log line.
constexpr float kTransitionHeadingStd_rad = 1.4835298f;
// The search distance of a transition near a platform estimate when the building has no parameters.
constexpr float kDefaultTransitionDistance_m = 20.0f;

// Used only in log text. The flag is read at each call, so two lines about the same change can
// name different sensors if the flag flips in between.
const char* sensorWord() { return Current::has_barometer ? "Barometer" : "Acc DeltaHeight"; }

// A time for an integer log field: wrapped to 32 bits, 0 when it is not a number.
int32_t logTime(double time) {
    // A double outside the 64-bit range has no defined conversion to an integer, so the limit sits
    // just under the largest int64_t, about 9.22e18. The finite check covers NaN and both
    // infinities.
    if (!std::isfinite(time) || std::fabs(time) > 9.0e18) return 0;
    // Going through 64 bits first keeps the low 32 bits instead of converting an oversized double
    // directly. A Unix time of 1700000000000 ms comes out as -807049216, so a logged time can be
    // negative and is good only for comparing nearby log lines.
    return static_cast<int32_t>(static_cast<int64_t>(time));
}

// A copy of `change` whose candidates are copies of its candidates, so that a task holds nothing the
// producer may still change.
FloorChange deepCopy(const FloorChange& change) {
    // The copy constructor duplicates the vector of pointers but not the candidates behind them,
    // so at this point both changes still share every candidate; the loop below ends that sharing.
    FloorChange copy(change);
    for (std::shared_ptr<FloorChangeDetail>& detail : copy.details) {
        // Null entries stay null and keep their place, which is why every loop over the candidates
        // tests for null.
        if (detail != nullptr) detail = std::make_shared<FloorChangeDetail>(*detail);
    }
    return copy;
}

// The first candidate of `change` that passes `accept`, or null.
template <typename Accept>
std::shared_ptr<FloorChangeDetail> firstDetail(const FloorChange& change, Accept accept) {
    // The order of the candidates matters to callers: when several pass, the earliest one in the
    // change supplies the floors and transition type they go on to use.
    for (const std::shared_ptr<FloorChangeDetail>& detail : change.details) {
        if (detail != nullptr && accept(*detail)) return detail;
    }
    return nullptr;
}

}  // namespace

void FloorDetectorFusion::onPossibleFloorChangeStarted(FloorChange::Direction direction) {
    debugLog.v("FloorDetector: Fused State: %s Event (Start) -> %s", sensorWord(),
               debugFloorChangeDirection(direction).c_str());
}

void FloorDetectorFusion::onPossibleFloorChangeEnded(FloorChangeValidity /*validity*/) {
    debugLog.v("FloorDetector: Fused State: %s Event (End)", sensorWord());
}

// The deep copy is made in the lambda's capture, on the calling thread and before the task is
// queued, so the caller may reuse or alter its change as soon as this returns. Capturing the bare
// `this` relies on the destructor stopping the queue before any field goes away.
void FloorDetectorFusion::onPossibleFloorChangeOccurred(const FloorChange& change) {
    queue.enqueueWork(
        kPossibleFloorChangeOccurredTaskTag,
        [this, copy = deepCopy(change)] { processPossibleFloorChangeOccurred(copy); },
        SerialExecutionQueue::CRITICAL);
}

// Runs in stages: find the start floor, weigh the candidates, turn the weights into one barometer
// event, replace the buffers with it, then initialise if the decided floor has a usable
// transition. Every early return comes before the buffers are reset, so a rejected change leaves
// the floor evidence as it was and asks for no zone confirmation.
void FloorDetectorFusion::processPossibleFloorChangeOccurred(const FloorChange& change) {
    if (change.direction == FloorChange::NO_CHANGE || change.details.empty()) {
        debugLog.v(
            "%s onPossibleFloorChangeOccurred: %s Event (Occurred) -> floorChange->probs: %d, "
            "floorChange->direction: %s",
            kLogTag.c_str(), sensorWord(), static_cast<int32_t>(change.details.size()),
            debugFloorChangeDirection(change.direction).c_str());
        return;
    }
    // The code below, including validEndTransition, dereferences the positioning data and its
    // parameters without further checks, so this test has to stay ahead of it.
    if (buildingDataPos == nullptr || buildingDataPos->getBuildingTransitions() == nullptr ||
        buildingDataPos->getBuildingNodes() == nullptr || buildingDataPos->getBuildingParams() == nullptr) {
        return;
    }
    // Must run before any candidate is weighed: besides returning the floor it fills
    // `transitionStartFloorProbs`, from which populatePossibleFloorTransition takes the
    // probability of each candidate's origin.
    int32_t start = getFloorIdAtTransitionStartTime(change);
    // A start other than the current floor was taken from the change history, so it is accepted
    // only if the map data lists it among this building's floors.
    if (start != curFloorId) {
        const std::shared_ptr<BuildingInfo> info = MapDataManager::getInstance()->getBuildingInfo(bId);
        if (info == nullptr || !info->getFloorInfoMap().containsKey(start)) {
            debugLog.v(
                "%s onPossibleFloorChangeOccurred: %s Event (Skipped due to the start in the different "
                "building) -> %s, prev floor %s ",
                kLogTag.c_str(), sensorWord(), debugFloorChangeDirection(change.direction).c_str(),
                getFloorShortName(start).c_str());
            return;
        }
    }
    // One candidate leaving the start floor is enough to go on. The loop below still weighs
    // candidates that leave other floors, each by the probability of its own origin.
    if (firstDetail(change, [start](const FloorChangeDetail& d) { return d.fromFloorId == start; }) ==
        nullptr) {
        return;
    }

    // Built now because `start` may be rewritten further down and `curFloorId` may move during the
    // initialisation; the confirmation at the end needs the zone from before both.
    auto prevZone = std::make_shared<Zone>(pId, bId, start);
    // Read once, so that all candidates are weighed against the same position even if the shared
    // one is updated meanwhile.
    const std::optional<Position> user = Current::user_position.get();
    debugLog.v("%s onPossibleFloorChangeOccurred: %s Event (Occurred) -> %s, prev floor %s ", kLogTag.c_str(),
               sensorWord(), debugFloorChangeDirection(change.direction).c_str(),
               getFloorShortName(start).c_str());
    for (const auto& [floor, prob] : transitionStartFloorProbs) {
        debugLog.v("%s onPossibleFloorChangeOccurred beginning of transition probs: %s -> %.3f",
                   kLogTag.c_str(), getFloorShortName(floor).c_str(), prob.get());
    }
    const float distance = buildingDataPos->getBuildingParams()
                               ->getFloorDetectParams()
                               .getConsiderTransitionForFloorChangeDistanceMeters();

    // Per reachable floor of this building, the first candidate that goes there; in floor-id order.
    std::map<int32_t, PossibleFloorTransition> candidates;
    for (const std::shared_ptr<FloorChangeDetail>& detail : change.details) {
        // A floor already in the map is skipped, so the earliest usable candidate for it wins. One
        // that populatePossibleFloorTransition turned down was never stored and leaves room for a
        // later candidate to the same floor.
        if (detail == nullptr || detail->toFloorId <= 0 || candidates.contains(detail->toFloorId)) continue;
        if (!floorIdToFloorNumber.contains(detail->toFloorId)) continue;
        if (detail->transitionSequence.getTransitions().empty()) continue;
        if (std::optional<PossibleFloorTransition> candidate =
                populatePossibleFloorTransition(*detail, user, distance)) {
            candidates.emplace(detail->toFloorId, *candidate);
        }
    }
    // The nearest distance goes to the log only; the choice of floor rests on the weights.
    float nearest = std::numeric_limits<float>::max();
    for (const auto& [floor, candidate] : candidates)
        nearest = std::min(nearest, candidate.minDistToTransition);
    debugLog.v("%s onPossibleFloorChange -> numPossibleFloors: %d, MinDistToTransition: %.1f",
               kLogTag.c_str(), static_cast<int32_t>(candidates.size()), nearest);

    // The evidence is dated at the end of the height change, the moment the user is taken to have
    // reached the new floor, not at the time this task runs.
    FloorUpdateEvent event(BAROMETER, change.endTime);
    debugLog.v("%s onPossibleFloorChange 1", kLogTag.c_str());
    float total = 0.0f;
    for (const auto& [floor, candidate] : candidates) total += candidate.weight;
    // Written as a negated comparison so that NaN is caught too. The total is zero when there are
    // no candidates or when each weight has a zero factor; leaving here avoids the division below
    // and keeps the buffers' present evidence.
    if (!(total > 0.0f) || !std::isfinite(total)) return;
    for (const auto& [floor, candidate] : candidates) {
        // Scales the weights to sum to one: weights of 0.30 and 0.10 give 0.75 and 0.25. Only the
        // ratio between candidates survives, so a single weak candidate still becomes evidence
        // with probability 1.
        const Prob q(candidate.weight / total);
        if (q.get() <= 0.0) continue;
        debugLog.v("%s onPossibleFloorChange -> add %s (%d), weight: %.2f, prob: %.2f, timestamp: %d",
                   kLogTag.c_str(), getFloorShortName(floor).c_str(), floor, candidate.weight, q.get(),
                   logTime(change.endTime));
        event.estimates.emplace_back(floor, q);
    }
    // The pointer refers into `event.estimates`, which must not grow while it is in use. The
    // comparison is strict and the estimates follow floor-id order, so of equal probabilities the
    // lowest floor id wins.
    const LocationStateEstimate* best = nullptr;
    for (const LocationStateEstimate& estimate : event.estimates) {
        if (best == nullptr || estimate.prob > best->prob) best = &estimate;
    }
    const int32_t bestFloor = best != nullptr ? best->id : -1;

    // Has to be taken before the reset below, after which the earlier probabilities can no longer
    // be read from the buffers.
    prevFloorProbs = floorBufferManager.getProbMap();
    for (const auto& [floor, prob] : prevFloorProbs) {
        debugLog.v("%s onPossibleFloorChangeOccurred before update probs: %s -> %.3f", kLogTag.c_str(),
                   getFloorShortName(floor).c_str(), prob.get());
    }
    // The barometric evidence replaces everything the buffers held.
    floorBufferManager.reset();
    // The buffers decide, not the event: the returned floor can differ from `bestFloor`, so the
    // two are compared below before anything is initialised.
    const int32_t newFloor = floorBufferManager.insert(event);
    int32_t maxFloor = -1;
    Prob maxProb;
    for (const auto& [floor, prob] : floorBufferManager.getProbMap()) {
        debugLog.v("%s onPossibleFloorChangeOccurred after update probs: %s -> %.3f", kLogTag.c_str(),
                   getFloorShortName(floor).c_str(), prob.get());
        // The -1 test lets the first entry in whatever its probability; later entries must be
        // strictly more probable to replace it.
        if (maxFloor == -1 || prob > maxProb) {
            maxFloor = floor;
            maxProb = prob;
        }
    }
    floorBufferManager.debugLogBufferStatus();

    bool valid = false;
    // The decided floor counts only if it is also the most probable one in the buffers or in the
    // event, and if some candidate leads to it.
    if (newFloor == maxFloor || newFloor == bestFloor) {
        if (const std::shared_ptr<FloorChangeDetail> detail = firstDetail(
                change, [newFloor](const FloorChangeDetail& d) { return d.toFloorId == newFloor; })) {
            valid = true;
            // From here the start is the origin of the candidate that leads to the decided floor.
            // If the history gave floor 11 but that candidate runs from 10 to 12, the change is
            // handled and recorded as 10 to 12.
            start = detail->fromFloorId;
        }
    }
    // Candidates weighed without a user position carry no transition, so in that case the buffers
    // take the new evidence but the filter is not initialised from here.
    const auto found = candidates.find(newFloor);
    const std::shared_ptr<Transition> endTransition =
        found != candidates.end() ? found->second.endTransition : nullptr;
    debugLog.v("%s onPossibleFloorChange -> curFloor: %s, candidateFloor: %s, foundNearTransition: %s",
               kLogTag.c_str(), getFloorShortName(start).c_str(), getFloorShortName(newFloor).c_str(),
               endTransition != nullptr ? "Yes" : "No");

    if (valid && newFloor != start && newFloor > 0 && endTransition != nullptr) {
        validEndTransition(endTransition, change, start, newFloor);
    } else {
        // validEndTransition does its own recording, so this branch covers only the changes that
        // do not reach it and no change is recorded twice.
        if (AlgorithmParams::record_cpp_internal_state.load()) {
            CppInternalStateManager* recorder = CppInternalStateManager::getInstance();
            // With the floor unchanged there is no pair of floors to report, so the height change
            // itself is recorded along with the likeliest transition type of a candidate that
            // touches this floor. Nothing is recorded if no candidate does.
            if (newFloor == start) {
                if (const std::shared_ptr<FloorChangeDetail> detail =
                        firstDetail(change, [start, newFloor](const FloorChangeDetail& d) {
                            return d.fromFloorId == start || d.toFloorId == newFloor;
                        })) {
                    recorder->addFloorDetectionBarometerEvent(
                        change.endTime,
                        std::make_shared<const StableHeightChangeEvent>(change.deltaHeight, change.startTime,
                                                                        change.endTime),
                        FloorChangeDetail::getTransitionType(detail->getMaximalTransitionType()));
                }
            } else {
                recorder->addFloorDetectionBarometerEvent(
                    change.endTime, std::make_shared<const FloorChange>(change), start, newFloor);
            }
        }
        debugLog.v("%s Skipped %s init. DidFloorsChange: %s, ValidCandidate: %s, FoundEndTransition: %s",
                   kLogTag.c_str(), sensorWord(), newFloor != start ? "Yes" : "No",
                   newFloor > 0 ? "Yes" : "No", endTransition != nullptr ? "Yes" : "No");
    }
    // Uses `curFloorId` rather than `newFloor`, so the request reflects what the gate accepted: if
    // it refused the initialisation, the current floor has not moved.
    getTransitionConfirmation(prevZone, std::make_shared<Zone>(pId, bId, curFloorId));
}

// Starts from the current floor and lets the history override it. For a change starting at 100000
// ms with recorded changes 10 to 11 at 97000 and 12 to 13 at 101000, the first gives 11 at a
// distance of 3000; the second is nearer at 1000 and came after the start, so the result is 12.
int32_t FloorDetectorFusion::getFloorIdAtTransitionStartTime(const FloorChange& change) {
    int32_t result = curFloorId;
    const std::unordered_map<int32_t, Prob>* probs = nullptr;
    float best = std::numeric_limits<float>::max();
    // The recorded change nearest in time to the start decides: one made before it gives the floor it
    // went to, one made at or after it the floor it came from; of two equally near, the older stays.
    for (const FloorChangeEvent& event : floorChangeHistory.get()) {
        // The times are subtracted as doubles and only the difference is narrowed; a Unix time in
        // milliseconds is too large for a float to hold exactly.
        const auto d = static_cast<float>(change.startTime - event.time);
        if (!(std::fabs(d) < best)) continue;
        if (d > 0.0f && event.toFloorId > 0) {
            result = event.toFloorId;
            probs = &event.toProbs;
            best = std::fabs(d);
        } else if (event.fromFloorId > 0) {
            result = event.fromFloorId;
            probs = &event.fromProbs;
            best = std::fabs(d);
        }
    }
    // The probabilities come from the same history entry as the floor, so the two describe one
    // moment. With no usable entry, the buffers' present map stands in, matching the current floor
    // returned in that case.
    transitionStartFloorProbs = probs != nullptr ? *probs : floorBufferManager.getProbMap();
    return result;
}

// The weight is the product of the candidate's probability, the probability of the last
// transition's type and that of the origin floor: 0.8, 0.5 and 0.9 give 0.36. It is not normalised
// here, and any zero factor rules the candidate out once the caller builds its event.
std::optional<PossibleFloorTransition> FloorDetectorFusion::populatePossibleFloorTransition(
    const FloorChangeDetail& detail, const std::optional<Position>& user, float /*distance*/) const {
    const auto p = static_cast<float>(detail.prob.get());
    PossibleFloorTransition result;
    result.floorId = detail.toFloorId;
    // Without a position the candidate's own probability is the whole weight and both transitions
    // stay unset, which callers read as having no place to start the filter.
    if (!user) {
        result.weight = p;
        debugLog.v("%s onPossibleFloorChange -> toFloor: %s, weight: %.2f, (SKIPPED: No curUserPosition)",
                   kLogTag.c_str(), getFloorShortName(detail.toFloorId).c_str(), result.weight);
        return result;
    }
    const std::vector<std::shared_ptr<Transition>> transitions = detail.transitionSequence.getTransitions();
    if (transitions.empty() || transitions.front() == nullptr || transitions.back() == nullptr)
        return std::nullopt;
    const std::shared_ptr<Transition>& first = transitions.front();
    const std::shared_ptr<Transition>& last = transitions.back();

    // The type is judged by the last transition of the sequence, the one that ends on the new
    // floor. A type absent from `typeProbs` counts as probability 0, not as unknown.
    const auto kind = detail.typeProbs.find(
        FloorChangeDetail::getFloorChangeType(static_cast<TransitionType>(last->getTransitionType())));
    const float multiplier = kind != detail.typeProbs.end() ? static_cast<float>(kind->second.get()) : 0.0f;
    // An origin floor missing from the start probabilities also gives 0, so candidates from floors
    // the user was not thought to be on drop out.
    const auto from = transitionStartFloorProbs.find(detail.fromFloorId);
    const float fromProb =
        from != transitionStartFloorProbs.end() ? static_cast<float>(from->second.get()) : 0.0f;
    // The distance is rounded down in map units before scaling, so 12.7 units at a scale of 0.5
    // give 6.0 and not 6.35. It does not enter the weight, and it keeps its default when the
    // sequence has no end node.
    if (const std::shared_ptr<Node> endNode = detail.transitionSequence.getEndNode()) {
        result.minDistToTransition =
            std::floor(MathCalc::distance(*user, *endNode)) * Current::map_to_real_scf.load();
    }
    result.weight = p * multiplier * fromProb;
    result.startTransition = first;
    result.endTransition = last;
    debugLog.v(
        "%s onPossibleFloorChange -> %s -> %s, weight: %.2f, weight_multiplier: %.2f, from_prob:  %.2f",
        kLogTag.c_str(), getFloorShortName(detail.fromFloorId).c_str(),
        getFloorShortName(detail.toFloorId).c_str(), p, multiplier, fromProb);
    debugLog.v(
        "%s onPossibleFloorChange -> toFloor: %s, weight: %.2f, MinDistToTransition: %.1f, "
        "validStartTransition: %s, validEndTransition: %s",
        kLogTag.c_str(), getFloorShortName(detail.toFloorId).c_str(), result.weight,
        result.minDistToTransition, "Yes", "Yes");
    return result;
}

// The caller guarantees that `t` is set and that the positioning data is loaded. The filter is
// placed at the transition's node on the new floor, not at the user's last position.
void FloorDetectorFusion::validEndTransition(std::shared_ptr<Transition> t, const FloorChange& change,
                                             int32_t startFloorId, int32_t candidateFloorId) {
    // Recorded before the node is checked, so a change whose initialisation is then skipped is in
    // the record as well.
    if (AlgorithmParams::record_cpp_internal_state.load()) {
        CppInternalStateManager::getInstance()->addFloorDetectionBarometerEvent(
            change.endTime, std::make_shared<const FloorChange>(change), startFloorId, candidateFloorId);
    }
    // A transition can be walked against its stored direction. For one stored from floor 12 to 11
    // and a candidate floor of 12, the arrival node is the start node; otherwise the end node is
    // tried.
    const std::shared_ptr<Node> node = buildingDataPos->getNode(
        t->getStartFloorId() == candidateFloorId ? t->getStartNodeId() : t->getEndNodeId());
    const std::string nodeFloor = getFloorShortName(node != nullptr ? node->getFloorId() : -1);
    debugLog.v("%s onPossibleFloorChange -> Found EndNode: %s (%s) -> CandidateFloor: %s", kLogTag.c_str(),
               node != nullptr ? "Yes" : "No", nodeFloor.c_str(),
               getFloorShortName(candidateFloorId).c_str());
    // Catches a transition with neither end on the candidate floor, where the choice above fell
    // through to the end node; starting there would pair a position on one floor with the id of
    // another.
    if (node == nullptr || node->getFloorId() != candidateFloorId) {
        debugLog.v("%s Skipped %s init. newFloorNodeFound: %s, newFloorNode: %s, candidateFloor: %s",
                   kLogTag.c_str(), sensorWord(), node != nullptr ? "Yes" : "No", nodeFloor.c_str(),
                   getFloorShortName(candidateFloorId).c_str());
        return;
    }
    debugLog.v("%s onPossibleFloorChange -> Initialize on floor %s", kLogTag.c_str(),
               getFloorShortName(candidateFloorId).c_str());
    auto position = std::make_shared<MercatorTime>(*node, transitionPosAccuracy, change.endTime);
    std::vector<float> headings;
    // Collects the directions from the arrival node to its neighbours, leaving out linked ids for
    // which no node is found. The average serves the log; the gate below is given an empty
    // heading.
    for (const auto& [linkedId, length] : node->getLinkedNodes()) {
        if (const std::shared_ptr<Node> linked = buildingDataPos->getNode(linkedId)) {
            headings.push_back(MathCalc::heading(*node, *linked));
        }
    }
    if (const std::optional<float> heading = AngleCalc::getAverageHeading(headings)) {
        debugLog.v("%s onPossibleFloorChange: init_heading: %.1f +/- %.1f", kLogTag.c_str(),
                   *heading * kRadiansToDegrees, kTransitionHeadingStd_rad * kRadiansToDegrees);
    }
    debugLogFloorChange(change, startFloorId, candidateFloorId);
    // Set ahead of the gate, so that the start floor already belongs to this change while
    // initializeIfNecessary runs. The gate may still refuse, and then `curFloorId` stays as it is.
    transitionStartFloorId = startFloorId;
    initializeIfNecessary(candidateFloorId, BAROMETER, position, position->getTimestamp(), std::nullopt);
}

void FloorDetectorFusion::getTransitionConfirmation(std::shared_ptr<Zone> prevZone,
                                                    std::shared_ptr<Zone> curZone) const {
    // Equal zones mean the floor did not move between the two snapshots, so there is nothing to
    // confirm.
    if (assistedRequests_ == nullptr || prevZone == nullptr || curZone == nullptr || *prevZone == *curZone)
        return;
    auto request = std::make_shared<ZoneChangeConfirmationRequest>();
    request->setPreviousZone(prevZone);
    request->setNewZone(curZone);
    debugLog.v("%s requestZoneChangeConfirmation: prev_zone:(%d, %d, %s) -> new_zone: (%d, %d, %s)",
               kLogTag.c_str(), prevZone->getPropertyId(), prevZone->getBuildingId(),
               getFloorShortName(prevZone->getFloorId()).c_str(), curZone->getPropertyId(),
               curZone->getBuildingId(), getFloorShortName(curZone->getFloorId()).c_str());
    assistedRequests_->requestZoneChangeConfirmation(request);
}

std::shared_ptr<Position> FloorDetectorFusion::GetInitPosNearTransition(
    const std::optional<StableHeightChangeEvent>& status, int32_t floorId, double time) {
    if (!status) return nullptr;
    // The bundle is checked on each call because it can start being destroyed while this detector
    // is still running; it then counts as giving no floor change.
    const std::optional<FloorChange> change =
        isLive(dataProcessingListeners_) ? dataProcessingListeners_->getPossibleFloorChangeEvent(*status)
                                         : std::nullopt;
    debugLog.v("%s onCoreLocationEstimateIOS: bar_dh: %.3f m, floor change: %s", kLogTag.c_str(),
               status->deltaHeight, change ? "True" : "False");
    if (!change || buildingDataPos == nullptr) return nullptr;
    // Missing building parameters are tolerated here and replaced by a default, unlike in
    // processPossibleFloorChangeOccurred, which gives up without them.
    const std::shared_ptr<BuildingParams> params = buildingDataPos->getBuildingParams();
    const float distance =
        params != nullptr ? params->getFloorDetectParams().getConsiderTransitionForFloorChangeDistanceMeters()
                          : kDefaultTransitionDistance_m;
    const std::optional<Position> user = Current::user_position.get();
    for (const std::shared_ptr<FloorChangeDetail>& detail : change->details) {
        if (detail == nullptr || (detail->toFloorId != floorId && detail->fromFloorId != curFloorId))
            continue;
        if (detail->transitionSequence.getTransitions().empty()) continue;
        // Only the transition of the result is used here; the weight, which depends on the start
        // probabilities of the last processed change, plays no part. Without a user position there
        // is no transition, so the method returns null.
        const std::optional<PossibleFloorTransition> candidate =
            populatePossibleFloorTransition(*detail, user, distance);
        if (!candidate) continue;
        // The first usable candidate decides, whether or not it gives a position.
        if (const std::shared_ptr<Transition>& t = candidate->endTransition) {
            const std::shared_ptr<Node> node = buildingDataPos->getNode(
                t->getStartFloorId() == floorId ? t->getStartNodeId() : t->getEndNodeId());
            if (node != nullptr) {
                debugLog.v("%s onCoreLocationEstimateIOS: init_pos acc: %.3f m", kLogTag.c_str(),
                           transitionPosAccuracy);
                // Stamped with the caller's time rather than the end of the height change, which
                // may still be in progress.
                return std::make_shared<Position>(*node, transitionPosAccuracy, time);
            }
        }
        return nullptr;
    }
    return nullptr;
}

void FloorDetectorFusion::debugLogFloorChange(const FloorChange& change, int32_t fromFloorId,
                                              int32_t toFloorId) const {
    const std::shared_ptr<FloorChangeDetail> detail =
        firstDetail(change, [fromFloorId, toFloorId](const FloorChangeDetail& d) {
            return d.fromFloorId == fromFloorId && d.toFloorId == toFloorId;
        });
    // When no candidate joins exactly these two floors, the message falls back to stairs, so that
    // word in the log does not prove a staircase was detected.
    const FloorChangeType kind =
        detail != nullptr ? detail->getMaximalTransitionType() : FloorChangeType::STAIRS;
    // Stays in place for any type without a case below, so the stream never receives a null
    // pointer.
    const char* kindText = "UNKNOWN";
    switch (kind) {
        case FloorChangeType::STABILIZED:
            kindText = "STABILIZED";
            break;
        case FloorChangeType::STAIRS:
            kindText = "STAIRS";
            break;
        case FloorChangeType::ESCALATOR:
            kindText = "ESCALATOR";
            break;
        case FloorChangeType::ELEVATOR:
            kindText = "ELEVATOR";
            break;
        default:
            break;
    }
    std::ostringstream text;
    // The sensor named here follows AlgorithmParams::runBarometer(), a different source from the
    // flag behind sensorWord(), so compare the two with care when reading logs.
    text << "Floor change triggered (" << (AlgorithmParams::runBarometer() ? "Barometer" : "Accelerometer")
         << "): " << kindText << " -> " << FloorChange::getDirectionName(change.direction)
         << " (dH = " << std::fixed << std::setprecision(2) << change.deltaHeight << " m )"
         << " [" << getFloorShortName(fromFloorId) << " -> " << getFloorShortName(toFloorId) << "] ";
    toastBarometerText(text.str());
}

}  // namespace VelnoraCpp

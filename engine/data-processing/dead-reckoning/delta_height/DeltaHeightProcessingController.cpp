/*
 * Turns height samples and height-change events into listener calls, which run one after another
 * on a serial queue. Raw samples are forwarded once they prove finite. A settled change is weighed
 * by the classifier, joined with positions near its start and end, and put to the validator, whose
 * floor change, if there is one, is announced. Shifts of the vertical state take a shorter path
 * that skips the validator: the classifier alone can refuse an upward or downward start, and the
 * caller waits for the outcome. The weighing and validating run on the calling thread; only the
 * announcements go through the queue.
 */
#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightProcessingController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightTracker.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeValidity.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/PossibleFloorChangeParams.h"
#include "engine/utils/tools/DebugLog.h"

// Design: the controller keeps no state of its own that changes after construction; the listener
// pointers are fixed, the classifier and validator guard their own state, and the listener calls are
// serialised on `queue`. Tasks capture copies of the values they forward, never references to the
// caller's arguments, since only task "76" is waited for.

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kRelativeHeightChangeTaskTag[] = "43";
constexpr char kFloorChangeEndedTaskTag[] = "502";
constexpr char kFloorChangeOccurredTaskTag[] = "862";
// Also carries the end announced for a horizontal direction; "502" is used only for the end sent
// when there is no validator.
constexpr char kFloorChangeStartedTaskTag[] = "76";

}  // namespace

// Takes over the classifier and the validator, and either may be null: each use below tests for
// that. The listener pointers are read later from queued tasks, so their targets must stay alive
// until the queue has stopped.
DeltaHeightProcessingController::DeltaHeightProcessingController(
    IDataSourceListeners* dataSourceListeners, IDataProcessingListeners* dataProcessingListeners,
    IDataFusionListeners* dataFusionListeners, IRelativeHeightChangeListener* relativeHeightChangeListener,
    IPossibleFloorChangeListener* possibleFloorChangeListener,
    std::unique_ptr<DeltaHeightClassifier> classifier, std::unique_ptr<IDeltaHeightValidator> validator)
    : dataSourceListeners(dataSourceListeners),
      dataProcessingListeners(dataProcessingListeners),
      dataFusionListeners(dataFusionListeners),
      classifier(std::move(classifier)),
      validator(std::move(validator)),
      relativeHeightChangeListener(relativeHeightChangeListener),
      possibleFloorChangeListener(possibleFloorChangeListener),
      queue(kLogTag) {}

// The queue is stopped before any member is destroyed, because its tasks capture `this` and read
// the listener pointers.
DeltaHeightProcessingController::~DeltaHeightProcessingController() { queue.stopAndEmptyQueue(false); }

SerialExecutionQueue* DeltaHeightProcessingController::getExecutor() { return &queue; }

std::string DeltaHeightProcessingController::getLogTag() const { return kLogTag; }

int32_t DeltaHeightProcessingController::getNumSteps(double startTime, double endTime) const {
    return classifier != nullptr ? classifier->getNumSteps(startTime, endTime) : 0;
}

// An empty result can mean either that there is no tracker or that the tracker has no status to
// give.
std::optional<StableHeightChangeEvent> DeltaHeightProcessingController::transitionStatusOf(
    DeltaHeightTracker* tracker) {
    if (tracker == nullptr) return std::nullopt;
    return tracker->getTransitionStatus();
}

void DeltaHeightProcessingController::setPropertyBuilding(int32_t propertyId, int32_t buildingId) {
    if (validator != nullptr) validator->setPropertyBuilding(propertyId, buildingId);
    if (classifier != nullptr) classifier->setPropertyBuilding(propertyId, buildingId);
}

void DeltaHeightProcessingController::onRelativeHeightChange(RelativeHeightChangeSource source,
                                                             float deltaHeight, double timestamp) {
    // A broken sample must not reach the height channel.
    if (!std::isfinite(deltaHeight) || !std::isfinite(timestamp)) return;
    // The result is not awaited, so the caller goes on before the listener has seen the sample.
    queue.enqueueWork(
        kRelativeHeightChangeTaskTag,
        [this, source, deltaHeight, timestamp] {
            if (relativeHeightChangeListener != nullptr) {
                relativeHeightChangeListener->onRelativeHeightChange(source, deltaHeight, timestamp);
            }
        },
        SerialExecutionQueue::CRITICAL);
}

// Returns true when an announcement was queued, not when a listener received it: the listener is
// tested for null only inside the task. False means the validator produced no floor change, and
// then nothing is queued.
bool DeltaHeightProcessingController::onStableHeightChange(const StableHeightChangeEvent& event) {
    // With no validator no floor change can be confirmed, so the possible change is closed as not
    // valid, with the event's own time span.
    if (validator == nullptr) {
        const FloorChangeValidity validity(false, event.startTime, event.endTime);
        queue.enqueueWork(
            kFloorChangeEndedTaskTag,
            [this, validity] {
                if (possibleFloorChangeListener != nullptr)
                    possibleFloorChangeListener->onPossibleFloorChangeEnded(validity);
            },
            SerialExecutionQueue::CRITICAL);
        return true;
    }
    std::optional<FloorChange> floorChange = getFloorChange(event);
    if (!floorChange.has_value()) return false;
    queue.enqueueWork(
        kFloorChangeOccurredTaskTag,
        [this, change = std::move(*floorChange)] {
            if (possibleFloorChangeListener != nullptr)
                possibleFloorChangeListener->onPossibleFloorChangeOccurred(change);
        },
        SerialExecutionQueue::CRITICAL);
    return true;
}

// Gives the same answer as a settled change would, but queues nothing, so the caller can probe a
// change still in progress without the listener hearing of it.
std::optional<FloorChange> DeltaHeightProcessingController::onPossibleStableHeightChange(
    const StableHeightChangeEvent& event) {
    return getFloorChange(event);
}

std::optional<FloorChange> DeltaHeightProcessingController::getFloorChange(
    const StableHeightChangeEvent& event) {
    if (validator == nullptr) return std::nullopt;
    // Used only without a classifier: floor −1 stands in for an unknown floor and all four
    // transition types weigh the same. With a classifier its result replaces this even when that
    // is empty, so the validator must cope with an empty map.
    FloorDeltaHeightTypeWeights floorTypeWeights{
        {-1, DeltaHeightClassifier::uniformDeltaHeightTypeWeights()}};
    std::shared_ptr<Position> startPosition;
    std::shared_ptr<Position> endPosition;
    if (classifier != nullptr) {
        floorTypeWeights = classifier->determineDeltaHeightType(event);
        startPosition = classifier->getClosestPosition(event.startTime);
        endPosition = classifier->getClosestPosition(event.endTime);
    }
    // Only the end falls back to the current user position, which may belong to a later moment
    // than the event's end. The start stays null when the classifier has no position, and both can
    // reach the validator as null.
    if (endPosition == nullptr) {
        const std::optional<Position> userPosition = Current::user_position.get();
        if (userPosition.has_value()) endPosition = std::make_shared<Position>(*userPosition);
    }
    PossibleFloorChangeParams params(getSource(), event, std::move(floorTypeWeights),
                                     std::move(startPosition), std::move(endPosition));
    return validator->validateFloorChange(params);
}

bool DeltaHeightProcessingController::onVerticalStateChange(Direction direction,
                                                            const StableHeightChangeEvent& event) {
    debugLog.v("%s onVerticalStateChange: %s, dh = %.2f m", kLogTag,
               Common::getDirectionName(direction).c_str(), event.deltaHeight);
    // Horizontal skips this test, so a change already started can still be ended when its event
    // cannot be classified. Without a classifier, up and down go through unchecked.
    if ((direction == DIRECTION_UP || direction == DIRECTION_DOWN) && classifier != nullptr &&
        !isVerticalStateChangeValid(direction, event)) {
        return false;
    }
    // Valid only for a height change of exactly 0; 0.01 m already gives false. Only the horizontal
    // case uses it.
    const FloorChangeValidity validity(event.deltaHeight == 0.0F, event.startTime, event.endTime);
    // Waiting lets the caller learn whether the listener was really told. No value back from the
    // queue counts as not announced.
    const std::optional<bool> announced =
        queue.enqueueAndWait(kFloorChangeStartedTaskTag, [this, direction, validity] {
            if (possibleFloorChangeListener == nullptr) return false;
            switch (direction) {
                case DIRECTION_DOWN:
                    possibleFloorChangeListener->onPossibleFloorChangeStarted(FloorChange::DOWN);
                    return true;
                case DIRECTION_UP:
                    possibleFloorChangeListener->onPossibleFloorChangeStarted(FloorChange::UP);
                    return true;
                case DIRECTION_HORIZONTAL:
                    possibleFloorChangeListener->onPossibleFloorChangeEnded(validity);
                    return true;
                default:
                    return false;
            }
        });
    return announced.value_or(false);
}

// Accepts the change when the classifier gives some transition type a non-zero weight on the
// user's starting floor. The direction is not read here; the event alone decides.
bool DeltaHeightProcessingController::isVerticalStateChangeValid(Direction /*direction*/,
                                                                 const StableHeightChangeEvent& event) {
    if (classifier == nullptr) return false;
    std::shared_ptr<Position> position = classifier->getClosestPosition(event.startTime);
    if (position == nullptr) {
        const std::optional<Position> userPosition = Current::user_position.get();
        if (userPosition.has_value()) position = std::make_shared<Position>(*userPosition);
    }
    const int32_t floorId = position != nullptr ? position->getFloorId() : -1;
    // Must come before the lookup: for a change below 1 m the classifier answers {−1: {UNDEFINED:
    // 1}}, and a floor of −1 would match that entry and pass. With floor 2 and a rise of 0.6 m,
    // the lookup finds no entry for 2 and the change is refused.
    if (floorId < 0) return false;
    const FloorDeltaHeightTypeWeights weights = classifier->determineDeltaHeightType(event);
    const auto floor = weights.find(floorId);
    // The empty test also protects the dereference of `largest`, which would otherwise be the end
    // iterator.
    if (floor == weights.end() || floor->second.empty()) return false;
    const auto largest = std::max_element(floor->second.begin(), floor->second.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
    return largest->second != 0.0F;
}

}  // namespace VelnoraCpp

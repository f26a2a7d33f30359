/*
 * Turns fused position estimates, steps, floor changes, routing and path updates into the one
 * position shown as the blue dot. A single processor (free, predictive or transition) holds the
 * working position; the tasks feed it, clone its position and pass the clone through
 * `processPositionAndDecideIfUpdateUi`. That step either shows the clone through
 * `processUpdateUi`, which informs the animation, the listeners and the heading component, or just
 * renews the time of the dot already shown. `checkForStateChange` swaps the processor when another
 * mode is wanted, and `processReset` drops it so that the next input starts a new one.
 */
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/core/PositioningMode.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/core/models/interfaces/PositionVisibilityListener.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotHeading.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimationManager.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathHook.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessing.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessingFree.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessingPredictive.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessingTransition.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotRoutingHook.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/IPathFollowing.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/PositionAnimation.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeDetail.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeType.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/swig-bridge/ValidBlueDotCallback.h"
#include "engine/utils/helpers/JSONBase.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

// Design: the manager's state (processor, last position, accuracy average, user stationary) changes only
// in tasks on the manager's queue, one at a time, in arrival order. Entry points copy their arguments
// into a task of priority 0 and return. Three kinds of reads come from other threads:
// - `lastPosition_` is replaced as a whole (under its holder's lock) with a new position and never changed
//   after it was stored, so `getBlueDotPosition` hands out a position that stays as it was.
// - `inRoutingMode_` is the path-estimation manager's routing flag, republished after each routing
//   status; `updatePositionVisibility`, which the service manager also calls, reads only this flag and
//   never the estimator that the queue replaces.
// - `validStateMutex_` makes the comparison and update of the last valid-blue-dot state one step, so
//   that each change of validity is reported once and in order. The valid-blue-dot callback runs under
//   it and must not call back into `updatePositionVisibility`.
// The listener setters run before any input and are not locked.

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kRefreshTaskTag[] = "2432";
constexpr char kFloorChangeOccurredTaskTag[] = "11";
constexpr char kFloorChangeStartedTaskTag[] = "21";
constexpr char kFloorChangeEndedTaskTag[] = "31";
constexpr char kFusedPositionEstimateTaskTag[] = "41";
constexpr char kRoutingStatusTaskTag[] = "51";
constexpr char kRoutingProgressTaskTag[] = "61";
constexpr char kIsUserMovingUpdateTaskTag[] = "0092";
constexpr char kRealTimeStepTaskTag[] = "71";
constexpr char kPathUpdateTaskTag[] = "3121";
constexpr char kResetTaskTag[] = "4342";

// How often the timer renews the time of a standing user's dot, in milliseconds.
constexpr int32_t kRefreshPeriodMs = 5000;
// Upper end of the clip applied to the averaged accuracy in `processFusedPositionEstimate`;
// `minAccuracy_` is the lower end.
constexpr float kMaxAccuracy = 20.0F;
constexpr float kTransitionZoneSearchDistance = 15.0F;
constexpr float kPositioningBuildingSearchDistance = 30.0F;
// Modes as the processors report them from `getMode()` and as `checkForStateChange` asks for them.
// They must match the values the processor classes use, since the locking and switching decisions
// here compare against them.
constexpr int32_t kModeFree = 0;
constexpr int32_t kModePredictive = 1;
constexpr int32_t kModeTransition = 2;
// Value of `Current::sdk_mode` that makes `updatePositionVisibility` treat the dot as visible in
// any positioning mode.
constexpr int32_t kSdkModeLocationSimulator = 5;

const char* yesNo(bool flag) { return flag ? "Yes" : "No"; }

// A position that may reach a listener: finite coordinates and accuracy.
bool isFinitePosition(const IPosition& position) {
    // The test matters because NaN slips through ordinary comparisons: a NaN distance is not
    // smaller than `minMovement_`, so the movement check would let such a position be shown. One
    // bad value out of the four is enough to reject the position.
    return std::isfinite(position.getX()) && std::isfinite(position.getY()) &&
           std::isfinite(position.getAccuracy()) && std::isfinite(position.getTimestamp());
}

// The building's name for log lines, or its id as decimal text when the building is unknown.
std::string buildingLabel(int32_t buildingId) {
    const std::shared_ptr<BuildingInfo> building = MapDataManager::getInstance()->getBuildingInfo(buildingId);
    return building != nullptr ? building->getName() : std::to_string(buildingId);
}

// The floor's short name for log lines, or its id as decimal text when the floor is unknown.
std::string floorLabel(int32_t buildingId, int32_t floorId) {
    const std::shared_ptr<BuildingInfo> building = MapDataManager::getInstance()->getBuildingInfo(buildingId);
    if (building != nullptr) {
        const std::shared_ptr<FloorInfo> floor = building->getFloorInfoMap().get(floorId);
        if (floor != nullptr) return floor->getShortName();
    }
    return std::to_string(floorId);
}

}  // namespace

// Wires the parts together. The three helpers are created before any registration, so a callback
// that arrives as soon as this object is registered finds them in place. `BlueDotHeading` makes
// its own registrations on `listeners`. The routing manager and the listeners may both be null;
// the manager then runs without those inputs.
BlueDotManager::BlueDotManager(RoutingManager* routingManager, IDataProcessingListeners* listeners)
    : SerialExecutionQueueProvider(kLogTag),
      Observable<IRouteHeadingStatusListener>(""),
      dataProcessingListeners_(listeners),
      routingManager_(routingManager) {
    animation_ = std::make_unique<PositionAnimation>();
    heading_ = std::make_unique<BlueDotHeading>(this, listeners);
    pathEstimationManager_ = std::make_unique<BlueDotPathEstimationManager>(this);

    animation_->setOnPositionAnimationEventListener(this);
    animation_->setOnPositionAnimationEndPointReachedListener(this);
    if (routingManager_ != nullptr) BlueDotRoutingHook::registerListener(*routingManager_, this);
    if (dataProcessingListeners_ != nullptr && !dataProcessingListeners_->isBeingDestroyed()) {
        dataProcessingListeners_->registerIsMovingListener(this);
        dataProcessingListeners_->registerStepListener(this);
        dataProcessingListeners_->registerFloorChangeListener(this);
    }
    // While the user stands still few new positions may be shown, so the timer renews the time of
    // the last one. The check of `userStationary_` is made inside the task because that flag
    // belongs to the queue.
    refreshTimer_.start(
        kRefreshPeriodMs,
        [this] {
            // Taken when the timer fires, not when the task runs. If a position with a later
            // timestamp is shown while the task waits, `refreshCurrentPosition` finds that it is
            // not older than this time and leaves it alone.
            const double nowMs = TimeHelper::unixTime_ms();
            getExecutor()->enqueueWork(
                kRefreshTaskTag,
                [this, nowMs] {
                    if (userStationary_) refreshCurrentPosition(nowMs);
                },
                SerialExecutionQueue::CRITICAL);
        },
        false);
}

// The order matters: first no new input (flag, unregistering, timer), then no running task (both
// queues), and only then are the members released. Releasing a helper earlier could leave a
// running task with a dangling pointer.
BlueDotManager::~BlueDotManager() {
    beingDestroyed_.store(true);
    if (routingManager_ != nullptr) BlueDotRoutingHook::unRegisterListener(*routingManager_, this);
    if (dataProcessingListeners_ != nullptr && !dataProcessingListeners_->isBeingDestroyed()) {
        dataProcessingListeners_->unRegisterIsMovingListener(this);
        dataProcessingListeners_->unRegisterStepListener(this);
        dataProcessingListeners_->unRegisterFloorChangeListener(this);
    }
    // The timer only queues tasks; stop it first so that nothing is queued behind the emptying, then
    // wait for the running task before the members it uses go.
    refreshTimer_.stop();
    getExecutor()->stopAndEmptyQueue(false);
    // The heading's tasks read the smoothed user heading through this manager from the heading queue;
    // that queue stops (and its running task ends) before the path-estimation manager is released.
    if (heading_ != nullptr) heading_->getExecutor()->stopAndEmptyQueue(false);
    animation_.reset();
    pathEstimationManager_.reset();
    processor_.reset();
    heading_.reset();
}

std::string BlueDotManager::getLogTag() const { return kLogTag; }

bool BlueDotManager::isBeingDestroyed() const { return beingDestroyed_.load(); }

void BlueDotManager::setPositioningListener(PositioningListener* listener) {
    positioningListener_ = listener;
}

void BlueDotManager::setPositionAnimationEventListener(OnPositionAnimationEventListener* listener) {
    positionAnimationEventListener_ = listener;
}

void BlueDotManager::setPositionVisibilityListener(PositionVisibilityListener* listener) {
    positionVisibilityListener_ = listener;
}

void BlueDotManager::setValidBlueDotCallback(ValidBlueDotCallback* callback) {
    validBlueDotCallback_ = callback;
}

void BlueDotManager::setBearingListener(BearingCallback* callback) {
    if (heading_ != nullptr) heading_->setBearingListener(callback);
}

// ---- Entry points: copy the input into a task and return.

void BlueDotManager::onPossibleFloorChangeOccurred(const FloorChange& change) {
    getExecutor()->enqueueWork(
        kFloorChangeOccurredTaskTag, [this, change] { processFloorChangeOccurred(change); },
        SerialExecutionQueue::CRITICAL);
}

void BlueDotManager::onPossibleFloorChangeStarted(FloorChange::Direction direction) {
    getExecutor()->enqueueWork(
        kFloorChangeStartedTaskTag, [this, direction] { processFloorChangeStarted(direction); },
        SerialExecutionQueue::CRITICAL);
}

void BlueDotManager::onPossibleFloorChangeEnded(FloorChangeValidity validity) {
    getExecutor()->enqueueWork(
        kFloorChangeEndedTaskTag, [this, validity] { processFloorChangeEnded(validity); },
        SerialExecutionQueue::CRITICAL);
}

void BlueDotManager::registerFusedPositionObserver(FusedPositionListener* listener) {
    fusedPositionObservers_.registerObserver(listener);
}

void BlueDotManager::unRegisterFusedPositionObserver(FusedPositionListener* listener) {
    fusedPositionObservers_.unRegisterObserver(listener);
}

void BlueDotManager::onFusedPositionEstimate(std::shared_ptr<FusedPositionEstimate> estimate) {
    if (estimate == nullptr) return;
    // Observers are called on the caller's thread, before the estimate is queued, so they see it
    // ahead of the blue dot. The broadcast must stay above the enqueue: the task's capture moves
    // `estimate` away and leaves the local pointer null.
    fusedPositionObservers_.broadcast(
        [&estimate](FusedPositionListener& listener) { listener.onFusedPositionEstimate(estimate); });
    getExecutor()->enqueueWork(
        kFusedPositionEstimateTaskTag,
        [this, estimate = std::move(estimate)] { processFusedPositionEstimate(*estimate); },
        SerialExecutionQueue::CRITICAL);
}

void BlueDotManager::onRoutingStatus(bool isRoutingModeOn, std::shared_ptr<const RouteResponse> response) {
    debugLog.v("%s onRoutingStatus. is_routing_mode_on: %s, PathEstimator: %s", kLogTag,
               yesNo(isRoutingModeOn), yesNo(pathEstimationManager_ != nullptr));
    // `processRoutingStatus` uses the path-estimation manager without testing it, so this check is
    // what keeps a null pointer out of the task.
    if (pathEstimationManager_ == nullptr) return;
    getExecutor()->enqueueWork(
        kRoutingStatusTaskTag,
        [this, isRoutingModeOn, response = std::move(response)] {
            processRoutingStatus(isRoutingModeOn, response);
        },
        SerialExecutionQueue::CRITICAL);
}

// `status` is a reference that need not outlive the call, so the task works on a copy. The copy is
// made by the installed `IPathFollowing` hook; with no hook installed the progress report is
// dropped.
void BlueDotManager::onRoutingProgress(const RouteUserStatus& status) {
    const IPathFollowing* following = BlueDotPathHook::get();
    if (pathEstimationManager_ == nullptr || following == nullptr) return;
    getExecutor()->enqueueWork(
        kRoutingProgressTaskTag,
        [this, copy = following->copyStatus(status)] { pathEstimationManager_->onRoutingProgress(*copy); },
        SerialExecutionQueue::CRITICAL);
}

// The argument is true when the user stands still, the reverse of what the method name suggests.
// The flag decides whether the timer's task renews the dot.
void BlueDotManager::onIsUserMovingUpdate(bool userStationary) {
    getExecutor()->enqueueWork(
        kIsUserMovingUpdateTaskTag, [this, userStationary] { userStationary_ = userStationary; },
        SerialExecutionQueue::CRITICAL);
}

void BlueDotManager::onRealTimeStep(std::shared_ptr<const Step> step) {
    if (step == nullptr) return;
    getExecutor()->enqueueWork(
        kRealTimeStepTaskTag, [this, step = std::move(step)] { processStep(step); },
        SerialExecutionQueue::CRITICAL);
}

// Forwards animation frames directly on the calling thread, without going through the queue, so
// the listener must not rely on being called from a queue task.
void BlueDotManager::onPositionAnimationEvent(std::shared_ptr<const IPosition> position, bool isFirstFrame) {
    if (positionAnimationEventListener_ != nullptr) {
        positionAnimationEventListener_->onPositionAnimationEvent(std::move(position), isFirstFrame);
    }
}

void BlueDotManager::onPositionAnimationEndPointReached(std::shared_ptr<const IPosition> /*target*/) {}

// A null event is accepted and handed on to the processor. The second half runs on the caller's
// thread and publishes the path for the developer plot when that is turned on; it reads the event
// and no queue-owned state.
void BlueDotManager::onPathUpdate(std::shared_ptr<const PathUpdateEvent> event) {
    getExecutor()->enqueueWork(
        kPathUpdateTaskTag, [this, event] { processPathUpdate(event); }, SerialExecutionQueue::CRITICAL);
    if (!DeveloperParams::plot_predicted_path) return;
    std::string json = "{}";
    // Paths that can write themselves (Path) are published; any other path, or none, as an empty object.
    if (event != nullptr && event->path != nullptr) {
        if (const auto* serializable = dynamic_cast<const JSONBase*>(event->path.get())) {
            std::string text = serializable->serialize();
            if (!text.empty()) json = std::move(text);
        }
    }
    DeveloperManager::getInstance()->update("predictedPath", json);
}

// Being queued, the reset takes effect after inputs that arrived earlier, and inputs that arrive
// later start from the cleared state.
void BlueDotManager::reset() {
    getExecutor()->enqueueWork(
        kResetTaskTag, [this] { processReset(); }, SerialExecutionQueue::CRITICAL);
}

// ---- Caller-thread operations.

std::shared_ptr<Position> BlueDotManager::getBlueDotPosition() const { return lastPosition_.get(); }

// Called from the heading component's queue as well as from here. The pointer is read without a
// lock, which works because it is set in the constructor and released in the destructor after both
// queues have stopped.
std::optional<float> BlueDotManager::getSmoothedUserHeading() const {
    if (pathEstimationManager_ == nullptr) return std::nullopt;
    return pathEstimationManager_->getSmoothedUserHeading();
}

// A null `status` means that there is no route heading any more; `processRoutingStatus` sends it
// when routing is turned off. The heading component is told before the registered observers.
void BlueDotManager::notifyRouteHeadingStatus(std::shared_ptr<const RouteHeadingStatus> status) {
    if (heading_ != nullptr) heading_->onRouteHeadingStatusChanged(status);
    broadcast(
        [&status](IRouteHeadingStatusListener& listener) { listener.onRouteHeadingStatusChanged(status); });
}

// Works in two stages: the positioning mode decides whether a dot would make sense, then the
// valid-blue-dot error type can veto it. The result is stored in `Current::position_visibility`
// and sent to the visibility listener on each call, changed or not, while the valid-blue-dot
// callback hears about changes of validity.
void BlueDotManager::updatePositionVisibility() {
    const std::optional<Position> userPosition = Current::user_position.get();
    bool visible = false;
    switch (Current::getPositioningMode()) {
        case MODE_RD_TESTING:
        case MODE_POSITIONING:
            visible = userPosition.has_value();
            break;
        case MODE_WAYFINDING:
            if (userPosition.has_value()) {
                if (pathEstimationManager_ == nullptr || isInRoutingMode()) {
                    visible = true;
                } else {
                    // Wayfinding without a route shows the dot just for a user on the property's
                    // grounds but outside its buildings. If the property's data is not cached the
                    // question cannot be answered and the dot stays hidden.
                    const std::shared_ptr<PropertyData> property =
                        MapDataManager::getInstance()->getCachedPropertyData(userPosition->getPropertyId());
                    visible = property != nullptr &&
                              property->isPointInsidePropertyAndOutsideOfBuildings(*userPosition);
                }
            }
            break;
        default:
            break;
    }
    // Overrides the mode's decision but not the validity check below: a simulated position is
    // still hidden while there is an error type other than `BLUE_DOT_NO_ERROR`.
    if (Current::sdk_mode == kSdkModeLocationSimulator) visible = true;

    const ValidBlueDotErrorType errorType = AlgorithmParams::getValidBlueDotErrorType();
    const bool valid = errorType == BLUE_DOT_NO_ERROR;
    const bool visibility = visible && valid;
    Current::position_visibility.store(visibility);

    if (positionVisibilityListener_ != nullptr) {
        debugLog.v("%s setPositionVisibility %s", kLogTag, visibility ? "Visible" : "Not Visible");
        positionVisibilityListener_->setPositionVisibility(visibility);
    }
    if (validBlueDotCallback_ != nullptr) {
        MutexLock lock(validStateMutex_);
        // The first call always reports because no state is stored yet. After that, validity is
        // compared and not the error type: going from one error to a different one keeps `valid`
        // false and returns here, whereas going from an error to none is reported.
        if (lastValidBlueDotState_.has_value() && *lastValidBlueDotState_ == valid) return;
        lastValidBlueDotState_ = valid;
        debugLog.v("%s valid_blue_dot_callback_ called: %s", kLogTag,
                   Common::getValidBlueDotErrorType(errorType).c_str());
        validBlueDotCallback_->onValidBlueDotStateChange(errorType);
    }
}

// ---- Display decision.

void BlueDotManager::processPositionAndDecideIfUpdateUi(std::shared_ptr<Position> position, bool showIt,
                                                        const std::string& label) {
    // Decides whether `position` becomes the new dot. The checks below can turn a wanted display
    // off but never turn an unwanted one on. `position` must not be null, and its accuracy may be
    // raised in place, which is why callers holding a processor's position pass a clone.
    bool show = showIt;
    const std::shared_ptr<Position> last = lastPosition_.get();
    if (position->getPropertyId() <= 0) {
        // No property: hold back a position inside a property's loose boundary until a dot exists.
        const auto properties = MapDataManager::getInstance()->getPropertyInfos();
        bool insideProperty = false;
        if (properties != nullptr) {
            for (const auto& [propertyId, property] : *properties) {
                if (property != nullptr && property->isPointWithinLooseBoundary(*position)) {
                    insideProperty = true;
                    break;
                }
            }
        }
        if (insideProperty && last == nullptr) show = false;
    } else if (position->getBuildingId() <= 0) {
        // On the property but in no building: the position is held back if it lies within the
        // outline of a building that has indoor positioning, since the ids and the coordinates
        // then disagree.
        if (doesPositionOverlapValidPositioningBuilding(position)) show = false;
    } else {
        debugLog.v("%s BlueDot -> Accuracy: %.1f", kLogTag, static_cast<double>(position->getAccuracy()));
        // The shown accuracy never drops below `minAccuracy_`, also for positions that come from
        // steps and did not pass through the averaging of the estimates.
        if (position->getAccuracy() < minAccuracy_) position->setAccuracy(minAccuracy_);
        // The movement check applies within one floor. The first dot, or one on another floor,
        // skips it and is shown if the caller asked for that.
        if (last != nullptr && last->getFloorId() == position->getFloorId()) {
            // Map distance times the scale factor, to compare in the unit of `minMovement_`. For
            // example, 3 map units at a factor of 0.5 give 1.5; with a `minMovement_` of 2 the
            // position would be held back.
            const float distance = MathCalc::distance(*last, *position) * Current::map_to_real_scf.load();
            const bool routing = pathEstimationManager_ != nullptr && isInRoutingMode();
            const bool lockedToTransition = processor_ != nullptr && processor_->getMode() == kModeTransition;
            // Small movements are suppressed to keep the dot from jittering, except while routing
            // or during a floor transition, where even a short move is shown.
            if (!routing && !lockedToTransition && distance < minMovement_) show = false;
            debugLog.v(
                "%s processPositionAndDecideIfUpdateUi (%s). %s. %s. LockedToTransition: %s, IsRoutingMode: "
                "%s, "
                "Dist: %.1f, DistTh: %.1f. UpdateUI: %s",
                kLogTag, label.c_str(),
                processor_ != nullptr ? processor_->getDebugName().c_str() : "Unknown",
                userStationary_ ? "Stationary" : "Moving", yesNo(lockedToTransition), yesNo(routing),
                static_cast<double>(distance), static_cast<double>(minMovement_), yesNo(show));
        }
    }
    if (show) {
        processUpdateUi(*position);
    } else {
        // A held-back position still proves that positioning is alive, so the old dot stays where
        // it is and takes over the newer time.
        refreshCurrentPosition(position->getTimestamp());
    }
    updatePositionVisibility();
}

void BlueDotManager::processUpdateUi(const Position& position) {
    // The previous position has to be fetched before `lastPosition_` is replaced, or the zone
    // comparison would compare the new position with itself.
    const std::shared_ptr<Position> previous = lastPosition_.get();
    const bool zoneChanged = previous != nullptr && static_cast<const IZone&>(*previous).operator!=(
                                                        static_cast<const IZone&>(position));
    // Listeners and `lastPosition_` share this copy, so it must not be changed from here on; a
    // later change of time goes into a new object, as in `refreshCurrentPosition`. Storing it
    // before the calls below means a listener that asks for `getBlueDotPosition` already gets the
    // new dot.
    const auto shown = std::make_shared<Position>(position);
    lastPosition_.set(shown);

    // While no user position has been set, the animation listener receives the point directly, in
    // addition to the slide started next.
    if (!Current::user_position.get().has_value() && positionAnimationEventListener_ != nullptr) {
        positionAnimationEventListener_->onPositionAnimationEvent(shown, false);
    }
    if (animation_ != nullptr) animation_->slideTo(shown);
    if (positioningListener_ != nullptr) positioningListener_->onPositionChange(shown);
    if (heading_ != nullptr) heading_->onPositionChange(shown);
    // Entering another zone asks for a new path at once. The first dot has no previous zone and
    // does not count as a change. This comes last, after the listeners have been told of the
    // position.
    if (zoneChanged && pathEstimationManager_ != nullptr) {
        pathEstimationManager_->triggerPathUpdateEventAlways(
            position, pathEstimationManager_->getSmoothedUserHeading());
    }
}

void BlueDotManager::refreshCurrentPosition(double nowMs) const {
    const std::shared_ptr<Position> last = lastPosition_.get();
    // Time may only move forward. A dot stamped 1000 and a `nowMs` of 6000 gives a copy stamped
    // 6000; a `nowMs` of 1000 or less changes nothing and notifies nobody. The animation and the
    // heading component are not told, as the point itself has not moved.
    if (last == nullptr || !(last->getTimestamp() < nowMs)) return;
    // The position handed out before stays as it was; the refreshed copy replaces it.
    const auto refreshed = std::make_shared<Position>(*last);
    refreshed->setTimestamp(nowMs);
    lastPosition_.set(refreshed);
    if (positioningListener_ != nullptr) positioningListener_->onPositionChange(refreshed);
}

// Reconciles the ids with the coordinates. Returns true if they fit or were corrected to the zone
// found, and false if the point is outside its floor and no single zone could be chosen, in which
// case the caller must not show it. The coordinates are never changed.
bool BlueDotManager::ensureValidPropertyBuildingFloorIds(Position& position) {
    const std::shared_ptr<OutOfBuildingError> error = isOutOfBuildingError(position);
    if (error == nullptr) return true;
    if (error->new_zone.has_value()) {
        const Zone& zone = *error->new_zone;
        position.setPropertyId(zone.getPropertyId());
        position.setBuildingId(zone.getBuildingId());
        position.setFloorId(zone.getFloorId());
        debugLog.v("%s out_of_building_error: set (%s -> %s)", kLogTag,
                   buildingLabel(zone.getBuildingId()).c_str(),
                   floorLabel(zone.getBuildingId(), zone.getFloorId()).c_str());
        return true;
    }
    debugLog.v("%s out_of_building_error: skip update_ui due to unknown out_of_building_error->new_zone",
               kLogTag);
    return false;
}

// Three outcomes: null means there is nothing to correct, a result with a zone says where the
// point belongs, and a result without a zone says that the point is outside its floor but its
// place is unclear. Positions without a building or floor give null.
std::shared_ptr<BlueDotManager::OutOfBuildingError> BlueDotManager::isOutOfBuildingError(
    const IPosition& position) {
    const int32_t buildingId = position.getBuildingId();
    const int32_t floorId = position.getFloorId();
    if (buildingId <= 0 || floorId <= 0) return nullptr;
    if (!isPointOutsideOfBuildingFloor(position, buildingId, floorId)) return nullptr;
    debugLog.v("%s out_of_building_error -> pt is out of building (%s -> %s)", kLogTag,
               buildingLabel(buildingId).c_str(), floorLabel(buildingId, floorId).c_str());
    const std::shared_ptr<BuildingDataPos> building =
        MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
    if (building == nullptr) return nullptr;
    const auto zones = building->getTransitionZonesFrom(position, kTransitionZoneSearchDistance, false,
                                                        "out_of_building_error");

    const auto noZone = [] { return std::make_shared<OutOfBuildingError>(std::nullopt); };
    if (zones.empty()) return noZone();
    if (zones.size() == 1) {
        const Zone& zone = *zones.begin();
        // A lone candidate is taken if it contains the point. A candidate whose building or floor
        // data is not cached also passes, because `isPointOutsideOfBuildingFloor` answers false
        // for it.
        if (!isPointOutsideOfBuildingFloor(position, zone.getBuildingId(), zone.getFloorId())) {
            return std::make_shared<OutOfBuildingError>(zone);
        }
        debugLog.v("%s out_of_building_error -> pt is outside of BOTH buildings (skip)", kLogTag);
        return noZone();
    }

    // With several candidates, indoor zones take precedence over the outdoors. Exactly one indoor
    // zone containing the point wins; with none, the last outdoor candidate is used, if there was
    // one; with two or more the choice is ambiguous and no zone is given. So an indoor zone that
    // misses the point plus an outdoor one yields the outdoor one.
    std::shared_ptr<OutOfBuildingError> fallback = noZone();
    bool outdoorSeen = false;
    std::vector<Zone> indoorCandidates;
    for (const Zone& zone : zones) {
        if (zone.getFloorId() <= 0) {
            fallback = std::make_shared<OutOfBuildingError>(zone);
            outdoorSeen = true;
            debugLog.v("%s out_of_building_error Candidate -> (%d, %d, %d) => Outdoors", kLogTag,
                       zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId());
        } else {
            indoorCandidates.push_back(zone);
        }
    }
    std::vector<Zone> containing;
    for (const Zone& zone : indoorCandidates) {
        const bool inZone = !isPointOutsideOfBuildingFloor(position, zone.getBuildingId(), zone.getFloorId());
        if (inZone) containing.push_back(zone);
        debugLog.v("%s out_of_building_error Candidate -> (%d, %d, %d) => is_in_zone: %s", kLogTag,
                   zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId(), inZone ? "Yes" : "No");
    }
    if (containing.size() == 1) {
        const Zone& zone = containing.front();
        debugLog.v("%s out_of_building_error Found one indoor zone -> (%d, %d, %d)", kLogTag,
                   zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId());
        return std::make_shared<OutOfBuildingError>(zone);
    }
    if (containing.empty()) {
        debugLog.v("%s out_of_building_error Found no indoor zones -> Fallback: %s", kLogTag,
                   outdoorSeen ? "Outdoor" : "None");
        return fallback;
    }
    debugLog.v("%s out_of_building_error Found multiple indoor zones -> Skip", kLogTag);
    return noZone();
}

// Answers true only when the floor's polygons are known and none of them contains the point; one
// containing polygon is enough for inside. Missing building or floor data gives false, so that a
// position is not corrected on lack of data. A known floor with no boundary polygons counts as
// outside.
bool BlueDotManager::isPointOutsideOfBuildingFloor(const IMercator& point, int buildingId, int floorId) {
    const std::shared_ptr<BuildingDataPos> building =
        MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
    if (building == nullptr) return false;
    const std::shared_ptr<FloorPolygons> floor = building->getFloorPolygons(floorId);
    if (floor == nullptr) return false;
    for (const auto& [polygonId, polygon] : floor->getBoundaryMap()) {
        if (polygon != nullptr && polygon->isPointInPolygon(point)) return false;
    }
    return true;
}

// Looks for a polygon near the point that contains it and belongs to a building whose positioning
// mode is `MODE_POSITIONING` or `MODE_RD_TESTING`. Anything that cannot be resolved, such as a
// polygon without an entity or a building unknown to the property, is passed over, so missing data
// never holds a position back.
bool BlueDotManager::doesPositionOverlapValidPositioningBuilding(const std::shared_ptr<Position>& position) {
    if (position == nullptr) return false;
    const std::shared_ptr<PropertyData> property =
        MapDataManager::getInstance()->getCachedPropertyData(position->getPropertyId());
    const std::shared_ptr<PropertyInfo> info = property != nullptr ? property->getPropertyInfo() : nullptr;
    if (info == nullptr) return false;
    // The search distance merely narrows the candidates; being near a building is not enough, as
    // the point-in-polygon test below decides.
    for (const int32_t polygonId :
         property->getLocalPolygonIds(*position, kPositioningBuildingSearchDistance)) {
        const std::shared_ptr<MapPolygon> polygon = property->getPolygon(polygonId);
        if (polygon == nullptr) continue;
        const std::shared_ptr<Entity> entity = polygon->getEntity();
        if (entity == nullptr || entity->getBuildingId() < 0) continue;
        if (!MathCalc::pointInPolygon(*position, polygon->getBoundary())) continue;
        const std::shared_ptr<BuildingInfo> building =
            info->getBuildingInfoMap().get(entity->getBuildingId());
        if (building == nullptr) continue;
        const PositioningMode mode = building->getPositioningMode();
        if (mode == MODE_POSITIONING || mode == MODE_RD_TESTING) return true;
    }
    return false;
}

SerialExecutionQueue* BlueDotManager::getHeadingQueueForTesting() const {
    return heading_ != nullptr ? heading_->getExecutor() : nullptr;
}

// Returns -1 when there is no processor. It reads the queue's state directly, so the queue should
// be drained before the call.
int32_t BlueDotManager::getProcessorModeForTesting() const {
    return processor_ != nullptr ? processor_->getMode() : -1;
}

// ---- Tasks.

void BlueDotManager::processFusedPositionEstimate(const FusedPositionEstimate& estimate) {
    const std::shared_ptr<Position> position = estimate.getFusedPosition();
    if (position == nullptr) return;
    if (!isFinitePosition(*position)) {
        // One bad sample would stay in the accuracy average for five estimates, so it is not let in.
        debugLog.e(
            "%s onFusedPositionEstimate: skipped an estimate with a non-finite point, accuracy or time",
            kLogTag);
        return;
    }
    // Smooths the accuracy before anything else uses it. Readings of 10 and 40 average 25, which
    // the clip lowers to 20.
    accuracyAvg_.add(position->getAccuracy());
    position->setAccuracy(MathCalc::clip(accuracyAvg_.getAverage(), minAccuracy_, kMaxAccuracy));

    // Has to run before the floor and building comparisons below, which must see the corrected
    // ids. A false result does not stop the processing: the processor still takes in the estimate
    // and just the display is held back.
    const bool showIt = ensureValidPropertyBuildingFloorIds(*position);
    // Remembered now because both the rebuild and `checkForStateChange` below can replace the
    // processor and with it the mode.
    const bool wasLockedToTransition = processor_ != nullptr && processor_->getMode() == kModeTransition;

    const std::shared_ptr<Position> last = lastPosition_.get();
    // A fresh free processor is started for the first estimate, after a reset, and whenever the
    // estimate is on another floor than the dot. The last case also ends a running transition or
    // prediction.
    if (processor_ == nullptr || last == nullptr || last->getFloorId() != position->getFloorId()) {
        // A change of building forces a route progress update with the new position, ahead of the
        // path lookup for the new processor.
        if (routingManager_ != nullptr && last != nullptr &&
            last->getBuildingId() != position->getBuildingId()) {
            updateRouteProgress(position, true);
        }
        const std::shared_ptr<const PathUpdateEvent> event = getPathUpdate(*position);
        processor_ = std::make_unique<BlueDotProcessingFree>(*position, event);
    }
    if (estimate.heading.has_value() && pathEstimationManager_ != nullptr) {
        pathEstimationManager_->updatePositionHeading(*estimate.heading);
    }
    checkForStateChange(position, true, true);

    // During a floor transition the estimate's point must not pull the dot away, so the processor
    // gets its own position back as input. If the processor was replaced above, that is the
    // position of the new one.
    if (wasLockedToTransition) {
        processor_->processPositionUpdate(processor_->getPosition());
    } else {
        processor_->processPositionUpdate(position);
    }
    // The display step may raise the accuracy in place; the clone keeps that out of the
    // processor's working position.
    const std::shared_ptr<Position> shown = Position::clone(processor_->getPosition());
    if (shown == nullptr) return;
    if (!isFinitePosition(*shown)) {
        debugLog.e("%s onFusedPositionEstimate: the processor gave a non-finite position; not shown",
                   kLogTag);
        return;
    }
    processPositionAndDecideIfUpdateUi(shown, showIt, "onPositionChange");
    // The last argument forces the progress update, which happens when the processor moves freely
    // although it has a path.
    if (isInRoutingMode() && routingManager_ != nullptr) {
        updateRouteProgress(shown, processor_->getMode() == kModeFree && processor_->hasPath());
    }
}

// Dropped unless a transition is under way; the other modes learn of a new floor from the next
// estimate's floor id.
void BlueDotManager::processFloorChangeOccurred(const FloorChange& change) {
    if (processor_ != nullptr && processor_->getMode() == kModeTransition)
        processor_->processFloorChange(change);
}

// Starts a transition from the dot as last shown, so it needs both a dot and a processor. The new
// processor replaces the old one only if it could settle on a position; otherwise the current mode
// carries on undisturbed.
void BlueDotManager::processFloorChangeStarted(FloorChange::Direction direction) {
    const std::shared_ptr<Position> last = lastPosition_.get();
    if (processor_ == nullptr || last == nullptr) return;
    const std::shared_ptr<const PathUpdateEvent> event = getPathUpdate(*last);
    auto transition = std::make_unique<BlueDotProcessingTransition>(*last, event, direction);
    if (transition->getPosition() == nullptr) return;
    processor_ = std::move(transition);
    const std::shared_ptr<Position> shown = Position::clone(processor_->getPosition());
    if (shown == nullptr || !isFinitePosition(*shown)) return;
    processPositionAndDecideIfUpdateUi(shown, true, "possibleFloorChangeStarted");
}

// Ends a transition by telling its processor that the user stays on the floor of the dot. The
// state check that follows is made in any mode and passes on whether the floor change was valid,
// with the accuracy check turned off.
void BlueDotManager::processFloorChangeEnded(const FloorChangeValidity& validity) {
    const std::shared_ptr<Position> last = lastPosition_.get();
    if (processor_ != nullptr && processor_->getMode() == kModeTransition) {
        const double nowMs = TimeHelper::unixTime_ms();
        // A change from the current floor to itself with probability 1: a dot on floor 7 gives 7
        // to 7, `STABILIZED`. Without a dot on a known floor the list of details stays empty.
        FloorChange change(FloorChange::NO_CHANGE, nowMs, nowMs, 0.0F);
        if (last != nullptr && last->getFloorId() > 0) {
            auto detail = std::make_shared<FloorChangeDetail>();
            detail->fromFloorId = last->getFloorId();
            detail->toFloorId = last->getFloorId();
            detail->prob = Prob(1.0);
            detail->typeProbs[FloorChangeType::STABILIZED] = Prob(1.0);
            change.details.push_back(std::move(detail));
        }
        processor_->processFloorChange(change);
    }
    if (last != nullptr) checkForStateChange(last, false, validity.valid);
}

void BlueDotManager::processRoutingStatus(bool isRoutingModeOn,
                                          const std::shared_ptr<const RouteResponse>& response) {
    // The estimator is updated first, then its flag is published, then the visibility is worked
    // out from that flag. Moving the last step up would judge the visibility by the previous
    // routing state.
    pathEstimationManager_->onRoutingStatus(isRoutingModeOn, response);
    publishRoutingMode();
    if (!isRoutingModeOn) notifyRouteHeadingStatus(nullptr);
    updatePositionVisibility();
}

void BlueDotManager::processStep(const std::shared_ptr<const Step>& step) {
    // With a processor, the step moves its position and the result goes through the same display
    // decision as an estimate.
    if (processor_ != nullptr) {
        processor_->processStep(step);
        const std::shared_ptr<Position> shown = Position::clone(processor_->getPosition());
        if (shown == nullptr || !isFinitePosition(*shown)) return;
        processPositionAndDecideIfUpdateUi(shown, true, "onRealTimeStep");
        if (isInRoutingMode() && routingManager_ != nullptr) updateRouteProgress(shown, false);
        return;
    }
    // Without a processor, a step can start one in wayfinding mode from the known user position.
    // This step shows nothing yet; the next one moves the new processor and is displayed.
    if (Current::getPositioningMode() != MODE_WAYFINDING) return;
    const std::optional<Position> userPosition = Current::user_position.get();
    if (!userPosition.has_value()) return;
    const std::shared_ptr<const PathUpdateEvent> event = getPathUpdate(*userPosition);
    processor_ = std::make_unique<BlueDotProcessingFree>(*userPosition, event);
    checkForStateChange(processor_->getPosition(), true, true);
}

// The processor takes the new path first and is then asked whether its mode still fits, with the
// accuracy check applied only in free mode. A route path also triggers a progress update; without
// a processor that update gets null and does nothing.
void BlueDotManager::processPathUpdate(const std::shared_ptr<const PathUpdateEvent>& event) {
    if (processor_ != nullptr) {
        processor_->onPathUpdate(event);
        checkForStateChange(processor_->getPosition(), processor_->getMode() == kModeFree, true);
    }
    if (event != nullptr && event->path != nullptr && event->path->getPathType() == IPath::ROUTE &&
        routingManager_ != nullptr) {
        updateRouteProgress(processor_ != nullptr ? processor_->getPosition() : nullptr, false);
    }
    updatePositionVisibility();
}

// The stationary flag, the routing flag and the last reported validity stay as they are. With
// `lastPosition_` empty, the timer's refresh has no effect until a new dot is shown. The heading
// component clears itself in a task on its own queue.
void BlueDotManager::processReset() {
    if (heading_ != nullptr) heading_->reset();
    accuracyAvg_.clear();
    lastPosition_.set(nullptr);
    processor_.reset();
}

// Asks the processor which mode it wants and replaces it if that differs from the present one.
// `checkAccuracy` and `floorChangeValid` are just passed on to the processor's decision.
void BlueDotManager::checkForStateChange(const std::shared_ptr<const Position>& position, bool checkAccuracy,
                                         bool floorChangeValid) {
    if (processor_ == nullptr || position == nullptr) return;
    int32_t wanted = processor_->checkForStateChange(*position, checkAccuracy, floorChangeValid);
    // While routing with snapping turned off, a wish for predictive mode is turned into free mode
    // before the comparison below. A free processor that asks for predictive therefore stays as it
    // is, while a predictive one is replaced by a free one.
    if (wanted == kModePredictive && isInRoutingMode() &&
        !AlgorithmParams::try_snap_blue_dot_to_route.load()) {
        wanted = kModeFree;
    }
    if (wanted == processor_->getMode()) return;
    // Keeps the base alive across the replacement of the processor that owns it.
    const std::shared_ptr<const IPosition> base =
        processor_->getPosition() != nullptr ? std::shared_ptr<const IPosition>(processor_->getPosition())
                                             : position;
    // The path is looked up for the base position before the old processor goes, and the new
    // processor starts from both, so the dot continues from where it was.
    const std::shared_ptr<const PathUpdateEvent> event = getPathUpdate(*base);
    processor_.reset();
    // Any wanted mode other than predictive gives a free processor. Transition processors are not
    // made here but in `processFloorChangeStarted`, because they need the direction of the floor
    // change.
    if (wanted == kModePredictive) {
        processor_ = std::make_unique<BlueDotProcessingPredictive>(*base, event);
    } else {
        processor_ = std::make_unique<BlueDotProcessingFree>(*base, event);
    }
}

std::shared_ptr<const PathUpdateEvent> BlueDotManager::getPathUpdate(const IPosition& position) const {
    if (pathEstimationManager_ == nullptr) return nullptr;
    return pathEstimationManager_->getPathUpdate(position);
}

// Must be called after each change of the estimator's routing state, since the routing checks in
// this class go by the published flag.
void BlueDotManager::publishRoutingMode() {
    inRoutingMode_.store(pathEstimationManager_ != nullptr && pathEstimationManager_->isInRoutingMode());
}

// Accepts a null position and a missing routing manager by doing nothing, so callers may pass on a
// processor position without testing it.
void BlueDotManager::updateRouteProgress(const std::shared_ptr<const Position>& position, bool force) const {
    if (routingManager_ == nullptr || position == nullptr) return;
    BlueDotRoutingHook::updateRouteProgress(*routingManager_, position, force);
}

}  // namespace VelnoraCpp

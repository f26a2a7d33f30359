#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/models/Position.h"
#include "engine/core/models/Zone.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/FusedPositionListener.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/IBlueDotProvider.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/IPathUpdateListener.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/OnPositionAnimationEndPointReachedListener.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/OnPositionAnimationEventListener.h"
#include "engine/data-processing/dead-reckoning/IsMovingListener.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/IPossibleFloorChangeListener.h"
#include "engine/map-routing/models/IRouteHeadingStatusListener.h"
#include "engine/map-routing/models/OnRoutingStatusListener.h"
#include "engine/utils/data-types/CenteredMovingAverage.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"
#include "engine/utils/tools/ThreadSafe.h"

namespace VelnoraCpp {

class BearingCallback;
class BlueDotHeading;
class BlueDotPathEstimationManager;
class BlueDotProcessing;
class FloorChange;
class IDataProcessingListeners;
class IMercator;
class PathUpdateEvent;
class PositionAnimation;
class PositioningListener;
class PositionVisibilityListener;
class RouteHeadingStatus;
class RouteResponse;
class RouteUserStatus;
class RoutingManager;
class Step;
class ValidBlueDotCallback;

// Turns the particle filter's fused position estimates into the position that the user sees (the blue
// dot). It smooths the estimate's accuracy, keeps one blue-dot processor that decides how the dot moves
// (free, predictive along a path, or locked to a floor transition), feeds it estimates, steps, floor
// changes and path updates, decides whether each new processor position is shown, and hands shown
// positions to the positioning listener, the position animation, the heading component and, while a
// route is followed, the routing manager. It relays route heading statuses to its own listeners and
// reports the blue dot's visibility and validity.
//
// Threads: every input entry point copies its arguments into a task of priority 0 on the manager's own
// serial queue ("BlueDotManager:") and returns at once; the tasks change all of the manager's state, one
// at a time, in arrival order. A refresh timer queues a refresh every 5000 ms of the engine clock.
// `getBlueDotPosition`, `getSmoothedUserHeading`, `notifyRouteHeadingStatus` and
// `updatePositionVisibility` run on the caller's thread (any thread). The listener setters are called
// once, right after construction and before any input arrives.
//
// Lifecycle: made by the service manager when location services start; it registers itself with the
// routing manager and the data-processing listeners given to the constructor, which must outlive it,
// and unregisters in its destructor, which stops the queue and drops pending tasks.
class BlueDotManager : private SerialExecutionQueueProvider,
                       public Observable<IRouteHeadingStatusListener>,
                       public IBlueDotProvider,
                       public FusedPositionListener,
                       private OnRoutingStatusListener,
                       private IsMovingListener,
                       private RealTimeStepListener,
                       private OnPositionAnimationEventListener,
                       private OnPositionAnimationEndPointReachedListener,
                       private IPossibleFloorChangeListener,
                       public IPathUpdateListener,
                       public virtual ILogTag {
  public:
    static constexpr char kLogTag[] = "BlueDotManager:";

    // A zone that a position lying outside its floor moves to; an empty zone means that no better zone is
    // known. Handed around as a shared pointer; null means there is no out-of-building error.
    class OutOfBuildingError {
      public:
        explicit OutOfBuildingError(std::optional<Zone> newZone) : new_zone(std::move(newZone)) {}
        OutOfBuildingError(int32_t propertyId, int32_t buildingId, int32_t floorId)
            : new_zone(Zone(propertyId, buildingId, floorId)) {}

        std::optional<Zone> new_zone;
    };

    // Both pointers are borrowed and may be null. Registers with the routing manager's routing-status
    // observable and with the listeners as is-moving, step and floor-change listener, and starts the
    // 5-second refresh timer.
    BlueDotManager(RoutingManager* routingManager, IDataProcessingListeners* listeners);
    ~BlueDotManager() override;

    BlueDotManager(const BlueDotManager&) = delete;
    BlueDotManager& operator=(const BlueDotManager&) = delete;

    // A copy of kLogTag.
    std::string getLogTag() const override;
    // True from the start of the destructor on.
    bool isBeingDestroyed() const override;

    // Listener setters: store the borrowed pointer, nothing else. Called once before any input.
    void setPositioningListener(PositioningListener* listener);
    void setPositionAnimationEventListener(OnPositionAnimationEventListener* listener);
    void setPositionVisibilityListener(PositionVisibilityListener* listener);
    void setValidBlueDotCallback(ValidBlueDotCallback* callback);
    // Hands the callback to the heading component.
    void setBearingListener(BearingCallback* callback);
    // Observers of the filter's estimates as they arrive, before the display decision (developer tools
    // compare them with the shown positions). Called on the reporting thread; any thread may register.
    void registerFusedPositionObserver(FusedPositionListener* listener);
    void unRegisterFusedPositionObserver(FusedPositionListener* listener);

    // Input entry points: each queues a task (names in the .cpp) and returns at once.
    void onPossibleFloorChangeOccurred(const FloorChange& change) override;
    void onPossibleFloorChangeStarted(FloorChange::Direction direction) override;
    void onPossibleFloorChangeEnded(FloorChangeValidity validity) override;
    // A null estimate is not queued.
    void onFusedPositionEstimate(std::shared_ptr<FusedPositionEstimate> estimate) override;
    void onRoutingStatus(bool isRoutingModeOn, std::shared_ptr<const RouteResponse> response) override;
    // Queues a copy of the status (made through the installed IPathFollowing; nothing without one) for
    // the path-estimation manager.
    void onRoutingProgress(const RouteUserStatus& status) override;
    // `userStationary` is true while the user stands still.
    void onIsUserMovingUpdate(bool userStationary) override;
    void onRealTimeStep(std::shared_ptr<const Step> step) override;
    // Forwards both arguments to the position-animation event listener, on the animation's timer thread.
    void onPositionAnimationEvent(std::shared_ptr<const IPosition> position, bool isFirstFrame) override;
    // Does nothing.
    void onPositionAnimationEndPointReached(std::shared_ptr<const IPosition> target) override;
    // Queues the path update, and publishes the path for developer plots when that is switched on.
    void onPathUpdate(std::shared_ptr<const PathUpdateEvent> event) override;
    // Clears the processor, the last position, the accuracy average and the heading (queued).
    void reset();

    // The last shown position (null before the first); any thread.
    std::shared_ptr<Position> getBlueDotPosition() const override;
    // The path-estimation manager's smoothed user heading (radians), empty without one; any thread.
    std::optional<float> getSmoothedUserHeading() const;
    // Hands the status (null clears the route heading) to the heading component, then to every
    // registered route-heading listener, synchronously on the caller's thread.
    void notifyRouteHeadingStatus(std::shared_ptr<const RouteHeadingStatus> status);
    // Decides visibility (positioning mode, SDK mode, routing) and validity (the blue-dot criteria),
    // stores it in Current::position_visibility, tells the visibility listener every time and the
    // valid-blue-dot callback when validity changes (and on the first call). Any thread.
    void updatePositionVisibility();

    // The display decision: shows the position, or refreshes the last one when it is not to be shown,
    // then updates the visibility. Runs on the manager's queue; `position` is not null.
    void processPositionAndDecideIfUpdateUi(std::shared_ptr<Position> position, bool showIt,
                                            const std::string& label);
    // Shows a position: stores a copy as the last position and hands it to the animation, the
    // positioning listener and the heading. Runs on the manager's queue.
    void processUpdateUi(const Position& position);
    // Re-sends the last position with the timestamp `nowMs` when that is later than its own.
    void refreshCurrentPosition(double nowMs) const;
    // Moves a position that lies outside its floor to the one zone that contains it; false when the
    // position is not to be shown.
    bool ensureValidPropertyBuildingFloorIds(Position& position);
    // Null when the position is inside its floor (or not in a building, or the map data is missing);
    // else the zone it moves to, or an error without zone when no single zone contains it.
    std::shared_ptr<OutOfBuildingError> isOutOfBuildingError(const IPosition& position);
    // True when the building's floor polygons are known and none of the floor's boundaries contains the
    // point (map metres).
    static bool isPointOutsideOfBuildingFloor(const IMercator& point, int buildingId, int floorId);
    // True when the position lies inside a building of its property that is positioned (modes 40, 4).
    static bool doesPositionOverlapValidPositioningBuilding(const std::shared_ptr<Position>& position);

    // The heading component and the path-estimation manager, owned by the manager and alive until its
    // destructor; the location simulator feeds them directly. Either may be null.
    BlueDotHeading* getBlueDotHeading() const { return heading_.get(); }
    BlueDotPathEstimationManager* getPathEstimationManager() const { return pathEstimationManager_.get(); }

    // For tests: the queue that runs the manager's tasks.
    SerialExecutionQueue* getQueue() const { return getExecutor(); }
    // For tests: the mode of the processor now in place (0, 1, 2), or -1 without one. Queue thread only.
    int32_t getProcessorModeForTesting() const;
    // For tests: the queue of the heading component, whose tasks read the smoothed user heading.
    SerialExecutionQueue* getHeadingQueueForTesting() const;

  private:
    // Task bodies, all on the manager's queue.
    void processFusedPositionEstimate(const FusedPositionEstimate& estimate);
    void processFloorChangeOccurred(const FloorChange& change);
    void processFloorChangeStarted(FloorChange::Direction direction);
    void processFloorChangeEnded(const FloorChangeValidity& validity);
    void processRoutingStatus(bool isRoutingModeOn, const std::shared_ptr<const RouteResponse>& response);
    void processStep(const std::shared_ptr<const Step>& step);
    void processPathUpdate(const std::shared_ptr<const PathUpdateEvent>& event);
    void processReset();
    // Asks the processor which mode should process from now on and replaces it when that differs.
    void checkForStateChange(const std::shared_ptr<const Position>& position, bool checkAccuracy,
                             bool floorChangeValid);
    // The path-estimation manager's path update for `position`, or null.
    std::shared_ptr<const PathUpdateEvent> getPathUpdate(const IPosition& position) const;
    // Copies the path-estimation manager's routing flag into `inRoutingMode_` (queue thread).
    void publishRoutingMode();
    // Whether the path-estimation manager is in routing mode, as last published (any thread).
    bool isInRoutingMode() const { return inRoutingMode_.load(); }
    // Sends the shown position to the routing manager while routing.
    void updateRouteProgress(const std::shared_ptr<const Position>& position, bool force) const;

    // Design: the fields below the setters are written only on the manager's queue, except where noted.
    // `lastPosition_` is replaced as a whole under its reader-writer lock, so that readers on other threads
    // see a whole position that is never changed afterwards. `inRoutingMode_` republishes the
    // path-estimation manager's routing flag after every task that can change it, so that
    // `updatePositionVisibility` on the service manager's thread never reads the estimator itself.
    // `validStateMutex_` guards the last valid-blue-dot state, so that each change is reported once.
    IDataProcessingListeners* dataProcessingListeners_;
    RoutingManager* routingManager_;
    PositioningListener* positioningListener_ = nullptr;
    OnPositionAnimationEventListener* positionAnimationEventListener_ = nullptr;
    PositionVisibilityListener* positionVisibilityListener_ = nullptr;
    ValidBlueDotCallback* validBlueDotCallback_ = nullptr;
    std::unique_ptr<PositionAnimation> animation_;
    std::unique_ptr<BlueDotHeading> heading_;
    std::unique_ptr<BlueDotPathEstimationManager> pathEstimationManager_;
    std::unique_ptr<BlueDotProcessing> processor_;
    bool userStationary_ = true;
    CallbackTimer refreshTimer_;
    const float minAccuracy_ = 3.0F;
    // Real metres.
    const float minMovement_ = 0.4F;
    mutable ThreadSafe<std::shared_ptr<Position>> lastPosition_;
    CenteredMovingAverage<float> accuracyAvg_{5};
    Mutex validStateMutex_;
    std::optional<bool> lastValidBlueDotState_ VL_GUARDED_BY(validStateMutex_);
    std::atomic<bool> inRoutingMode_{false};
    std::atomic<bool> beingDestroyed_{false};
    Observable<FusedPositionListener> fusedPositionObservers_;
};

}  // namespace VelnoraCpp

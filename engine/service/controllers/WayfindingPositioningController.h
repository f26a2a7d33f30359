#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/IPossibleFloorChangeListener.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/map-routing/models/IRouteHeadingStatusListener.h"
#include "engine/service/controllers/IPositioningController.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class DataProcessingConfig;
class GpsPosition;
class IDataFusionListeners;
class RouteSegment;
class Step;
class Transition;

// The light positioning controller for places without full positioning: a building whose positioning
// mode is neither 4 nor 40, or a property of mode 30 (building id -1). It runs no particle filter and no
// floor detector; its position is the one the user or the route says: a chosen nearby entity or current
// location, a GPS/cellular fix while the user is on the property outside buildings and not navigating,
// and the next route segment's building and floor once the user has walked far enough (steps) or long
// enough (a timer) after reaching the end of a segment that ends at a transition. Every position goes to
// the blue dot as a one-point fused estimate with the heading of the latest step.
//
// The barometric floor-change handling (`onPossibleFloorChangeOccurred`) is built but the controller
// does not register for floor changes, so the hub never calls it.
//
// Threads: the stages, the blue dot and the transition timer call the listener operations on their own
// threads; those only copy and post. Every piece of state is read and written by tasks of the own queue
// "WayfindingPositioningController:" (all priority 0).
class WayfindingPositioningController : public IPositioningController,
                                        private IPossibleFloorChangeListener,
                                        private PositioningListener,
                                        private OnGpsCellularEventListener,
                                        private RealTimeStepListener,
                                        private IRouteHeadingStatusListener,
                                        public virtual ILogTag {
  public:
    static constexpr char kLogTag[] = "WayfindingPositioningController:";
    // How long fixes are ignored after a route ends with the user in a building or off the property, ms.
    static constexpr double kRouteEndCooldown_ms = 20000.0;

    // Sends the configuration to `configChangeListener`, registers for fixes and steps with
    // `dataProcessingListeners` and for route heading statuses with `dataFusionListeners`, each when set.
    // Every pointer is borrowed and may be null.
    WayfindingPositioningController(int32_t propertyId, int32_t buildingId,
                                    IDataSourceListeners* dataSourceListeners,
                                    IDataProcessingListeners* dataProcessingListeners,
                                    IDataFusionListeners* dataFusionListeners,
                                    IDataProcessingConfigChangeListener* configChangeListener,
                                    FusedPositionListener* fusedPositionListener,
                                    IAssistedPositioningRequests* assistedPositioningRequests,
                                    IBlueDotProvider* blueDotProvider);
    // Drops pending tasks (waiting for a running one), unregisters and stops the timer.
    ~WayfindingPositioningController() override;

    // Wi-Fi, BLE, connectivity and sensor sources, GPS/cellular every 5000 ms with its processing, dead
    // reckoning (when inertials run) and indoor/outdoor processing for the zone; all else off.
    static std::unique_ptr<DataProcessingConfig> getDataProcessingConfig(int32_t propertyId,
                                                                         int32_t buildingId, int32_t floorId);

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }
    std::string getType() const override { return kLogTag; }
    std::string getLogTag() const override { return kLogTag; }

    // The user's answers: both post a position when they name one (see the class comment).
    void onSelectedNearbyEntity(std::shared_ptr<const EntityZone> entityZone) override;
    void onSelectedCurrentLocation(std::shared_ptr<const CurrentLocationEvent> event) override;
    // Ignored by this controller.
    void onZoneChangeConfirmation(std::shared_ptr<const ZoneChangeConfirmationResponse> response) override;
    void onAssistedFloorSelectionEvent(int32_t floorId) override;

    // Posts task "675", which publishes `position` (a null one is ignored).
    void onPositionChange(std::shared_ptr<const IPosition> position) override;
    // The barometric floor change: moves the current user position to the most likely destination floor
    // of the candidates that start on its floor. Copies the change and handles it on the own queue.
    void onPossibleFloorChangeOccurred(const FloorChange& change) override;
    void onPossibleFloorChangeStarted(FloorChange::Direction direction) override;
    void onPossibleFloorChangeEnded(FloorChangeValidity validity) override;

    // The route part, run on the own queue. Starts the transition timer with the rule of the current
    // segment's end transition while a transition is pending, stops it otherwise.
    void updateRouteTransitionTimer();
    // The map transition between the current and the next segment; null without both or the map data.
    std::shared_ptr<Transition> getTransitionBetweenSegments() const;
    // Forgets the pending transition, the step count and both segments; the timer is not touched.
    void clearRoutes();
    // Logs (and toasts, when barometer toasts are on) the most likely type and the direction of `change`.
    void debugLogFloorChange(const FloorChange& change) const;

  private:
    void onProcessedGpsCellularEvent(const GpsPosition& fix) override;
    void onRealTimeStep(std::shared_ptr<const Step> step) override;
    void onRouteHeadingStatusChanged(std::shared_ptr<const RouteHeadingStatus> status) override;

    // The tasks.
    void publishPosition(const IPosition& position);
    void processFix(const GpsPosition& fix);
    void processStep(const Step& step);
    void processRouteStatus(const std::shared_ptr<const RouteHeadingStatus>& status);
    void processFloorChange(const FloorChange& change);
    void onTransitionTimeElapsed();
    // Whether a transition is pending with both segments set.
    bool transitionReady() const;
    // Publishes the current user position moved to the next segment's building and floor, then clears
    // the route; false without a current user position.
    bool takeTransition();

    const int32_t propertyId_;
    // Kept as the controller was created (-1 for a property); nothing reads it yet.
    [[maybe_unused]] const int32_t buildingId_;
    // The remaining members are read and written only by tasks of `executor_`.
    int32_t floorId_ = -1;
    IDataFusionListeners* const dataFusionListeners_;
    std::unique_ptr<DataProcessingConfig> dataProcessingConfig_;
    SerialExecutionQueue executor_;
    bool transitionPending_ = false;
    int32_t maxTime_ms_ = 5000;
    int32_t minSteps_ = 0;
    int32_t stepCount_ = 0;
    std::shared_ptr<const RouteSegment> curSegment_;
    std::shared_ptr<const RouteSegment> nextSegment_;
    bool routeActive_ = false;
    // Declared after the queue, so that it is stopped before the queue its callback posts to goes.
    CallbackTimer transitionTimer_;
    std::shared_ptr<const HeadingData> lastHeading_;
    double routeEndTime_ms_ = 0.0;
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp

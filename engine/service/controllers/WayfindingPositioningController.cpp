/*
 * Turns the user's answers, GPS/cellular fixes and route progress into single positions for the
 * fused position listener. Whatever the source, a position goes through `onPositionChange`, which
 * posts it to the own queue, where `publishPosition` adds the latest heading. A route status that
 * reports the end of a segment arms a pending transition; the steps and the timer then race to
 * complete it, and the winner clears it so that the loser does nothing. While a route is active,
 * and for a while after some route ends, fixes are ignored.
 */
#include "engine/service/controllers/WayfindingPositioningController.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/TransitionType.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/models/interfaces/IDataFusionListeners.h"
#include "engine/core/models/interfaces/IDataProcessingConfigChangeListener.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/FusedPositionListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeDetail.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeType.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-sources/assisted-positioning/models/CurrentLocationEvent.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/models/RouteHeadingStatus.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kPositionTaskTag[] = "675";
// Only position and fix tasks carry a tag; those for steps, route statuses, floor changes and the
// timer are queued without one.
constexpr char kFixTaskTag[] = "123";

// The accuracy (real metres) of a position placed at a chosen entity's location.
constexpr float kEntityLocationAccuracy_m = 3.0F;

// What ends the pending transition: its maximum time and its minimum number of steps.
struct TransitionRule {
    // Given to the transition timer as its delay. Whichever limit is reached first, this one or
    // the steps, moves the user.
    int32_t maxTime_ms;
    int32_t minSteps;
};

// The rule for a segment ending with a transition of `type`; `deltaHeight_m` is the height difference
// of the map transition between the segments, when one was found.
TransitionRule transitionRule(TransitionType type, std::optional<float> deltaHeight_m) {
    // Only stairs use the height. The other types have fixed limits, so a missing map transition
    // changes nothing for them.
    switch (type) {
        case ENTRANCE_EXIT_TYPE:
            return {6000, 3};
        case STAIRS_TYPE: {
            // Three steps per metre, rounded, with heights under 3 m counted as 3 m. A height of
            // 4.2 m gives 12.6, so 13 steps; 1 m gives 9; without a map transition the assumed 5 m
            // gives 15.
            const float height = deltaHeight_m.value_or(5.0F);
            return {15000, static_cast<int32_t>(std::lround(3.0F * std::max(height, 3.0F)))};
        }
        case ESCALATOR_TYPE:
            // One step is enough here and for the elevator. The two differ only in how long they
            // wait when no step comes: 5 s against 15 s.
            return {5000, 1};
        case ELEVATOR_TYPE:
            return {15000, 1};
        default:
            return {5000, 5};
    }
}

}  // namespace

// The configuration is requested with floor -1, as no floor is known at this point.
WayfindingPositioningController::WayfindingPositioningController(
    int32_t propertyId, int32_t buildingId, IDataSourceListeners* dataSourceListeners,
    IDataProcessingListeners* dataProcessingListeners, IDataFusionListeners* dataFusionListeners,
    IDataProcessingConfigChangeListener* configChangeListener, FusedPositionListener* fusedPositionListener,
    IAssistedPositioningRequests* assistedPositioningRequests, IBlueDotProvider* blueDotProvider)
    : IPositioningController(dataSourceListeners, dataProcessingListeners, configChangeListener,
                             fusedPositionListener, assistedPositioningRequests, blueDotProvider),
      propertyId_(propertyId),
      buildingId_(buildingId),
      dataFusionListeners_(dataFusionListeners),
      dataProcessingConfig_(getDataProcessingConfig(propertyId, buildingId, -1)),
      executor_(kLogTag) {
    debugLog.v("%s VelnoraStatus: constructor", kLogTag);
    if (config_change_listener_ != nullptr) {
        config_change_listener_->onDataProcessingConfigChange(dataProcessingConfig_.get());
    }
    // Callbacks may arrive as soon as these registrations are made. The queue, the timer and the
    // route state already exist by then, since members are initialised before the constructor body
    // runs.
    if (data_processing_listeners_ != nullptr && !data_processing_listeners_->isBeingDestroyed()) {
        data_processing_listeners_->registerGpsCellularListener(this);
        data_processing_listeners_->registerStepListener(this);
    }
    if (dataFusionListeners_ != nullptr) dataFusionListeners_->registerRouteHeadingStatusListener(this);
}

WayfindingPositioningController::~WayfindingPositioningController() {
    debugLog.v("%s destructor", kLogTag);
    beingDestroyed_.store(true);
    // Once this returns, no task is left that could use the members about to be destroyed.
    executor_.stopAndEmptyQueue(false);
    if (data_processing_listeners_ != nullptr && !data_processing_listeners_->isBeingDestroyed()) {
        data_processing_listeners_->unRegisterGpsCellularListener(this);
        data_processing_listeners_->unRegisterStepListener(this);
    }
    if (dataFusionListeners_ != nullptr && !dataFusionListeners_->isBeingDestroyed()) {
        dataFusionListeners_->unRegisterRouteHeadingStatusListener(this);
    }
    // Stopped here, not only by its destructor, so that no expiry posts to the stopped queue from now on.
    transitionTimer_.stop();
}

std::unique_ptr<DataProcessingConfig> WayfindingPositioningController::getDataProcessingConfig(
    int32_t propertyId, int32_t buildingId, int32_t floorId) {
    // Dead reckoning hangs on the same switch that `onRealTimeStep` checks. With inertials off
    // there is no heading and no step count, so a pending transition can be completed only by the
    // timer.
    return DataProcessingConfig::Builder()
        .setPropertyId(propertyId)
        .setBuildingId(buildingId)
        .setFloorId(floorId)
        .setSourceWifiRss(true)
        .setSourceBleRss(true)
        .setSourceWifiConnectivity(true)
        .setSourceGpsCellular(true)
        .setSourceGpsCellularInterval(5000)
        .setProcessGpsCellular(true)
        .setSourceSensors(true)
        .setProcessDeadReckoning(AlgorithmParams::runInertials())
        .setProcessIndoorOutdoor(true)
        .build();
}

// ---- Publishing.

void WayfindingPositioningController::onPositionChange(std::shared_ptr<const IPosition> position) {
    if (beingDestroyed_.load() || !position) return;
    debugLog.v("%s onPositionChange, pId: %d, bId: %d, fId: %d", kLogTag, position->getPropertyId(),
               position->getBuildingId(), position->getFloorId());
    // Tasks of this queue call this method too. Their position is then published by a later task,
    // after the calling one has finished, for example after `takeTransition` has cleared the
    // segments.
    executor_.enqueueWork(
        kPositionTaskTag, [this, position = std::move(position)]() { publishPosition(*position); },
        SerialExecutionQueue::CRITICAL);
}

void WayfindingPositioningController::publishPosition(const IPosition& position) {
    floorId_ = position.getFloorId();
    if (fused_position_listener_ == nullptr) return;
    // Stays empty until a step with a heading has arrived, and the estimate then goes out without
    // one.
    std::optional<float> heading;
    if (lastHeading_) heading = lastHeading_->getHeading();
    std::vector<std::shared_ptr<PositionWeight>> positions{std::make_shared<PositionWeight>(position, 1.0F)};
    fused_position_listener_->onFusedPositionEstimate(
        std::make_shared<FusedPositionEstimate>(std::move(positions), 0, heading));
}

// ---- Fixes.

void WayfindingPositioningController::onProcessedGpsCellularEvent(const GpsPosition& fix) {
    if (beingDestroyed_.load()) return;
    executor_.enqueueWork(
        kFixTaskTag, [this, copy = fix]() { processFix(copy); }, SerialExecutionQueue::CRITICAL);
}

// The two cheap checks on route and time come first, so that a fix they reject never triggers
// loading the property data.
void WayfindingPositioningController::processFix(const GpsPosition& fix) {
    if (routeActive_) {
        debugLog.v("%s onProcessedGpsCellularEvent -> SKIPPED (Route is active)", kLogTag);
        return;
    }
    // With a route end stored at 100000 ms, a fix handled at 119999 is dropped and one at 120000
    // goes on. The initial end time of 0 lies so far back that it blocks nothing.
    if (TimeHelper::unixTime_ms() - routeEndTime_ms_ < kRouteEndCooldown_ms) {
        debugLog.v("%s onProcessedGpsCellularEvent -> SKIPPED (Route Ended Cooldown)", kLogTag);
        return;
    }
    const std::shared_ptr<PropertyData> property =
        MapDataManager::getInstance()->getOrDownloadPropertyData(propertyId_);
    if (!property) return;
    if (property->isPointInsidePropertyAndOutsideOfBuildings(fix.mercatorTime)) {
        debugLog.v("%s onProcessedGpsCellularEvent -> Valid", kLogTag);
        // Building and floor are -1 because the check above has just placed the point outside the
        // buildings.
        onPositionChange(std::make_shared<const Position>(propertyId_, -1, -1, fix.mercatorTime));
    } else {
        debugLog.v("%s onProcessedGpsCellularEvent -> SKIPPED (In Building or out of property)", kLogTag);
    }
}

// ---- Steps and the route.

void WayfindingPositioningController::onRealTimeStep(std::shared_ptr<const Step> step) {
    if (beingDestroyed_.load() || !step || !AlgorithmParams::runInertials()) return;
    executor_.enqueueWork([this, step = std::move(step)]() { processStep(*step); },
                          SerialExecutionQueue::CRITICAL);
}

bool WayfindingPositioningController::transitionReady() const {
    // The flag alone is not enough: `takeTransition` dereferences the next segment and
    // `updateRouteTransitionTimer` the current one, both without a check of their own.
    return transitionPending_ && curSegment_ && nextSegment_;
}

// Call only when `transitionReady()` holds. Without a user position nothing is cleared, so the
// transition stays pending and the next counted step tries again.
bool WayfindingPositioningController::takeTransition() {
    const std::optional<Position> user = Current::user_position.get();
    if (!user) return false;
    // Works on a copy and replaces only the building and the floor; the user's point stays where
    // it was.
    auto moved = std::make_shared<Position>(*user);
    moved->setBuildingId(nextSegment_->getBuildingId());
    moved->setFloorId(nextSegment_->getFloorId());
    onPositionChange(moved);
    // Ends the race between steps and timer: an expiry that comes later finds `transitionReady()`
    // false and moves nobody.
    clearRoutes();
    return true;
}

void WayfindingPositioningController::processStep(const Step& step) {
    // A step without this heading is skipped entirely: it neither replaces the last heading nor
    // counts towards the transition.
    if (!step.eskfHeading) return;
    lastHeading_ = step.eskfHeading;
    if (!transitionReady()) return;
    // Counts only while a transition is pending, and only `clearRoutes` sets it back to 0. With a
    // minimum of 3, the third counted step moves the user.
    ++stepCount_;
    if (stepCount_ >= minSteps_ && takeTransition()) {
        debugLog.v("%s building/floor change by num steps", kLogTag);
    }
}

void WayfindingPositioningController::onRouteHeadingStatusChanged(
    std::shared_ptr<const RouteHeadingStatus> status) {
    if (beingDestroyed_.load()) return;
    // A null status is passed on rather than dropped, because `processRouteStatus` takes it as the
    // end of the route.
    executor_.enqueueWork([this, status = std::move(status)]() { processRouteStatus(status); },
                          SerialExecutionQueue::CRITICAL);
}

void WayfindingPositioningController::processRouteStatus(
    const std::shared_ptr<const RouteHeadingStatus>& status) {
    if (status) {
        routeActive_ = status->isInRoutingMode();
        transitionPending_ = status->isInRoutingMode() && status->isEndOfSegment();
        // Segments are taken over only at the end of a segment. Otherwise older ones may remain,
        // but the cleared flag keeps them from being used.
        if (transitionPending_) {
            curSegment_ = status->getCurSegment();
            nextSegment_ = status->getNextSegment();
        }
        updateRouteTransitionTimer();
        return;
    }
    // From here on the status is null, so the route is over. Clearing the transition also covers
    // an expiry that is already queued and that stopping the timer can no longer hold back.
    clearRoutes();
    routeActive_ = false;
    transitionTimer_.stop();
    const std::optional<Position> user = Current::user_position.get();
    if (!user) return;
    // Looks only in the cache. If the property is not there, no cooldown starts.
    const std::shared_ptr<PropertyData> property =
        MapDataManager::getInstance()->getCachedPropertyData(user->getPropertyId());
    // The cooldown starts only when the user is in a building or off the property. On the open
    // ground of the property, fixes count again at once.
    if (property && !property->isPointInsidePropertyAndOutsideOfBuildings(*user)) {
        routeEndTime_ms_ = TimeHelper::unixTime_ms();
    }
}

void WayfindingPositioningController::updateRouteTransitionTimer() {
    if (!transitionReady()) {
        transitionTimer_.stop();
        return;
    }
    // Needed only for its height difference; null is fine and leads to the default height for
    // stairs.
    const std::shared_ptr<Transition> transition = getTransitionBetweenSegments();
    const TransitionRule rule =
        transitionRule(curSegment_->getSegmentEndTransitionType(),
                       transition ? std::optional<float>(transition->getDeltaHeight()) : std::nullopt);
    maxTime_ms_ = rule.maxTime_ms;
    minSteps_ = rule.minSteps;
    debugLog.v("%s updateRouteTransitionTimer, Start Timer. minSteps: %d, maxTime(s): %d", kLogTag, minSteps_,
               static_cast<int>(static_cast<double>(maxTime_ms_) * 0.001));
    // The callback runs on the timer's thread, so it touches no route state and only posts the
    // check to the queue.
    transitionTimer_.startSingleTimer(maxTime_ms_, [this]() {
        executor_.enqueueWork([this]() { onTransitionTimeElapsed(); }, SerialExecutionQueue::CRITICAL);
    });
}

void WayfindingPositioningController::onTransitionTimeElapsed() {
    // The steps may have completed the transition first, or a new status may have withdrawn it, so
    // the state is checked again here.
    if (transitionReady() && takeTransition()) {
        debugLog.v("%s building/floor change by max time elapsed", kLogTag);
        return;
    }
    debugLog.v("%s Time elapsed but SKIPPED due to transition already occurred", kLogTag);
}

// `routeActive_` is deliberately not part of this: after a completed transition the route may go
// on, and fixes must stay blocked until a status says otherwise.
void WayfindingPositioningController::clearRoutes() {
    transitionPending_ = false;
    stepCount_ = 0;
    curSegment_ = nullptr;
    nextSegment_ = nullptr;
}

std::shared_ptr<Transition> WayfindingPositioningController::getTransitionBetweenSegments() const {
    if (!curSegment_ || !nextSegment_) return nullptr;
    const std::vector<RouteNode>& curNodes = curSegment_->getRouteNodes();
    const std::vector<RouteNode>& nextNodes = nextSegment_->getRouteNodes();
    if (curNodes.empty() || nextNodes.empty()) return nullptr;
    // The transition sought joins the last node of the current segment to the first node of the
    // next.
    const RouteNode& last = curNodes.back();
    const RouteNode& first = nextNodes.front();
    MapDataManager* mapData = MapDataManager::getInstance();
    // An entrance links two building ids, so it is looked up in the property with both of them.
    // The other types are looked up by node ids alone in the current segment's building.
    if (curSegment_->getSegmentEndTransitionType() == ENTRANCE_EXIT_TYPE) {
        const std::shared_ptr<PropertyData> property =
            mapData->getCachedPropertyData(curSegment_->getPropertyId());
        return property ? property->getTransition(last.getNodeId(), curSegment_->getBuildingId(),
                                                  first.getNodeId(), first.getBuildingId())
                        : nullptr;
    }
    const std::shared_ptr<BuildingDataUI> building =
        mapData->getCachedBuildingDataUi(curSegment_->getBuildingId());
    return building ? building->getTransition(last.getNodeId(), first.getNodeId()) : nullptr;
}

// ---- The user's answers.

void WayfindingPositioningController::onSelectedNearbyEntity(std::shared_ptr<const EntityZone> entityZone) {
    // Runs on the caller's thread. That needs no lock, as it reads only the constant property id
    // and the destruction flag before handing the position to the queue.
    if (beingDestroyed_.load() || !entityZone) return;
    const std::shared_ptr<Entity> entity = entityZone->getEntity();
    if (entityZone->getPropertyId() != propertyId_ || !entity) return;
    Position::Builder builder;
    builder.setPropertyId(entityZone->getPropertyId())
        .setBuildingId(entityZone->getBuildingId())
        .setFloorId(entityZone->getFloorId());
    // The ellipse is preferred because it supplies both the point and its accuracy. The entity's
    // plain location comes second, with the fixed 3 m; with neither, no position is posted.
    if (const std::shared_ptr<IPointAccuracy> ellipse = findInitEllipseFromNearbyEntity(*entity)) {
        builder.setMercator(*ellipse).setAccuracy(*ellipse);
    } else if (const std::shared_ptr<MercatorZone> location = entity->getLocation()) {
        builder.setMercator(*location).setAccuracy(kEntityLocationAccuracy_m);
    } else {
        return;
    }
    builder.setTimestamp(TimeHelper::unixTime_ms());
    onPositionChange(builder.buildPtr());
}

void WayfindingPositioningController::onSelectedCurrentLocation(
    std::shared_ptr<const CurrentLocationEvent> event) {
    if (beingDestroyed_.load() || !event || !event->getLocation()) return;
    // The accuracy comes from the event, but the time is that of this call.
    onPositionChange(std::make_shared<const Position>(*event->getLocation(), event->getAccuracy(),
                                                      TimeHelper::unixTime_ms()));
}

void WayfindingPositioningController::onZoneChangeConfirmation(
    std::shared_ptr<const ZoneChangeConfirmationResponse> /*response*/) {}

void WayfindingPositioningController::onAssistedFloorSelectionEvent(int32_t /*floorId*/) {}

// ---- Barometric floor changes.

void WayfindingPositioningController::onPossibleFloorChangeOccurred(const FloorChange& change) {
    if (beingDestroyed_.load()) return;
    executor_.enqueueWork([this, copy = change]() { processFloorChange(copy); },
                          SerialExecutionQueue::CRITICAL);
}

void WayfindingPositioningController::processFloorChange(const FloorChange& change) {
    debugLogFloorChange(change);
    const std::optional<Position> user = Current::user_position.get();
    // Without a user position or a current floor there is nothing to start the change from.
    if (!user || Current::floor_id.load() < 0) return;
    auto moved = std::make_shared<Position>(*user);
    // A candidate must be strictly more likely than the best so far, so one with probability 0
    // never wins and the first of two equals is kept. For a user on floor 2, candidates 2 to 3 at
    // 0.6 and 2 to 1 at 0.3 give floor 3, while 4 to 5 at 0.9 is ignored.
    Prob best(0.0);
    int32_t newFloor = -1;
    for (const std::shared_ptr<FloorChangeDetail>& detail : change.details) {
        if (!detail || detail->fromFloorId != moved->getFloorId()) continue;
        if (detail->prob > best) {
            best = detail->prob;
            newFloor = detail->toFloorId;
        }
    }
    // Still -1 when no candidate starts on the user's floor; the position is then left alone.
    if (newFloor <= 0) return;
    moved->setFloorId(newFloor);
    onPositionChange(moved);
    // Drops a pending route transition as well, so that steps or the timer do not move the user a
    // second time.
    clearRoutes();
    debugLog.v("%s floor change by barometer", kLogTag);
}

void WayfindingPositioningController::onPossibleFloorChangeStarted(FloorChange::Direction /*direction*/) {}

void WayfindingPositioningController::onPossibleFloorChangeEnded(FloorChangeValidity /*validity*/) {}

void WayfindingPositioningController::debugLogFloorChange(const FloorChange& change) const {
    // Looks at all candidates, whatever floor they start on, so the type logged may belong to
    // another candidate than the one `processFloorChange` follows. Stairs are named when none has
    // a probability above 0.
    Prob best(0.0);
    FloorChangeType type = FloorChangeType::STAIRS;
    for (const std::shared_ptr<FloorChangeDetail>& detail : change.details) {
        if (detail && detail->prob > best) {
            best = detail->prob;
            type = detail->getMaximalTransitionType();
        }
    }
    const std::string text = std::string("Floor Change detected by Barometer:\n") +
                             floorChangeTypeName(type) + " -> " +
                             FloorChange::getDirectionName(change.direction);
    if (DeveloperParams::toast_barometer) DeveloperManager::getInstance()->onToastMessage(text);
    debugLog.v("%s", text.c_str());
}

}  // namespace VelnoraCpp

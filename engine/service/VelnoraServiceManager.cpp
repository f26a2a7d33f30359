/*
 * Runs the positioning service: it owns the source, processing and blue-dot managers and keeps at
 * most one positioning controller, chosen by where the user is. A location status, from the
 * indoor/outdoor stage or from a user's assisted answer, becomes a task of the main queue that
 * replaces the controller, after fetching map data when the user is on a property or in a
 * building. Such a fetch runs on the download queue while the main queue waits, so later tasks
 * meet the finished switch. Results flow the other way: the blue dot and the indoor controller
 * report here, and this class passes them to the facade and to registered observers. `start()`
 * must run before tasks are processed, and teardown stops both queues before releasing what their
 * tasks use.
 */
#include "engine/service/VelnoraServiceManager.h"
#include <utility>
#include "engine/analytics/MobileAnalyticsManager.h"
#include "engine/analytics/PosAnalyticsManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/Zone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorUtils.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/assisted-positioning/models/CurrentLocationEvent.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationResponse.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/geofences/modules/GeofenceManager.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/service/DataProcessingManager.h"
#include "engine/service/controllers/IndoorPositioningController.h"
#include "engine/service/controllers/PropertyPositioningController.h"
#include "engine/service/controllers/RoamingPositioningController.h"
#include "engine/service/controllers/WayfindingPositioningController.h"
#include "engine/triggers/modules/TriggerManager.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TeardownTimer.h"
#include "engine/utils/tools/TimeHelper.h"

// Design: the controller slot `positioning_controller_` is touched only by tasks of the main queue and
// by the destructor after that queue has stopped, so it needs no lock. The nearby-property set is written
// by the indoor/outdoor stage's thread and read by any thread, under `nearbyMutex_`. Blue-dot results are
// forwarded synchronously on the reporting thread; the facade and the observables lock for themselves.

namespace VelnoraCpp {

namespace {

// A building without info counts as MODE_INFO. `processInsideBuilding` then installs the
// wayfinding controller, and `fetchBuildingData` finds no case for the mode and reports failure.
PositioningMode modeOrInfo(std::shared_ptr<BuildingInfo> info) {
    return info ? info->getPositioningMode() : MODE_INFO;
}

// These two modes get a controller that computes positions: the indoor one in a building, the
// property one outside buildings. Any other mode gets the wayfinding controller at most.
bool isPositioning(PositioningMode mode) { return mode == MODE_RD_TESTING || mode == MODE_POSITIONING; }

}  // namespace

// The managers are created in order of dependence: the processing manager is given the source
// manager, and the blue dot is given the processing manager. The destructor releases them in the
// reverse order.
VelnoraServiceManager::VelnoraServiceManager(VelnoraPositioningCpp* facade)
    : SerialExecutionQueueProvider(kLogTag),
      positioning_cpp_(facade),
      download_executor_(kDownloadQueueName) {
    // A null facade is accepted. The managers below are then not fetched, so each later use of the
    // analytics, trigger and geofence managers tests for null first.
    if (positioning_cpp_ != nullptr) {
        routing_manager_ = positioning_cpp_->getRoutingManager();
        pos_analytics_manager_ = positioning_cpp_->getAnalyticsManager();
        mobile_analytics_manager_ = positioning_cpp_->getMobileAnalyticsManager();
        trigger_manager_.store(positioning_cpp_->getTriggerManager());
        geofence_manager_ = positioning_cpp_->getGeofenceManager();
    }
    data_source_manager_ = std::make_unique<DataSourceManager>(
        positioning_cpp_,
        positioning_cpp_ != nullptr ? static_cast<IDataSourceSwigBridge*>(positioning_cpp_) : nullptr);
    // The source manager fills two roles here: the processing stages listen to its data, and it is
    // the first to receive a new processing configuration. This object is passed as the fusion
    // side.
    data_processing_manager_ =
        std::make_unique<DataProcessingManager>(data_source_manager_.get(), data_source_manager_.get(), this);
    blue_dot_manager_ = std::make_unique<BlueDotManager>(routing_manager_, data_processing_manager_.get());
    debugLog.v("%s constructor", kLogTag);

    // Registration waits until all three managers exist, because a callback may need another one.
    // For instance, a zone query that the source manager sends here is answered by the processing
    // manager in `getZone`.
    if (!data_source_manager_->isBeingDestroyed()) {
        data_source_manager_->setDetermineZone(this);
        data_source_manager_->registerAssistedZoneChangeConfirmationListener(this);
        data_source_manager_->registerAssistedFloorSelectionListener(this);
        data_source_manager_->registerAssistedSelectedNearbyEntityListener(this);
        data_source_manager_->registerAssistedSelectedCurrentLocationListener(this);
    }
    if (!data_processing_manager_->isBeingDestroyed()) {
        // Through these two registrations the stages' findings enter the class: location statuses
        // in `onLocationStatusChange`, nearby ids in the add and remove methods further down.
        data_processing_manager_->registerIndoorOutdoorListener(this);
        data_processing_manager_->registerNearbyPropertiesBuildingsListener(this);
    }
    if (!blue_dot_manager_->isBeingDestroyed()) {
        blue_dot_manager_->setPositioningListener(this);
        blue_dot_manager_->setPositionAnimationEventListener(this);
        // Visibility is the one blue-dot result that goes straight to the facade; the other
        // listeners set here are this object, which forwards them.
        blue_dot_manager_->setPositionVisibilityListener(positioning_cpp_);
        blue_dot_manager_->setBearingListener(this);
        blue_dot_manager_->setValidBlueDotCallback(this);
    }
    // The analytics managers come from the facade but listen to managers owned here, so the
    // destructor has to take these pointers back before it destroys the managers.
    if (pos_analytics_manager_ != nullptr && !pos_analytics_manager_->isBeingDestroyed()) {
        pos_analytics_manager_->setDataSourceListeners(data_source_manager_.get());
        pos_analytics_manager_->setDataProcessingListeners(data_processing_manager_.get());
        pos_analytics_manager_->setDataFusionListeners(this);
    }
    if (mobile_analytics_manager_ != nullptr && !mobile_analytics_manager_->isBeingDestroyed()) {
        mobile_analytics_manager_->setDataSourceListeners(data_source_manager_.get());
    }
}

// Teardown goes from users to the things used: first the queues whose tasks reach every member,
// then the registrations, then the controller, and last the managers. Changing the order would let
// a task or a controller follow a pointer to a destroyed manager.
VelnoraServiceManager::~VelnoraServiceManager() {
    debugLog.v("%s destructor", kLogTag);
    // Set before the queues are stopped: a fetch on the download queue reads this flag between
    // attempts and gives up instead of pausing and trying again.
    being_destroyed_.store(true);
    TeardownTimer timer(kLogTag);

    getExecutor()->stopAndEmptyQueue(false);
    // Null replaces the pointers set in the constructor while their targets still exist. An
    // analytics manager that is itself being destroyed is not called.
    if (pos_analytics_manager_ != nullptr && !pos_analytics_manager_->isBeingDestroyed()) {
        pos_analytics_manager_->setDataSourceListeners(nullptr);
        pos_analytics_manager_->setDataProcessingListeners(nullptr);
        pos_analytics_manager_->setDataFusionListeners(nullptr);
    }
    if (mobile_analytics_manager_ != nullptr && !mobile_analytics_manager_->isBeingDestroyed()) {
        mobile_analytics_manager_->setDataSourceListeners(nullptr);
    }
    timer.step("stopping main executor");

    download_executor_.stopAndEmptyQueue(false);
    timer.step("stopping download executor");

    initialised_.store(false);
    // This object leaves the managers' listener lists while both managers are still alive, so the
    // managers' own destruction below does not find it registered.
    if (data_processing_manager_ && !data_processing_manager_->isBeingDestroyed()) {
        data_processing_manager_->unRegisterIndoorOutdoorListener(this);
        data_processing_manager_->unRegisterNearbyPropertiesBuildingsListener(this);
    }
    if (data_source_manager_ && !data_source_manager_->isBeingDestroyed()) {
        data_source_manager_->unRegisterAssistedZoneChangeConfirmationListener(this);
        data_source_manager_->unRegisterAssistedFloorSelectionListener(this);
        data_source_manager_->unRegisterAssistedSelectedNearbyEntityListener(this);
        data_source_manager_->unRegisterAssistedSelectedCurrentLocationListener(this);
    }

    // The controller was built with raw pointers to the blue dot, the processing manager and the
    // source manager, so it must go before any of them.
    positioning_controller_.reset();
    timer.step("stopping positioning_controller_");
    blue_dot_manager_.reset();
    timer.step("stopping blue_dot_manager_");
    data_processing_manager_.reset();
    timer.step("stopping data processing manager");
    data_source_manager_.reset();
    timer.step("stopping data source manager");
}

// Tasks capture `this` without owning it. That holds because the destructor stops the main queue
// before it releases the members the tasks use.
void VelnoraServiceManager::post(const char* tag, std::function<void()> task) {
    getExecutor()->enqueueWork(tag, std::move(task), SerialExecutionQueue::CRITICAL);
}

// Calling this again is harmless to the state: an installed controller prevents another
// outside-property status, and `initialised_` ends a repeated start task at once. On a first call
// the main queue runs the status task, which installs the roaming controller, and then the start
// task.
void VelnoraServiceManager::start() {
    debugLog.d("%s startVelnoraServices", kLogTag);
    // Both queues have to run before anything waits on them: the check below waits for a task of
    // the main queue, and a later fetch makes the main queue wait for the download queue.
    getExecutor()->start();
    download_executor_.start();
    // The controller slot belongs to the main queue: ask it whether a controller is installed. The first
    // start (the usual case) finds none and queues the outside-property status ahead of the start task.
    const bool hasController =
        getExecutor()
            ->enqueueAndWait("start-check", [this] { return positioning_controller_ != nullptr; })
            .value_or(true);
    // When the check gave no answer, `value_or(true)` acts as if a controller were installed, so
    // no status is queued.
    if (!hasController) onLocationStatusChange(std::make_shared<const LocationStatus>());
    post(kTaskStart, [this] {
        // Start tasks run one after another on the main queue, and the flag is set at the end of
        // the first, so two of them cannot both pass this test.
        if (initialised_.load()) return;
        // Must precede the reads below, which take the analytics, geofence and weighting settings
        // from these parameters.
        AlgorithmParams::init();
        if (DeveloperParams::toast_algorithm_init) {
            DeveloperManager::getInstance()->onToastMessage("Algorithm Initialized...");
        }
        const bool recordAnalytics = AlgorithmParams::record_analytics.load();
        if (pos_analytics_manager_ != nullptr) pos_analytics_manager_->setEnabled(recordAnalytics);
        if (mobile_analytics_manager_ != nullptr) mobile_analytics_manager_->setEnabled(recordAnalytics);
        const bool runGeofences = AlgorithmParams::run_geofences.load();
        // The atomic is read once into a local, so the null test and the call use the same pointer
        // even if `setTriggerManager` replaces it in between.
        if (TriggerManager* triggers = trigger_manager_.load(); triggers != nullptr)
            triggers->setEnabled(runGeofences);
        if (geofence_manager_ != nullptr) geofence_manager_->setEnabled(runGeofences);
        // Set after the settings have been applied. Until then a task from `setTriggerManager`
        // does nothing and leaves enabling the manager to this start task.
        initialised_.store(true);
        debugLog.d("%s VelnoraStatus: Initialized => Particle Weighting Scheme: %s", kLogTag,
                   BaseParticle::particleMaxProbWeightSchemeToString(AlgorithmParams::weighting_scheme.load())
                       .c_str());
    });
}

// The pointer is borrowed: the processing manager belongs to this object and dies in its
// destructor.
IDataProcessingListeners* VelnoraServiceManager::getDataProcessingListeners() const {
    return data_processing_manager_.get();
}

IDataSourceEvents* VelnoraServiceManager::getDataSourceEvents() const { return data_source_manager_.get(); }

// The question is put to the main queue because the controller belongs to it, so the caller waits
// for the task in progress, which may be a switch that is still downloading. "Null" means either
// no controller or no answer from the queue.
std::string VelnoraServiceManager::getControllerType() {
    return getExecutor()
        ->enqueueAndWait("controller-type",
                         [this] {
                             return positioning_controller_ ? positioning_controller_->getType()
                                                            : std::string("Null");
                         })
        .value_or(std::string("Null"));
}

// ---- Location status and controller switching.

void VelnoraServiceManager::onLocationStatusChange(std::shared_ptr<const LocationStatus> status) {
    if (!status) return;
    // The task runs later, so it works on its own copy and does not depend on the object the
    // caller passed in.
    auto copy = std::make_shared<const LocationStatus>(*status);
    post(kTaskLocationStatus, [this, copy] {
        // In this mode the status is only passed on: no controller is built and the ids in
        // `Current` keep their values.
        if (Current::sdk_mode == 5) {
            notifyObservers_LocationStatusChange(copy);
            return;
        }
        // A status for the current place changes nothing and is not broadcast. With property 12
        // and building 3 current, another (12, 3) ends here, while (12, 4) goes on. Without a
        // controller even equal ids go on, since one still has to be installed.
        if (positioning_controller_ && copy->getPropertyId() == Current::property_id.load() &&
            copy->getBuildingId() == Current::building_id.load()) {
            return;
        }
        // The installed controller judges whether leaving it is plausible. With none installed
        // there is nothing to object, so the status counts as feasible.
        const Feasibility feasibility =
            positioning_controller_
                ? positioning_controller_->checkLocationStatusChangeFeasibility(copy).feasibility
                : FEASIBILITY_FEASIBLE;
        debugLog.d(
            "%s VelnoraStatus: onLocationStatusChange (%s): pId: %d, bId: %d. Pr: %.2f(PrevPosController: %s "
            "=> "
            "Feasibility: %s => TriggerInit: %s)",
            kLogTag, LocationStatus::getLocationStateName(copy->getLocationState()).c_str(),
            copy->getPropertyId(), copy->getBuildingId(), copy->getBuildingProb(),
            positioning_controller_ ? positioning_controller_->getType().c_str() : "Null",
            IPositioningController::feasibilityLabel(feasibility).c_str(), copy->init_loc ? "Yes" : "No");
        // An ambiguous verdict switches just like a feasible one. Any other verdict drops the
        // status, and the present controller carries on.
        if (feasibility == FEASIBILITY_AMBIGUOUS || feasibility == FEASIBILITY_FEASIBLE) {
            processLocationStatusChange(copy);
        }
    });
}

// Performs the switch without asking whether it is feasible; callers decide that beforehand. It
// must run on the main queue, and it may block there while map data is downloaded.
void VelnoraServiceManager::processLocationStatusChange(std::shared_ptr<const LocationStatus> status) {
    if (!status) return;
    if (status->init_loc) {
        debugLog.v("%s VelnoraStatus processLocationStatusChange (%d, %d, %d) -> %s", kLogTag,
                   status->getPropertyId(), status->getBuildingId(), status->init_loc->floor_id,
                   DetectorUtils::debugDataSources(status->init_loc->data_source).c_str());
    }
    // The old controller is destroyed before its successor is created, so two never work on the
    // same managers at once. The slot stays empty when the property branch below installs none.
    positioning_controller_.reset();
    switch (status->getLocationState()) {
        case INSIDE_PROPERTY:
            processInsideProperty(status->getPropertyId());
            break;
        case INSIDE_BUILDING:
            processInsideBuilding(status->getPropertyId(), status->getBuildingId(), status->init_loc);
            break;
        default:
            processOffPremise();
            break;
    }
    // The scale factors belong to the property, so they are reloaded only when its id changes.
    // Going from building 3 to building 4 of property 12 leaves them as they are.
    if (Current::property_id.load() != status->getPropertyId()) {
        Current::property_id.store(status->getPropertyId());
        if (auto info = MapDataManager::getInstance()->getCachedPropertyInfo(status->getPropertyId())) {
            Current::real_to_map_scf.store(info->getRealToMap());
            Current::map_to_real_scf.store(info->getMapToReal());
        }
    }
    Current::building_id.store(status->getBuildingId());
    if (blue_dot_manager_) {
        blue_dot_manager_->reset();
        blue_dot_manager_->updatePositionVisibility();
    }
    // Observers are told last, so one that reads `Current` already finds the ids and the
    // positioning mode of the switch.
    notifyObservers_LocationStatusChange(status);
}

// Reached for every state other than inside a property or inside a building. No map data is
// fetched, so this branch does not wait for the download queue.
void VelnoraServiceManager::processOffPremise() {
    Current::setPositioningMode(MODE_POSITIONING);
    positioning_controller_ = std::make_unique<RoamingPositioningController>(
        data_source_manager_.get(), data_processing_manager_.get(), data_processing_manager_.get(),
        blue_dot_manager_.get(), this, blue_dot_manager_.get());
}

// Waits for the property's data and then picks the controller by mode. If the fetch fails, no
// controller is installed and the positioning mode is left alone; a mode that is neither
// positioning nor wayfinding also leaves the slot empty. Triggers and geofences are updated in all
// cases.
void VelnoraServiceManager::processInsideProperty(int32_t propertyId) {
    if (fetchPropertyData(propertyId)) {
        auto info = MapDataManager::getInstance()->getPropertyInfo(propertyId);
        const PositioningMode mode = info ? info->getPositioningMode() : MODE_INFO;
        Current::setPositioningMode(mode);
        if (isPositioning(mode)) {
            positioning_controller_ = std::make_unique<PropertyPositioningController>(
                propertyId, data_source_manager_.get(), data_processing_manager_.get(),
                data_processing_manager_.get(), blue_dot_manager_.get(), this, blue_dot_manager_.get());
        } else if (mode == MODE_WAYFINDING) {
            // The -1 takes the place of the building id: the user is on the property but in none
            // of its buildings.
            positioning_controller_ = std::make_unique<WayfindingPositioningController>(
                propertyId, -1, data_source_manager_.get(), data_processing_manager_.get(), this,
                data_processing_manager_.get(), blue_dot_manager_.get(), this, blue_dot_manager_.get());
        }
    }
    enableTriggersAndGeofences();
}

// Ends with a controller in every case, unlike the property branch: the indoor one for the
// positioning modes, the wayfinding one for all others, including a building without info.
// `initLoc` may be null; it matters only to the indoor controller.
void VelnoraServiceManager::processInsideBuilding(int32_t propertyId, int32_t buildingId,
                                                  std::shared_ptr<const LocationStatus::InitLoc> initLoc) {
    if (initLoc) {
        debugLog.v("%s VelnoraStatus processInsideBuilding (%d, %d, %d) -> %s", kLogTag, propertyId,
                   buildingId, initLoc->floor_id,
                   DetectorUtils::debugDataSources(initLoc->data_source).c_str());
    }
    // Returns only after the download has succeeded or been given up, so a controller created
    // below does not start while its data is still being fetched.
    fetchBuildingData(buildingId);
    const PositioningMode mode = modeOrInfo(MapDataManager::getInstance()->getBuildingInfo(buildingId));
    Current::setPositioningMode(mode);
    if (isPositioning(mode)) {
        auto indoor = std::make_unique<IndoorPositioningController>(
            propertyId, buildingId, data_source_manager_.get(), data_processing_manager_.get(),
            data_processing_manager_.get(), blue_dot_manager_.get(), this, blue_dot_manager_.get());
        // The listeners are set before `onInitEvent` is called below, so an initialization event
        // raised during that call already reaches this object.
        indoor->setAlgorithmInitializationListener(this);
        indoor->setAlgorithmResetListener(this);
        // The typed pointer is taken before the move, which empties `indoor`. It stays valid
        // because `positioning_controller_` owns the same object from then on.
        IndoorPositioningController* controller = indoor.get();
        positioning_controller_ = std::move(indoor);
        if (initLoc) {
            // The dot is cleared first; the other way round, the reset would wipe out whatever the
            // init event had just set.
            resetBlueDot();
            controller->onInitEvent(*initLoc);
        }
    } else {
        positioning_controller_ = std::make_unique<WayfindingPositioningController>(
            propertyId, buildingId, data_source_manager_.get(), data_processing_manager_.get(), this,
            data_processing_manager_.get(), blue_dot_manager_.get(), this, blue_dot_manager_.get());
    }
    enableTriggersAndGeofences();
}

// The pointer is swapped at once on the caller's thread, while enabling happens on the main queue.
// The task reads the pointer again instead of capturing `manager`, so after two quick calls it
// acts on the newer one, and a null one is skipped.
void VelnoraServiceManager::setTriggerManager(TriggerManager* manager) {
    trigger_manager_.store(manager);
    post("trigger-manager", [this] {
        if (!initialised_.load()) return;
        if (TriggerManager* triggers = trigger_manager_.load(); triggers != nullptr) {
            triggers->setEnabled(AlgorithmParams::run_geofences.load());
        }
    });
}

// Reads the parameter anew at each property or building switch, so a value changed in the meantime
// takes effect with the next switch.
void VelnoraServiceManager::enableTriggersAndGeofences() {
    const bool runGeofences = AlgorithmParams::run_geofences.load();
    if (TriggerManager* triggers = trigger_manager_.load(); triggers != nullptr)
        triggers->setEnabled(runGeofences);
    if (geofence_manager_ != nullptr) geofence_manager_->setEnabled(runGeofences);
}

void VelnoraServiceManager::resetBlueDot() {
    if (blue_dot_manager_) blue_dot_manager_->reset();
}

// Runs `attempt` on the download queue until it succeeds or `kFetchAttempts` is used up, and
// blocks the caller throughout. Called from a main-queue task, it therefore holds back every later
// location status until the data is there or given up.
bool VelnoraServiceManager::fetchWithRetries(const char* tag, const char* what, int32_t id,
                                             std::function<bool()> attempt) {
    // `what` is captured as a bare pointer, so callers must pass a string that outlives the task,
    // as the literals used below do. Its first letter selects the log label: "PropertyData" gives
    // "PropertyId", "BuildingData" gives "BuildingId".
    auto result = download_executor_.enqueueAndWait(tag, [this, what, id, attempt = std::move(attempt)] {
        for (int i = 1; i <= kFetchAttempts; ++i) {
            if (attempt()) return true;
            // Pauses lie only between attempts, none after the last. If `kFetchAttempts` were 3, a
            // failing fetch would make three attempts and two pauses.
            if (i < kFetchAttempts) {
                debugLog.e("%s Failed to download %s for %sId: %d after (%d tries), retrying shortly...",
                           kLogTag, what, what[0] == 'P' ? "Property" : "Building", id, kFetchAttempts);
                // Tested before the pause, so a teardown waits neither for the pause nor for a
                // further attempt.
                if (being_destroyed_.load()) return false;
                EngineClock::sleepFor(std::chrono::milliseconds(static_cast<int64_t>(kFetchRetryPauseMs)));
            } else {
                debugLog.e("%s Failed to download %s for %sId: %d (%d tries), stopped retrying...", kLogTag,
                           what, what[0] == 'P' ? "Property" : "Building", id, kFetchAttempts);
            }
        }
        return false;
    });
    // An empty result means that the queue did not run the task to its end; the caller sees it as
    // a failed fetch.
    return result.value_or(false);
}

bool VelnoraServiceManager::fetchPropertyData(int32_t propertyId) {
    return fetchWithRetries(kTaskFetchProperty, "PropertyData", propertyId, [propertyId] {
        return MapDataManager::getInstance()->getOrDownloadPropertyData(propertyId) != nullptr;
    });
}

bool VelnoraServiceManager::fetchBuildingData(int32_t buildingId) {
    MapDataManager* maps = MapDataManager::getInstance();
    // The mode is read once, before the task is queued, so all attempts ask for the same part of
    // the building's data.
    const PositioningMode mode = modeOrInfo(maps->getBuildingInfo(buildingId));
    return fetchWithRetries(kTaskFetchBuilding, "BuildingData", buildingId, [maps, mode, buildingId] {
        // Each mode loads only the part it works with; testing and positioning share one. A mode
        // without a case here has nothing to load and counts as failed.
        switch (mode) {
            case MODE_RD_TESTING:
            case MODE_POSITIONING:
                return maps->getOrDownloadBuildingDataPos(buildingId) != nullptr;
            case MODE_CALIBRATION:
                return maps->getOrDownloadBuildingDataCal(buildingId) != nullptr;
            case MODE_WAYFINDING:
                return maps->getOrDownloadBuildingDataUi(buildingId) != nullptr;
            default:
                return false;
        }
    });
}

void VelnoraServiceManager::notifyObservers_LocationStatusChange(
    std::shared_ptr<const LocationStatus> status) {
    // Both callers are on the main queue, so listeners run on its thread, and a slow one delays
    // the tasks behind it.
    locationStatusObservers_.broadcast(
        [&status](ILocationStatusChangeListener& listener) { listener.onLocationStatusChange(status); });
}

// ---- Assisted positioning.

void VelnoraServiceManager::requestZoneChangeConfirmation(
    std::shared_ptr<ZoneChangeConfirmationRequest> request) {
    // A request made while the source manager is gone or being destroyed is dropped, and the
    // requester is not told.
    if (data_source_manager_ && !data_source_manager_->isBeingDestroyed()) {
        data_source_manager_->requestZoneChangeConfirmation(std::move(request));
    }
}

void VelnoraServiceManager::requestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) {
    if (data_source_manager_ && !data_source_manager_->isBeingDestroyed()) {
        data_source_manager_->requestSelectNearbyEntityList(std::move(list));
    }
}

namespace {

// Compares with the ids as they are at the moment of the call, although a switch waiting on the
// main queue may be about to change them. With (12, 3) current, (12, 4) and (15, 3) are different
// places and (12, 3) is not.
bool otherPropertyOrBuilding(int32_t propertyId, int32_t buildingId) {
    return propertyId != Current::property_id.load() || buildingId != Current::building_id.load();
}

}  // namespace

void VelnoraServiceManager::onZoneChangeConfirmation(
    std::shared_ptr<const ZoneChangeConfirmationResponse> response) {
    if (!response) return;
    // A zone the user confirmed takes precedence over the one that applies when the timer ran out.
    // A response with neither is ignored.
    std::shared_ptr<Zone> zone =
        response->getConfirmedZone() ? response->getConfirmedZone() : response->getTimerElapsedZone();
    if (!zone) return;
    // The switch is posted straight to `processLocationStatusChange`, so a confirmed zone is not
    // put to the current controller's feasibility check. It is queued ahead of the response, which
    // thus reaches the new controller.
    if (otherPropertyOrBuilding(zone->getPropertyId(), zone->getBuildingId())) {
        auto status = std::make_shared<const LocationStatus>(zone->getPropertyId(), zone->getBuildingId());
        post(kTaskConfirmedZoneStatus, [this, status] { processLocationStatusChange(status); });
    }
    // Evaluated now, against the floor current when the answer came in, and not after the queued
    // switch. With floor 7 current, a zone on floor 9 resets the dot, while one on floor 7 leaves
    // it in place.
    const bool floorDiffers = zone->getFloorId() != Current::floor_id.load();
    post(kTaskZoneChangeConfirmation, [this, floorDiffers, response] {
        if (floorDiffers) resetBlueDot();
        if (positioning_controller_) positioning_controller_->onZoneChangeConfirmation(response);
    });
}

void VelnoraServiceManager::onAssistedFloorSelectionEvent(int32_t floorId) {
    const int32_t buildingId = MapDataManager::getInstance()->getBuildingIdByFloorId(floorId);
    // Only a floor of the current building is accepted. The test for a negative id is needed as
    // well, since an unknown floor could otherwise match a negative current building id.
    if (buildingId < 0 || buildingId != Current::building_id.load()) return;
    post(kTaskFloorSelection, [this, floorId] {
        resetBlueDot();
        if (positioning_controller_) positioning_controller_->onAssistedFloorSelectionEvent(floorId);
    });
}

void VelnoraServiceManager::onSelectedNearbyEntity(std::shared_ptr<const EntityZone> entityZone) {
    if (!entityZone) return;
    // A place elsewhere takes the normal route, with its feasibility check. If the status is
    // refused, the controller already installed receives the selection posted below.
    if (otherPropertyOrBuilding(entityZone->getPropertyId(), entityZone->getBuildingId())) {
        onLocationStatusChange(
            std::make_shared<const LocationStatus>(entityZone->getPropertyId(), entityZone->getBuildingId()));
    }
    post(kTaskNearbyEntity, [this, entityZone] {
        resetBlueDot();
        if (positioning_controller_) positioning_controller_->onSelectedNearbyEntity(entityZone);
    });
}

void VelnoraServiceManager::onSelectedCurrentLocation(std::shared_ptr<const CurrentLocationEvent> event) {
    if (!event || !event->getLocation()) return;
    const auto& location = event->getLocation();
    if (otherPropertyOrBuilding(location->getPropertyId(), location->getBuildingId())) {
        onLocationStatusChange(
            std::make_shared<const LocationStatus>(location->getPropertyId(), location->getBuildingId()));
    }
    // Queued after the possible status, so a new controller, if one is built, is in place before
    // the selection arrives.
    post(kTaskCurrentLocation, [this, event] {
        resetBlueDot();
        if (positioning_controller_) positioning_controller_->onSelectedCurrentLocation(event);
    });
}

// ---- Results of the blue dot.

void VelnoraServiceManager::onPositionChange(std::shared_ptr<const IPosition> position) {
    if (!position) return;
    // The latest position is stored as a clone before anyone is told, so a listener that reads
    // `Current::user_position` during its callback finds this position or a newer one.
    Current::user_position.set(Position::clone(*position));
    if (positioning_cpp_ != nullptr) positioning_cpp_->onPositionChange(position);
    positioningObservers_.broadcast(
        [&position](PositioningListener& listener) { listener.onPositionChange(position); });
}

// Animation frames go to the facade alone: they neither change `Current::user_position` nor reach
// the positioning observers.
void VelnoraServiceManager::onPositionAnimationEvent(std::shared_ptr<const IPosition> position,
                                                     bool isFirstFrame) {
    if (positioning_cpp_ != nullptr)
        positioning_cpp_->onPositionAnimationEvent(std::move(position), isFirstFrame);
}

void VelnoraServiceManager::onPhoneHeadingChange(float heading) {
    if (positioning_cpp_ != nullptr) positioning_cpp_->onPhoneHeadingChange(heading);
}

void VelnoraServiceManager::onPhoneHeadingAccuracyChange(Confidence confidence) {
    if (positioning_cpp_ != nullptr) positioning_cpp_->onPhoneHeadingAccuracyChange(confidence);
}

void VelnoraServiceManager::onUserHeadingChange(float heading) {
    if (positioning_cpp_ != nullptr) positioning_cpp_->onUserHeadingChange(heading);
}

void VelnoraServiceManager::onFusedUserHeadingChange(float heading) {
    if (positioning_cpp_ != nullptr) positioning_cpp_->onFusedUserHeadingChange(heading);
}

void VelnoraServiceManager::onValidBlueDotStateChange(ValidBlueDotErrorType type) {
    if (positioning_cpp_ != nullptr) positioning_cpp_->onValidBlueDotStateChange(type);
}

// ---- Algorithm events.

void VelnoraServiceManager::onAlgorithmInitialization(const AlgorithmInitializationEvent& event) {
    // All observers receive the same copy, which stays unchanged for the whole broadcast whatever
    // becomes of the caller's event.
    const AlgorithmInitializationEvent copy(event);
    algorithmInitializationObservers_.broadcast(
        [&copy](OnAlgorithmInitializationListener& listener) { listener.onAlgorithmInitialization(copy); });
    // The broadcast runs on the reporting thread, but the reset is queued. When the event is
    // raised within `processInsideBuilding`, the dot is reset only after that switch has finished.
    post(kTaskAlgorithmInitialization, [this] { resetBlueDot(); });
}

void VelnoraServiceManager::onAlgorithmReset(const AlgorithmInitializationEvent& event) {
    const AlgorithmInitializationEvent copy(event);
    algorithmResetObservers_.broadcast(
        [&copy](OnAlgorithmResetListener& listener) { listener.onAlgorithmReset(copy); });
    // Same order as for an initialization: observers first, on this thread, and the blue dot later
    // on the main queue.
    post(kTaskAlgorithmReset, [this] { resetBlueDot(); });
}

// ---- Nearby places.

void VelnoraServiceManager::addNearbyProperties(std::shared_ptr<std::vector<int>> ids) {
    if (!ids) return;
    if (positioning_cpp_ != nullptr) positioning_cpp_->addNearbyProperties(*ids);
    {
        // The lock covers the set only. The facade, triggers and geofences are called without it,
        // so any of them may ask for the nearby properties without blocking on this mutex.
        MutexLock lock(nearbyMutex_);
        for (int id : *ids) {
            debugLog.d("%s addNearbyProperties: pId: %d", kLogTag, id);
            // The set does not count repeats: adding 12 twice keeps one entry, and a single
            // removal takes it out.
            nearby_properties_.insert(id);
        }
    }
    if (TriggerManager* triggers = trigger_manager_.load(); triggers != nullptr)
        triggers->addNearbyProperties(ids);
    if (geofence_manager_ != nullptr) geofence_manager_->addNearbyProperties(ids);
}

void VelnoraServiceManager::removeNearbyProperties(std::shared_ptr<std::vector<int>> ids) {
    if (!ids) return;
    if (positioning_cpp_ != nullptr) positioning_cpp_->removeNearbyProperties(*ids);
    {
        MutexLock lock(nearbyMutex_);
        // Removing an id that is not in the set changes nothing here, yet the whole list still
        // goes to the facade, the triggers and the geofences.
        for (int id : *ids) nearby_properties_.remove(id);
    }
    if (TriggerManager* triggers = trigger_manager_.load(); triggers != nullptr)
        triggers->removeNearbyProperties(ids);
    if (geofence_manager_ != nullptr) geofence_manager_->removeNearbyProperties(ids);
}

void VelnoraServiceManager::addNearbyBuildings(std::shared_ptr<std::vector<int>> ids) {
    if (!ids) return;
    // Nearby buildings are only passed on; unlike properties, no set of them is kept here.
    if (positioning_cpp_ != nullptr) positioning_cpp_->addNearbyBuildings(*ids);
    if (TriggerManager* triggers = trigger_manager_.load(); triggers != nullptr)
        triggers->addNearbyBuildings(ids);
    if (geofence_manager_ != nullptr) geofence_manager_->addNearbyBuildings(ids);
}

void VelnoraServiceManager::removeNearbyBuildings(std::shared_ptr<std::vector<int>> ids) {
    if (!ids) return;
    if (positioning_cpp_ != nullptr) positioning_cpp_->removeNearbyBuildings(*ids);
    if (TriggerManager* triggers = trigger_manager_.load(); triggers != nullptr)
        triggers->removeNearbyBuildings(ids);
    if (geofence_manager_ != nullptr) geofence_manager_->removeNearbyBuildings(ids);
}

HashSet<int32_t> VelnoraServiceManager::getNearbyProperties() const {
    MutexLock lock(nearbyMutex_);
    // The caller gets a copy made under the lock, and later additions or removals do not show in
    // it.
    return nearby_properties_;
}

size_t VelnoraServiceManager::getNumberOfNearbyProperties() const {
    MutexLock lock(nearbyMutex_);
    return nearby_properties_.size();
}

// ---- Registrations.

void VelnoraServiceManager::registerLocationStatusChangeListener(ILocationStatusChangeListener* listener) {
    // This list is a member of this object and not of a manager, so listeners can register before
    // `start()` and receive the very first status.
    locationStatusObservers_.registerObserver(listener);
}
void VelnoraServiceManager::unRegisterLocationStatusChangeListener(ILocationStatusChangeListener* listener) {
    locationStatusObservers_.unRegisterObserver(listener);
}
void VelnoraServiceManager::registerPositioningListener(PositioningListener* listener) {
    positioningObservers_.registerObserver(listener);
}
void VelnoraServiceManager::unRegisterPositioningListener(PositioningListener* listener) {
    positioningObservers_.unRegisterObserver(listener);
}
void VelnoraServiceManager::registerRouteHeadingStatusListener(IRouteHeadingStatusListener* listener) {
    // Route heading observers are kept by the blue-dot manager itself, so without it the
    // registration has no effect.
    if (blue_dot_manager_) blue_dot_manager_->registerObserver(listener);
}
void VelnoraServiceManager::unRegisterRouteHeadingStatusListener(IRouteHeadingStatusListener* listener) {
    // Nothing is removed once teardown has begun, as the blue-dot manager is about to be destroyed
    // together with its observers.
    if (blue_dot_manager_ && !being_destroyed_.load()) blue_dot_manager_->unRegisterObserver(listener);
}
void VelnoraServiceManager::registerAlgorithmInitializationListener(
    OnAlgorithmInitializationListener* listener) {
    algorithmInitializationObservers_.registerObserver(listener);
}
void VelnoraServiceManager::unRegisterAlgorithmInitializationListener(
    OnAlgorithmInitializationListener* listener) {
    algorithmInitializationObservers_.unRegisterObserver(listener);
}
void VelnoraServiceManager::registerAlgorithmResetListener(OnAlgorithmResetListener* listener) {
    algorithmResetObservers_.registerObserver(listener);
}
void VelnoraServiceManager::unRegisterAlgorithmResetListener(OnAlgorithmResetListener* listener) {
    algorithmResetObservers_.unRegisterObserver(listener);
}

std::shared_ptr<IZone> VelnoraServiceManager::getZone(const IMercator* point, int32_t level) {
    // The source manager asks for zones through this object, and the answer is computed on the
    // asking thread. Null means the processing manager is gone or has no zone for the point.
    if (!data_processing_manager_) return nullptr;
    return data_processing_manager_->getZone(point, level);
}

}  // namespace VelnoraCpp

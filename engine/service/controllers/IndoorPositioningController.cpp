#include "engine/service/controllers/IndoorPositioningController.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/IDataProcessingConfigChangeListener.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/IBlueDotProvider.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorUtils.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetectorFusion.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFAlgorithmService.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/IAlgorithmService.h"
#include "engine/data-sources/assisted-positioning/models/CurrentLocationEvent.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationResponse.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/map-data/models/building/BuildingBeaconInfos.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/service/VelnoraServiceHelper.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

// Design
//
// Every initialisation, reset and estimate becomes a task on `queue_`, so the acceptance state
// (`lastInitSource_`, `configRefused_`), the configuration and the replacement of the service run one at a
// time and in order; those members need no lock. `floorId_` is atomic because the answer operations read
// it on the callers' threads.
//
// Replacing the service (task "71"). The floor detector reads the service's zone on its own queue while
// task "71" replaces the service, so `serviceMutex_` guards the pointer and task "71" holds it from the
// destruction of the old service to the installation of the new one: a reader waits and then sees the
// new service, never one being destroyed and never a gap without a service. The old service is destroyed
// before the new one is built, because a service clears Current::algorithm_service_init when it is
// destroyed and sets it when its own initialisation (a task on its queue) succeeds; destroyed afterwards,
// the old one could clear the flag of a new service that had already started. Only the ids can make the
// building of a service fail, so they are checked before the old service goes: a failure leaves the old
// service, the floor id and the last source as they were.
//
// The hub's refusal of a configuration clears Current::algorithm_service_init so that the next
// initialisation on the same floor is accepted; the new service may still set the flag when its own
// initialisation ends after that, so `configRefused_` keeps the refusal until a configuration is accepted.
//
// Lock order: `serviceMutex_` is the only lock; the services' and the floor detector's locks may be taken
// while it is held (a service is built and destroyed under it), never the reverse: nothing that holds one
// of their locks calls `getAlgorithmZone`.
//
// Destruction stops the queue first (the running task ends, the queued ones are dropped), then destroys the
// floor detector, which stops its queue, so no one reads the zone any more, then the service.

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kAlgorithmInitializationTaskTag[] = "71";
constexpr char kAlgorithmResetTaskTag[] = "542";
constexpr char kFusedPositionEstimateTaskTag[] = "431";
constexpr char kFeasibilityTaskTag[] = "23421";

// The accuracy (metres) of an initial location is capped at this.
constexpr float kMaxInitLocAccuracy_m = 10.0F;
// The accuracy (metres) of the blue dot's position handed to the floor detector with a user's answer.
constexpr float kUserInputAccuracy_m = 20.0F;
// The accuracy range (metres) into which the filter clamps the accuracy of the controller's own
// initialisations.
constexpr float kInitMinAccuracy_m = 15.0F;
constexpr float kInitMaxAccuracy_m = 30.0F;
// The interval (ms) at which satellite and cellular fixes are asked for indoors.
constexpr int32_t kGpsCellularInterval_ms = 5000;

const char* trueFalse(bool value) { return value ? "True" : "False"; }

bool isUserInput(DataSources source) {
    return source == USER_INPUT || source == USER_INPUT_INIT_NOT_RELIABLE;
}

// How long (ms) particle injection stays off after an initialisation from `source`.
double injectionDelay_ms(DataSources source) {
    switch (source) {
        case USER_INPUT:
        case USER_INPUT_INIT_NOT_RELIABLE:
            return AlgorithmParams::DELAY_PARTICLE_INJECTION_ASSIST_POS_MS.load();
        case OUTDOOR_TO_INDOOR:
            return AlgorithmParams::DELAY_PARTICLE_INJECTION_OUT_TO_INDOOR_MS.load();
        case BUILDING_TO_BUILDING:
        case BAROMETER:
            return AlgorithmParams::DELAY_PARTICLE_INJECTION_BAROMETER_FLOOR_CHANGE_MS.load();
        default:
            return 0.0;
    }
}

// Whether a service can be built for the floor: every id must name something.
bool hasServiceIds(int propertyId, int buildingId, int floorId) {
    return propertyId > 0 && buildingId > 0 && floorId > 0;
}

// A point with the position's map coordinates and an accuracy of `accuracy_m` metres.
std::shared_ptr<PointAccuracy> pointWithAccuracy(double x, double y, float accuracy_m) {
    auto point = std::make_shared<PointAccuracy>(x, y, 0.0F, 0.0F, 0.0F);
    point->setAccuracy(accuracy_m);
    return point;
}

}  // namespace

IndoorPositioningController::IndoorPositioningController(
    int propertyId, int buildingId, IDataSourceListeners* dataSourceListeners,
    IDataProcessingListeners* dataProcessingListeners,
    IDataProcessingConfigChangeListener* configChangeListener, FusedPositionListener* fusedPositionListener,
    IAssistedPositioningRequests* assistedPositioningRequests, IBlueDotProvider* blueDotProvider)
    : IPositioningController(dataSourceListeners, dataProcessingListeners, configChangeListener,
                             fusedPositionListener, assistedPositioningRequests, blueDotProvider),
      propertyId_(propertyId),
      buildingId_(buildingId) {
    floorDetector_ = loadFloorDetector(propertyId_, buildingId_, this, this, data_source_listeners_,
                                       data_processing_listeners_, assisted_positioning_requests_);
    dataProcessingConfig_ = getDataProcessingConfig(propertyId_, buildingId_, -1);
    debugLog.v("%s VelnoraStatus: constructor", kLogTag);
    if (config_change_listener_ != nullptr) {
        config_change_listener_->onDataProcessingConfigChange(dataProcessingConfig_.get());
    }
}

IndoorPositioningController::~IndoorPositioningController() {
    debugLog.v("%s destructor", kLogTag);
    beingDestroyed_.store(true);
    queue_.stopAndEmptyQueue(false);
    floorDetector_.reset();
    std::unique_ptr<IAlgorithmService> service;
    {
        MutexLock lock(serviceMutex_);
        service = std::move(algorithmService_);
    }
    service.reset();
    dataProcessingConfig_.reset();
}

void IndoorPositioningController::setAlgorithmInitializationListener(
    OnAlgorithmInitializationListener* listener) {
    algorithmInitializationListener_.store(listener);
}

void IndoorPositioningController::setAlgorithmResetListener(OnAlgorithmResetListener* listener) {
    algorithmResetListener_.store(listener);
}

void IndoorPositioningController::post(const char* name, std::function<void()> task) {
    queue_.enqueueWork(name, std::move(task), SerialExecutionQueue::CRITICAL);
}

// ---- Configuration and the two engines.

std::unique_ptr<DataProcessingConfig> IndoorPositioningController::getDataProcessingConfig(int propertyId,
                                                                                           int buildingId,
                                                                                           int floorId) {
    const std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
    const std::shared_ptr<BuildingParams> params = data != nullptr ? data->getBuildingParams() : nullptr;
    const std::shared_ptr<BuildingBeaconInfos> beacons =
        data != nullptr ? data->getBuildingBeaconInfos() : nullptr;
    const bool hasMagneticMap = data != nullptr && data->getBuildingMagneticMap() != nullptr;
    if (params != nullptr) AlgorithmParams::applyBuildingParams(*params);

    const bool listen = AlgorithmParams::runBleAdHocListener();
    const bool advertise = AlgorithmParams::runBleAdHocAdvertise();
    const bool wifi = AlgorithmParams::runWifiRss();
    const bool ble = AlgorithmParams::runBleRss();
    const bool proximity = AlgorithmParams::runBeaconProximity() && beacons != nullptr &&
                           !beacons->getAllProximityUUIDs().empty();
    const bool magnetic = AlgorithmParams::runMagField() && hasMagneticMap;
    debugLog.d("%s IndoorPositioningParams: MagField: %s, BleRSS: %s, BeaconProximity: %s", kLogTag,
               trueFalse(magnetic), trueFalse(ble), trueFalse(proximity));

    DataProcessingConfig::Builder builder;
    builder.setPropertyId(propertyId)
        .setBuildingId(buildingId)
        .setFloorId(floorId)
        .setSourceWifiRss(true)
        .setSmoothWifiRss(wifi)
        .setProcessWifiRssLocation(wifi)
        .setSourceBleRss(true)
        .setProcessBeaconProximity(proximity)
        .setSmoothBleRss(ble)
        .setProcessBleRssLocation(ble)
        .setProcessMagFingerprinting(magnetic)
        .setSourceWifiConnectivity(true)
        .setProcessWifiConnectivity(true)
        .setSourceGpsCellular(true)
        .setSourceGpsCellularInterval(kGpsCellularInterval_ms)
        .setProcessGpsCellular(true)
        .setSourceListenBleAdHoc(listen)
        .setProcessBleAdHoc(listen)
        .setSourceAdvertiseBleAdHoc(advertise)
        .setSourceSensors(true)
        .setProcessDeadReckoning(true)
        .setProcessBarometerLandmark(true)
        .setProcessIndoorOutdoor(true);
    if (beacons != nullptr && !beacons->getBestProximityUUIDs().empty()) {
        builder.setBleProximityUUIDs(beacons->getBestProximityUUIDs());
    }
    return builder.build();
}

std::unique_ptr<FloorDetector> IndoorPositioningController::loadFloorDetector(
    int propertyId, int buildingId, OnAlgorithmInitializationListener* initListener,
    OnAlgorithmZoneChecker* zoneChecker, IDataSourceListeners* dataSourceListeners,
    IDataProcessingListeners* dataProcessingListeners, IAssistedPositioningRequests* requests) {
    return std::make_unique<FloorDetectorFusion>(propertyId, buildingId, initListener, zoneChecker,
                                                 dataSourceListeners, dataProcessingListeners, requests);
}

std::unique_ptr<IAlgorithmService> IndoorPositioningController::loadAlgorithmService(
    int propertyId, int buildingId, int floorId, IDataSourceListeners* dataSourceListeners,
    IDataProcessingListeners* dataProcessingListeners, FusedPositionListener* fusedPositionListener,
    OnAlgorithmResetListener* resetListener, const AlgorithmInitializationEvent& event) {
    if (!hasServiceIds(propertyId, buildingId, floorId)) return nullptr;
    return std::make_unique<PFAlgorithmService>(propertyId, buildingId, floorId, dataSourceListeners,
                                                dataProcessingListeners, fusedPositionListener, resetListener,
                                                event);
}

// ---- Initialisation, reset, estimates.

void IndoorPositioningController::onAlgorithmInitialization(const AlgorithmInitializationEvent& event) {
    if (isBeingDestroyed()) return;
    const int32_t floorId = event.zone.getFloorId();
    debugLog.v("%s VelnoraStatus: onAlgorithmInitialization -> floor: (%d - %s) -> type: %s", kLogTag,
               floorId, FloorDetector::getFloorShortName(floorId).c_str(),
               DetectorUtils::debugDataSources(event.source).c_str());
    post(kAlgorithmInitializationTaskTag, [this, event] { processAlgorithmInitialization(event); });
}

void IndoorPositioningController::processAlgorithmInitialization(const AlgorithmInitializationEvent& event) {
    const int32_t floorId = event.zone.getFloorId();
    if (floorId <= 0) {
        debugLog.e("%s VelnoraStatus: onAlgorithmInitialization FAILED. (floor_id < 0)", kLogTag);
        return;
    }
    const int32_t previousFloorId = floorId_.load();
    bool hasService = false;
    {
        MutexLock lock(serviceMutex_);
        hasService = algorithmService_ != nullptr;
    }
    // A re-placement is floor detection's own call to reset the running filter on its floor.
    const bool accepted =
        floorId != previousFloorId ||
        FloorDetector::checkInitPriority(lastInitSource_, event.source, isUserInput(event.source)) ||
        !hasService || !Current::algorithm_service_init.load() || configRefused_ || event.replacement;
    const std::string previousSource = DetectorUtils::debugDataSources(lastInitSource_);
    const std::string newSource = DetectorUtils::debugDataSources(event.source);
    if (!accepted) {
        debugLog.e(
            "%s VelnoraStatus: onAlgorithmInitialization SKIPPED or FAILED.  FloorId: (prev: %d, new: %d), "
            "DataSource: (prev: %s, new: %s), algorithmService: %s",
            kLogTag, previousFloorId, floorId, previousSource.c_str(), newSource.c_str(),
            hasService ? "Initialized" : "Null");
        return;
    }

    const double delay_ms = injectionDelay_ms(event.source);
    debugLog.d(
        "%s VelnoraStatus: onAlgorithmInitialization -> Resetting algorithmService. FloorId: (prev: %d, new: "
        "%d), DataSource: (prev: %s, new: %s), disableParticleInjection_dT_sec: %.1f",
        kLogTag, previousFloorId, floorId, previousSource.c_str(), newSource.c_str(), delay_ms * 0.001);
    if (!hasServiceIds(propertyId_, buildingId_, floorId)) {
        debugLog.e("%s VelnoraStatus: onAlgorithmInitialization FAILED -> algorithmService is nullptr",
                   kLogTag);
        return;
    }
    if (delay_ms > 0.0) AlgorithmParams::stopParticleInjection(delay_ms);
    bool created = false;
    {
        MutexLock lock(serviceMutex_);
        algorithmService_.reset();
        algorithmService_ = loadAlgorithmService(propertyId_, buildingId_, floorId, data_source_listeners_,
                                                 data_processing_listeners_, this, this, event);
        created = algorithmService_ != nullptr;
    }
    if (!created) {
        debugLog.e("%s VelnoraStatus: onAlgorithmInitialization FAILED -> algorithmService is nullptr",
                   kLogTag);
        return;
    }
    floorId_.store(floorId);
    lastInitSource_ = event.source;

    dataProcessingConfig_ = getDataProcessingConfig(propertyId_, buildingId_, floorId);
    const bool ok = config_change_listener_ != nullptr &&
                    config_change_listener_->onDataProcessingConfigChange(dataProcessingConfig_.get());
    configRefused_ = !ok;
    if (ok) {
        if (OnAlgorithmInitializationListener* listener = algorithmInitializationListener_.load()) {
            listener->onAlgorithmInitialization(event);
        }
        return;
    }
    debugLog.e("%s VelnoraStatus: onDataProcessingConfigChange FAILED", kLogTag);
    Current::algorithm_service_init.store(false);
}

std::shared_ptr<const IZone> IndoorPositioningController::getAlgorithmZone() const {
    MutexLock lock(serviceMutex_);
    return algorithmService_ != nullptr ? algorithmService_->getCurZone() : nullptr;
}

void IndoorPositioningController::onAlgorithmReset(const AlgorithmInitializationEvent& event) {
    if (isBeingDestroyed()) return;
    debugLog.v("%s VelnoraStatus: onAlgorithmReset", kLogTag);
    post(kAlgorithmResetTaskTag, [this, event] {
        if (OnAlgorithmResetListener* listener = algorithmResetListener_.load())
            listener->onAlgorithmReset(event);
    });
}

void IndoorPositioningController::onFusedPositionEstimate(std::shared_ptr<FusedPositionEstimate> estimate) {
    if (isBeingDestroyed()) return;
    post(kFusedPositionEstimateTaskTag, [this, estimate = std::move(estimate)] {
        if (fused_position_listener_ != nullptr) fused_position_listener_->onFusedPositionEstimate(estimate);
    });
}

// ---- Initial location and the user's answers.

std::shared_ptr<const IPointAccuracy> IndoorPositioningController::userPositionPoint(float accuracy_m) {
    const std::optional<Position> position = Current::user_position.get();
    if (!position) return nullptr;
    return pointWithAccuracy(position->getX(), position->getY(), accuracy_m);
}

void IndoorPositioningController::onInitEvent(const LocationStatus::InitLoc& initLoc) {
    if (isBeingDestroyed()) return;
    MapDataManager* const manager = MapDataManager::getInstance();
    const std::shared_ptr<Zone> zone = manager->getZoneByFloorId(initLoc.floor_id);
    if (zone == nullptr || zone->getPropertyId() != propertyId_ || zone->getBuildingId() != buildingId_)
        return;

    auto point = std::make_shared<PointAccuracy>(initLoc.location);
    if (point->getAccuracy() > kMaxInitLocAccuracy_m) point->setAccuracy(kMaxInitLocAccuracy_m);
    const bool viaFloorDetector = floorDetector_ != nullptr && floorId_.load() < 0;

    const std::shared_ptr<BuildingInfo> building = manager->getBuildingInfo(buildingId_);
    const std::shared_ptr<FloorInfo> floor =
        building != nullptr ? building->getFloorInfoMap().get(initLoc.floor_id) : nullptr;
    const std::string buildingName = building != nullptr ? building->getName() : std::to_string(buildingId_);
    const std::string floorName = floor != nullptr ? floor->getShortName() : std::to_string(initLoc.floor_id);
    debugLog.v("%s VelnoraStatus onInitEvent (%s - %s) -> %s -> %s", kLogTag, buildingName.c_str(),
               floorName.c_str(), DetectorUtils::debugDataSources(initLoc.data_source).c_str(),
               viaFloorDetector ? "w/ FloorDetect" : "w/ AlgInit");

    if (viaFloorDetector) {
        floorDetector_->processBuildingEntrance(initLoc.floor_id, point);
        return;
    }
    onAlgorithmInitialization(AlgorithmInitializationEvent(
        propertyId_, buildingId_, initLoc.floor_id, initLoc.data_source, *point, TimeHelper::unixTime_ms(),
        true, kInitMinAccuracy_m, kInitMaxAccuracy_m));
}

void IndoorPositioningController::onZoneChangeConfirmation(
    std::shared_ptr<const ZoneChangeConfirmationResponse> response) {
    if (isBeingDestroyed() || response == nullptr) return;
    const std::shared_ptr<Zone>& zone = response->getConfirmedZone() != nullptr
                                            ? response->getConfirmedZone()
                                            : response->getTimerElapsedZone();
    if (zone == nullptr || !zone->hasFloorId() || floorDetector_ == nullptr) return;
    floorDetector_->processUserInput(zone->getFloorId(), false, userPositionPoint(kUserInputAccuracy_m));
}

void IndoorPositioningController::onAssistedFloorSelectionEvent(int32_t floorId) {
    if (isBeingDestroyed() || floorDetector_ == nullptr) return;
    floorDetector_->processUserInput(floorId, false, userPositionPoint(kUserInputAccuracy_m));
}

void IndoorPositioningController::onSelectedNearbyEntity(std::shared_ptr<const EntityZone> entityZone) {
    if (isBeingDestroyed() || entityZone == nullptr) return;
    const std::shared_ptr<Entity> entity = entityZone->getEntity();
    if (entityZone->getPropertyId() != propertyId_ || entity == nullptr) return;
    const std::shared_ptr<IPointAccuracy> ellipse = findInitEllipseFromNearbyEntity(*entity);
    if (ellipse == nullptr) return;
    const int32_t floorId = entityZone->getFloorId();
    if (floorId == floorId_.load()) {
        onAlgorithmInitialization(AlgorithmInitializationEvent(
            propertyId_, entityZone->getBuildingId(), floorId, USER_INPUT, *ellipse,
            TimeHelper::unixTime_ms(), true, kInitMinAccuracy_m, kInitMaxAccuracy_m));
        return;
    }
    if (floorDetector_ != nullptr) floorDetector_->processUserInput(floorId, true, ellipse);
}

void IndoorPositioningController::onSelectedCurrentLocation(
    std::shared_ptr<const CurrentLocationEvent> event) {
    if (isBeingDestroyed() || event == nullptr || event->getLocation() == nullptr) return;
    const IMercatorZone& location = *event->getLocation();
    debugLog.v("%s onSelectedCurrentLocation (%s) -> (pId: %d, bId: %d, fId: %d)", kLogTag,
               Common::getAssistPosInputTypeName(event->getInputType()).c_str(), location.getPropertyId(),
               location.getBuildingId(), location.getFloorId());
    if (location.getPropertyId() != propertyId_ || location.getBuildingId() != buildingId_) return;
    const std::shared_ptr<PointAccuracy> point =
        pointWithAccuracy(location.getX(), location.getY(), event->getAccuracy());
    const int32_t floorId = location.getFloorId();
    if (floorId == floorId_.load()) {
        onAlgorithmInitialization(AlgorithmInitializationEvent(propertyId_, buildingId_, floorId, USER_INPUT,
                                                               *point, TimeHelper::unixTime_ms(), true,
                                                               kInitMinAccuracy_m, kInitMaxAccuracy_m));
        return;
    }
    if (floorDetector_ != nullptr) floorDetector_->processUserInput(floorId, true, point);
}

// ---- Feasibility of a location-status change.

LocationStateFeasibility IndoorPositioningController::checkLocationStatusChangeFeasibility(
    std::shared_ptr<const LocationStatus> status) {
    if (isBeingDestroyed() || status == nullptr) return LocationStateFeasibility(FEASIBILITY_FEASIBLE);
    struct Result {
        Feasibility feasibility = FEASIBILITY_FEASIBLE;
        std::shared_ptr<MercatorZone> zone;
        DataSources source = NONE;
    };
    const std::optional<Result> result = queue_.enqueueAndWait(kFeasibilityTaskTag, [this, status] {
        Result r;
        processFeasibility(*status, r.feasibility, r.zone, r.source);
        return r;
    });
    // A task that could not run leaves the starting answer.
    if (!result) return LocationStateFeasibility(FEASIBILITY_FEASIBLE);
    if (result->zone != nullptr && result->feasibility == FEASIBILITY_FEASIBLE) {
        return LocationStateFeasibility(FEASIBILITY_FEASIBLE, result->source, *result->zone);
    }
    return LocationStateFeasibility(result->feasibility);
}

void IndoorPositioningController::processFeasibility(const LocationStatus& status, Feasibility& feasibility,
                                                     std::shared_ptr<MercatorZone>& zone,
                                                     DataSources& source) const {
    const std::shared_ptr<Position> position =
        blue_dot_provider_ != nullptr ? blue_dot_provider_->getBlueDotPosition() : nullptr;
    if (position == nullptr) {
        feasibility = FEASIBILITY_AMBIGUOUS;
        return;
    }
    switch (status.getLocationState()) {
        case INSIDE_BUILDING:
            source = BUILDING_TO_BUILDING;
            if (status.getBuildingId() < 0) {
                feasibility = FEASIBILITY_NOT_FEASIBLE;
                return;
            }
            zone = VelnoraServiceHelper::findEntranceLocation(*position, status.getBuildingId());
            feasibility = zone != nullptr ? FEASIBILITY_FEASIBLE : FEASIBILITY_AMBIGUOUS;
            return;
        case INSIDE_PROPERTY: {
            if (status.getPropertyId() < 0) {
                feasibility = FEASIBILITY_NOT_FEASIBLE;
                return;
            }
            if (status.getPropertyId() != propertyId_) {
                feasibility = FEASIBILITY_AMBIGUOUS;
                return;
            }
            const std::shared_ptr<PropertyData> property =
                MapDataManager::getInstance()->getCachedPropertyData(propertyId_);
            if (property == nullptr || property->getPropertyTransitions() == nullptr) {
                feasibility = FEASIBILITY_NOT_FEASIBLE;
                return;
            }
            source = INDOOR_TO_OUTDOOR;
            return;
        }
        default:
            feasibility = FEASIBILITY_AMBIGUOUS;
            return;
    }
}

}  // namespace VelnoraCpp

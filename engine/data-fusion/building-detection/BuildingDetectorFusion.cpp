#include "engine/data-fusion/building-detection/BuildingDetectorFusion.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/interfaces/IDataFusionListeners.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorUtils.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/LocationStateUpdateEvent.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/map-data/models/building/BuildingDataDetect.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

// Design
//
// Every field but the three atomics is read and written only on `executor_`, one task at a time, so none
// is locked; that includes the base's nearby set and detection data and the building buffers. The
// handlers run on the producers' threads and only read `beingDestroyed_`, `initialized_` and
// `creationTime_` (the atomics; `initialized_` is written on `executor_`) before copying their input into
// a task.
//
// The queue accepts tasks from construction. Registration happens after every member exists, and the
// destructor stops the queue (waiting for a running task and dropping the waiting ones) before it
// unregisters, so a handler call that still arrives during destruction finds a stopped queue and no task
// outlives the members it uses.
//
// Evidence weights come from map data and radio readings; a weight that is not finite or is negative
// counts as 0 in `update`, so that no probability handed to the buffers or reported is NaN.

namespace VelnoraCpp {

namespace {

constexpr char kGpsTaskTag[] = "111";
constexpr char kWifiConnectivityTaskTag[] = "232";
constexpr char kWifiTaskTag[] = "321";
constexpr char kBleTaskTag[] = "512";
constexpr char kBleAdHocTaskTag[] = "721";
constexpr char kOwnPositionTaskTag[] = "043";
constexpr char kPlatformFixTaskTag[] = "721";

// A rival building must be this many times as probable to replace the decided one.
constexpr float kLocStateChangeRatio = 1.5F;
// The sigmoid weights at the minimum and maximum RSS.
constexpr float kSigmoidLow = 0.01F;
constexpr float kSigmoidHigh = 0.99F;
// A peer whose signal is attenuated by at most this much is close.
constexpr float kBleAdHocCloseAttenuation = 50.0F;

// A weight as evidence: one that is not finite or is negative counts as 0.
float usableWeight(float weight) { return std::isfinite(weight) && weight > 0.0F ? weight : 0.0F; }

// Whether a fix or position can be weighed at all: a finite point, accuracy and time.
bool isUsable(const IMercatorTime& at) {
    return std::isfinite(at.getX()) && std::isfinite(at.getY()) && std::isfinite(at.getAccuracy()) &&
           std::isfinite(at.getTimestamp());
}

// The property's name from the map data, else its id in decimal.
std::string propertyName(int32_t propertyId) {
    const std::shared_ptr<PropertyInfo> property =
        MapDataManager::getInstance()->getCachedPropertyInfo(propertyId);
    return property != nullptr ? property->getName() : std::to_string(propertyId);
}

}  // namespace

BuildingDetectorFusion::BuildingDetectorFusion(IDataSourceListeners* dataSourceListeners,
                                               IDataProcessingListeners* dataProcessingListeners,
                                               IDataFusionListeners* dataFusionListeners,
                                               ILocationStatusChangeListener* locationStatusListener,
                                               INearbyPropertiesBuildingsListener* nearbyListener)
    : BuildingDetector(dataSourceListeners, dataProcessingListeners, dataFusionListeners,
                       locationStatusListener, nearbyListener),
      buildingBufferManager_(this, kLocStateChangeRatio, bufferDetailedDebug_),
      wifiSigmoidParams_(MathCalc::getSigmoidParameters(wifiMinRss_, wifiMaxRss_, kSigmoidLow, kSigmoidHigh)),
      bleSigmoidParams_(MathCalc::getSigmoidParameters(bleMinRss_, bleMaxRss_, kSigmoidLow, kSigmoidHigh)) {
    registerWithBundles();
    creationTime_.store(TimeHelper::unixTime_ms());
    const int32_t propertyId = Current::property_id.load();
    const int32_t buildingId = Current::building_id.load();
    if (propertyId < 0 && buildingId < 0 && locationStatusListener_ != nullptr) {
        debugLog.v("%s no current property or building: UNDETERMINED", kLogTag);
        locationStatusListener_->onLocationStatusChange(
            std::make_shared<const LocationStatus>(propertyId, buildingId, UNDETERMINED, 0.0F));
    }
}

BuildingDetectorFusion::~BuildingDetectorFusion() {
    debugLog.v("%s destructor", kLogTag);
    beingDestroyed_.store(true);
    executor_.stopAndEmptyQueue(false);
    unRegisterFromBundles();
}

std::unique_ptr<BuildingDetector> BuildingDetectorFusion::create(
    IDataSourceListeners* dataSourceListeners, IDataProcessingListeners* dataProcessingListeners,
    IDataFusionListeners* dataFusionListeners, ILocationStatusChangeListener* locationStatusListener,
    INearbyPropertiesBuildingsListener* nearbyListener) {
    return std::make_unique<BuildingDetectorFusion>(dataSourceListeners, dataProcessingListeners,
                                                    dataFusionListeners, locationStatusListener,
                                                    nearbyListener);
}

bool BuildingDetectorFusion::isLive(const IBeingDestroyed* bundle) {
    return bundle != nullptr && !bundle->isBeingDestroyed();
}

void BuildingDetectorFusion::registerWithBundles() {
    if (isLive(dataSourceListeners_)) {
        dataSourceListeners_->registerWifiConnectivityListener(this);
        dataSourceListeners_->registerThrottleStatusListener(this);
        dataSourceListeners_->registerCoreLocationEstimateIOSListener(this);
    }
    if (isLive(dataProcessingListeners_)) {
        dataProcessingListeners_->registerGpsCellularListener(this);
        dataProcessingListeners_->registerSmoothWifiListener(this);
        dataProcessingListeners_->registerSmoothBleListener(this);
        dataProcessingListeners_->registerBeaconProximityListener(this);
        dataProcessingListeners_->registerBleAdHocListener(this);
    }
    if (isLive(dataFusionListeners_)) dataFusionListeners_->registerPositioningListener(this);
}

void BuildingDetectorFusion::unRegisterFromBundles() {
    if (isLive(dataSourceListeners_)) {
        dataSourceListeners_->unRegisterWifiConnectivityListener(this);
        dataSourceListeners_->unRegisterThrottleStatusListener(this);
        dataSourceListeners_->unRegisterCoreLocationEstimateIOSListener(this);
    }
    if (isLive(dataProcessingListeners_)) {
        dataProcessingListeners_->unRegisterGpsCellularListener(this);
        dataProcessingListeners_->unRegisterSmoothWifiListener(this);
        dataProcessingListeners_->unRegisterSmoothBleListener(this);
        dataProcessingListeners_->unRegisterBeaconProximityListener(this);
        dataProcessingListeners_->unRegisterBleAdHocListener(this);
    }
    if (isLive(dataFusionListeners_)) dataFusionListeners_->unRegisterPositioningListener(this);
}

void BuildingDetectorFusion::post(const char* name, std::function<void()> task) {
    executor_.enqueueWork(name, std::move(task), SerialExecutionQueue::CRITICAL);
}

bool BuildingDetectorFusion::isDataSourceValidInit(DataSources source) { return source == GPS; }

void BuildingDetectorFusion::onProcessedGpsCellularEvent(const GpsPosition& position) {
    const MercatorTime& fix = position.mercatorTime;
    debugLog.v("%s onProcessedGpsCellularEvent (before): (%.1f, %.1f) +/- %.1f (t: %.1f)", kLogTag,
               fix.getX(), fix.getY(), fix.getAccuracy(), fix.getTimestamp());
    // A fix without a finite point, accuracy or time says nothing; weighed, it would read as "no property
    // near" and be reported as outside every property.
    if (!isUsable(fix)) return;
    post(kGpsTaskTag, [this, fix] {
        updateNearbyPropertyAndBuildings(fix);
        checkAndProcessNearbyBuildingEntrances(fix);
        update(GPS, getWeightsByGps(fix), fix.getTimestamp(), nullptr);
    });
}

void BuildingDetectorFusion::onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> state) {
    if (state == nullptr || !state->isConnected()) return;
    post(kWifiConnectivityTaskTag, [this, state] {
        update(WIFI_CONNECTIVITY, getWeightsByWifiConnect(*state), state->getTimestamp(), nullptr);
    });
}

void BuildingDetectorFusion::onRssSmoothWifi(const std::vector<std::shared_ptr<RssData>>& rss,
                                             double timestamp) {
    post(kWifiTaskTag,
         [this, rss, timestamp] { update(WIFI_RSS_DATA, getWeightsByWifi(rss), timestamp, nullptr); });
}

void BuildingDetectorFusion::onThrottleStatusUpdate(ThrottleMode /*mode*/) {}

void BuildingDetectorFusion::onRssSmoothBle(const std::vector<std::shared_ptr<RssData>>& rss,
                                            double timestamp) {
    post(kBleTaskTag,
         [this, rss, timestamp] { update(BLE_RSS_DATA, getWeightsByBle(rss), timestamp, nullptr); });
}

void BuildingDetectorFusion::onBeaconProximity(std::shared_ptr<const BeaconPosition> /*position*/) {}

void BuildingDetectorFusion::onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> position,
                                                      int32_t attenuation) {
    if (!AlgorithmParams::runBleAdHocListener() || position == nullptr) return;
    const bool closeRange = static_cast<float>(attenuation) <= kBleAdHocCloseAttenuation;
    post(kBleAdHocTaskTag, [this, position, closeRange] {
        update(closeRange ? BLE_AD_HOC_CLOSE_RANGE : BLE_AD_HOC_FAR_RANGE,
               getWeightsByBleAdHoc(*position, closeRange), position->getTimestamp(), nullptr);
    });
}

void BuildingDetectorFusion::onPositionChange(std::shared_ptr<const IPosition> position) {
    if (position == nullptr || !initialized_.load() || !isUsable(*position)) return;
    // The difference in double, then narrowed as the delay is.
    const auto sinceCreation = static_cast<float>(TimeHelper::unixTime_ms() - creationTime_.load());
    if (!(sinceCreation >= ownPositionDelay_)) return;
    post(kOwnPositionTaskTag, [this, position] { processOwnPosition(*position); });
}

void BuildingDetectorFusion::onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) {
    if (position == nullptr) return;
    post(kPlatformFixTaskTag, [this, position] {
        update(IMDF_WIFI_POSITION, getWeightByImdfPosition(*position), position->getTimestamp(), nullptr);
    });
}

void BuildingDetectorFusion::update(DataSources source, const std::vector<PropertyBuildingWeights>& weights,
                                    double timestamp,
                                    std::shared_ptr<const LocationStatus::InitLoc> initLoc) {
    // The buffers refuse evidence without a finite time; reporting after it would publish a zone that
    // no buffered evidence supports.
    if (!std::isfinite(timestamp)) {
        debugLog.d("%s Update refused. DataSource: %s: the time is not finite", kLogTag,
                   DetectorUtils::debugDataSources(source).c_str());
        return;
    }
    if (weights.empty()) {
        if (!isDataSourceValidInit(source)) return;
        ++fixesWithoutProperty_;
        if (curPropertyId_ >= 1 && fixesWithoutProperty_ < kFixesToLeaveProperty) {
            debugLog.v(
                "%s No property/building nearby (%d of %d fixes in a row to leave the property). "
                "DataSource: %s",
                kLogTag, fixesWithoutProperty_, kFixesToLeaveProperty,
                DetectorUtils::debugDataSources(source).c_str());
            return;
        }
        debugLog.v("%s Initialize with no property/building nearby. DataSource: %s", kLogTag,
                   DetectorUtils::debugDataSources(source).c_str());
        initializeIfNecessary(-1, -1, Prob(1.0), source, timestamp, nullptr);
        return;
    }
    if (isDataSourceValidInit(source)) fixesWithoutProperty_ = 0;

    // Every building weight of every property, then the outside weight of the best property only.
    int32_t bestPropertyId = weights.front().propertyId;
    float bestPropertyWeight = usableWeight(weights.front().propertyWeight);
    std::vector<BuildingWeight> candidates;
    float sum = 0.0F;
    float maxBuildingWeight = 0.0F;
    for (const PropertyBuildingWeights& entry : weights) {
        const float propertyWeight = usableWeight(entry.propertyWeight);
        if (propertyWeight > bestPropertyWeight) {
            bestPropertyId = entry.propertyId;
            bestPropertyWeight = propertyWeight;
        }
        for (const BuildingWeight& building : entry.buildingWeights) {
            const float weight = usableWeight(building.weight);
            candidates.emplace_back(building.buildingId, weight);
            sum += weight;
            maxBuildingWeight = std::max(maxBuildingWeight, weight);
        }
    }
    sum += bestPropertyWeight;
    candidates.emplace_back(-1, bestPropertyWeight);
    if (!(sum > 0.0F) || !std::isfinite(sum)) return;

    LocationStateUpdateEvent event(source, timestamp);
    for (const BuildingWeight& candidate : candidates) {
        event.estimates.emplace_back(candidate.buildingId, Prob(candidate.weight / sum));
    }
    debugLog.v("%s Update prob. DataSource: %s, Time: %.1f", kLogTag,
               DetectorUtils::debugDataSources(source).c_str(), timestamp);

    const int32_t decided = buildingBufferManager_.insert(event);
    const int32_t propertyId = decided < 1 || nearbyPropertyBuildings_.size() < 2
                                   ? bestPropertyId
                                   : MapDataManager::getInstance()->getPropertyIdByBuildingId(decided);
    const float prob = (decided < 1 ? bestPropertyWeight : maxBuildingWeight) / sum;
    buildingBufferManager_.debugLogBufferStatus();
    initializeIfNecessary(propertyId, decided, Prob(prob), source, timestamp, std::move(initLoc));
}

void BuildingDetectorFusion::initializeIfNecessary(int32_t propertyId, int32_t buildingId, Prob prob,
                                                   DataSources source, double timestamp,
                                                   std::shared_ptr<const LocationStatus::InitLoc> initLoc) {
    const bool initialized = initialized_.load();
    if (!initialized && source != GPS) return;
    const bool zoneChanged = !initialized || propertyId != curPropertyId_ || buildingId != curBuildingId_;
    // The difference in double, then narrowed as the interval is.
    if (!zoneChanged && !(static_cast<float>(timestamp - lastReportTime_) > reportInterval_)) return;

    const LocationState state = propertyId < 1   ? OUTSIDE_PROPERTY
                                : buildingId < 1 ? INSIDE_PROPERTY
                                                 : INSIDE_BUILDING;
    auto status =
        std::make_shared<LocationStatus>(propertyId, buildingId, state, static_cast<float>(prob.get()));
    // Compared with the zone reported so far, so it runs before the current zone changes.
    std::shared_ptr<const LocationStatus::InitLoc> computed = checkForInitLoc(propertyId, buildingId, source);
    status->init_loc = computed != nullptr || initLoc == nullptr ? std::move(computed) : std::move(initLoc);

    initialized_.store(true);
    if (zoneChanged) zoneChangeTime_ = timestamp;
    curPropertyId_ = propertyId;
    curBuildingId_ = buildingId;
    debugLog.v("%s initializeIfNecessary - PId %d, BId %d", kLogTag, propertyId, buildingId);
    if (locationStatusListener_ != nullptr)
        locationStatusListener_->onLocationStatusChange(std::move(status));
}

void BuildingDetectorFusion::processOwnPosition(const IPosition& position) {
    const int32_t propertyId = position.getPropertyId();
    const int32_t buildingId = position.getBuildingId();
    if (propertyId == curPropertyId_ && buildingId == curBuildingId_) {
        curFloorId_ = position.getFloorId();
        return;
    }
    if (!(position.getTimestamp() > zoneChangeTime_)) {
        debugLog.v(
            "%s onPositionChange: (%d, %d) at %.1f is not later than the change to (%d, %d) at %.1f: "
            "ignored",
            kLogTag, propertyId, buildingId, position.getTimestamp(), curPropertyId_, curBuildingId_,
            zoneChangeTime_);
        return;
    }

    // The parameters of the building entered, or of the one left when the position is outside.
    const std::shared_ptr<BuildingDataDetect> detect =
        buildingDataDetects_.get(buildingId < 1 ? curBuildingId_ : buildingId);
    const std::shared_ptr<BuildingParams> params = detect == nullptr ? nullptr : detect->getBuildingParams();
    if (params == nullptr || !params->getBuildingDetectParams().runDetectedUserPosition()) return;
    const BuildingDetectFusion* const fusion = params->getBuildingDetectParams().getCustomFusion();
    float newWeight = fusion == nullptr ? 1.0F : fusion->getIndoorWeightFromUserPosition();
    // A weight from the map data outside [0, 1] is held to it; one that is not a number is the default.
    newWeight = std::isfinite(newWeight) ? std::clamp(newWeight, 0.0F, 1.0F) : 1.0F;
    const float prevWeight = 1.0F - newWeight;

    const DataSources source = buildingId < 1       ? INDOOR_TO_OUTDOOR
                               : curBuildingId_ < 1 ? OUTDOOR_TO_INDOOR
                                                    : BUILDING_TO_BUILDING;
    debugLog.v(
        "%s onPositionChange (prev -> new): (%d, %d) -> (%d, %d) => %s => (w_prev, w_new) : (%.2f, %.2f)",
        kLogTag, curPropertyId_, curBuildingId_, propertyId, buildingId,
        DetectorUtils::debugDataSources(source).c_str(), prevWeight, newWeight);

    PropertyBuildingWeights entry(propertyId);
    std::shared_ptr<const LocationStatus::InitLoc> initLoc;
    if (buildingId < 1) {
        entry.propertyWeight = newWeight;
        if (curBuildingId_ > 0) entry.buildingWeights.emplace_back(curBuildingId_, prevWeight);
        debugLog.v("%s onPositionChange: On Property: %s (%d): weight = %.1f", kLogTag,
                   propertyName(propertyId).c_str(), propertyId, newWeight);
    } else {
        entry.buildingWeights.emplace_back(buildingId, newWeight);
        if (curBuildingId_ < 1) {
            entry.propertyWeight = prevWeight;
        } else {
            entry.buildingWeights.emplace_back(curBuildingId_, prevWeight);
        }
        debugLog.v("%s onPositionChange: In Building: %s (%d): weight = %.1f", kLogTag,
                   getName(buildingId).c_str(), buildingId, newWeight);
        const PointAccuracy at(position.getX(), position.getY(), position.getVarX(), position.getVarY(),
                               position.getCovXY());
        initLoc = std::make_shared<const LocationStatus::InitLoc>(source, position.getFloorId(), at);
    }
    update(source, {entry}, position.getTimestamp(), std::move(initLoc));
}

}  // namespace VelnoraCpp

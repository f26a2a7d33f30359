#include "engine/data-fusion/building-detection/BuildingDetectorFusion.h"

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IDataFusionListeners.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/utils/tools/DebugLog.h"

// Design
//
// The detector's queue accepts tasks from construction. Registration happens last in the constructor,
// after every member exists, and the destructor stops the queue (waiting for a running task) before it
// unregisters, so a handler call that still arrives during destruction finds a stopped queue. The
// detector has no state of its own yet, so nothing is locked.

namespace VelnoraCpp {

BuildingDetectorFusion::BuildingDetectorFusion(IDataSourceListeners* dataSourceListeners,
                                               IDataProcessingListeners* dataProcessingListeners,
                                               IDataFusionListeners* dataFusionListeners,
                                               ILocationStatusChangeListener* locationStatusListener,
                                               INearbyPropertiesBuildingsListener* nearbyListener)
    : BuildingDetector(dataSourceListeners, dataProcessingListeners, dataFusionListeners,
                       locationStatusListener, nearbyListener) {
    registerWithBundles();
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

// The handlers below take no decision yet: weighting each signal per nearby property and building, the
// building buffers and the reports they lead to come with building detection.

void BuildingDetectorFusion::onProcessedGpsCellularEvent(const GpsPosition& /*position*/) {}

void BuildingDetectorFusion::onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> /*state*/) {}

void BuildingDetectorFusion::onRssSmoothWifi(const std::vector<std::shared_ptr<RssData>>& /*rss*/,
                                             double /*timestamp*/) {}

void BuildingDetectorFusion::onThrottleStatusUpdate(ThrottleMode /*mode*/) {}

void BuildingDetectorFusion::onRssSmoothBle(const std::vector<std::shared_ptr<RssData>>& /*rss*/,
                                            double /*timestamp*/) {}

void BuildingDetectorFusion::onBeaconProximity(std::shared_ptr<const BeaconPosition> /*position*/) {}

void BuildingDetectorFusion::onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> /*position*/,
                                                      int32_t /*attenuation*/) {}

void BuildingDetectorFusion::onPositionChange(std::shared_ptr<const IPosition> /*position*/) {}

void BuildingDetectorFusion::onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> /*position*/) {}

}  // namespace VelnoraCpp

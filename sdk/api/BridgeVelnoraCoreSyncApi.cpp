#include "sdk/api/BridgeVelnoraCoreSyncApi.h"

#include "platform/AtomicSharedPtr.h"
#include "sdk/files/VLImageFileManager.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

AtomicSharedPtr<BridgeVelnoraCoreSyncApi>& sharedSlot() {
    // Never destroyed, so adapters called during static destruction find an instance, not a destroyed one.
    static auto* const slot =
        new AtomicSharedPtr<BridgeVelnoraCoreSyncApi>(std::make_shared<BridgeVelnoraCoreSyncApi>());
    return *slot;
}

}  // namespace

std::shared_ptr<BridgeVelnoraCoreSyncApi> BridgeVelnoraCoreSyncApi::shared() { return sharedSlot().load(); }

void BridgeVelnoraCoreSyncApi::install() {
    const std::shared_ptr<BridgeVelnoraCoreSyncApi> api = shared();
    BridgeVelnoraCoreSyncApiStartup::install(api);
    BridgeVelnoraCoreSyncApiMapData::install(api);
    BridgeVelnoraCoreSyncApiPositioning::install(api);
    BridgeVelnoraCoreSyncApiHeading::install(api);
    BridgeVelnoraCoreSyncApiAnalytics::install(api);
    BridgeVelnoraCoreSyncApiEvents::install(api);
    BridgeVelnoraCoreSyncApiSensors::install(api);
    BridgeVelnoraCoreSyncApiRouting::install(api);
    BridgeVelnoraCoreSyncApiImages::install(api);
    BridgeVelnoraCoreSyncApiLocationReports::install(api);
}

void BridgeVelnoraCoreSyncApi::resetForTesting() {
    BridgeVelnoraCoreSyncApiStartup::install(nullptr);
    BridgeVelnoraCoreSyncApiMapData::install(nullptr);
    BridgeVelnoraCoreSyncApiPositioning::install(nullptr);
    BridgeVelnoraCoreSyncApiHeading::install(nullptr);
    BridgeVelnoraCoreSyncApiAnalytics::install(nullptr);
    BridgeVelnoraCoreSyncApiEvents::install(nullptr);
    BridgeVelnoraCoreSyncApiSensors::install(nullptr);
    BridgeVelnoraCoreSyncApiRouting::install(nullptr);
    BridgeVelnoraCoreSyncApiImages::install(nullptr);
    BridgeVelnoraCoreSyncApiLocationReports::install(nullptr);
    sharedSlot().store(std::make_shared<BridgeVelnoraCoreSyncApi>());
}

void BridgeVelnoraCoreSyncApi::setStartupHandlers(StartupHandlers handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_ = std::move(handlers);
}

void BridgeVelnoraCoreSyncApi::setLocationServicesStarter(std::function<void()> start) {
    std::lock_guard<std::mutex> lock(mutex_);
    startLocationServices_ = std::move(start);
}

void BridgeVelnoraCoreSyncApi::setMapDataStore(std::shared_ptr<BridgeVelnoraCoreSyncApiMapData> store) {
    std::lock_guard<std::mutex> lock(mutex_);
    store_ = std::move(store);
}

void BridgeVelnoraCoreSyncApi::setPositionHandlers(PositionHandlers handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    positionHandlers_ = std::move(handlers);
}

void BridgeVelnoraCoreSyncApi::setHeadingHandlers(HeadingHandlers handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    headingHandlers_ = std::move(handlers);
}

void BridgeVelnoraCoreSyncApi::setSensorHandlers(SensorHandlers handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    sensorHandlers_ = std::move(handlers);
}

void BridgeVelnoraCoreSyncApi::setRoutingHandlers(RoutingHandlers handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    routingHandlers_ = std::move(handlers);
}

void BridgeVelnoraCoreSyncApi::setEventHandlers(EventHandlers handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    eventHandlers_ = std::move(handlers);
}

void BridgeVelnoraCoreSyncApi::setAnalyticsUploader(
    std::shared_ptr<BridgeVelnoraCoreSyncApiAnalytics> uploader) {
    std::lock_guard<std::mutex> lock(mutex_);
    uploader_ = std::move(uploader);
}

std::unordered_set<int32_t> BridgeVelnoraCoreSyncApi::nearbyProperties() const {
    return read(nearbyProperties_);
}

BridgeVelnoraCoreSyncApi::StartupHandlers BridgeVelnoraCoreSyncApi::handlers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handlers_;
}

std::shared_ptr<BridgeVelnoraCoreSyncApiMapData> BridgeVelnoraCoreSyncApi::store() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return store_;
}

void BridgeVelnoraCoreSyncApi::onSDKSuccess() {
    std::function<void()> start;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        start = startLocationServices_;
    }
    if (const auto onSuccess = handlers().onSuccess) onSuccess();
    if (start) start();
}

void BridgeVelnoraCoreSyncApi::onSDKFailure(EnumSdkError errorCode) {
    if (const auto onFailure = handlers().onFailure) onFailure(errorCode);
}

void BridgeVelnoraCoreSyncApi::onSDKStatusUpdate(EnumSdkUpdate update) {
    if (const auto onStatusUpdate = handlers().onStatusUpdate) onStatusUpdate(update);
}

std::optional<std::vector<std::string>> BridgeVelnoraCoreSyncApi::jsonDataForPropertyInfos() {
    const auto held = store();
    return held ? held->jsonDataForPropertyInfos() : std::nullopt;
}

std::optional<std::string> BridgeVelnoraCoreSyncApi::jsonDataForPropertyInfo(int64_t propertyId) {
    const auto held = store();
    return held ? held->jsonDataForPropertyInfo(propertyId) : std::nullopt;
}

std::shared_ptr<VLObjectDataMap> BridgeVelnoraCoreSyncApi::objectDataMapForPropertyData(int64_t propertyId) {
    const auto held = store();
    return held ? held->objectDataMapForPropertyData(propertyId) : nullptr;
}

std::shared_ptr<VLObjectDataMap> BridgeVelnoraCoreSyncApi::objectDataMapForBuildingData(int64_t buildingId) {
    const auto held = store();
    return held ? held->objectDataMapForBuildingData(buildingId) : nullptr;
}

int64_t BridgeVelnoraCoreSyncApi::propertyVersion(int64_t propertyId) {
    const auto held = store();
    return held ? held->propertyVersion(propertyId) : -1;
}

int64_t BridgeVelnoraCoreSyncApi::buildingVersion(int64_t buildingId) {
    const auto held = store();
    return held ? held->buildingVersion(buildingId) : -1;
}

bool BridgeVelnoraCoreSyncApi::isPropertyDownloaded(int64_t propertyId) {
    const auto held = store();
    return held && held->isPropertyDownloaded(propertyId);
}

bool BridgeVelnoraCoreSyncApi::downloadPropertyInfoSync() {
    const auto held = store();
    return held && held->downloadPropertyInfoSync();
}

void BridgeVelnoraCoreSyncApi::downloadPropertyData(int64_t propertyId, std::function<void(double)> progress,
                                                    std::function<void()> completed) {
    if (const auto held = store()) {
        held->downloadPropertyData(propertyId, std::move(progress), std::move(completed));
    } else if (completed) {
        completed();
    }
}

void BridgeVelnoraCoreSyncApi::onPositionChange(std::shared_ptr<VLPosition> position) {
    if (const auto handler = read(positionHandlers_).onPositionChange) handler(std::move(position));
}

void BridgeVelnoraCoreSyncApi::onPostLiveLocation(std::shared_ptr<VLPosition> position) {
    if (const auto handler = read(positionHandlers_).onPostLiveLocation) handler(std::move(position));
}

void BridgeVelnoraCoreSyncApi::onPositionAnimation(std::shared_ptr<VLPosition> position,
                                                   bool animationBegins) {
    if (const auto handler = read(positionHandlers_).onPositionAnimation)
        handler(std::move(position), animationBegins);
}

void BridgeVelnoraCoreSyncApi::setPositionVisibility(bool visible) {
    if (const auto handler = read(positionHandlers_).setPositionVisibility) handler(visible);
}

void BridgeVelnoraCoreSyncApi::onPhoneHeadingChanged(double headingRad) {
    if (const auto handler = read(headingHandlers_).onPhoneHeadingChanged) handler(headingRad);
}

void BridgeVelnoraCoreSyncApi::onUserHeadingChanged(double headingRad) {
    if (const auto handler = read(headingHandlers_).onUserHeadingChanged) handler(headingRad);
}

void BridgeVelnoraCoreSyncApi::onFusedUserHeadingChanged(double headingRad) {
    if (const auto handler = read(headingHandlers_).onFusedUserHeadingChanged) handler(headingRad);
}

void BridgeVelnoraCoreSyncApi::onPhoneHeadingAccuracyChanged(VLConfidence accuracy) {
    if (const auto handler = read(headingHandlers_).onPhoneHeadingAccuracyChanged) handler(accuracy);
}

void BridgeVelnoraCoreSyncApi::saveAnalyticsData(VLData data, int32_t propertyId, int64_t type) {
    if (const auto uploader = read(uploader_)) uploader->saveAnalyticsData(std::move(data), propertyId, type);
}

void BridgeVelnoraCoreSyncApi::onValidBlueDotStateChange(EnumValidBlueDotError error) {
    if (const auto handler = read(eventHandlers_).onValidBlueDotStateChange) handler(error);
}

void BridgeVelnoraCoreSyncApi::addNearbyProperties(std::unordered_set<int32_t> propertyIds) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        nearbyProperties_.insert(propertyIds.begin(), propertyIds.end());
    }
    if (const auto handler = read(eventHandlers_).onNearbyPropertiesAdded) handler(propertyIds);
}

void BridgeVelnoraCoreSyncApi::removeNearbyProperties(std::unordered_set<int32_t> propertyIds) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const int32_t id : propertyIds) nearbyProperties_.erase(id);
}

void BridgeVelnoraCoreSyncApi::requestZoneChangeConfirmation(std::shared_ptr<VLZone> prevZone,
                                                             std::shared_ptr<VLZone> newZone) {
    if (const auto handler = read(eventHandlers_).requestZoneChangeConfirmation)
        handler(std::move(prevZone), std::move(newZone));
}

void BridgeVelnoraCoreSyncApi::requestSelectNearbyEntityList(std::vector<int32_t> ids) {
    if (const auto handler = read(eventHandlers_).requestSelectNearbyEntityList) handler(ids);
}

void BridgeVelnoraCoreSyncApi::onVelnoraGeofenceEvent(int32_t propertyId, std::string geofenceId) {
    if (const auto handler = read(eventHandlers_).onGeofenceEvent) handler(propertyId, geofenceId);
}

void BridgeVelnoraCoreSyncApi::onVelnoraMarketingEvent(int32_t propertyId, std::string triggerId,
                                                       std::string campaignId) {
    if (const auto handler = read(eventHandlers_).onTriggerEvent) handler(propertyId, triggerId, campaignId);
}

std::optional<std::string> BridgeVelnoraCoreSyncApi::onVelnoraMarketingEvent(int32_t propertyId) {
    const auto handler = read(eventHandlers_).campaignContent;
    return handler ? handler(propertyId) : std::nullopt;
}

void BridgeVelnoraCoreSyncApi::onVelnoraAlertEvent(int32_t propertyId, std::string triggerId,
                                                   std::string alertId) {
    if (const auto handler = read(eventHandlers_).onTriggerEvent) handler(propertyId, triggerId, alertId);
}

void BridgeVelnoraCoreSyncApi::onSensorAccuracyChanged(int32_t type, int32_t newValue) {
    const EnumSensorType sensor = VLEnumConverter::convertFromSensorType(type);
    if (sensor == EnumSensorType::unknown) return;
    if (const auto handler = read(sensorHandlers_).onSensorAccuracyChanged) handler(sensor, newValue);
}

void BridgeVelnoraCoreSyncApi::onRouteResponse(std::shared_ptr<VLRouteResponse> response) {
    if (const auto handler = read(routingHandlers_).onRouteResponse) handler(std::move(response));
}

void BridgeVelnoraCoreSyncApi::onRoutingStatus(bool isRoutingModeOn,
                                               std::shared_ptr<VLRouteResponse> latestRouteResponse) {
    if (const auto handler = read(routingHandlers_).onRoutingStatus)
        handler(isRoutingModeOn, std::move(latestRouteResponse));
}

void BridgeVelnoraCoreSyncApi::onRouteSegmentReached(
    std::shared_ptr<VLRouteSegment> currentSegment,
    std::vector<std::shared_ptr<VLRouteSegment>> visitedSegments,
    std::vector<std::shared_ptr<VLRouteSegment>> upcomingSegments) {
    if (const auto handler = read(routingHandlers_).onRouteSegmentReached) {
        handler(std::move(currentSegment), std::move(visitedSegments), std::move(upcomingSegments));
    }
}

void BridgeVelnoraCoreSyncApi::onUserProgressAlongRoute(
    std::shared_ptr<VLRouteUserProgress> routeUserProgress) {
    if (const auto handler = read(routingHandlers_).onUserProgressAlongRoute)
        handler(std::move(routeUserProgress));
}

void BridgeVelnoraCoreSyncApi::onRouteInstruction(std::shared_ptr<VLRouteNode> nextKeyPoint,
                                                  std::shared_ptr<VLRouteNode> afterNextKeyPoint) {
    if (const auto handler = read(routingHandlers_).onRouteInstruction) {
        handler(std::move(nextKeyPoint), std::move(afterNextKeyPoint));
    }
}

void BridgeVelnoraCoreSyncApi::onRouteRecalculation(std::shared_ptr<VLRouteResponse> newRouteResponse) {
    if (const auto handler = read(routingHandlers_).onRouteRecalculation)
        handler(std::move(newRouteResponse));
}

void BridgeVelnoraCoreSyncApi::onDestinationReached(std::shared_ptr<VelnoraWaypoint> waypoint) {
    if (const auto handler = read(routingHandlers_).onDestinationReached) handler(std::move(waypoint));
}

// ---- Property images.

void BridgeVelnoraCoreSyncApi::setImageHandlers(ImageHandlers handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    imageHandlers_ = std::move(handlers);
}

void BridgeVelnoraCoreSyncApi::removeImages(const UrlMap& urlMap) {
    const auto handler = read(imageHandlers_).removeImages;
    if (!handler) return;
    // The identifiers come from the content server and name the files to delete.
    UrlMap plain;
    for (const auto& [key, name] : urlMap) {
        if (VLImageFileManager::isSafeImageName(key) && VLImageFileManager::isSafeImageName(name)) {
            plain.emplace(key, name);
        } else {
            VLPrint::p(VLPrint::Level::warning, __FILE__, "removeImages(urlMap:)", __LINE__,
                       "Not an image name, nothing removed: %s", name.c_str());
        }
    }
    if (!plain.empty()) handler(plain);
}

void BridgeVelnoraCoreSyncApi::fetchPropertyInfoImagesFromServerAsync(const UrlMap& urlMap, int64_t dataId,
                                                                      int64_t dataType) {
    if (const auto handler = read(imageHandlers_).fetchImages) handler(urlMap, dataId, dataType);
}

// Location reports of the platform's location service.

void BridgeVelnoraCoreSyncApi::setLocationReportHandlers(LocationReportHandlers handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    locationReportHandlers_ = std::move(handlers);
}

void BridgeVelnoraCoreSyncApi::reportLocationUpdate(const std::vector<CLLocation>& locations) {
    if (const auto handler = read(locationReportHandlers_).onLocations) handler(locations);
}

void BridgeVelnoraCoreSyncApi::reportLocationUpdate(const PlatformError& error) {
    if (const auto handler = read(locationReportHandlers_).onError) handler(error);
}

}  // namespace Velnora

/*
 * Routes the calls of the bridge interfaces to one receiver each: the handler, store or uploader
 * set on the shared instance, or else the orchestrator, VelnoraCoreSyncApi. `install` registers
 * that one instance with the bridge interfaces, so they share its handler tables, its store and
 * its set of nearby properties. The setters replace this state under `mutex_`, and it is looked up
 * afresh on each call, so handlers may be set before or after `install`. Analytics packages are
 * the exception to the fallback: they go to the uploader or nowhere.
 */
#include "sdk/api/BridgeVelnoraCoreSyncApi.h"

#include "bridge/capture/VLLocationHostState.h"
#include "platform/AtomicSharedPtr.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/files/VLImageFileManager.h"
#include "sdk/store/BridgeCoreDataController.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSettingUtils.h"

#include <set>
#include <utility>

namespace Velnora {

namespace {

// The slot starts out filled and `resetForTesting` puts a new instance in rather than clearing it,
// so `shared` has an object to return even before `install` has run. The initialisation of a
// function-local static is thread-safe, so concurrent first calls make one slot.
AtomicSharedPtr<BridgeVelnoraCoreSyncApi>& sharedSlot() {
    // Never destroyed, so adapters called during static destruction find an instance, not a destroyed one.
    static auto* const slot =
        new AtomicSharedPtr<BridgeVelnoraCoreSyncApi>(std::make_shared<BridgeVelnoraCoreSyncApi>());
    return *slot;
}

// Calls `handler` with `args` when it is set; false when it is not.
template <typename Handler, typename... Args>
bool handled(const Handler& handler, Args&&... args) {
    // False means that nothing has run and no argument was touched. Callers rely on this: they
    // write `if (!handled(...))` followed by the orchestrator call, so an event reaches one of the
    // two receivers, not both.
    if (!handler) return false;
    // Callers pass named variables, which are forwarded as lvalues and so are not moved from here.
    // That is what lets them `std::move` the same variables into the orchestrator call afterwards.
    handler(std::forward<Args>(args)...);
    // True says that a handler was set and returned, not that it did anything useful with the
    // event; whatever the handler returns is dropped, so a call that needs a result cannot go
    // through here.
    return true;
}

// Looked up on each use instead of being kept in a member, so a call goes to whatever orchestrator
// `shared` returns at that moment.
std::shared_ptr<VelnoraCoreSyncApi> orchestrator() { return VelnoraCoreSyncApi::shared(); }

// Widens the bridge's 32-bit ids to the orchestrator's 64-bit ones and sorts them on the way: the
// unordered {7, 3} becomes the ordered {3, 7}.
std::set<int64_t> propertySet(const std::unordered_set<int32_t>& ids) {
    return std::set<int64_t>(ids.begin(), ids.end());
}

}  // namespace

// The caller gets its own reference, so an instance it is still using outlives a `resetForTesting`
// that replaces it in the slot.
std::shared_ptr<BridgeVelnoraCoreSyncApi> BridgeVelnoraCoreSyncApi::shared() { return sharedSlot().load(); }

void BridgeVelnoraCoreSyncApi::install() {
    // Loaded once, so that all the interfaces below get the same object even if the slot is
    // changed meanwhile. With different objects, a handler set on one would be missed by calls
    // arriving at another.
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
    // The live location capture holds fixes back until the store has the property descriptions, and
    // asks for authorisation only while the host allows it.
    VLLocationHostState::install({[] { return BridgeCoreDataController::isPropertyInfosUpdated(); },
                                  [] { return VLSettingUtils::shared()->enableLocationServices(); }});
}

// Takes the registrations away first and replaces the instance last. The new instance starts
// without the handlers, store, uploader and nearby ids of the old one, and it is not registered
// with the bridge interfaces until `install` is called again.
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
    VLLocationHostState::resetForTesting();
    sharedSlot().store(std::make_shared<BridgeVelnoraCoreSyncApi>());
}

// Replaces the whole set, not single entries: a handler left empty in `handlers` sends its event
// back to the orchestrator, even if an earlier set had filled it.
void BridgeVelnoraCoreSyncApi::setStartupHandlers(StartupHandlers handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_ = std::move(handlers);
}

// `start` runs only from `onSDKSuccess`, and only when a success handler is set as well.
void BridgeVelnoraCoreSyncApi::setLocationServicesStarter(std::function<void()> start) {
    std::lock_guard<std::mutex> lock(mutex_);
    startLocationServices_ = std::move(start);
}

// While a store is set it answers the map-data calls in place of the orchestrator; passing null
// hands them back. A call already under way finishes on the store it began with.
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

// Passing null leaves no receiver for analytics packages, since `saveAnalyticsData` does not fall
// back to the orchestrator.
void BridgeVelnoraCoreSyncApi::setAnalyticsUploader(
    std::shared_ptr<BridgeVelnoraCoreSyncApiAnalytics> uploader) {
    std::lock_guard<std::mutex> lock(mutex_);
    uploader_ = std::move(uploader);
}

std::shared_ptr<BridgeVelnoraCoreSyncApiAnalytics> BridgeVelnoraCoreSyncApi::analyticsUploader() const {
    return read(uploader_);
}

// The ids added and not yet removed through this object, whether a handler or the orchestrator was
// told of them.
std::unordered_set<int32_t> BridgeVelnoraCoreSyncApi::nearbyProperties() const {
    return read(nearbyProperties_);
}

// Returns a copy so that the handlers run after the lock is released. A handler may then call a
// setter of this object; under the held, non-recursive mutex that would deadlock.
BridgeVelnoraCoreSyncApi::StartupHandlers BridgeVelnoraCoreSyncApi::handlers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handlers_;
}

// The returned reference keeps the store alive for the length of the caller's call, even if
// `setMapDataStore` replaces it on another thread. The lock covers only the copying, so a slow
// store does not block the setters.
std::shared_ptr<BridgeVelnoraCoreSyncApiMapData> BridgeVelnoraCoreSyncApi::store() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return store_;
}

void BridgeVelnoraCoreSyncApi::onSDKSuccess() {
    std::function<void()> start;
    {
        // The block ends before `handlers()` is called because that function locks the same mutex,
        // which a thread must not lock twice.
        std::lock_guard<std::mutex> lock(mutex_);
        start = startLocationServices_;
    }
    const auto onSuccess = handlers().onSuccess;
    // Without a success handler the orchestrator takes over the whole event and `start` is not
    // run, even if one is set.
    if (!onSuccess) {
        orchestrator()->onSDKSuccessInternal();
        return;
    }
    // The handler comes first, so the host has finished its own reaction to the success before
    // location services are started.
    onSuccess();
    if (start) start();
}

void BridgeVelnoraCoreSyncApi::onSDKFailure(EnumSdkError errorCode) {
    if (!handled(handlers().onFailure, errorCode)) orchestrator()->onSDKFailureInternal(errorCode);
}

void BridgeVelnoraCoreSyncApi::onSDKStatusUpdate(EnumSdkUpdate update) {
    if (!handled(handlers().onStatusUpdate, update)) orchestrator()->onSDKStatusUpdateInternal(update);
}

std::optional<std::vector<std::string>> BridgeVelnoraCoreSyncApi::jsonDataForPropertyInfos() {
    // Once a store is set, its answer is final. An empty result is returned as it is and the
    // orchestrator is not asked as a second source; the other map-data queries below work the same
    // way.
    if (const auto held = store()) return held->jsonDataForPropertyInfos();
    return orchestrator()->jsonDataForPropertyInfosInternal();
}

std::optional<std::string> BridgeVelnoraCoreSyncApi::jsonDataForPropertyInfo(int64_t propertyId) {
    if (const auto held = store()) return held->jsonDataForPropertyInfo(propertyId);
    return orchestrator()->jsonDataForPropertyInfoInternal(propertyId);
}

std::shared_ptr<VLObjectDataMap> BridgeVelnoraCoreSyncApi::objectDataMapForPropertyData(int64_t propertyId) {
    if (const auto held = store()) return held->objectDataMapForPropertyData(propertyId);
    return orchestrator()->objectDataMapForPropertyDataInternal(propertyId);
}

std::shared_ptr<VLObjectDataMap> BridgeVelnoraCoreSyncApi::objectDataMapForBuildingData(int64_t buildingId) {
    if (const auto held = store()) return held->objectDataMapForBuildingData(buildingId);
    return orchestrator()->objectDataMapForBuildingDataInternal(buildingId);
}

int64_t BridgeVelnoraCoreSyncApi::propertyVersion(int64_t propertyId) {
    if (const auto held = store()) return held->propertyVersion(propertyId);
    return orchestrator()->propertyVersionInternal(propertyId);
}

int64_t BridgeVelnoraCoreSyncApi::buildingVersion(int64_t buildingId) {
    if (const auto held = store()) return held->buildingVersion(buildingId);
    return orchestrator()->buildingVersionInternal(buildingId);
}

bool BridgeVelnoraCoreSyncApi::isPropertyDownloaded(int64_t propertyId) {
    if (const auto held = store()) return held->isPropertyDownloaded(propertyId);
    return orchestrator()->isPropertyDownloaded(propertyId);
}

bool BridgeVelnoraCoreSyncApi::downloadPropertyInfoSync() {
    if (const auto held = store()) return held->downloadPropertyInfoSync();
    return orchestrator()->downloadPropertyInfoSyncInternal();
}

void BridgeVelnoraCoreSyncApi::downloadPropertyData(int64_t propertyId, std::function<void(double)> progress,
                                                    std::function<void()> completed) {
    // The store takes doubles like the bridge, so both callbacks are handed on unchanged; the
    // return keeps the orchestrator from starting the same download again.
    if (const auto held = store()) {
        held->downloadPropertyData(propertyId, std::move(progress), std::move(completed));
        return;
    }
    // The orchestrator reports fractions as 32-bit floats; the bridge's callback takes doubles.
    VelnoraCoreSyncApi::PropertyDownloadProgress fractions;
    // An empty `progress` must stay empty. Wrapped in the lambda it would look like a set
    // callback, and the first report would throw std::bad_function_call. Widening keeps the
    // float's value exactly: 0.5f arrives as 0.5, but 0.1f arrives as about 0.1000000015, so
    // compare with a tolerance.
    if (progress) fractions = [progress = std::move(progress)](float fraction) { progress(fraction); };
    orchestrator()->downloadPropertyData(propertyId, std::move(fractions), std::move(completed));
}

void BridgeVelnoraCoreSyncApi::onPositionChange(std::shared_ptr<VLPosition> position) {
    // `position` is moved only after `handled` has returned false, when no handler has seen it.
    // The other events that carry shared objects keep to this order too.
    if (!handled(read(positionHandlers_).onPositionChange, position))
        orchestrator()->onPositionChangeInternal(std::move(position));
}

void BridgeVelnoraCoreSyncApi::onPostLiveLocation(std::shared_ptr<VLPosition> position) {
    if (!handled(read(positionHandlers_).onPostLiveLocation, position))
        orchestrator()->onPostLiveLocationInternal(std::move(position));
}

void BridgeVelnoraCoreSyncApi::onPositionAnimation(std::shared_ptr<VLPosition> position,
                                                   bool animationBegins) {
    if (!handled(read(positionHandlers_).onPositionAnimation, position, animationBegins))
        orchestrator()->onPositionAnimationInternal(std::move(position), animationBegins);
}

void BridgeVelnoraCoreSyncApi::setPositionVisibility(bool visible) {
    if (!handled(read(positionHandlers_).setPositionVisibility, visible))
        orchestrator()->setPositionVisibilityInternal(visible);
}

void BridgeVelnoraCoreSyncApi::onPhoneHeadingChanged(double headingRad) {
    if (!handled(read(headingHandlers_).onPhoneHeadingChanged, headingRad))
        orchestrator()->onPhoneHeadingChangedInternal(headingRad);
}

void BridgeVelnoraCoreSyncApi::onUserHeadingChanged(double headingRad) {
    if (!handled(read(headingHandlers_).onUserHeadingChanged, headingRad))
        orchestrator()->onUserHeadingChangedInternal(headingRad);
}

void BridgeVelnoraCoreSyncApi::onFusedUserHeadingChanged(double headingRad) {
    if (!handled(read(headingHandlers_).onFusedUserHeadingChanged, headingRad))
        orchestrator()->onFusedUserHeadingChangedInternal(headingRad);
}

void BridgeVelnoraCoreSyncApi::onPhoneHeadingAccuracyChanged(VLConfidence accuracy) {
    if (!handled(read(headingHandlers_).onPhoneHeadingAccuracyChanged, accuracy))
        orchestrator()->onPhoneHeadingAccuracyChangedInternal(accuracy);
}

void BridgeVelnoraCoreSyncApi::saveAnalyticsData(VLData data, int32_t propertyId, int64_t type) {
    // With no uploader set the package is dropped without a message, and `data` is not kept for an
    // uploader that is set later.
    if (const auto uploader = read(uploader_)) uploader->saveAnalyticsData(std::move(data), propertyId, type);
}

void BridgeVelnoraCoreSyncApi::onValidBlueDotStateChange(EnumValidBlueDotError error) {
    if (!handled(read(eventHandlers_).onValidBlueDotStateChange, error))
        orchestrator()->onValidBlueDotStateChangeInternal(error);
}

void BridgeVelnoraCoreSyncApi::addNearbyProperties(std::unordered_set<int32_t> propertyIds) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The ids are recorded before anyone is told, so a handler that calls `nearbyProperties`
        // already finds them. Ids already present are ignored: {1, 2} followed by {2, 3} gives {1,
        // 2, 3}. The receiver still gets the call's full {2, 3}, not just the new 3.
        nearbyProperties_.insert(propertyIds.begin(), propertyIds.end());
    }
    if (!handled(read(eventHandlers_).onNearbyPropertiesAdded, propertyIds))
        orchestrator()->addNearbyPropertiesInternal(propertySet(propertyIds));
}

void BridgeVelnoraCoreSyncApi::removeNearbyProperties(std::unordered_set<int32_t> propertyIds) {
    bool toTool = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Erasing an id that is not in the set does nothing: removing {2, 9} from {1, 2, 3} leaves
        // {1, 3}, while the orchestrator, when it is told, gets the full {2, 9}.
        for (const int32_t id : propertyIds) nearbyProperties_.erase(id);
        // Removals have no handler of their own here. The one for additions decides: if it is set,
        // the removal shows only in `nearbyProperties`; if not, the orchestrator is told. Reading
        // it under the same lock as the erasing ties both to one moment.
        toTool = static_cast<bool>(eventHandlers_.onNearbyPropertiesAdded);
    }
    if (!toTool) orchestrator()->removeNearbyPropertiesInternal(propertySet(propertyIds));
}

void BridgeVelnoraCoreSyncApi::requestZoneChangeConfirmation(std::shared_ptr<VLZone> prevZone,
                                                             std::shared_ptr<VLZone> newZone) {
    if (!handled(read(eventHandlers_).requestZoneChangeConfirmation, prevZone, newZone))
        orchestrator()->requestZoneChangeConfirmation(std::move(prevZone), std::move(newZone));
}

void BridgeVelnoraCoreSyncApi::requestSelectNearbyEntityList(std::vector<int32_t> ids) {
    // The ids are widened to 64 bits in a vector, not through `propertySet`, so their order and
    // any duplicates reach the orchestrator: {5, 3, 5} stays {5, 3, 5}.
    if (!handled(read(eventHandlers_).requestSelectNearbyEntityList, ids))
        orchestrator()->requestSelectNearbyEntityList(std::vector<int64_t>(ids.begin(), ids.end()));
}

void BridgeVelnoraCoreSyncApi::onVelnoraGeofenceEvent(int32_t propertyId, std::string geofenceId) {
    if (!handled(read(eventHandlers_).onGeofenceEvent, propertyId, geofenceId))
        orchestrator()->onVelnoraGeofenceEventInternal(propertyId, geofenceId);
}

void BridgeVelnoraCoreSyncApi::onVelnoraMarketingEvent(int32_t propertyId, std::string triggerId,
                                                       std::string campaignId) {
    // `onVelnoraAlertEvent` calls this same handler, with the alert's id in the place of the
    // campaign's. Only the orchestrator has a separate method for each, so the handler cannot tell
    // the two kinds apart by its arguments' positions.
    if (!handled(read(eventHandlers_).onTriggerEvent, propertyId, triggerId, campaignId))
        orchestrator()->onVelnoraMarketingEventInternal(propertyId, triggerId, campaignId);
}

std::optional<std::string> BridgeVelnoraCoreSyncApi::onVelnoraMarketingEvent(int32_t propertyId) {
    const auto handler = read(eventHandlers_).campaignContent;
    // Called directly and not through `handled`, which would lose the returned content. A handler
    // that returns nothing settles the matter; the orchestrator is asked only when no handler is
    // set.
    return handler ? handler(propertyId) : orchestrator()->onVelnoraMarketingEventInternal(propertyId);
}

void BridgeVelnoraCoreSyncApi::onVelnoraAlertEvent(int32_t propertyId, std::string triggerId,
                                                   std::string alertId) {
    if (!handled(read(eventHandlers_).onTriggerEvent, propertyId, triggerId, alertId))
        orchestrator()->onVelnoraAlertEventInternal(propertyId, triggerId, alertId);
}

void BridgeVelnoraCoreSyncApi::onSensorAccuracyChanged(int32_t type, int32_t newValue) {
    const EnumSensorType sensor = VLEnumConverter::convertFromSensorType(type);
    // A type the converter does not know is dropped before a receiver is chosen, so neither the
    // handler nor the orchestrator hears of it.
    if (sensor == EnumSensorType::unknown) return;
    if (!handled(read(sensorHandlers_).onSensorAccuracyChanged, sensor, newValue))
        orchestrator()->onSensorAccuracyChangedInternal(static_cast<int64_t>(sensor), newValue);
}

void BridgeVelnoraCoreSyncApi::onRouteResponse(std::shared_ptr<VLRouteResponse> response) {
    if (!handled(read(routingHandlers_).onRouteResponse, response))
        orchestrator()->onRouteResponseInternal(std::move(response));
}

void BridgeVelnoraCoreSyncApi::onRoutingStatus(bool isRoutingModeOn,
                                               std::shared_ptr<VLRouteResponse> latestRouteResponse) {
    if (!handled(read(routingHandlers_).onRoutingStatus, isRoutingModeOn, latestRouteResponse))
        orchestrator()->onRoutingStatusInternal(isRoutingModeOn, std::move(latestRouteResponse));
}

void BridgeVelnoraCoreSyncApi::onRouteSegmentReached(
    std::shared_ptr<VLRouteSegment> currentSegment,
    std::vector<std::shared_ptr<VLRouteSegment>> visitedSegments,
    std::vector<std::shared_ptr<VLRouteSegment>> upcomingSegments) {
    // The segment and both lists go in as lvalues and are still whole if no handler is set. The
    // moves in the fallback then spare copying the two vectors.
    if (!handled(read(routingHandlers_).onRouteSegmentReached, currentSegment, visitedSegments,
                 upcomingSegments)) {
        orchestrator()->onRouteSegmentReachedInternal(std::move(currentSegment), std::move(visitedSegments),
                                                      std::move(upcomingSegments));
    }
}

void BridgeVelnoraCoreSyncApi::onUserProgressAlongRoute(
    std::shared_ptr<VLRouteUserProgress> routeUserProgress) {
    if (!handled(read(routingHandlers_).onUserProgressAlongRoute, routeUserProgress))
        orchestrator()->onUserProgressAlongRouteInternal(std::move(routeUserProgress));
}

void BridgeVelnoraCoreSyncApi::onRouteInstruction(std::shared_ptr<VLRouteNode> nextKeyPoint,
                                                  std::shared_ptr<VLRouteNode> afterNextKeyPoint) {
    if (!handled(read(routingHandlers_).onRouteInstruction, nextKeyPoint, afterNextKeyPoint))
        orchestrator()->onRouteInstructionInternal(std::move(nextKeyPoint), std::move(afterNextKeyPoint));
}

void BridgeVelnoraCoreSyncApi::onRouteRecalculation(std::shared_ptr<VLRouteResponse> newRouteResponse) {
    if (!handled(read(routingHandlers_).onRouteRecalculation, newRouteResponse))
        orchestrator()->onRouteRecalculationInternal(std::move(newRouteResponse));
}

void BridgeVelnoraCoreSyncApi::onDestinationReached(std::shared_ptr<VelnoraWaypoint> waypoint) {
    if (!handled(read(routingHandlers_).onDestinationReached, waypoint))
        orchestrator()->onDestinationReachedInternal(std::move(waypoint));
}

// ---- Property images.

void BridgeVelnoraCoreSyncApi::setImageHandlers(ImageHandlers handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    imageHandlers_ = std::move(handlers);
}

void BridgeVelnoraCoreSyncApi::removeImages(const UrlMap& urlMap) {
    // Taken once, before the names are checked, so a handler replaced during the loop does not
    // affect this call.
    const auto handler = read(imageHandlers_).removeImages;
    // The identifiers come from the content server and name the files to delete.
    UrlMap plain;
    for (const auto& [key, name] : urlMap) {
        // Both halves of a pair must pass the check. One that fails costs only its own pair: of
        // three pairs with one bad name, the other two are still passed on.
        if (VLImageFileManager::isSafeImageName(key) && VLImageFileManager::isSafeImageName(name)) {
            plain.emplace(key, name);
        } else {
            VLPrint::p(VLPrint::Level::warning, __FILE__, "removeImages(urlMap:)", __LINE__,
                       "Not an image name, nothing removed: %s", name.c_str());
        }
    }
    // Reached with nothing left when the input was empty or no pair passed; neither receiver is
    // then called with an empty map.
    if (plain.empty()) return;
    if (handler) {
        handler(plain);
    } else {
        orchestrator()->removeImagesInternal(plain);
    }
}

void BridgeVelnoraCoreSyncApi::fetchPropertyInfoImagesFromServerAsync(const UrlMap& urlMap, int64_t dataId,
                                                                      int64_t dataType) {
    // The handler replaces the orchestrator's fetch altogether, so a host that sets it has to
    // obtain the images itself.
    if (const auto handler = read(imageHandlers_).fetchImages) {
        handler(urlMap, dataId, dataType);
    } else {
        orchestrator()->fetchPropertyInfoImagesFromServerAsync(urlMap, dataId, dataType);
    }
}

// Location reports of the platform's location service.

void BridgeVelnoraCoreSyncApi::setLocationReportHandlers(LocationReportHandlers handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    locationReportHandlers_ = std::move(handlers);
}

void BridgeVelnoraCoreSyncApi::reportLocationUpdate(const std::vector<CLLocation>& locations) {
    // Locations and errors choose their receivers separately. With `onLocations` set and `onError`
    // empty, fixes go to the handler while errors still reach the orchestrator through the
    // overload below.
    if (!handled(read(locationReportHandlers_).onLocations, locations))
        orchestrator()->reportLocationUpdateInternal(locations);
}

void BridgeVelnoraCoreSyncApi::reportLocationUpdate(const PlatformError& error) {
    if (!handled(read(locationReportHandlers_).onError, error))
        orchestrator()->reportLocationUpdateInternal(error);
}

}  // namespace Velnora

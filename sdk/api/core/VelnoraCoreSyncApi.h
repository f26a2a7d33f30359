#pragma once

// The SDK layer's orchestrator: one object, reached through its shared instance, that forwards the host's
// requests to the host bridge (VLVelnoraLib::sharedInstance(), looked up at every call) and hands what the
// engine answers back to the host's callbacks. The public controllers call its operations on the host's
// thread; the bridge's entries call its `...Internal` operations on the thread that raised the event.
// Every operation is virtual, so that a test can stand in for one.
//
// Threads and callbacks:
// - Route answers, navigation events and triggered geofences reach the stored host callback on the
//   thread that delivers them (the engine's routing or geofence worker); nothing hops to the main thread.
//   A callback is stored before the bridge is asked, so an answer that comes at once finds it.
// - Distance-time estimates and nearby-entity lists run their bridge call on a worker of the global
//   user-initiated queue, at most ten at once per kind (two separate bounds, so one kind never holds up
//   the other; further requests wait for a slot, none fails), and call their completion exactly once, on
//   the main queue, in a later turn than the request, also when the answer is empty.
// - Identifiers reach the engine as 32-bit integers. One outside that range would address another place,
//   so it is refused: logged, nothing reaches the bridge, and the operation answers false, nothing or an
//   empty list (a completion still runs once).
// - A null argument where the bridge needs an object is handled the same way, without the log line.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bridge/calc/VLLatLng.h"
#include "bridge/calc/VLMercator.h"
#include "bridge/calc/VLMercatorZone.h"
#include "bridge/converter/VLEnumConverter.h"
#include "bridge/data/EntityZoneDistance.h"
#include "bridge/data/Searchable.h"
#include "bridge/data/VLBuildingData.h"
#include "bridge/data/VLEntityZone.h"
#include "bridge/data/VLEvent.h"
#include "bridge/data/VLGPSLoc.h"
#include "bridge/data/VLLanguageType.h"
#include "bridge/data/VLObjectDataMap.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLPropertyData.h"
#include "bridge/data/VLRoute.h"
#include "bridge/data/VLRouteDistanceTime.h"
#include "bridge/data/VLRouteNode.h"
#include "bridge/data/VLRouteOptions.h"
#include "bridge/data/VLRouteRequest.h"
#include "bridge/data/VLRouteResponse.h"
#include "bridge/data/VLRouteSegment.h"
#include "bridge/data/VLRouteUserProgress.h"
#include "bridge/data/VLSearchEntity.h"
#include "bridge/data/VLZone.h"
#include "bridge/data/VelnoraWaypoint.h"
#include "bridge/tag/VLTag.h"
#include "bridge/triggers/CppGeofenceTriggerBuilder.h"
#include "engine/utils/tools/CountingSemaphore.h"
#include "engine/utils/tools/Mutex.h"
#include "platform/CLLocation.h"
#include "platform/DispatchQueue.h"
#include "platform/PlatformError.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformObject.h"
#include "sdk/analytics/AnalyticsSessionInfo.h"
#include "sdk/api/VLInitDelegateManager.h"
#include "sdk/api/controllers/RoutingRequestCallback.h"
#include "sdk/api/controllers/RoutingStatusCallback.h"
#include "sdk/api/core/CoreGeofenceCallback.h"
#include "sdk/api/core/CoreGeofenceInterface.h"
#include "sdk/api/delegates/LocMarketingDelegateManager.h"
#include "sdk/api/delegates/VLMarketingDelegateManager.h"
#include "sdk/api/delegates/VLTestingModuleDelegate.h"
#include "sdk/api/delegates/VLTestingModuleDelegateManager.h"
#include "sdk/api/delegates/VelnoraAlertDelegateManager.h"
#include "sdk/content/CMSCategories.h"
#include "sdk/content/CMSCategoryTree.h"
#include "sdk/files/VLImageFileManager.h"
#include "sdk/models/CMSOnlineSearchResultInfo.h"
#include "sdk/network/VLNetworkManager.h"
#include "sdk/network/VLRequestType.h"
#include "sdk/objects/BuildingInfo.h"
#include "sdk/objects/PropertyInfo.h"
#include "sdk/platform-services/VLAssistedPositioningManager.h"
#include "sdk/platform-services/VLBleDeviceManager.h"
#include "sdk/search/CMSSearchable.h"
#include "sdk/search/ISearchable.h"
#include "sdk/search/PoiFilter.h"
#include "sdk/search/SearchEntity.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/utility/OperationMode.h"

namespace Velnora {

class VLVelnoraLib;

class VelnoraCoreSyncApi : public PlatformObject,
                           public CoreGeofenceInterface,
                           public std::enable_shared_from_this<VelnoraCoreSyncApi> {
  public:
    // The versions the positioning-data server's path and the property-information request carry.
    static constexpr int64_t systemVersion = 4;
    static constexpr int64_t apiVersion = 7;
    // The key-value store key of the map-data version the stored data was written with.
    static constexpr char kUserDatabaseVersionKey[] = "DATABASE_VERSION";
    // How many estimates, and how many nearby-entity lists, may be inside the bridge at once.
    static constexpr std::ptrdiff_t kConcurrentBridgeCalls = 10;

    // Called once with the recorded data-capture package (gzip bytes), or nothing when there is none.
    using DataCapturePackageCompletion = std::function<void(std::optional<std::vector<uint8_t>>)>;
    // Asks the positioning-data server for the data-capture package of an identifier; the completion
    // runs once, on a thread other than the caller's.
    using DataCapturePackageSource = std::function<void(int64_t dataCaptureId, DataCapturePackageCompletion)>;
    // The largest unpacked data-capture package accepted; a larger one counts as not unpackable.
    static constexpr size_t kMaxDataCapturePackageBytes = size_t{256} << 20;

    // Called with the estimate, or null when the engine finds none.
    using DistanceTimeCompletion = std::function<void(std::shared_ptr<VLRouteDistanceTime>)>;
    // Called with the entity identifiers near the user, in the engine's order.
    using NearbyEntityListCompletion = std::function<void(std::vector<int64_t>)>;
    // Called with the entities near the user and their distances, in the engine's order.
    using NearbyEntityZoneDistancesCompletion =
        std::function<void(std::vector<std::shared_ptr<EntityZoneDistance>>)>;

    // The process-wide instance, created on first use (thread-safe); never null. Creating it touches
    // neither the bridge nor any store.
    static std::shared_ptr<VelnoraCoreSyncApi> shared();
    // Tests only: drops the shared instance, so that the next `shared` makes a new one in its initial
    // state, and sets the current operation mode back to `Positioning`. Work still queued by the old
    // instance runs against the old one.
    static void resetSharedForTesting();
    // Tests only: runs the estimates and nearby-entity lists of this instance on `queue` instead of the
    // global user-initiated queue (null: back to it).
    void setWorkQueueForTesting(std::shared_ptr<DispatchQueue> queue);

    // Replaces where the data-capture start-up fetches its package (null: nowhere, so that start-up
    // falls back to positioning). The source is at first the network client's fetchDataForDataCapture.
    void setDataCapturePackageSource(DataCapturePackageSource source);

    ~VelnoraCoreSyncApi() override = default;
    VelnoraCoreSyncApi(const VelnoraCoreSyncApi&) = delete;
    VelnoraCoreSyncApi& operator=(const VelnoraCoreSyncApi&) = delete;

    // Start-up.

    // Sets the SDK up in `operationMode` and starts the engine, on the caller's thread, which it blocks
    // until done (in data-capture mode also while the package is fetched): installs, where nothing is
    // installed yet, what the bridge and the lower areas call up through (BridgeVelnoraCoreSyncApi, the
    // core notification manager, VLCoreRequestSources for the network client's request bodies) and the
    // search-entity content; opens the map-data store and makes it the bridge's (unless a tool has set
    // its own); wipes it when the framework's map-data version differs from the stored one (then records
    // the framework's); starts the engine through the bridge, the network client's retry timer and the
    // Bluetooth recheck timer; marks the SDK set up and calls `finished` when given. The engine reports
    // its start-up later (onSDKSuccessInternal and the two beside it).
    //
    // In data-capture mode the package comes from the source set with setDataCapturePackageSource; one
    // that cannot be fetched or unpacked (gzip or zlib, at most kMaxDataCapturePackageBytes unpacked)
    // starts the engine in positioning mode; that is logged as a warning and told to the host as the
    // status update `dataCapturePackageUnavailable`.
    virtual void setUp(VLLanguageType languageType, OperationMode operationMode,
                       std::function<void()> finished);
    // The framework bundle's "VLDatabaseVersion" text; empty when it has none.
    virtual std::string databaseVersionOnServer();
    // The map-data version the stored data was written with (kUserDatabaseVersionKey); empty when none.
    // Setting it stores it and writes the key-value store to disk at once.
    virtual std::string databaseVersionOnClient();
    virtual void setDatabaseVersionOnClient(const std::string& version);
    // The language the SDK was set up with (English before).
    VLLanguageType languageType() const;

    // The engine's start-up outcome, passed to the set-up controller; after a success the engine's
    // location services are started, after the controller has told the host.
    virtual void onSDKSuccessInternal();
    virtual void onSDKFailureInternal(EnumSdkError errorCode);
    virtual void onSDKStatusUpdateInternal(EnumSdkUpdate update);

    // Owned services.

    // The network client's download-progress registry.
    virtual VLNetworkStatus& networkStatus();
    virtual VLAssistedPositioningManager& assistedPositioningManager();
    VLBleDeviceManager& bleDeviceManager() { return *bleDeviceManager_; }
    VLInitDelegateManager& initDelegateManager() { return initDelegateManager_; }
    VLTestingModuleDelegateManager& testingModuleDelegateManager() { return testingModuleDelegateManager_; }
    VLMarketingDelegateManager& marketingDelegateManager() { return marketingDelegateManager_; }
    VelnoraAlertDelegateManager& alertDelegateManager() { return alertDelegateManager_; }
    // The host's marketing-content providers, asked in order by onVelnoraMarketingEventInternal.
    virtual void addLocMarketingDelegate(std::shared_ptr<LocMarketingEventListener> delegate);
    virtual void removeLocMarketingDelegate(const std::shared_ptr<LocMarketingEventListener>& delegate);

    // Engine events, each handed to the shared listener manager of its kind on the caller's thread.

    virtual void onPositionChangeInternal(std::shared_ptr<VLPosition> position);
    virtual void onPositionAnimationInternal(std::shared_ptr<VLPosition> position, bool animationBegins);
    virtual void setPositionVisibilityInternal(bool visible);
    virtual void onPhoneHeadingChangedInternal(double headingRad);
    virtual void onPhoneHeadingAccuracyChangedInternal(VLConfidence accuracy);
    virtual void onUserHeadingChangedInternal(double headingRad);
    virtual void onFusedUserHeadingChangedInternal(double headingRad);
    virtual void onValidBlueDotStateChangeInternal(EnumValidBlueDotError error);
    // The properties near the user gained, or lost, `propertyIds`: the orchestrator's set and the
    // manager's are updated, then one "nearBuilding" notification is posted (also for an empty set).
    virtual void addNearbyPropertiesInternal(const std::set<int64_t>& propertyIds);
    virtual void removeNearbyPropertiesInternal(const std::set<int64_t>& propertyIds);
    // The nearby properties as the listener manager keeps them.
    virtual std::set<int64_t> getNearbyProperties();
    // The nearby properties as the engine reported them to the orchestrator.
    std::set<int64_t> nearbyPropertyList() const;
    // The first marketing content a registered provider answers for the property; nothing when none does.
    virtual std::optional<std::string> onVelnoraMarketingEventInternal(int64_t propertyId);
    // The platform's location reports; the SDK does nothing with them.
    virtual void reportLocationUpdateInternal(const std::vector<CLLocation>& locations);
    virtual void reportLocationUpdateInternal(const PlatformError& error);
    // A property's download completed: told to the property-completion listeners.
    virtual void onPropertyCompletion(int64_t propertyId);
    // The bridge's transformed copy of the latest position; null before the first.
    virtual std::shared_ptr<VLPosition> encryptedPosition();
    // The latest position: the copy taken back through VLPositionCopyTransform's inverse (x and y; the
    // zone, z, accuracies and time unchanged); null before the first.
    virtual std::shared_ptr<VLPosition> currentPosition();

    // Forwards.

    // Tells the observers of that sensor type its new accuracy; a type outside EnumSensorType's known
    // sensors (1 to 5) is dropped.
    virtual void onSensorAccuracyChangedInternal(int64_t type, int64_t newValue);
    // Posts the live position through the network client (which throttles and checks the setting).
    virtual void onPostLiveLocationInternal(std::shared_ptr<VLPosition> position);
    virtual void postUserFirebaseToken(const std::string& firebaseToken, const std::string& appPackageName);
    // Hands the marketing event to the host's marketing delegate.
    virtual void onMarketing(std::shared_ptr<VLEvent> event);

    // State.

    // The current operation mode: `Positioning` until set; setting only stores it (the engine's mode is
    // fixed when the engine is set up).
    virtual OperationMode getCurrentMode();
    virtual void setCurrentMode(OperationMode mode);
    // Whether the SDK has been set up; once true, it stays true.
    virtual bool hasInit();
    // Whether the SDK was set up in calibration mode.
    virtual bool isCalibration();
    // The engine's current mode.
    virtual EnumSdkMode getSdkMode();
    // The latest satellite or cellular fix of the platform capture; null before the first.
    virtual std::shared_ptr<VLGPSLoc> gpsPosition();
    // Whether the engine draws the blue dot on the active route.
    virtual void enableSnapBlueDotToRoute(bool enable);
    virtual bool isSnapBlueDotToRouteEnabled();

    // Routing and navigation.

    // Stores the request and its callback (replacing the earlier pair), then asks the engine for the
    // route; the answer goes later to the callback stored when it arrives. Returns at once.
    virtual void requestRoute(std::shared_ptr<VLRouteRequest> request,
                              std::shared_ptr<RoutingRequestCallback> routingRequestCallback);
    // Stores the route and the callback (replacing the earlier pair), shows the background location
    // indicator and starts the engine's navigation of its latest successful route. Returns at once.
    virtual void startNavigation(std::shared_ptr<VLRoute> route,
                                 std::shared_ptr<RoutingStatusCallback> routingStatusCallback);
    // The same without storing anything: events go to the status callback already stored.
    virtual void startNavigation();
    // Hides the background location indicator and stops the engine's navigation; the status callback
    // stays stored.
    virtual void stopNavigation();

    // The engine's route answer: the stored request callback's onSuccess when it succeeded, else its
    // onError with the error type, text and alert identifiers. Dropped when no callback is stored.
    virtual void onRouteResponseInternal(std::shared_ptr<VLRouteResponse> response);
    // The engine's navigation events, each passed unchanged to the stored status callback's operation of
    // the same meaning; dropped when no status callback is stored.
    virtual void onRouteInstructionInternal(std::shared_ptr<VLRouteNode> nextKeyPoint,
                                            std::shared_ptr<VLRouteNode> afterNextKeyPoint);
    virtual void onUserProgressAlongRouteInternal(std::shared_ptr<VLRouteUserProgress> routeUserProgress);
    virtual void onRouteSegmentReachedInternal(std::shared_ptr<VLRouteSegment> currentSegment,
                                               std::vector<std::shared_ptr<VLRouteSegment>> visitedSegments,
                                               std::vector<std::shared_ptr<VLRouteSegment>> upcomingSegments);
    virtual void onRoutingStatusInternal(bool isRoutingModeOn,
                                         std::shared_ptr<VLRouteResponse> latestRouteResponse);
    virtual void onRouteRecalculationInternal(std::shared_ptr<VLRouteResponse> newRouteResponse);
    virtual void onDestinationReachedInternal(std::shared_ptr<VelnoraWaypoint> waypoint);

    // Distance and time estimates (see the header comment for threads and bounds). No route is kept.

    // From the user's position to the search entity.
    virtual void requestDistanceTimeEstimate(std::shared_ptr<VLSearchEntity> searchEntity,
                                             std::shared_ptr<VLRouteOptions> routeOptions,
                                             DistanceTimeCompletion completion);
    // From the user's position to the map point.
    virtual void requestDistanceTimeEstimate(std::shared_ptr<VLMercatorZone> mercatorZone,
                                             std::shared_ptr<VLRouteOptions> routeOptions,
                                             DistanceTimeCompletion completion);
    // From the user's position to the entity.
    virtual void requestDistanceTimeEstimate(std::shared_ptr<VLEntityZone> entityZone,
                                             std::shared_ptr<VLRouteOptions> routeOptions,
                                             DistanceTimeCompletion completion);
    // Between the locations of two search entities.
    virtual void requestDistanceTimeEstimate(std::shared_ptr<VLSearchEntity> start,
                                             std::shared_ptr<VLSearchEntity> destination,
                                             std::shared_ptr<VLRouteOptions> routeOptions,
                                             DistanceTimeCompletion completion);
    // Between two map points.
    virtual void requestDistanceTimeEstimate(std::shared_ptr<VLMercatorZone> startZone,
                                             std::shared_ptr<VLMercatorZone> destinationZone,
                                             std::shared_ptr<VLRouteOptions> routeOptions,
                                             DistanceTimeCompletion completion);

    // Nearby entities, assisted positioning and location queries.

    // The engine's selectable entities near the user in the building (see the header comment).
    virtual void getSelectNearbyEntityList(int64_t buildingId, NearbyEntityListCompletion completion);
    virtual void getSelectNearbyEntityZoneDistances(int64_t buildingId,
                                                    NearbyEntityZoneDistancesCompletion completion);
    // The engine's questions to the user, handed to the assisted-positioning manager: confirm a change
    // of zone, or pick one of the nearby entities.
    virtual void requestZoneChangeConfirmation(std::shared_ptr<VLZone> prevZone,
                                               std::shared_ptr<VLZone> newZone);
    virtual void requestSelectNearbyEntityList(std::vector<int64_t> entities);
    // The user's answers to the engine's questions, passed to the engine on the caller's thread.
    virtual void setSelectedNearbyEntity(int64_t propertyId, int64_t buildingId, int64_t floorId,
                                         int64_t entityId);
    virtual void setSelectedFloor(int64_t floorId);
    virtual void setZoneChangeConfirmation(std::shared_ptr<VLZone> zone, bool expired);
    // The user placed themself on the map, by hand or through the camera view.
    virtual void onSelectedCurrentLocation(std::shared_ptr<VLMercatorZone> location);
    virtual void onSelectedCurrentLocationByAR(std::shared_ptr<VLMercatorZone> location);
    // The property, building and floor containing the point; null when none does.
    virtual std::shared_ptr<VLZone> findPropertyAndBuilding(std::shared_ptr<VLMercator> point);
    // The engine's distance in metres between two map points (x and y only; never negative), or
    // between two geographic points.
    virtual double distance(const VLMercator& m1, const VLMercator& m2);
    virtual double distance(const VLLatLng& l1, const VLLatLng& l2);

    // Geofences and alerts (CoreGeofenceInterface: the engine's answer, false for a refused argument).

    bool addGeofenceTrigger(int64_t propertyId,
                            std::shared_ptr<CppGeofenceTriggerBuilder> geofenceTriggerBuilder) override;
    bool addGeofenceTriggers(
        int64_t propertyId,
        std::vector<std::shared_ptr<CppGeofenceTriggerBuilder>> geofenceTriggerBuilders) override;
    bool removeGeofenceTrigger(int64_t propertyId, const std::string& geofenceId) override;
    bool removeAllGeofenceTriggers(int64_t propertyId) override;
    void setGeofenceCallback(std::shared_ptr<CoreGeofenceCallback> coreGeofenceCallback) override;
    // A triggered geofence: passed unchanged to the stored geofence callback; lost when none is stored.
    virtual void onGeofenceTriggered(int64_t propertyId, const std::string& geofenceId);
    // The engine's geofence event; does what onGeofenceTriggered does.
    virtual void onVelnoraGeofenceEventInternal(int64_t propertyId, const std::string& geofenceId);
    // Logs, then removes every alert of the property in the engine (deleteAllAlertsFromCppForProperty).
    virtual void removeAllAlertsForProperty(int64_t id);
    // The engine adds the alert the JSON text describes.
    virtual void addAlertToCpp(const std::string& json);
    // The engine removes one alert, or every alert, of the property.
    virtual void deleteAlertFromCpp(int64_t propertyId, const std::string& alertId);
    virtual void deleteAllAlertsFromCppForProperty(int64_t propertyId);

    // Operations the host's controllers reach (see VelnoraCoreSyncApiControllers.cpp).

    // The engine's alert trigger and marketing-campaign trigger: both handed to the trigger-event
    // listeners (GeofenceController) with the property and trigger identifiers; the alert and campaign
    // identifiers are not passed on.
    virtual void onVelnoraAlertEventInternal(int64_t propertyId, const std::string& triggerId,
                                             const std::string& alertId);
    virtual void onVelnoraMarketingEventInternal(int64_t propertyId, const std::string& triggerId,
                                                 const std::string& campaignId);
    // The host application's version: the main bundle's short version, ".", and its build version
    // ("2.4" and "17" give "2.4.17"); the empty text when either is missing.
    virtual std::string getAppVersion();
    // A view of the building's map data while the engine holds it loaded; null (after the view's error
    // line) when it does not.
    virtual std::shared_ptr<VLBuildingData> buildingData(int64_t buildingId);

    // Search, entity look-ups, calibration and the analytics session (see
    // VelnoraCoreSyncApiSearch.cpp and VelnoraCoreSyncApiCalibration.cpp).
    //
    // The search answers are built at every call from the map data the engine holds in memory for the
    // property and its buildings (nothing is downloaded, stored content is not read, no error is
    // reported): a property the engine does not know, or a level without loaded data or without a
    // search-entity list, simply adds nothing.

    using SearchEntities = std::vector<std::shared_ptr<VLSearchEntity>>;
    using SearchEntityGroups = std::vector<std::shared_ptr<SearchEntity>>;
    using ISearchables = std::vector<std::shared_ptr<ISearchable>>;
    // Called once, on the main queue, with the items a point-of-interest filter kept.
    using SearchPOIsCompletion = std::function<void(ISearchables)>;

    // The property-level entities, then those of each loaded building in the property's order, without
    // the unnamed ones, sorted by name (plain code-point order, so upper case first; equal names in no
    // fixed order). Caller's thread.
    virtual SearchEntities getSearchEntities(int64_t propertyId);
    // The entity of the loaded building when `buildingId` is above 0 and it has one (else a warning and
    // the property level), else the property's own entity of that id; null when neither has it.
    virtual std::shared_ptr<VLSearchEntity> getEntity(int64_t propertyId, int64_t buildingId,
                                                      int64_t entityId);
    // getSearchEntities seen as the bridge's searchables, and as content searchables.
    virtual std::vector<std::shared_ptr<Searchable>> getSearchables(int64_t propertyId);
    virtual std::vector<std::shared_ptr<CMSSearchable>> getCMSSearchables(int64_t propertyId);
    // The entities grouped by name per level (property level first, then each loaded building), without
    // the groups of the empty name, sorted by group name as getSearchEntities sorts.
    virtual SearchEntityGroups getSearchEntitiesGrouped(int64_t propertyId);
    // getSearchEntitiesGrouped seen as searchables.
    virtual ISearchables getCMSearchEntitiesGrouped(int64_t propertyId);
    // The offline text search (SearchEngineV2) over getCMSSearchables, and over given items.
    virtual ISearchables findEntityByName(const std::string& name, int64_t propertyId);
    virtual ISearchables filterAndSortSearchables(const ISearchables& searchEntityGroups,
                                                  const std::string& inputString);
    // Returns at once; on a worker of the global user-initiated queue keeps the groups of
    // getCMSearchEntitiesGrouped that `filter` includes (none for a null filter), in order, and hands them
    // to `completion` on the main queue, also when none are kept.
    virtual void searchPOIs(std::shared_ptr<PoiFilter> filter, int64_t propertyId,
                            SearchPOIsCompletion completion);

    // Calibration, forwarded to the bridge on the caller's thread. startCalibration answers whether the
    // engine started a recording for the zone of the tag's position (false for a tag without one); the
    // bridge does nothing unless the engine runs in calibration mode.
    virtual bool startCalibration(std::shared_ptr<VLTag> position);
    virtual void stopCalibration();
    virtual void clearCalibrationMode();
    virtual void processData();
    virtual void addDescription(const std::string& description);
    virtual void setGroundTruth(const std::vector<std::shared_ptr<VLPosition>>& groundTruths);
    // The map-data store's calibration package rows, newest first.
    virtual std::vector<VLCoreDataController::PackageDescription> fetchAnalyticsPackages();
    // Starts the analytics uploader's posting pass over the stored packages (VelnoraAnalyticsManager) and
    // returns at once.
    virtual void repostAnalyticsPackages();

    // Sets the session of the main bundle's identifier, getAppVersion and the device's model name, with
    // an empty login e-mail and engine version.
    virtual void setDefaultAnalyticsSession();
    // The engine takes the session's facts, or the login e-mail, for its analytics packages.
    virtual void setAnalyticsSession(const AnalyticsSessionInfo& sessionInfo);
    virtual void setAnalyticsEmail(const std::string& email);
    // Hands the developer-visualisation delegate to testingModuleDelegateManager() (held weakly).
    virtual void registerTestingModuleDelegate(std::shared_ptr<VLTestingModuleDelegate> delegate);

    // Property data downloads and stored information (see VelnoraCoreSyncApiDownloads.cpp and
    // VelnoraCoreSyncApiInformation.cpp).
    //
    // Each operation runs on its caller's thread and forwards to one service: the network client
    // (`network`), the download-progress registry (`networkStatus`), the map-data store
    // (VLCoreDataController::shared()), the content manager, the image store (`imageFileManager`) or the
    // bridge. A version the store cannot give is answered as -1; the registry entries
    // written here are those of request type `propertyData`.

    // Called with a map-data download's share done, 0 to 1.
    using PropertyDownloadProgress = std::function<void(float)>;
    using FlagCompletion = std::function<void(bool)>;
    using CategoryTreeCompletion = std::function<void(std::shared_ptr<CMSCategoryTree>)>;

    // The whole download of a property, blocking until every stage has ended (never on the main thread):
    // its content, then its map-data files, then its map-style files. The property's `propertyData`
    // percentage moves 1, 5, 5 to 45 as its buildings' content arrives, 50, 50 to 75 with the map-data
    // files, 75 to 100 with the style files, then stays at 100, marked finished. Only the map-data stage
    // calls `progress` (with its share, on the downloader's threads). `completed` runs once, on the
    // caller's thread, also when every stage failed.
    virtual void downloadPropertyData(int64_t propertyId, PropertyDownloadProgress progress,
                                      std::function<void()> completed);
    // The property's content, blocking: the property's own (fetched again only when its sync identifier
    // changed), then every building's, at most kConcurrentBuildingFetches at once. `completed` runs once
    // on the caller's thread.
    virtual void downloadPropertyCMSData(int64_t propertyId, std::function<void()> completed);
    // The map-style file-storage identifiers stored for the property: key -1 for the property's own
    // style file, a building's identifier for each building of the property's content that has one.
    // Places without stored style data have no entry; a parsed identifier may be "".
    virtual std::map<int64_t, std::string> getFilerIdsForProperty(int64_t propertyId);
    // The current wall-clock time in whole milliseconds since 1970.
    virtual int64_t getCurrentMillis();
    // The network client's retry policy, every argument passed on unchanged.
    virtual void createRetryPolicy(bool override, bool retryNow, int64_t retryTimes,
                                   std::optional<int64_t> id, std::optional<int64_t> language,
                                   std::optional<VLRequestType> type, FlagCompletion completion);
    // The property-list and content synchronisation, blocking; true when a list was processed. Never to be
    // called on the main thread (the synchronisation then answers false at once).
    virtual bool downloadPropertyAndCategorySync();
    virtual bool downloadPropertyInfoSyncInternal();
    // The same synchronisation on a global queue; `completion` (when given) gets its result there.
    virtual void downloadPropertyInfoAsync(FlagCompletion completion);
    // Fetches the property's category tree; the tree, or null, goes to `completion` when one is given.
    virtual void fetchCategoryTreeForProperty(int64_t propertyId, CategoryTreeCompletion completion);
    // The network client's content requests, arguments and completions passed on unchanged: the
    // property's metadata, its destination instructions (stored by the client), and one page of the
    // property's keyword search (the result, or nothing on failure).
    virtual void downloadPropertyMetaDataAsync(int64_t propertyId, FlagCompletion completion);
    virtual void cmsGetDestinationInstruction(int64_t propertyId, FlagCompletion completion);
    virtual void cmsOnlineSearch(int64_t propertyId, const std::string& text, const std::string& lang,
                                 int64_t page, int64_t limit,
                                 std::function<void(std::optional<CMSOnlineSearchResultInfo>)> completion);
    // The stored version of the property's map data, and of its file of language `languageType`.
    virtual int64_t propertyVersionInternal(int64_t propertyId);
    virtual int64_t languageVersionForPropertyDataInternal(int64_t propertyId, int64_t languageType);

    // Content objects and views: null when the engine (or the content manager) has none.
    virtual std::vector<std::shared_ptr<PropertyInfo>> propertyInfos();
    virtual std::shared_ptr<PropertyInfo> propertyInfo(int64_t propertyId);
    virtual std::shared_ptr<BuildingInfo> buildingInfo(int64_t buildingId);
    // The engine's parsed property data: null until the engine has parsed it, even when its files are
    // stored (buildingData is its building twin).
    virtual std::shared_ptr<VLPropertyData> propertyData(int64_t propertyId);
    virtual std::shared_ptr<const PlatformImage> image(const std::string& id);
    virtual std::shared_ptr<const PlatformImage> imageWithSize(const std::string& stringId, double width,
                                                               double height);
    virtual std::shared_ptr<CMSCategoryTree> globalCategoryTree();
    virtual std::shared_ptr<CMSCategoryTree> propertyCategoryTree(int64_t propertyId);

    // Download status and update marks. Marking an update records -1 in the registry (no download
    // running) and makes the store fetch the property or building again on the next request.
    virtual std::optional<int64_t> propertyDownloadProgress(int64_t propertyId);
    virtual bool isDownloadingProperty(int64_t propertyId);
    virtual void propertyHasUpdate(int64_t propertyId);
    virtual void buildingHasUpdate(int64_t buildingId);
    virtual bool isPropertyDownloaded(int64_t propertyId);
    virtual bool isPropertyLanguageDownloaded(int64_t propertyId);

    // Stored and parsed map data: the store removes, the engine unloads or parses. Parsing the property
    // list ignores `propertyId`.
    virtual void removePropertyData(int64_t propertyId);
    virtual void removeBuildingData(int64_t buildingId);
    virtual void unloadPropertyData(int64_t propertyId);
    virtual void unloadBuildingData(int64_t buildingId);
    virtual bool deserializePropertyInfosSync(int64_t propertyId);
    virtual bool deserializePropertyDataSync(int64_t propertyId);
    virtual bool deserializeBuildingDataSync(int64_t buildingId);

    // The engine's pulls of stored data, answered by the map-data store.
    virtual int64_t buildingVersionInternal(int64_t buildingId);
    virtual int64_t languageVersionForBuildingDataInternal(int64_t buildingId, int64_t languageType);
    virtual std::optional<std::vector<std::string>> jsonDataForPropertyInfosInternal();
    virtual std::optional<std::string> jsonDataForPropertyInfoInternal(int64_t propertyId);
    virtual std::shared_ptr<VLObjectDataMap> objectDataMapForPropertyInfos();
    virtual std::shared_ptr<VLObjectDataMap> objectDataMapForPropertyDataInternal(int64_t propertyId);
    virtual std::shared_ptr<VLObjectDataMap> objectDataMapForBuildingDataInternal(int64_t buildingId);
    virtual std::shared_ptr<VLObjectDataMap> objectDataMapForPropertyLanguageInternal(int64_t propertyId,
                                                                                      int64_t languageId);
    virtual std::shared_ptr<VLObjectDataMap> objectDatamapForBuildingLanguageInternal(int64_t buildingId,
                                                                                      int64_t languageId);
    virtual std::shared_ptr<VLObjectDataMap> objectDataMapForGlobalCategoriesInternal();
    // The version of the marketing content cached under these keys, or -1.
    virtual int64_t versionForMarketingContent(int64_t contentType, int64_t dataType, int64_t dataId,
                                               const std::string& licenceId);

    // ---- Images and the category registry (VelnoraCoreSyncApiInformation.cpp).
    // The image store's jobs, queued and run in call order: removal of the map's identifiers from the
    // image index, and fetches for data item `dataId` of kind `dataType` (a VLDataType code), with
    // identifiers as integers or as text. Each returns at once.
    virtual void removeImagesInternal(const VLImageFileManager::UrlMap& urlMap);
    virtual void fetchImagesFromServerAsync(const VLImageFileManager::IntegerUrlMap& urlMap, int64_t dataId,
                                            int64_t dataType);
    virtual void fetchPropertyInfoImagesFromServerAsync(const VLImageFileManager::UrlMap& urlMap,
                                                        int64_t dataId, int64_t dataType);
    // The file location of image `id` ("file://..."), whether or not it is stored; nothing for an
    // identifier that is not a plain file name.
    virtual std::optional<std::string> imageFileUrl(const std::string& id);
    // The process-wide category registry that the host fills (CMSCategories::shared()).
    virtual std::shared_ptr<CMSCategories> globalCategories();

    // How many building content requests one content download runs at once.
    static constexpr int kConcurrentBuildingFetches = 5;

  protected:
    // The services behind the stages of a property download, one call each.
    // The property's content, blocking; fetched again only when the server's sync identifier changed.
    virtual void fetchPropertyContent(int64_t propertyId);
    // One building's content; `complete` runs once with whether it arrived.
    virtual void fetchBuildingContentAsync(int64_t propertyId, int64_t buildingId, FlagCompletion complete);
    // The property's map-data files; returns at once, `completed` runs once at the end.
    virtual void downloadPropertyFiles(int64_t propertyId, PropertyDownloadProgress progress,
                                       std::function<void()> completed);
    // The map-style files; returns at once, `progress` gets the share done, `callback` runs once at the end.
    virtual void downloadStyleFiles(const std::vector<std::string>& filerIds,
                                    PropertyDownloadProgress progress, FlagCompletion callback);

  private:
    // One content download's buildings and how many of them have answered.
    struct BuildingCounts {
        int64_t total = 1;
        int64_t current = 0;
    };
    // Every update of a download's building counts runs as one block here.
    DispatchQueue serialQueueCount{"serial_queue_cmsdownload_count"};

  public:
  protected:
    // Every field at its initial value; see `shared`.
    VelnoraCoreSyncApi();

    // The data-capture branch of the set-up: fetches the package, waits for it, and starts the engine
    // in data-capture mode with the unpacked bytes, or in positioning mode when there are none.
    virtual void setUpDataCapture(VLLanguageType languageType);

  private:
    // The set-up's installs into the seams of the lower areas; see `setUp`.
    static void installSeams();
    // Runs `bridgeCall` on the work queue while holding a slot of `slots` (waiting for one first), then
    // schedules `complete` on the main queue. The slot is given back also when the call throws.
    void runBounded(VelnoraCpp::CountingSemaphore& slots, std::function<void()> bridgeCall,
                    std::function<void()> complete);
    // An estimate: `call` asked of the bridge through runBounded on `dte_semaphore`.
    void estimate(std::function<std::shared_ptr<VLRouteDistanceTime>(VLVelnoraLib&)> call,
                  DistanceTimeCompletion completion);
    // A nearby-entity list: `bridgeCall` with the building's engine id through runBounded on `semaphore`,
    // then `complete`; for an id outside the engine's range only `complete`, on the main queue.
    void nearbyEntities(const char* function, int64_t buildingId, std::function<void(int32_t)> bridgeCall,
                        std::function<void()> complete);
    // `id` as the engine's 32-bit identifier; nothing, with an error line naming `function` and `what`,
    // when it lies outside that range.
    static std::optional<int32_t> engineId(const char* function, const char* what, int64_t id);
    std::shared_ptr<RoutingRequestCallback> storedRequestCallback() const;
    std::shared_ptr<RoutingStatusCallback> storedStatusCallback() const;

    // Bounds the nearby-entity lists, and the distance-time estimates.
    VelnoraCpp::CountingSemaphore semaphore{kConcurrentBridgeCalls};
    VelnoraCpp::CountingSemaphore dte_semaphore{kConcurrentBridgeCalls};
    const VLImageFileManager imageFileManager{};
    VLAssistedPositioningManager _assistedPositioningManager;
    const std::shared_ptr<VLNetworkManager> network;
    const std::unique_ptr<VLBleDeviceManager> bleDeviceManager_;
    VLInitDelegateManager initDelegateManager_;
    VLTestingModuleDelegateManager testingModuleDelegateManager_;
    VLMarketingDelegateManager marketingDelegateManager_;
    LocMarketingDelegateManager locMarketingDelegateManager_;
    VelnoraAlertDelegateManager alertDelegateManager_;

    // Guards the members below it. Never held while the bridge or a host callback runs: callbacks are
    // read under it and called after it is released, so they may call back in.
    mutable VelnoraCpp::Mutex mutex_;
    std::shared_ptr<CoreGeofenceCallback> coreGofenceCallback VL_GUARDED_BY(mutex_);
    bool isCalibrationMode VL_GUARDED_BY(mutex_) = false;
    std::shared_ptr<RoutingRequestCallback> routingRequestCallback VL_GUARDED_BY(mutex_);
    std::shared_ptr<VLRouteRequest> currentRoutingRequest VL_GUARDED_BY(mutex_);
    std::shared_ptr<RoutingStatusCallback> routingStatusCallback VL_GUARDED_BY(mutex_);
    std::shared_ptr<VLRoute> currentRoute VL_GUARDED_BY(mutex_);
    bool isInitialized VL_GUARDED_BY(mutex_) = false;
    VLLanguageType _languageType VL_GUARDED_BY(mutex_) = VLLanguageType::english;
    std::set<int64_t> nearbyPropertyList_ VL_GUARDED_BY(mutex_);
    DataCapturePackageSource dataCapturePackageSource_ VL_GUARDED_BY(mutex_);
    std::shared_ptr<DispatchQueue> workQueueForTesting_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora

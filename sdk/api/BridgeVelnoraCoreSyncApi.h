#pragma once

// The SDK's side of the bridge's way up: the start-up outcome, the stored and downloadable map data that
// the bridge's adapters ask for, the blue dot and its headings, the upload packages and the engine's
// single events. `install` puts the shared instance into the bridge's slots
// (BridgeVelnoraCoreSyncApiStartup, ...MapData, ...Positioning, ...Heading, ...Analytics, ...Events,
// ...Images, ...LocationReports);
// every entry then runs on the thread the bridge calls it on.
//
// - Start-up, blue dot, headings, events, sensor accuracy, routing and location reports go to the
//   SDK's orchestrator (VelnoraCoreSyncApi::shared()), whose ...Internal operations hand them to the
//   set-up controller, the host's listener managers and stored callbacks. A tool that drives the engine
//   without the SDK's host side (the replay) may set its own handler for an entry instead: a handler
//   that is set receives the entry in the orchestrator's place (a start-up success handler is followed
//   by the starter of location services, when one is set).
// - Map data: with no store set, every entry goes to the orchestrator: the stored data, descriptions and
//   versions are read from the SDK's map-data store (VLCoreDataController), the property list comes from
//   the network client's synchronisation, and a property download is the orchestrator's whole download
//   (content, map-data files through VLFileDownloader, map-style files), which calls its completion
//   once before it returns. A tool that brings its own map data (the replay's venue directory) sets it
//   with `setMapDataStore`; a store that is set answers every map-data entry in the orchestrator's place.
// - Nearby properties: added ones join the nearby-property set, removed ones leave it, whoever receives
//   the entry.
// - Upload packages go to the analytics uploader set with `setAnalyticsUploader`, or nowhere.
// - Property images: removals and fetches go to the image handlers set with `setImageHandlers`, or
//   to the orchestrator's image store. Image identifiers name files, so a removal hands on only the entries
//   whose identifiers are plain image names (VLImageFileManager::isSafeImageName); the others are logged and
//   dropped.
//
// Threads: the setters may be called from any thread at any time; an entry uses what was set when it
// started. Handlers and the store are called without any lock held, so they may call back in.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "bridge/support/BridgeVelnoraCoreSyncApiAnalytics.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiEvents.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiHeading.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiImages.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiLocationReports.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiMapData.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiPositioning.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiRouting.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiSensors.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiStartup.h"

namespace Velnora {

class BridgeVelnoraCoreSyncApi final : public BridgeVelnoraCoreSyncApiStartup,
                                       public BridgeVelnoraCoreSyncApiMapData,
                                       public BridgeVelnoraCoreSyncApiPositioning,
                                       public BridgeVelnoraCoreSyncApiHeading,
                                       public BridgeVelnoraCoreSyncApiAnalytics,
                                       public BridgeVelnoraCoreSyncApiEvents,
                                       public BridgeVelnoraCoreSyncApiSensors,
                                       public BridgeVelnoraCoreSyncApiRouting,
                                       public BridgeVelnoraCoreSyncApiImages,
                                       public BridgeVelnoraCoreSyncApiLocationReports {
  public:
    // The host application's receivers of the start-up outcome.
    struct StartupHandlers {
        std::function<void()> onSuccess;
        std::function<void(EnumSdkError)> onFailure;
        std::function<void(EnumSdkUpdate)> onStatusUpdate;
    };
    // The host application's receivers of the blue dot.
    struct PositionHandlers {
        std::function<void(std::shared_ptr<VLPosition>)> onPositionChange;
        std::function<void(std::shared_ptr<VLPosition>)> onPostLiveLocation;
        std::function<void(std::shared_ptr<VLPosition>, bool)> onPositionAnimation;
        std::function<void(bool)> setPositionVisibility;
    };
    // The host application's heading listeners (radians).
    struct HeadingHandlers {
        std::function<void(double)> onPhoneHeadingChanged;
        std::function<void(double)> onUserHeadingChanged;
        std::function<void(double)> onFusedUserHeadingChanged;
        std::function<void(VLConfidence)> onPhoneHeadingAccuracyChanged;
    };
    // The receivers of the engine's single events: the host's listeners and the SDK's assisted-positioning
    // and geofence handling. Campaign and alert events both go to `onTriggerEvent`.
    struct EventHandlers {
        std::function<void(EnumValidBlueDotError)> onValidBlueDotStateChange;
        std::function<void(const std::unordered_set<int32_t>&)> onNearbyPropertiesAdded;
        std::function<void(std::shared_ptr<VLZone>, std::shared_ptr<VLZone>)> requestZoneChangeConfirmation;
        std::function<void(const std::vector<int32_t>&)> requestSelectNearbyEntityList;
        std::function<void(int32_t, const std::string&)> onGeofenceEvent;
        std::function<void(int32_t, const std::string&, const std::string&)> onTriggerEvent;
        std::function<std::optional<std::string>(int32_t)> campaignContent;
    };

    // The host's sensor-accuracy observer: told the accuracy of every sample of a known SDK sensor type.
    struct SensorHandlers {
        std::function<void(EnumSensorType, int32_t)> onSensorAccuracyChanged;
    };
    // The host's routing callbacks: the routing-request callback (`onRouteResponse`) and the
    // routing-status callback (the others).
    struct RoutingHandlers {
        std::function<void(std::shared_ptr<VLRouteResponse>)> onRouteResponse;
        std::function<void(bool, std::shared_ptr<VLRouteResponse>)> onRoutingStatus;
        std::function<void(std::shared_ptr<VLRouteSegment>, std::vector<std::shared_ptr<VLRouteSegment>>,
                           std::vector<std::shared_ptr<VLRouteSegment>>)>
            onRouteSegmentReached;
        std::function<void(std::shared_ptr<VLRouteUserProgress>)> onUserProgressAlongRoute;
        std::function<void(std::shared_ptr<VLRouteNode>, std::shared_ptr<VLRouteNode>)> onRouteInstruction;
        std::function<void(std::shared_ptr<VLRouteResponse>)> onRouteRecalculation;
        std::function<void(std::shared_ptr<VelnoraWaypoint>)> onDestinationReached;
    };

    // The SDK's image file manager as the bridge reaches it: drops stored images, and fetches images in
    // the background for a data item of a map-data level.
    struct ImageHandlers {
        std::function<void(const UrlMap&)> removeImages;
        std::function<void(const UrlMap&, int64_t, int64_t)> fetchImages;
    };

    // The receivers of the platform's location reports: each batch of fixes, and each error.
    struct LocationReportHandlers {
        std::function<void(const std::vector<CLLocation>&)> onLocations;
        std::function<void(const PlatformError&)> onError;
    };

    // The process-wide instance, created on first use (thread-safe); never null.
    static std::shared_ptr<BridgeVelnoraCoreSyncApi> shared();
    // Installs the shared instance as the bridge's way up (idempotent; thread-safe).
    static void install();
    // For tests: uninstalls it from the bridge and replaces the shared instance by a new, empty one.
    static void resetForTesting();

    // Replaces the host's start-up handlers.
    void setStartupHandlers(StartupHandlers handlers);
    // Replaces what starts the engine's location services after a successful start-up (the bridge
    // object's start).
    void setLocationServicesStarter(std::function<void()> start);
    // Replaces the tool's map-data store that answers the map-data entries (null: none, the orchestrator
    // answers them).
    void setMapDataStore(std::shared_ptr<BridgeVelnoraCoreSyncApiMapData> store);
    // Replaces the host's blue-dot handlers.
    void setPositionHandlers(PositionHandlers handlers);
    // Replaces the host's heading handlers.
    void setHeadingHandlers(HeadingHandlers handlers);
    // Replaces the receivers of the engine's single events.
    void setEventHandlers(EventHandlers handlers);
    // Replace the host's sensor-accuracy observer and routing callbacks.
    void setSensorHandlers(SensorHandlers handlers);
    void setRoutingHandlers(RoutingHandlers handlers);
    // Replaces the SDK's analytics uploader (null: none).
    void setAnalyticsUploader(std::shared_ptr<BridgeVelnoraCoreSyncApiAnalytics> uploader);
    // The analytics uploader set last, or null.
    std::shared_ptr<BridgeVelnoraCoreSyncApiAnalytics> analyticsUploader() const;
    // Replaces the image handlers.
    void setImageHandlers(ImageHandlers handlers);
    // Replaces the receivers of the platform's location reports.
    void setLocationReportHandlers(LocationReportHandlers handlers);
    // The properties near the user now, as the engine reported them.
    std::unordered_set<int32_t> nearbyProperties() const;

    void onSDKSuccess() override;
    void onSDKFailure(EnumSdkError errorCode) override;
    void onSDKStatusUpdate(EnumSdkUpdate update) override;

    std::optional<std::vector<std::string>> jsonDataForPropertyInfos() override;
    std::optional<std::string> jsonDataForPropertyInfo(int64_t propertyId) override;
    std::shared_ptr<VLObjectDataMap> objectDataMapForPropertyData(int64_t propertyId) override;
    std::shared_ptr<VLObjectDataMap> objectDataMapForBuildingData(int64_t buildingId) override;
    int64_t propertyVersion(int64_t propertyId) override;
    int64_t buildingVersion(int64_t buildingId) override;
    bool isPropertyDownloaded(int64_t propertyId) override;
    bool downloadPropertyInfoSync() override;
    void downloadPropertyData(int64_t propertyId, std::function<void(double)> progress,
                              std::function<void()> completed) override;

    void onPositionChange(std::shared_ptr<VLPosition> position) override;
    void onPostLiveLocation(std::shared_ptr<VLPosition> position) override;
    void onPositionAnimation(std::shared_ptr<VLPosition> position, bool animationBegins) override;
    void setPositionVisibility(bool visible) override;

    void onPhoneHeadingChanged(double headingRad) override;
    void onUserHeadingChanged(double headingRad) override;
    void onFusedUserHeadingChanged(double headingRad) override;
    void onPhoneHeadingAccuracyChanged(VLConfidence accuracy) override;

    void saveAnalyticsData(VLData data, int32_t propertyId, int64_t type) override;

    void onValidBlueDotStateChange(EnumValidBlueDotError error) override;
    void addNearbyProperties(std::unordered_set<int32_t> propertyIds) override;
    void removeNearbyProperties(std::unordered_set<int32_t> propertyIds) override;
    void requestZoneChangeConfirmation(std::shared_ptr<VLZone> prevZone,
                                       std::shared_ptr<VLZone> newZone) override;
    void requestSelectNearbyEntityList(std::vector<int32_t> ids) override;
    void onVelnoraGeofenceEvent(int32_t propertyId, std::string geofenceId) override;
    void onVelnoraMarketingEvent(int32_t propertyId, std::string triggerId, std::string campaignId) override;
    std::optional<std::string> onVelnoraMarketingEvent(int32_t propertyId) override;
    void onVelnoraAlertEvent(int32_t propertyId, std::string triggerId, std::string alertId) override;

    void onSensorAccuracyChanged(int32_t type, int32_t newValue) override;

    void onRouteResponse(std::shared_ptr<VLRouteResponse> response) override;
    void onRoutingStatus(bool isRoutingModeOn, std::shared_ptr<VLRouteResponse> latestRouteResponse) override;
    void onRouteSegmentReached(std::shared_ptr<VLRouteSegment> currentSegment,
                               std::vector<std::shared_ptr<VLRouteSegment>> visitedSegments,
                               std::vector<std::shared_ptr<VLRouteSegment>> upcomingSegments) override;
    void onUserProgressAlongRoute(std::shared_ptr<VLRouteUserProgress> routeUserProgress) override;
    void onRouteInstruction(std::shared_ptr<VLRouteNode> nextKeyPoint,
                            std::shared_ptr<VLRouteNode> afterNextKeyPoint) override;
    void onRouteRecalculation(std::shared_ptr<VLRouteResponse> newRouteResponse) override;
    void onDestinationReached(std::shared_ptr<VelnoraWaypoint> waypoint) override;

    void removeImages(const UrlMap& urlMap) override;
    void fetchPropertyInfoImagesFromServerAsync(const UrlMap& urlMap, int64_t dataId,
                                                int64_t dataType) override;
    void reportLocationUpdate(const std::vector<CLLocation>& locations) override;
    void reportLocationUpdate(const PlatformError& error) override;

  private:
    // A copy of the member `field`, read under the lock.
    template <typename T>
    T read(const T& field) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return field;
    }

    StartupHandlers handlers() const;
    std::shared_ptr<BridgeVelnoraCoreSyncApiMapData> store() const;

    // Guards the members below it; never held while a handler, the starter or the store runs.
    mutable std::mutex mutex_;
    StartupHandlers handlers_;
    std::function<void()> startLocationServices_;
    std::shared_ptr<BridgeVelnoraCoreSyncApiMapData> store_;
    PositionHandlers positionHandlers_;
    HeadingHandlers headingHandlers_;
    EventHandlers eventHandlers_;
    SensorHandlers sensorHandlers_;
    RoutingHandlers routingHandlers_;
    std::shared_ptr<BridgeVelnoraCoreSyncApiAnalytics> uploader_;
    std::unordered_set<int32_t> nearbyProperties_;
    ImageHandlers imageHandlers_;
    LocationReportHandlers locationReportHandlers_;
};

}  // namespace Velnora

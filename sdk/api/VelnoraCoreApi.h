#pragma once

// The SDK's internal API object: what the public controllers, the set-up and the internal-use doors
// (sdk/api/doors) need of the rest of the SDK, behind the narrow Core...Interface classes. Nearly every
// operation passes its arguments unchanged to the orchestrator (VelnoraCoreSyncApi) or to the
// assisted-positioning controller, on the caller's thread and with their thread rules; it checks nothing.
// Its own choices: the content language from the user's preferred languages, the engine's mode code for
// an operation mode, whether location services may be used, and the nearest of several places.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/converter/VLEnumConverter.h"
#include "bridge/data/VLLanguageType.h"
#include "platform/PlatformObject.h"
#include "sdk/analytics/AnalyticsSessionInfo.h"
#include "sdk/api/controllers/AssistedPositioningController.h"
#include "sdk/api/core/CoreGeofenceInterface.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/api/delegates/VLTestingModuleDelegate.h"
#include "sdk/api/doors/CoreAnalyticsInterface.h"
#include "sdk/api/doors/CoreAssetsInterface.h"
#include "sdk/api/doors/CoreAssistPosInterface.h"
#include "sdk/api/doors/CoreCalibrationInterface.h"
#include "sdk/api/doors/CoreCategoriesInterface.h"
#include "sdk/api/doors/CoreLocationServicesInterface.h"
#include "sdk/api/doors/CorePropertyServicesInterface.h"
#include "sdk/api/doors/CoreUtilitiesInterface.h"
#include "sdk/objects/BuildingInfo.h"
#include "sdk/utility/OperationMode.h"

namespace Velnora {

class VelnoraCoreApi : public PlatformObject,
                       public CoreAssistPosInterface,
                       public CoreCalibrationInterface,
                       public CoreCategoriesInterface,
                       public CoreUtilitiesInterface,
                       public CoreLocationServicesInterface,
                       public CoreAssetsInterface,
                       public CoreAnalyticsInterface,
                       public CorePropertyServicesInterface,
                       public CoreGeofenceInterface {
  public:
    // Called once, on the main queue, with the entities near the user and their distances.
    using NearbyEntityZoneDistancesCompletion = VelnoraCoreSyncApi::NearbyEntityZoneDistancesCompletion;

    // The shared instance, created on first use (thread-safe) with the orchestrator's and the
    // assisted-positioning controller's shared instances of that moment; never null.
    static std::shared_ptr<VelnoraCoreApi> shared();
    // Tests only: the next `shared` makes a new instance holding the shared instances of then (call it
    // after resetting the orchestrator and the assisted-positioning controller).
    static void resetSharedForTesting();

    ~VelnoraCoreApi() override = default;

    // Own operations, overridable.

    // The current operation mode, as the orchestrator keeps it; writing only stores the new mode.
    virtual OperationMode currentMode();
    virtual void setCurrentMode(OperationMode mode);
    // The content language of the user's most preferred language: its part before the first "-",
    // compared case-sensitively ("en", "fr", "ar", "he", "pt", "ja"); English for any other and when
    // there is no preferred language.
    virtual VLLanguageType bestLocalizedLanguage();
    // The engine's mode code for `mode`: positioning 1, data capture 4, calibration 2, location
    // simulator 5.
    virtual EnumSdkMode bestOperationMode(OperationMode mode);
    // Fetches the property's metadata from the content server; `completion` gets whether it arrived.
    virtual void updatePropertyInfo(int64_t propertyId, VelnoraCoreSyncApi::FlagCompletion completion);
    // The developer-visualisation delegate (held weakly).
    virtual void registerTestingModuleDelegate(std::shared_ptr<VLTestingModuleDelegate> delegate);
    // The building's object, through the building manager; null when the engine knows no such building.
    virtual std::shared_ptr<BuildingInfo> buildingInfo(int64_t buildingId);
    // Parses the building's stored map data into the engine; whether it did.
    virtual bool deserializeBuildingDataSync(int64_t buildingId);
    // Removes the stored map data of the building, or of the property.
    virtual void removeBuildingData(int64_t buildingId);
    // The engine drops the building's, or the property's, parsed map data.
    virtual void unloadBuilding(int64_t buildingId);
    virtual void removePropertyData(int64_t propertyId);
    virtual void unloadProperty(int64_t propertyId);
    // The property's search entities as the bridge's searchables.
    virtual std::vector<std::shared_ptr<Searchable>> getSearchables(int64_t propertyId);

    // Own operations in no interface.

    // The facts the engine puts in its analytics packages.
    void setAnalyticsSession(const AnalyticsSessionInfo& sessionInfo);
    // Returns at once; `completion` gets the entities near the user in the building with their distances.
    void getSelectNearbyEntityZoneDistances(int64_t buildingId,
                                            NearbyEntityZoneDistancesCompletion completion);

    // CoreAssistPosInterface: the two location picks, the floor and the entity picks go to the
    // assisted-positioning controller; the rest to the orchestrator.
    void onSelectedCurrentLocation(std::shared_ptr<VLMercatorZone> location) final;
    void onSelectedCurrentLocationByAR(std::shared_ptr<VLMercatorZone> location) final;
    void setZoneChangeConfirmation(std::shared_ptr<VLZone> zone, bool expired) final;
    void setSelectedFloor(int64_t floorId) final;
    void setSelectedNearbyEntity(int64_t propertyId, int64_t buildingId, int64_t floorId,
                                 int64_t entityId) final;
    void setSelectedNearbyEntity(std::shared_ptr<VLEntityZone> nearbyEntity) final;
    void getSelectNearbyEntityList(int64_t buildingId, NearbyEntityListCompletion completion) final;

    // CoreCalibrationInterface.
    bool isCalibration() final;
    bool startCalibration(std::shared_ptr<VLTag> position) final;
    void stopCalibration() final;
    void processData() final;
    void clearCalibrationMode() final;
    void repostAnalyticsPackages() final;
    std::vector<VLCoreDataController::PackageDescription> fetchAnalyticsPackages() final;
    void addDescription(const std::string& description) final;
    void setGroundTruth(const std::vector<std::shared_ptr<VLPosition>>& groundTruths) final;

    // CoreCategoriesInterface.
    std::shared_ptr<CMSCategoryTree> getPropertyCategoryTree(int64_t propertyId) final;
    std::shared_ptr<CMSCategoryTree> getGlobalCategoryTree() final;
    std::shared_ptr<CMSCategories> getGlobalCategories() final;

    // CoreUtilitiesInterface. The estimates are asked of the routing controller from a worker of the
    // global user-initiated queue, which waits for all of them; their answers and `completion` run on
    // the main queue. Of places at the same shortest distance the first in the list is answered.
    void findNearest(const std::vector<std::shared_ptr<VLEntityZone>>& from,
                     std::shared_ptr<VLRouteOptions> routingOptions, NearestZoneCompletion completion) final;
    void findNearest(const std::vector<std::shared_ptr<VLSearchEntity>>& from,
                     std::shared_ptr<VLRouteOptions> routingOptions,
                     NearestSearchEntityCompletion completion) final;
    AppInformation getAppInformation() final;

    // CoreLocationServicesInterface: the satellite fix and the Bluetooth state as the orchestrator keeps
    // them; the location-service answer from the platform's location service.
    std::shared_ptr<VLGPSLoc> getCurrentGpsPosition() final;
    std::pair<bool, bool> isLocationServicesEnabled() final;
    BLEStatus getBLEStatus() final;

    // CoreAssetsInterface.
    std::shared_ptr<const PlatformImage> getImage(const std::string& id) final;
    std::optional<std::string> getImageFileUrl(const std::string& id) final;
    void fetchMarketingImagesAsync(const VLImageFileManager::UrlMap& urlMap, int64_t propertyId) final;

    // CoreAnalyticsInterface.
    void setAnalyticsEmail(const std::string& email) final;
    std::string getAppVersion() final;

    // CorePropertyServicesInterface.
    void downloadPropertyData(int64_t propertyId, PropertyDownloadProgress progress,
                              std::function<void()> completed) final;
    void downloadPropertyCMSData(int64_t propertyId, std::function<void()> completed) final;
    void createRetryPolicy(bool override, bool retryNow, int64_t retryTimes, std::optional<int64_t> id,
                           std::optional<VLLanguageType> language, std::optional<VLRequestType> type,
                           FlagCompletion completion) final;
    bool isPropertyDownloaded(int64_t propertyId) final;
    bool isDownloadingProperty(int64_t propertyId) final;
    int64_t getPropertyVersion(int64_t propertyId) final;
    int64_t getBuildingVersion(int64_t buildingId) final;
    void propertyHasUpdate(int64_t propertyId) final;
    void buildingHasUpdate(int64_t buildingId) final;
    std::optional<int64_t> propertyDownloadProgress(int64_t propertyId) final;

    // CoreGeofenceInterface.
    bool addGeofenceTrigger(int64_t propertyId,
                            std::shared_ptr<CppGeofenceTriggerBuilder> geofenceTriggerBuilder) final;
    bool addGeofenceTriggers(
        int64_t propertyId,
        std::vector<std::shared_ptr<CppGeofenceTriggerBuilder>> geofenceTriggerBuilders) final;
    bool removeGeofenceTrigger(int64_t propertyId, const std::string& geofenceId) final;
    bool removeAllGeofenceTriggers(int64_t propertyId) final;
    void setGeofenceCallback(std::shared_ptr<CoreGeofenceCallback> coreGeofenceCallback) final;

  protected:
    // Holds the orchestrator's and the assisted-positioning controller's shared instances.
    VelnoraCoreApi();

  private:
    const std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi;
    const std::shared_ptr<AssistedPositioningController> assistPosManager;
};

}  // namespace Velnora

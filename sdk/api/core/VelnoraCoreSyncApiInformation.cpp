#include <mutex>
#include <optional>
#include <utility>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/content/CMSManager.h"
#include "sdk/files/VLImageIndexOwnership.h"
#include "sdk/network/VLNetworkStatus.h"
#include "sdk/store/VLCoreDataController.h"

// What the orchestrator knows about properties and buildings: content objects and views, download status
// and update marks, stored and parsed map data, and the engine's pulls of what the map-data store holds.
// Each operation is one synchronous forward; the services reached do their own locking.

namespace Velnora {

namespace {

VLCoreDataController& store() { return VLCoreDataController::shared(); }

// The image store learns a building's property from the building's content object.
void installImageOwnerLookup() {
    static std::once_flag once;
    std::call_once(once, [] {
        VLImageIndexOwnership::setBuildingPropertyLookup([](int64_t buildingId) -> std::optional<int64_t> {
            const std::shared_ptr<BuildingInfo> info = VelnoraCoreSyncApi::shared()->buildingInfo(buildingId);
            if (!info) return std::nullopt;
            return info->getPropertyId();
        });
    });
}

// The store's version, -1 (the engine's invalid identifier) when it has none.
int64_t versionOrInvalid(const std::optional<int64_t>& version) { return version.value_or(-1); }

}  // namespace

// Content and views.

std::vector<std::shared_ptr<PropertyInfo>> VelnoraCoreSyncApi::propertyInfos() {
    std::vector<std::shared_ptr<PropertyInfo>> infos;
    for (std::shared_ptr<VLPropertyInfo>& info : VLVelnoraLib::sharedInstance()->getPropertyInfos()) {
        if (std::shared_ptr<PropertyInfo> made = PropertyInfo::make(std::move(info))) infos.push_back(made);
    }
    return infos;
}

std::shared_ptr<PropertyInfo> VelnoraCoreSyncApi::propertyInfo(int64_t propertyId) {
    return PropertyInfo::make(propertyId);
}

std::shared_ptr<BuildingInfo> VelnoraCoreSyncApi::buildingInfo(int64_t buildingId) {
    return BuildingInfo::make(buildingId);
}

std::shared_ptr<VLPropertyData> VelnoraCoreSyncApi::propertyData(int64_t propertyId) {
    return VLPropertyData::initWithPropertyId(propertyId);
}

std::shared_ptr<const PlatformImage> VelnoraCoreSyncApi::image(const std::string& id) {
    return imageFileManager.getImage(id);
}

std::shared_ptr<const PlatformImage> VelnoraCoreSyncApi::imageWithSize(const std::string& stringId,
                                                                       double width, double height) {
    return imageFileManager.getImageWithSize(stringId, width, height);
}

std::optional<std::string> VelnoraCoreSyncApi::imageFileUrl(const std::string& id) {
    return imageFileManager.getImageFileUrl(id);
}

std::shared_ptr<CMSCategoryTree> VelnoraCoreSyncApi::globalCategoryTree() {
    return CMSManager::shared()->categoryTreeGlobal();
}

std::shared_ptr<CMSCategoryTree> VelnoraCoreSyncApi::propertyCategoryTree(int64_t propertyId) {
    return CMSManager::shared()->getPropertyCategoryTree(propertyId);
}

std::shared_ptr<CMSCategories> VelnoraCoreSyncApi::globalCategories() { return CMSCategories::shared(); }

// Download status and update marks.

std::optional<int64_t> VelnoraCoreSyncApi::propertyDownloadProgress(int64_t propertyId) {
    return networkStatus().getProgress(propertyId, VLRequestType::propertyData);
}

bool VelnoraCoreSyncApi::isDownloadingProperty(int64_t propertyId) {
    return networkStatus().isDownloading(propertyId, VLRequestType::propertyData);
}

void VelnoraCoreSyncApi::propertyHasUpdate(int64_t propertyId) {
    networkStatus().updateProgress(propertyId, -1, VLRequestType::propertyData);
    store().propertyDataHasUpdate(propertyId);
}

void VelnoraCoreSyncApi::buildingHasUpdate(int64_t buildingId) {
    networkStatus().updateProgress(buildingId, -1, VLRequestType::buildingData);
    store().buildingDataHasUpdate(buildingId);
}

bool VelnoraCoreSyncApi::isPropertyDownloaded(int64_t propertyId) {
    return store().isPropertyDownloaded(propertyId);
}

bool VelnoraCoreSyncApi::isPropertyLanguageDownloaded(int64_t propertyId) {
    return store().isPropertyLanguageDownloaded(propertyId);
}

// Stored and parsed map data.

void VelnoraCoreSyncApi::removePropertyData(int64_t propertyId) { store().removePropertyData(propertyId); }

void VelnoraCoreSyncApi::removeBuildingData(int64_t buildingId) { store().removeBuildingData(buildingId); }

void VelnoraCoreSyncApi::unloadPropertyData(int64_t propertyId) {
    VLVelnoraLib::sharedInstance()->unloadPropertyData(propertyId);
}

void VelnoraCoreSyncApi::unloadBuildingData(int64_t buildingId) {
    VLVelnoraLib::sharedInstance()->unloadBuildingData(buildingId);
}

bool VelnoraCoreSyncApi::deserializePropertyInfosSync(int64_t) {
    return VLVelnoraLib::sharedInstance()->deserializePropertyInfosSync();
}

bool VelnoraCoreSyncApi::deserializePropertyDataSync(int64_t propertyId) {
    return VLVelnoraLib::sharedInstance()->deserializePropertyDataSync(propertyId);
}

bool VelnoraCoreSyncApi::deserializeBuildingDataSync(int64_t buildingId) {
    return VLVelnoraLib::sharedInstance()->deserializeBuildingDataSync(buildingId);
}

// Image jobs.

void VelnoraCoreSyncApi::removeImagesInternal(const VLImageFileManager::UrlMap& urlMap) {
    imageFileManager.removeImages(urlMap);
}

void VelnoraCoreSyncApi::fetchImagesFromServerAsync(const VLImageFileManager::IntegerUrlMap& urlMap,
                                                    int64_t dataId, int64_t dataType) {
    installImageOwnerLookup();
    imageFileManager.fetchImagesFromServerAsync(urlMap, dataId, static_cast<VLDataType>(dataType));
}

void VelnoraCoreSyncApi::fetchPropertyInfoImagesFromServerAsync(const VLImageFileManager::UrlMap& urlMap,
                                                                int64_t dataId, int64_t dataType) {
    installImageOwnerLookup();
    imageFileManager.fetchImagesFromServerAsync(urlMap, dataId, static_cast<VLDataType>(dataType));
}

// The engine's pulls.

int64_t VelnoraCoreSyncApi::propertyVersionInternal(int64_t propertyId) {
    return versionOrInvalid(store().getPropertyVersion(propertyId).first);
}

int64_t VelnoraCoreSyncApi::languageVersionForPropertyDataInternal(int64_t propertyId, int64_t languageType) {
    return versionOrInvalid(store().getPropertyVersion(propertyId, languageType).second);
}

int64_t VelnoraCoreSyncApi::buildingVersionInternal(int64_t buildingId) {
    return versionOrInvalid(store().getBuildingVersion(buildingId).first);
}

int64_t VelnoraCoreSyncApi::languageVersionForBuildingDataInternal(int64_t buildingId, int64_t languageType) {
    return versionOrInvalid(store().getBuildingVersion(buildingId, languageType).second);
}

std::optional<std::vector<std::string>> VelnoraCoreSyncApi::jsonDataForPropertyInfosInternal() {
    return store().getPropertyInfoJsonList();
}

std::optional<std::string> VelnoraCoreSyncApi::jsonDataForPropertyInfoInternal(int64_t propertyId) {
    return store().getPropertyInfoJson(propertyId);
}

std::shared_ptr<VLObjectDataMap> VelnoraCoreSyncApi::objectDataMapForPropertyInfos() {
    return store().getPropertyInfos();
}

std::shared_ptr<VLObjectDataMap> VelnoraCoreSyncApi::objectDataMapForPropertyDataInternal(
    int64_t propertyId) {
    return store().getPropertyData(propertyId);
}

std::shared_ptr<VLObjectDataMap> VelnoraCoreSyncApi::objectDataMapForBuildingDataInternal(
    int64_t buildingId) {
    return store().getBuildingData(buildingId);
}

std::shared_ptr<VLObjectDataMap> VelnoraCoreSyncApi::objectDataMapForPropertyLanguageInternal(
    int64_t propertyId, int64_t languageId) {
    return store().getPropertyLanguage(propertyId, languageId);
}

std::shared_ptr<VLObjectDataMap> VelnoraCoreSyncApi::objectDatamapForBuildingLanguageInternal(
    int64_t buildingId, int64_t languageId) {
    return store().getBuildingLanguage(buildingId, languageId);
}

std::shared_ptr<VLObjectDataMap> VelnoraCoreSyncApi::objectDataMapForGlobalCategoriesInternal() {
    return store().getGlobalCategories();
}

int64_t VelnoraCoreSyncApi::versionForMarketingContent(int64_t contentType, int64_t dataType, int64_t dataId,
                                                       const std::string& licenceId) {
    return versionOrInvalid(store().fetchMarketingContentVersion(contentType, dataType, dataId, licenceId));
}

}  // namespace Velnora

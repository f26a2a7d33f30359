#include "sdk/store/VLCoreDataMapDataStore.h"

#include "sdk/store/VLCoreDataController.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

std::optional<std::vector<std::string>> VLCoreDataMapDataStore::jsonDataForPropertyInfos() {
    return VLCoreDataController::shared().getPropertyInfoJsonList();
}

std::optional<std::string> VLCoreDataMapDataStore::jsonDataForPropertyInfo(int64_t propertyId) {
    return VLCoreDataController::shared().getPropertyInfoJson(propertyId);
}

std::shared_ptr<VLObjectDataMap> VLCoreDataMapDataStore::objectDataMapForPropertyData(int64_t propertyId) {
    return VLCoreDataController::shared().getPropertyData(propertyId);
}

std::shared_ptr<VLObjectDataMap> VLCoreDataMapDataStore::objectDataMapForBuildingData(int64_t buildingId) {
    return VLCoreDataController::shared().getBuildingData(buildingId);
}

int64_t VLCoreDataMapDataStore::propertyVersion(int64_t propertyId) {
    return VLCoreDataController::shared().getPropertyVersion(propertyId).first.value_or(-1);
}

int64_t VLCoreDataMapDataStore::buildingVersion(int64_t buildingId) {
    return VLCoreDataController::shared().getBuildingVersion(buildingId).first.value_or(-1);
}

bool VLCoreDataMapDataStore::isPropertyDownloaded(int64_t propertyId) {
    return VLCoreDataController::shared().isPropertyDownloadedInternal(propertyId);
}

bool VLCoreDataMapDataStore::downloadPropertyInfoSync() {
    VLPrint::p(VLPrint::Level::warning, __FILE__, "downloadPropertyInfoSync()", __LINE__,
               "no property-list download is installed");
    return false;
}

void VLCoreDataMapDataStore::downloadPropertyData(int64_t propertyId,
                                                  std::function<void(double)> /*progress*/,
                                                  std::function<void()> completed) {
    VLPrint::p(VLPrint::Level::warning, __FILE__, "downloadPropertyData(propertyId:progress:completed:)",
               __LINE__, "no map-data download is installed; property %lld not downloaded",
               static_cast<long long>(propertyId));
    if (completed) completed();
}

}  // namespace Velnora

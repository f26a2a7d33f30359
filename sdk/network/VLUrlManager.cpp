#include "sdk/network/VLUrlManager.h"

#include <mutex>

#include "sdk/utility/VLSettingUtils.h"

namespace Velnora {

namespace {

constexpr char kApiSegment[] = "api/";
constexpr char kPublicIconKeyName[] = "GLYPH_STORE_VIEW_CODE";
constexpr char kTestingKeyName[] = "TRIMBOX_DOOR_PASS_ID";

struct RootsState {
    std::mutex mutex;
    VLServerRoots roots;
};

RootsState& rootsState() {
    static RootsState* const state = new RootsState();
    return *state;
}

}  // namespace

VLUrlManager::VLUrlManager()
    : roots_(serverRoots()),
      latestBaseVersion_("v" + std::to_string(kSystemVersion) + "." + std::to_string(kApiVersion) + "/") {}

void VLUrlManager::setServerRoots(VLServerRoots roots) {
    std::lock_guard<std::mutex> lock(rootsState().mutex);
    rootsState().roots = std::move(roots);
}

VLServerRoots VLUrlManager::serverRoots() {
    std::lock_guard<std::mutex> lock(rootsState().mutex);
    return rootsState().roots;
}

void VLUrlManager::resetServerRootsForTesting() { setServerRoots(VLServerRoots{}); }

VLUrlManager::Environment VLUrlManager::currentEnvironment() {
    const auto settings = VLSettingUtils::shared();
    if (settings->debugStageEnvironment()) return Environment::Staging;
    if (settings->debugTestEnvironment()) return Environment::Testing;
    return Environment::Production;
}

std::string VLUrlManager::getRoot(EnumDataType dataType) const {
    const std::string version = latestBaseVersion_ + kApiSegment;
    switch (currentEnvironment()) {
        case Environment::Staging:
            return roots_.stagingRoot + version;
        case Environment::Testing:
            return roots_.testingRoot + version;
        case Environment::Production:
            break;
    }
    switch (dataType) {
        case EnumDataType::Calibration:
            return roots_.productionCalibrationRoot + version;
        case EnumDataType::Analytics:
            return roots_.productionAnalyticsRoot + version;
        case EnumDataType::Positioning:
            break;
    }
    return roots_.productionPositioningRoot + version;
}

std::string VLUrlManager::getCMSRoot(const std::string& version) const {
    switch (currentEnvironment()) {
        case Environment::Staging:
            return roots_.cmsStagingRoot + version + "/";
        case Environment::Testing:
            return roots_.cmsTestingRoot + version + "/";
        case Environment::Production:
            break;
    }
    return roots_.cmsProductionRoot + version + "/";
}

std::string VLUrlManager::getFilerRoot() const {
    return currentEnvironment() == Environment::Testing ? roots_.testingFilterDataRoot
                                                        : roots_.productionFilterDataRoot;
}

std::string VLUrlManager::getFilerDataUrl() const { return getFilerRoot() + "storage?key=$key&id=$id"; }

std::string VLUrlManager::cmsCampaignImageBaseUrl() const {
    if (currentEnvironment() == Environment::Testing)
        return roots_.testingFilterDataRoot + "storage?key=" + kTestingKeyName + "&id=";
    return roots_.productionFilterDataRoot + "storage?key=" + kPublicIconKeyName + "&id=";
}

std::string VLUrlManager::getUrl(VLRequestType type) const {
    const std::string positioning = getRoot(EnumDataType::Positioning);
    switch (type) {
        case VLRequestType::propertyInfo:
            return positioning + "MapData/PropertyList/";
        case VLRequestType::propertyData:
            return positioning + "MapData/PropertyFiles/";
        case VLRequestType::buildingData:
            return positioning + "MapData/BuildingFiles/";
        case VLRequestType::buildingListFiles:
            return positioning + "MapData/BuildingListFiles/";
        case VLRequestType::propertyMetaData:
        case VLRequestType::CMSCategoriesForProperty:
        case VLRequestType::propertyBulk:
            return getCMSRoot("v1") + "cms/property/";
        case VLRequestType::propertyMetaDataBatch:
            return getCMSRoot("v1") + "cms/properties?properties=";
        case VLRequestType::categoryGlobalSearch:
            return getCMSRoot("v1") + "cms/search?properties=";
        case VLRequestType::propertyEntities:
            return getCMSRoot("v1") + "cms/property/$0/building/$1";
        case VLRequestType::CMSCampaignsForProperty:
            return getCMSRoot("v2") + "notify/campaign/";
        case VLRequestType::CMSCampaignImageBaseUrl:
            return cmsCampaignImageBaseUrl();
        case VLRequestType::CMSLatestSyncIdForProperty:
            return getCMSRoot("v1") + "cms/property/$0/sync";
        case VLRequestType::categoryGlobal:
            return getCMSRoot("v1") + "global/categories";
        case VLRequestType::CMSCategoriesGlobal:
            return getCMSRoot("v1") + "cms/categories/?properties=";
        case VLRequestType::CMSHolidays:
            return getCMSRoot("v1") + "holidays?year=$year&country=$countryCode";
        case VLRequestType::CMSAlerts:
            return getCMSRoot("v2") + "alerts?mobile=true&propertyId=$0";
        case VLRequestType::CMSLatestSyncIdForPropertyAlerts:
            return getCMSRoot("v2") + "alerts/sync?mobile=true&propertyId=$0";
        case VLRequestType::CMSEmergencyAlerts:
            return getCMSRoot("v2") + "alerts/emergency?propertyIds=$0&status=ACTIVATED";
        case VLRequestType::CMSEmergencyAlertsById:
            return getCMSRoot("v2") + "alerts/emergency/?ids=$0&status=ACTIVATED";
        case VLRequestType::CMSOnlineSearch:
            return getCMSRoot("v1") + "search/keywords?property=$0";
        case VLRequestType::CMSDestinationInstruction:
            return getCMSRoot("v1") + "instructions/";
    }
    return "";
}

std::string VLUrlManager::getAnalyticsUrl(int64_t type) const {
    switch (type) {
        case 1:
            return getRoot(EnumDataType::Analytics) + "Analytics/PostAnalyticsPackage";
        case 2:
            return getRoot(EnumDataType::Analytics) + "Analytics/PostAnalyticsSessionPackage";
        case 3:
            return getRoot(EnumDataType::Analytics) + "MobileAnalytics/PostMobileAnalyticsPackage";
        case 4:
            return getRoot(EnumDataType::Calibration) + "DataCapture/PostPackage";
        default:
            return "";
    }
}

std::string VLUrlManager::getPostLivePositionUrl() const {
    return getRoot(EnumDataType::Analytics) + "analytics/PostUserLivePosition";
}

std::string VLUrlManager::getDataCaptureURL() const {
    return getRoot(EnumDataType::Positioning) + "DataCapture/GetPackageById/?DataCaptureId=$0";
}

std::string VLUrlManager::getPostUserFirebaseTokenUrl() const {
    return getRoot(EnumDataType::Analytics) + "firebase/PostUserFirebaseToken";
}

std::string VLUrlManager::getForceUpdateCheckUrl() const {
    return getRoot(EnumDataType::Positioning) + "MapData/ForceUpdate?deviceType=2";
}

}  // namespace Velnora

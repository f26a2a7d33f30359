#include "sdk/network/VLUrlManager.h"

#include <mutex>

#include "sdk/models/CMSSearchResultInfo.h"
#include "sdk/network/VLNetworkUtils.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora {

namespace {

constexpr char kApiSegment[] = "api/";

struct RootsState {
    std::mutex mutex;
    VLServerRoots roots;
};

// The host of a root URL: what lies between "://" and the next "/".
std::string hostOf(const std::string& root) {
    const size_t scheme = root.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t end = root.find('/', start);
    return root.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Search hits made without an icon address take the production file-storage host and the public icon
// key of the roots in force.
void publishIconStorage(const VLServerRoots& roots) {
    CMSSearchResultInfo::setIconStorage(hostOf(roots.productionFilterDataRoot), roots.publicIconKeyName);
}

RootsState& rootsState() {
    static RootsState* const state = [] {
        auto* made = new RootsState();
        publishIconStorage(made->roots);
        return made;
    }();
    return *state;
}

}  // namespace

namespace CMSWebApi {

const std::string& getHolidaysByCountry() {
    static const std::string* const path = new std::string("holidays?year=$year&country=$countryCode");
    return *path;
}

const std::string& getAlertsByProperty() {
    static const std::string* const path = new std::string("alerts?mobile=true&propertyId=$0");
    return *path;
}

const std::string& getSyncIdForAlertsByProperty() {
    static const std::string* const path = new std::string("alerts/sync?mobile=true&propertyId=$0");
    return *path;
}

const std::string& getEmergencyAlertsByProperty() {
    static const std::string* const path =
        new std::string("alerts/emergency?propertyIds=$0&status=ACTIVATED");
    return *path;
}

const std::string& getEmergencyAlertsById() {
    static const std::string* const path = new std::string("alerts/emergency/?ids=$0&status=ACTIVATED");
    return *path;
}

}  // namespace CMSWebApi

namespace ApplicableUrl {

VLUrlManager::Environment currentEnvironment() { return VLUrlManager::currentEnvironment(); }

std::string cmsCampaignImageBaseUrl() { return VLUrlManager().cmsCampaignImageBaseUrl(); }

}  // namespace ApplicableUrl

VLUrlManager::VLUrlManager()
    : roots_(serverRoots()),
      latestBaseVersion_("v" + std::to_string(kSystemVersion) + "." + std::to_string(kApiVersion) + "/") {}

void VLUrlManager::setServerRoots(VLServerRoots roots) {
    RootsState& state = rootsState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.roots = std::move(roots);
    publishIconStorage(state.roots);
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
        return roots_.testingFilterDataRoot + "storage?key=" + roots_.testingKeyName + "&id=";
    return roots_.productionFilterDataRoot + "storage?key=" + roots_.publicIconKeyName + "&id=";
}

std::string VLUrlManager::maskedForLog(const std::string& url) { return VLNetworkUtils::maskedForLog(url); }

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
            return getCMSRoot("v1") + CMSWebApi::getHolidaysByCountry();
        case VLRequestType::CMSAlerts:
            return getCMSRoot("v2") + CMSWebApi::getAlertsByProperty();
        case VLRequestType::CMSLatestSyncIdForPropertyAlerts:
            return getCMSRoot("v2") + CMSWebApi::getSyncIdForAlertsByProperty();
        case VLRequestType::CMSEmergencyAlerts:
            return getCMSRoot("v2") + CMSWebApi::getEmergencyAlertsByProperty();
        case VLRequestType::CMSEmergencyAlertsById:
            return getCMSRoot("v2") + CMSWebApi::getEmergencyAlertsById();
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

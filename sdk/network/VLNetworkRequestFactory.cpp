/*
 * Turns identifiers into request bodies by combining three inputs read at call time: the installed
 * sources, the staging setting and the property list kept in the backup. Property and building
 * requests follow one path: positioningMode picks the mode code, storedVersion supplies the
 * version, and a fixed default replaces whatever is absent. The backup is read only when content
 * staging is on, and any failure to read or decode it counts as "not marked", so a body is still
 * built.
 */
#include "sdk/network/VLNetworkRequestFactory.h"

#include "sdk/models/DecodingError.h"
#include "sdk/models/VLPropertyList.h"
#include "sdk/network/VLNetworkManager.h"
#include "sdk/network/VLNetworkRequestBase.h"
#include "sdk/network/VLNetworkRequestSources.h"
#include "sdk/network/VLNetworkUtils.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora {

namespace {

// Gives nothing both when no sources are installed and when they know no version; the callers
// write -1 in either case. `id` must belong to the level named by `type`, since the same number
// could be a property or a building.
std::optional<int64_t> storedVersion(int64_t id, VLNetworkRequestFactory::ValidationDataType type) {
    const auto sources = VLNetworkRequestSources::installed();
    if (!sources) return std::nullopt;
    return type == VLNetworkRequestFactory::ValidationDataType::Property ? sources->propertyVersion(id)
                                                                         : sources->buildingVersion(id);
}

// Looks up the mode code the sources hold for this object, with no regard to staging. An empty
// result lets positioningMode fall back to 40.
std::optional<int64_t> ownValidationType(int64_t id, VLNetworkRequestFactory::ValidationDataType type) {
    const auto sources = VLNetworkRequestSources::installed();
    if (!sources) return std::nullopt;
    return type == VLNetworkRequestFactory::ValidationDataType::Property
               ? sources->propertyValidationType(id)
               : sources->buildingValidationType(id);
}

}  // namespace

// The flags start out false, so mode 0, which also stands in for missing sources, and unlisted
// modes request nothing. For example, mode 3 sets navigation, wayfinding and calibration, while
// mode 2 sets testing in place of wayfinding.
VLPropertyInfoRequest VLNetworkRequestFactory::createRequestForInfo() {
    const auto sources = VLNetworkRequestSources::installed();
    const int64_t mode = sources ? sources->sdkMode() : 0;
    bool navigation = false;
    bool wayfinding = false;
    bool calibration = false;
    bool testing = false;
    if (mode == 1 || mode == 3 || mode == 4 || mode == 5) {
        navigation = wayfinding = calibration = true;
    } else if (mode == 2) {
        navigation = calibration = testing = true;
    }
    // Both coordinates come from one reading, so x and y belong to the same position; without a
    // position both are sent as -1.
    const auto position = sources ? sources->currentMercator() : std::nullopt;
    return VLPropertyInfoRequest(VLNetworkRequestBase::configuredLicenceId(),
                                 position ? position->first : -1.0, position ? position->second : -1.0,
                                 calibration, navigation, wayfinding, testing);
}

// Staging takes precedence over the object's own mode. With staging on and the object marked, the
// result is 6; unmarked with an own code of 3, it is 3; with no own code, it is 40.
int64_t VLNetworkRequestFactory::positioningMode(int64_t propertyId, int64_t buildingId,
                                                 ValidationDataType type, bool staging) {
    // Testing `staging` first spares the backup read and decode when staging is off.
    if (staging && checkIfPropertyListHasCMSStaging(propertyId, buildingId, type)) return kModeCmsStaging;
    const int64_t id = type == ValidationDataType::Property ? propertyId : buildingId;
    return ownValidationType(id, type).value_or(kModePositioning);
}

// Every call reads and decodes the backup afresh, so the answer follows the list as currently
// stored and nothing has to be invalidated when it changes.
bool VLNetworkRequestFactory::checkIfPropertyListHasCMSStaging(int64_t propertyId, int64_t buildingId,
                                                               ValidationDataType type) {
    constexpr char kFunction[] = "checkIfPropertyListHasCMSStaging(propertyId:buildingId:type:)";
    constexpr char kStagingMode[] = "MODE_CMS_STAGING";
    VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
               "checkIfPropertyListHasCMSStaging called for PropertyId: %lld",
               static_cast<long long>(propertyId));
    const std::optional<std::vector<uint8_t>> backup = VLNetworkManager::shared()->readBackupData();
    if (!backup) return false;
    // The view points into `backup` without copying it, so `backup` must stay alive until decoding
    // is done.
    DecodeResult<VLPropertyList> decoded = JsonDecoder::decode<VLPropertyList>(
        std::string_view(reinterpret_cast<const char*>(backup->data()), backup->size()));
    if (!decoded) {
        const DecodingError& error = decoded.error();
        // The error kind only decides how the failure is logged; both branches end in the same
        // false result.
        if (error.kind == DecodingErrorKind::dataCorrupted)
            VLPrint::p(VLPrint::Level::warning, __FILE__, kFunction, __LINE__, "context '%s'",
                       error.description().c_str());
        else
            VLNetworkUtils::logDecodingFailure("", error);
        VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__, "%s",
                   "Property List not found in the backup, returning false");
        return false;
    }
    const VLPropertyList& list = decoded.value();
    // Log text only: "nil" means the list has no map at all, an empty string means an empty map,
    // and properties 7 and 12 appear joined by a comma.
    std::string ids = list.propertyMap ? "" : "nil";
    if (list.propertyMap) {
        for (const auto& entry : *list.propertyMap)
            ids += (ids.empty() ? "" : ", ") + std::to_string(entry.first);
    }
    VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__, "READ FROM BACKUP: %s", ids.c_str());
    if (!list.propertyMap || list.propertyMap->empty()) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__, "%s",
                   "No properties are found in Property List, returning false");
        return false;
    }
    // May be the end iterator, so both branches below compare it before reading the property.
    const auto property = list.propertyMap->find(propertyId);
    bool staging = false;
    if (type == ValidationDataType::Property) {
        // The presence of the staging key is enough; the version stored under it is not looked at.
        staging = property != list.propertyMap->end() && property->second.maxRootVersions &&
                  property->second.maxRootVersions->count(kStagingMode) > 0;
        VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                   "CMS Staging Mode from Property List: %s for PropertyId: %lld", staging ? "true" : "false",
                   static_cast<long long>(propertyId));
        return staging;
    }
    // The building is searched only inside the given property, so a wrong `propertyId` gives false
    // even if the building is marked elsewhere in the list.
    if (property != list.propertyMap->end() && property->second.buildingInfoMap) {
        const auto building = property->second.buildingInfoMap->find(buildingId);
        staging = building != property->second.buildingInfoMap->end() && building->second.maxRootVersions &&
                  building->second.maxRootVersions->count(kStagingMode) > 0;
    }
    VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
               "CMS Staging Mode from Property List: %s for PropertyId: %lld & BuildingId: %lld",
               staging ? "true" : "false", static_cast<long long>(propertyId),
               static_cast<long long>(buildingId));
    return staging;
}

VLMapDataRequest VLNetworkRequestFactory::createRequestForPropertyData(int64_t propertyId) {
    // The -1 fills the building argument, which is not used at property level.
    const int64_t mode = positioningMode(propertyId, -1, ValidationDataType::Property,
                                         VLSettingUtils::shared()->isCMSStagingEnvModeEnabled());
    return VLMapDataRequest(VLNetworkRequestBase::configuredLicenceId(), 1, propertyId,
                            storedVersion(propertyId, ValidationDataType::Property).value_or(-1), mode);
}

VLMapDataRequest VLNetworkRequestFactory::createRequestForBuildingData(int64_t propertyId, int64_t buildingId,
                                                                       int64_t /*languageType*/) {
    // The property identifier is needed only to find the building in the stored list; the own
    // mode, the version and the request itself use the building identifier.
    const int64_t mode = positioningMode(propertyId, buildingId, ValidationDataType::Building,
                                         VLSettingUtils::shared()->isCMSStagingEnvModeEnabled());
    return VLMapDataRequest(VLNetworkRequestBase::configuredLicenceId(), 2, buildingId,
                            storedVersion(buildingId, ValidationDataType::Building).value_or(-1), mode);
}

BuildingDataListRequest VLNetworkRequestFactory::createRequestForBuildingDataList(
    int64_t propertyId, const std::vector<int64_t>& buildingIds) {
    // Read once so that all entries of one request follow the same setting, even if it is switched
    // during the loop.
    const bool staging = VLSettingUtils::shared()->isCMSStagingEnvModeEnabled();
    std::vector<BuildingVersion> buildings;
    buildings.reserve(buildingIds.size());
    // Duplicates are kept and an empty input gives an empty list, so entries match `buildingIds`
    // position by position.
    for (const int64_t id : buildingIds) {
        const int64_t mode = positioningMode(propertyId, id, ValidationDataType::Building, staging);
        buildings.emplace_back(id, storedVersion(id, ValidationDataType::Building).value_or(-1), mode);
    }
    return BuildingDataListRequest(VLNetworkRequestBase::configuredLicenceId(), std::move(buildings));
}

// Passes the values through unchanged; unlike the other bodies, it consults neither the sources
// nor the settings.
VLMarketingContentRequest VLNetworkRequestFactory::createRequestForMarketingContent(int64_t contentType,
                                                                                    int64_t mapDataType,
                                                                                    int64_t mapDataId,
                                                                                    int64_t version) {
    return VLMarketingContentRequest(contentType, mapDataType, mapDataId, version);
}

}  // namespace Velnora

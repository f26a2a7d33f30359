/*
 * Turns one engine property description into bridge objects. Creation narrows the id, asks the
 * manager for the held description and wraps it; from then on names, points, tiles, buildings and
 * the positioning mode are read from that captured object and converted on each call. Website and
 * phone number take another path: they are asked of the content layer by property id, so they can
 * change or vanish while the rest of the view stays the same.
 */
#include "bridge/data/VLPropertyInfo.h"

#include <optional>

#include "bridge/converter/VLBasicTypeConverter.h"
#include "bridge/converter/VLEnumConverter.h"
#include "bridge/converter/VLPositionTypeConverter.h"
#include "bridge/data/VLBuildingInfo.h"
#include "bridge/data/VLMapDataParts.h"
#include "bridge/support/VLBridgeContent.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/map-data/modules/MapDataManager.h"

namespace Velnora {

namespace {

// Passed to the logger as the calling function's name. They are plain text, so renaming a method
// does not update them.
constexpr char kInitFunction[] = "-[VLPropertyInfo initWithPropertyId:]";
constexpr char kBuildingInfosFunction[] = "-[VLPropertyInfo buildingInfos]";
constexpr char kValidationFunction[] = "-[VLPropertyInfo getValidationType]";

}  // namespace

std::shared_ptr<VLPropertyInfo> VLPropertyInfo::initWithPropertyId(int64_t propertyId) {
    // The manager is asked with a 32-bit id. One that does not fit gives no value and ends like a
    // property that is not held; a plain cast would turn 4294967297 into 1 and fetch another
    // property's description.
    const std::optional<int32_t> id = VLIdentifierRange::narrow(propertyId);
    auto info = id ? VelnoraCpp::MapDataManager::getInstance()->getCachedPropertyInfo(*id) : nullptr;
    if (!info) {
        // Logs the id as the caller passed it, before narrowing, so an out-of-range id shows up in
        // full where long has 64 bits. The cast makes the argument match %ld.
        VLBridgeServices::objcP(3, kInitFunction,
                                "Cannot find propertyInfo for propertyId: %ld. Please deserialize first.",
                                static_cast<long>(propertyId));
        return nullptr;
    }
    return std::make_shared<VLPropertyInfo>(std::move(info));
}

std::string VLPropertyInfo::defaultName() const {
    return VLBasicTypeConverter::convertFromString(propertyInfo_->getName());
}

std::shared_ptr<VLMercator> VLPropertyInfo::centroid() const {
    return VLPositionTypeConverter::convertFromMercator(propertyInfo_->getCentroid());
}

std::shared_ptr<VLMercator> VLPropertyInfo::northEastMostPoint() const {
    return VLPositionTypeConverter::convertFromMercator(propertyInfo_->getNorthEastMostPoint());
}

std::shared_ptr<VLMercator> VLPropertyInfo::southWestMostPoint() const {
    return VLPositionTypeConverter::convertFromMercator(propertyInfo_->getSouthWestMostPoint());
}

std::shared_ptr<MapStyle> VLPropertyInfo::getMapTiles() const {
    auto style = std::make_shared<MapStyle>();
    const VelnoraCpp::PropertyInfo::MapStyle tiles = propertyInfo_->getMapTiles();
    style->initializeWithFilerId_fileName(tiles.getFilerId(), tiles.getFileName());
    return style;
}

std::vector<std::shared_ptr<VLBuildingInfo>> VLPropertyInfo::buildingInfos() const {
    const auto& buildings = propertyInfo_->getBuildingInfoMap();
    // This branch exists for the error line; wrapping an empty map would give an empty list as
    // well.
    if (buildings.empty()) {
        VLBridgeServices::objcP(3, kBuildingInfosFunction, "No buildingInfo found for property %ld.",
                                static_cast<long>(propertyId()));
        return {};
    }
    // The buildings are wrapped as the held description lists them, without asking the manager again: the
    // list then always matches the description this view shows, and costs no look-up per building.
    return VLMapDataParts::wrapAll<VLBuildingInfo>(buildings);
}

// A coarse test: a point in a corner of the rectangle can pass here and still lie outside the
// outline, which VLPropertyData::isPointInsideProperty checks.
bool VLPropertyInfo::isPointWithinLooseBoundary(const VLMercator& point) const {
    return propertyInfo_->isPointWithinLooseBoundary(VLPositionTypeConverter::convertFromVLMercator(point));
}

std::string VLPropertyInfo::website() const {
    // The content layer is looked up on each call, so one installed after this view was made is
    // used at once. The local makes the null test and the call use the same object.
    const auto content = VLBridgeContent::installed();
    return content ? content->getPropertyWebsite(propertyId()) : std::string();
}

std::string VLPropertyInfo::phoneNumber() const {
    const auto content = VLBridgeContent::installed();
    return content ? content->getPropertyPhoneNumber(propertyId()) : std::string();
}

int32_t VLPropertyInfo::getValidationType() const {
    // Read once so that the logged and the converted value belong together. A mode of 20 is logged
    // and returned as 20; a mode of 7 is logged as 7 but returned as 40.
    const int32_t mode = propertyInfo_->getPositioningMode();
    // A routine read: debug level, so that an error-level abort switch cannot end the process here.
    VLBridgeServices::objcP(1, kValidationFunction, "Property Validation Type: %ld.",
                            static_cast<long>(mode));
    return static_cast<int32_t>(VLEnumConverter::convertFromValidationType(mode));
}

}  // namespace Velnora

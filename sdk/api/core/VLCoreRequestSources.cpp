/*
 * Answers each question from the layer that holds the fact: the bridge, the orchestrator's
 * position, the map-data store or a content object. Nothing is cached, so values read one after
 * another for the same request may stem from different moments.
 */
#include "sdk/api/core/VLCoreRequestSources.h"

#include <memory>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/objects/BuildingInfo.h"
#include "sdk/objects/PropertyInfo.h"
#include "sdk/store/VLCoreDataController.h"

namespace Velnora {

std::optional<std::string> VLCoreRequestSources::licenceId() {
    return VLVelnoraLib::sharedInstance()->getLicenceId();
}

int64_t VLCoreRequestSources::sdkMode() { return VLVelnoraLib::sharedInstance()->getSdkMode(); }

std::optional<std::pair<double, double>> VLCoreRequestSources::currentMercator() {
    const std::shared_ptr<VLPosition> position = VelnoraCoreSyncApi::shared()->currentPosition();
    // Before the first position there is nothing to report, and a position may lack a location;
    // either gives nothing rather than a false point at (0, 0).
    if (!position || !position->loc()) return std::nullopt;
    return std::make_pair(position->loc()->x(), position->loc()->y());
}

std::optional<int64_t> VLCoreRequestSources::propertyVersion(int64_t propertyId) {
    // Passes on only the first part of the store's answer, without putting -1 in place of a
    // missing version.
    return VLCoreDataController::shared().getPropertyVersion(propertyId).first;
}

std::optional<int64_t> VLCoreRequestSources::buildingVersion(int64_t buildingId) {
    return VLCoreDataController::shared().getBuildingVersion(buildingId).first;
}

std::optional<int64_t> VLCoreRequestSources::propertyValidationType(int64_t propertyId) {
    const std::shared_ptr<PropertyInfo> property = PropertyInfo::make(propertyId);
    // Without a content object the answer is nothing, which keeps an unknown property distinct
    // from one whose type is 0.
    if (!property) return std::nullopt;
    return property->getValidationType();
}

std::optional<int64_t> VLCoreRequestSources::buildingValidationType(int64_t buildingId) {
    const std::shared_ptr<BuildingInfo> building = BuildingInfo::make(buildingId);
    if (!building) return std::nullopt;
    return building->getValidationType();
}

}  // namespace Velnora

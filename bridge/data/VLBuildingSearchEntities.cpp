/*
 * Builds the search-entity list of a building in two steps: the held map data supplies the
 * property id, then the installed content layer is asked for the list with both ids.
 */
#include "bridge/data/VLBuildingSearchEntities.h"

#include <cinttypes>

#include "bridge/support/BridgeCMSManagerSearch.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLCachedMapData.h"

namespace Velnora {

namespace {

constexpr int64_t kError = 3;

}  // namespace

std::shared_ptr<VLBuildingSearchEntities> VLBuildingSearchEntities::initWithBuildingId(int64_t buildingId) {
    static constexpr char kFunction[] = "-[VLBuildingSearchEntities initWithBuildingId:]";
    const auto building = VLCachedMapData::buildingUiOrLog(buildingId, kFunction);
    // No line is written here, since buildingUiOrLog was given the function name to report the
    // miss.
    if (!building) return nullptr;
    const auto content = BridgeCMSManagerSearch::installed();
    auto list = content ? content->getBuildingSearchEntities(building->getPropertyId(), buildingId) : nullptr;
    // A missing content layer and a layer that returns no list both end here, with the same error
    // line.
    if (!list) {
        VLBridgeServices::objcP(kError, kFunction,
                                "buildingId: %" PRId64 ", no search entities from the content", buildingId);
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<VLBuildingSearchEntities>(new VLBuildingSearchEntities(std::move(list)));
}

}  // namespace Velnora

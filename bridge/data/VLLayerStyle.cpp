#include "bridge/data/VLLayerStyle.h"

#include "bridge/support/VLBridgeContent.h"
#include "bridge/utils/VLCachedMapData.h"

namespace Velnora {

namespace {

constexpr char kPropertyFunction[] = "-[VLLayerStyle initWithPropertyId:layerIdx:]";
constexpr char kBuildingFunction[] = "-[VLLayerStyle initWithBuildingId:floorId:layerIdx:]";

// Tells the content layer of the creation, whether the data is held or not, then gives the style when it
// is, else writes the no-data line through `logMissing`.
std::shared_ptr<VLLayerStyle> made(bool held, void (*logMissing)(int64_t, const char*), int64_t id,
                                   const char* function) {
    if (const auto content = VLBridgeContent::installed()) content->getLayerStyle();
    if (!held) {
        logMissing(id, function);
        return nullptr;
    }
    return std::make_shared<VLLayerStyle>();
}

}  // namespace

std::shared_ptr<VLLayerStyle> VLLayerStyle::initWithPropertyId_layerIdx(int64_t propertyId,
                                                                        int64_t /*layerIdx*/) {
    return made(VLCachedMapData::property(propertyId) != nullptr, &VLCachedMapData::logNoPropertyData,
                propertyId, kPropertyFunction);
}

std::shared_ptr<VLLayerStyle> VLLayerStyle::initWithBuildingId_floorId_layerIdx(int64_t buildingId,
                                                                                int64_t /*floorId*/,
                                                                                int64_t /*layerIdx*/) {
    return made(VLCachedMapData::buildingUi(buildingId) != nullptr, &VLCachedMapData::logNoBuildingData,
                buildingId, kBuildingFunction);
}

}  // namespace Velnora

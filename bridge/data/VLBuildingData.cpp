/*
 * Gives access to one building's data, starting from a record that must already be in
 * VLCachedMapData when the object is created. After that the building id is the key for
 * everything: category texts are asked of the installed content, and the entity, polygon,
 * polyline, point and search views of their own factories. None of these answers is stored here,
 * so each call asks again.
 */
#include "bridge/data/VLBuildingData.h"

#include "bridge/data/VLBuildingEntities.h"
#include "bridge/data/VLBuildingPoints.h"
#include "bridge/data/VLBuildingPolygons.h"
#include "bridge/data/VLBuildingPolylines.h"
#include "bridge/data/VLBuildingSearchEntities.h"
#include "bridge/data/VLMapPolygon.h"
#include "bridge/support/VLBridgeContent.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLCachedMapData.h"

namespace Velnora {

std::shared_ptr<VLBuildingData> VLBuildingData::initWithBuildingId(int64_t buildingId) {
    // The lookup comes first so that an unknown building gives null instead of an object without a
    // record. Callers must check the result.
    auto data = VLCachedMapData::buildingUi(buildingId);
    if (!data) {
        // The cast matches the %ld in the text. Where long has 32 bits a large id may be printed
        // cut, but the lookup above used the full value.
        VLBridgeServices::objcP(3, "-[VLBuildingData initWithBuildingId:]",
                                "Building data Error - buildingId: %ld, do not have buildingData. Have you "
                                "deserialized building data first?",
                                static_cast<long>(buildingId));
        return nullptr;
    }
    return std::make_shared<VLBuildingData>(std::move(data));
}

std::string VLBuildingData::entityCategoryUid(int64_t entityId) const {
    // Fetched on each call, so content installed after this object was created is used too. With
    // none installed the answer is the empty string, not an error.
    const auto content = VLBridgeContent::installed();
    return content ? content->getBuildingEntityCategoryUid(buildingId(), entityId) : std::string();
}

std::string VLBuildingData::entityCategoryName(int64_t entityId) const {
    const auto content = VLBridgeContent::installed();
    return content ? content->getBuildingEntityCategoryName(buildingId(), entityId) : std::string();
}

std::shared_ptr<VLBuildingEntities> VLBuildingData::entities() const {
    return VLBuildingEntities::initWithBuildingId(buildingId());
}

std::shared_ptr<VLBuildingPolygons> VLBuildingData::polygons() const {
    return VLBuildingPolygons::initWithBuildingId(buildingId());
}

std::shared_ptr<VLBuildingPolylines> VLBuildingData::polylines() const {
    return VLBuildingPolylines::initWithBuildingId(buildingId());
}

std::shared_ptr<VLBuildingPoints> VLBuildingData::points() const {
    return VLBuildingPoints::initWithBuildingId(buildingId());
}

std::shared_ptr<VLBuildingSearchEntities> VLBuildingData::searchEntities() const {
    return VLBuildingSearchEntities::initWithBuildingId(buildingId());
}

std::shared_ptr<VLMapPolygon> VLBuildingData::boundingPolygon() const {
    // Uses the factory for a building's bounding shape, keyed by the same id. As with the views
    // above, its result is returned unchecked, so a null would reach the caller.
    return VLMapPolygon::initWithBoundingBuildingId(buildingId());
}

}  // namespace Velnora

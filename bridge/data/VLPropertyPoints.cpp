/*
 * Lists a property's points from the table captured at creation, while a look-up by id asks the
 * manager again with the table's own property id.
 */
#include "bridge/data/VLPropertyPoints.h"

#include "bridge/data/VLMapDataParts.h"

namespace Velnora {

std::shared_ptr<VLPropertyPoints> VLPropertyPoints::initWithPropertyId(int64_t propertyId) {
    auto part =
        VLMapDataParts::ofProperty(propertyId, "-[VLPropertyPoints initWithPropertyId:]", "property points",
                                   [](const VelnoraCpp::PropertyData& d) { return d.getPropertyPoints(); });
    return part ? std::make_shared<VLPropertyPoints>(std::move(part)) : nullptr;
}

// Can return null for a point that points() still lists, if the manager has dropped the property
// since this view was made.
std::shared_ptr<VLMapPoint> VLPropertyPoints::pointWithPointId(int64_t pointId) const {
    return VLMapPoint::initWithPropertyId_pointId(propertyPoints_->getPropertyId(), pointId);
}

std::vector<std::shared_ptr<VLMapPoint>> VLPropertyPoints::points() const {
    return VLMapDataParts::wrapAll<VLMapPoint>(propertyPoints_->getPointMap());
}

}  // namespace Velnora

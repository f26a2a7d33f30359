/*
 * Lists a property's polylines from the table captured at creation, while a look-up by id goes
 * through the manager and so reflects what it holds at that moment.
 */
#include "bridge/data/VLPropertyPolylines.h"

#include "bridge/data/VLMapDataParts.h"

namespace Velnora {

std::shared_ptr<VLPropertyPolylines> VLPropertyPolylines::initWithPropertyId(int64_t propertyId) {
    auto part = VLMapDataParts::ofProperty(
        propertyId, "-[VLPropertyPolylines initWithPropertyId:]", "property polylines",
        [](const VelnoraCpp::PropertyData& d) { return d.getPropertyPolylines(); });
    // The table's pointer is moved into the view, which shares ownership and keeps the listing
    // valid after the manager lets go of the property.
    return part ? std::make_shared<VLPropertyPolylines>(std::move(part)) : nullptr;
}

std::shared_ptr<VLMapPolyline> VLPropertyPolylines::polylineWithPolylineId(int64_t polylineId) const {
    return VLMapPolyline::initWithPropertyId_polylineId(propertyPolylines_->getPropertyId(), polylineId);
}

std::vector<std::shared_ptr<VLMapPolyline>> VLPropertyPolylines::polylines() const {
    return VLMapDataParts::wrapAll<VLMapPolyline>(propertyPolylines_->getPolylineMap());
}

}  // namespace Velnora

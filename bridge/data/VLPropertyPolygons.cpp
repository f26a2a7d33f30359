/*
 * Gives access to a property's polygons, their styles and the property's outline. The polygon list
 * and the outline come from the table captured at creation; a single polygon or style is looked up
 * through the manager by property and polygon id.
 */
#include "bridge/data/VLPropertyPolygons.h"

#include "bridge/converter/VLPositionTypeConverter.h"
#include "bridge/data/VLMapDataParts.h"
#include "bridge/data/VLMercatorList.h"

namespace Velnora {

std::shared_ptr<VLPropertyPolygons> VLPropertyPolygons::initWithPropertyId(int64_t propertyId) {
    auto part = VLMapDataParts::ofProperty(
        propertyId, "-[VLPropertyPolygons initWithPropertyId:]", "property polygons",
        [](const VelnoraCpp::PropertyData& d) { return d.getPropertyPolygons(); });
    return part ? std::make_shared<VLPropertyPolygons>(std::move(part)) : nullptr;
}

std::shared_ptr<VLMapPolygon> VLPropertyPolygons::mapPolygonWithPolygonId(int64_t polygonId) const {
    return VLMapPolygon::initWithPropertyId_polygonId(propertyPolygons_->getPropertyId(), polygonId);
}

std::vector<std::shared_ptr<VLMapPolygon>> VLPropertyPolygons::mapPolygons() const {
    return VLMapDataParts::wrapAll<VLMapPolygon>(propertyPolygons_->getPolygonMap());
}

// The style is found from the ids alone, so the polygon's view need not be made first.
std::shared_ptr<VLPolygonStyle> VLPropertyPolygons::polygonStyleWithPolygonId(int64_t polygonId) const {
    return VLPolygonStyle::initWithPropertyId_polygonId(propertyPolygons_->getPropertyId(), polygonId);
}

std::vector<std::shared_ptr<VLMercator>> VLPropertyPolygons::propertyBoundary() const {
    // The outline is optional in the table, hence the null test before its vertices are read. An
    // empty result therefore does not mean that the property has no polygons.
    const auto boundary = propertyPolygons_->getPropertyBoundary();
    return boundary ? VLMercatorList::convertFrom(boundary->getBoundary())
                    : std::vector<std::shared_ptr<VLMercator>>();
}

std::shared_ptr<VLMercator> VLPropertyPolygons::propertyBoundaryCentroid() const {
    // Null rather than a point at 0, 0 marks a missing outline, so callers must test the result
    // before using it.
    const auto boundary = propertyPolygons_->getPropertyBoundary();
    return boundary ? VLPositionTypeConverter::convertFromMercator(boundary->getCentroid()) : nullptr;
}

}  // namespace Velnora

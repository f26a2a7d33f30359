/*
 * Answers property-wide questions about one property and hands out views of its parts. The point
 * test and the building search read the data object captured at creation, while the list views,
 * the search objects and the outline are looked up again by property id on each call. Once the
 * manager drops or replaces the property, the two groups can therefore disagree: the point test
 * still answers from the old data while a list call returns null or newer data.
 */
#include "bridge/data/VLPropertyData.h"

#include "bridge/converter/VLBasicTypeConverter.h"
#include "bridge/data/VLMapPolygon.h"
#include "bridge/data/VLPropertyEntities.h"
#include "bridge/data/VLPropertyPoints.h"
#include "bridge/data/VLPropertyPolygons.h"
#include "bridge/data/VLPropertyPolylines.h"
#include "bridge/data/VLPropertySearchEntities.h"
#include "bridge/data/VLPropertySearchFilters.h"
#include "bridge/utils/VLCachedMapData.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace Velnora {

namespace {

// The radius around a point within which buildings count as local, map metres.
constexpr float kLocalBuildingRadius = 70.0F;

}  // namespace

std::shared_ptr<VLPropertyData> VLPropertyData::initWithPropertyId(int64_t propertyId) {
    // The null test must come before the wrap, because propertyId() and the queries dereference
    // the pointer unchecked. The public constructor makes no such test, so its callers must pass
    // data that is not null.
    auto data = VLCachedMapData::property(propertyId);
    return data ? std::make_shared<VLPropertyData>(std::move(data)) : nullptr;
}

std::shared_ptr<VLPropertyEntities> VLPropertyData::entities() const {
    return VLPropertyEntities::initWithPropertyId(propertyId());
}

std::shared_ptr<VLPropertyPolygons> VLPropertyData::polygons() const {
    return VLPropertyPolygons::initWithPropertyId(propertyId());
}

std::shared_ptr<VLPropertyPolylines> VLPropertyData::polylines() const {
    return VLPropertyPolylines::initWithPropertyId(propertyId());
}

std::shared_ptr<VLPropertyPoints> VLPropertyData::points() const {
    return VLPropertyPoints::initWithPropertyId(propertyId());
}

std::shared_ptr<VLPropertySearchEntities> VLPropertyData::searchEntities() const {
    return VLPropertySearchEntities::initWithPropertyId(propertyId());
}

std::shared_ptr<VLPropertySearchFilters> VLPropertyData::propertySearchFilters() const {
    return VLPropertySearchFilters::initWithPropertyId(propertyId());
}

bool VLPropertyData::isPointInsideProperty(const VLMercator& point) const {
    // The engine point takes three coordinates; the caller supplies x and y, and the third is
    // fixed at 0.
    return propertyData_->isPointInsideProperty(VelnoraCpp::Mercator(point.x(), point.y(), 0.0));
}

std::vector<int32_t> VLPropertyData::getLocalBuildingIds(const VLMercator& point) const {
    // The result is kept in a named local because begin() and end() must come from the same
    // container; calling the query twice would pair iterators of two different ones.
    const auto ids = VLBasicTypeConverter::convertFromHashSet(propertyData_->getLocalBuildingIds(
        VelnoraCpp::Mercator(point.x(), point.y(), 0.0), kLocalBuildingRadius));
    return {ids.begin(), ids.end()};
}

std::shared_ptr<VLMapPolygon> VLPropertyData::boundingPolygon() const {
    return VLMapPolygon::initWithBoundingPropertyId(propertyId());
}

}  // namespace Velnora

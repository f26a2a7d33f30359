/*
 * Answers geometry queries for one heat map polygon from the polygon it holds, with fixed
 * fallbacks when parts are absent, and writes its outline and colour as JSON.
 */
#include "engine/map-data/models/building/HeatMapItem.h"

#include <utility>

#include "engine/geometry/models/core-models/IPoint.h"

namespace VelnoraCpp {

// The getters return references, so their fallbacks need static storage; a local value would
// dangle.
const Mercator HeatMapItem::default_centroid = Mercator(0.0, 0.0, 0.0);
const std::vector<Mercator> HeatMapItem::default_boundary = {};

HeatMapItem::HeatMapItem(const IParentMercatorOffset& parent, std::shared_ptr<Mercator> centroid,
                         std::shared_ptr<MapPolygon> polygon, float /*score*/,
                         std::shared_ptr<const Colour> colour)
    : MapPolygon(parent),
      propertyId_(parent.getPropertyId()),
      buildingId_(parent.getBuildingId()),
      floorId_(parent.getFloorId()),
      centroid_(std::move(centroid)),
      polygon_(std::move(polygon)),
      colour_(std::move(colour)) {}

// An explicit centre wins even when a polygon is present, so it may differ from the polygon's own
// centroid.
const Mercator& HeatMapItem::getCentroid() const {
    if (centroid_ != nullptr) return *centroid_;
    if (polygon_ != nullptr) return polygon_->getCentroid();
    return default_centroid;
}

float HeatMapItem::getArea() const { return polygon_ != nullptr ? polygon_->getArea() : 0.0F; }

const std::vector<Mercator>& HeatMapItem::getBoundary() const {
    return polygon_ != nullptr ? polygon_->getBoundary() : default_boundary;
}

bool HeatMapItem::deserializeFromObj(const rapidjson::Value& /*obj*/) { return false; }

bool HeatMapItem::serializeToWriter(Writer* writer) const {
    // Checked before the first key, so an incomplete item leaves the writer's output untouched.
    if (polygon_ == nullptr || colour_ == nullptr) return false;
    if (!writer->Key("boundary") || !writer->StartArray()) return false;
    for (const Mercator& point : polygon_->getBoundary()) {
        // The chain stops at the first refused write. The array or point object then stays open,
        // so after false the output may be partial.
        if (!writer->StartObject() || !IPoint::appendSerialize(point, writer) || !writer->EndObject()) {
            return false;
        }
    }
    return writer->EndArray() && writer->Key("colour") && writer->StartObject() &&
           Colour::appendSerialize(*colour_, writer) && writer->EndObject();
}

}  // namespace VelnoraCpp

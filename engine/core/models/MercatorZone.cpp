/*
 * Keeps a zone's identifiers together with a map point and carries them between callers, JSON and
 * shared pointers. The constructors written out here delegate until they reach the six-value one,
 * which alone initialises the members. Reading gathers everything in locals before the setters
 * run, and writing wraps what IMercatorZone appends in one JSON object. The builder creates one
 * shared MercatorZone up front and edits it in place.
 */
#include "engine/core/models/MercatorZone.h"

#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

MercatorZone::MercatorZone() : MercatorZone(-1, -1, -1, 0.0, 0.0, 0.0) {}

MercatorZone::MercatorZone(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y)
    : MercatorZone(propertyId, buildingId, floorId, x, y, 0.0) {}

MercatorZone::MercatorZone(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y,
                           double z)
    : propertyId_(propertyId), buildingId_(buildingId), floorId_(floorId), x_(x), y_(y), z_(z) {}

// The point's own z is not taken: a point (3, 4, 5) is stored as (3, 4, 0). Builder::setMercator
// differs here and would store z as 5.
MercatorZone::MercatorZone(int32_t propertyId, int32_t buildingId, int32_t floorId, const IPoint& point)
    : MercatorZone(propertyId, buildingId, floorId, point.getX(), point.getY(), 0.0) {}

MercatorZone::MercatorZone(const IZone& zone, const IPoint& point)
    : MercatorZone(zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId(), point.getX(), point.getY(),
                   0.0) {}

MercatorZone::MercatorZone(const IZone& zone, double x, double y)
    : MercatorZone(zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId(), x, y, 0.0) {}

MercatorZone::MercatorZone(const IZone& zone, double x, double y, double z)
    : MercatorZone(zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId(), x, y, z) {}

MercatorZone::MercatorZone(const IMercatorZone& other)
    : MercatorZone(other.getPropertyId(), other.getBuildingId(), other.getFloorId(), other.getX(),
                   other.getY(), other.getZ()) {}

bool MercatorZone::deserializeFromObj(const rapidjson::Value& obj) {
    // The identifiers go through the plain setters; all members are checked before any is set.
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    int32_t floorId = 0;
    double x = 0.0;
    double y = 0.0;
    // The setters run only once both reads have succeeded. An object with valid identifiers and x
    // but no y returns here, with the old identifiers still in place.
    if (!IZone::deserializeIds(obj, &propertyId, &buildingId, &floorId) ||
        !JsonMember::readPoint(obj, &x, &y)) {
        return false;
    }
    setPropertyId(propertyId);
    setBuildingId(buildingId);
    setFloorId(floorId);
    setX(x);
    setY(y);
    return true;
}

bool MercatorZone::serializeToWriter(JSONBase::Writer* writer) const {
    // The chain stops at the first step that fails, so after a false the writer can hold an object
    // that was opened but not closed, and its output is incomplete.
    return writer->StartObject() && IMercatorZone::appendSerialize(*this, writer) && writer->EndObject();
}

MercatorZone MercatorZone::clone(const IMercatorZone& zone) { return MercatorZone(zone); }

std::shared_ptr<MercatorZone> MercatorZone::clonePtr(const std::shared_ptr<const IMercatorZone>& zone) {
    // The null test has to precede the dereference. The result is a separate object, so later
    // setter calls on it do not reach the source.
    return zone == nullptr ? nullptr : std::make_shared<MercatorZone>(*zone);
}

MercatorZone::Builder::Builder() : zone_(std::make_shared<MercatorZone>()) {}

MercatorZone::Builder& MercatorZone::Builder::setPropertyId(int32_t propertyId) {
    zone_->setPropertyId(propertyId);
    return *this;
}

MercatorZone::Builder& MercatorZone::Builder::setBuildingId(int32_t buildingId) {
    zone_->setBuildingId(buildingId);
    return *this;
}

MercatorZone::Builder& MercatorZone::Builder::setFloorId(int32_t floorId) {
    zone_->setFloorId(floorId);
    return *this;
}

MercatorZone::Builder& MercatorZone::Builder::setMercator(const IPoint& point) {
    zone_->setX(point.getX());
    zone_->setY(point.getY());
    zone_->setZ(point.getZ());
    return *this;
}

}  // namespace VelnoraCpp

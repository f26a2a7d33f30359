/*
 * Holds three identifiers by value and leaves their JSON members and their comparison to IZone,
 * adding the enclosing object and a hash.
 */
#include "engine/core/models/Zone.h"

namespace VelnoraCpp {

namespace {

// Extends the sign: -1 becomes 64 one bits.
uint64_t widen(int32_t id) { return static_cast<uint64_t>(static_cast<int64_t>(id)); }

}  // namespace

Zone::Zone() : Zone(-1, -1, -1) {}

Zone::Zone(int32_t propertyId, int32_t buildingId, int32_t floorId)
    : propertyId_(propertyId), buildingId_(buildingId), floorId_(floorId) {}

Zone Zone::clone(const IZone& zone) {
    return Zone(zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId());
}

bool Zone::deserializeFromObj(const rapidjson::Value& obj) {
    return IZone::deserializeIds(obj, &propertyId_, &buildingId_, &floorId_);
}

bool Zone::serializeToWriter(JSONBase::Writer* writer) const {
    return writer->StartObject() && IZone::appendSerialize(*this, writer) && writer->EndObject();
}

uint64_t Zone::Hash::operator()(const Zone& zone) const {
    // Zone (1, 2, 3) gives (1 ^ 2 ^ 6) >> 1 = 2, and so does (2, 1, 3); Compare tells such zones
    // apart.
    return (widen(zone.propertyId_) ^ widen(zone.buildingId_) ^ (widen(zone.floorId_) << 1)) >> 1;
}

bool Zone::Compare::operator()(const Zone& a, const Zone& b) const {
    return static_cast<const IZone&>(a) == static_cast<const IZone&>(b);
}

}  // namespace VelnoraCpp

/*
 * Identifies a map entity by four ids, compares and hashes those ids for unordered containers, and
 * carries them through JSON, with the three zone ids handled by the shared zone helpers.
 */
#include "engine/core/models/EntityZone.h"

#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

namespace {

// Sign-extends before going unsigned, so -1 becomes 64 one bits.
uint64_t widen(int32_t id) { return static_cast<uint64_t>(static_cast<int64_t>(id)); }

}  // namespace

EntityZone::EntityZone(int32_t propertyId, int32_t buildingId, int32_t floorId, int32_t entityId)
    : propertyId_(propertyId), buildingId_(buildingId), floorId_(floorId), entityId_(entityId) {}

bool EntityZone::operator==(const EntityZone& other) const {
    return propertyId_ == other.propertyId_ && buildingId_ == other.buildingId_ &&
           floorId_ == other.floorId_ && entityId_ == other.entityId_;
}

// An id of 0 or below counts as absent; the entity id is not tested.
bool EntityZone::isBuildingEntity() const { return propertyId_ > 0 && buildingId_ > 0 && floorId_ > 0; }

bool EntityZone::deserializeFromObj(const rapidjson::Value& obj) {
    // Locals hold the ids until all four have been read.
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    int32_t floorId = 0;
    int32_t entityId = 0;
    if (!IZone::deserializeIds(obj, &propertyId, &buildingId, &floorId) ||
        !JsonMember::readInt32(obj, "eId", &entityId)) {
        return false;
    }
    propertyId_ = propertyId;
    buildingId_ = buildingId;
    floorId_ = floorId;
    entityId_ = entityId;
    return true;
}

bool EntityZone::serializeToWriter(Writer* writer) const {
    return writer->StartObject() && IZone::appendSerialize(*this, writer) &&
           JsonMember::writeInt32(writer, "eId", entityId_) && writer->EndObject();
}

uint64_t EntityZone::Hash::operator()(const EntityZone& zone) const {
    // Ids 1, 2, 3 and entity 5 give (0 ^ 10) >> 1 = 5; swapping property and building gives the
    // same hash, so equality must separate them.
    return (widen(zone.getPropertyId()) ^ widen(zone.getBuildingId()) ^ widen(zone.getFloorId()) ^
            (widen(zone.getEntityId()) << 1)) >>
           1;
}

}  // namespace VelnoraCpp

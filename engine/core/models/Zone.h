#pragma once

#include <cstdint>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A property, building and floor by their identifiers; the JSON form is {"pId":..,"bId":..,"fId":..}.
class Zone : public IZone, public JSONBase {
  public:
    // The zone (-1, -1, -1): no property, building or floor.
    Zone();
    Zone(int32_t propertyId, int32_t buildingId, int32_t floorId);
    Zone(const Zone&) = default;
    Zone& operator=(const Zone&) = default;
    ~Zone() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }

    // True when the floor id is present (greater than 0).
    bool hasFloorId() const { return floorId_ > 0; }

    // A new zone with the identifiers of `zone`.
    static Zone clone(const IZone& zone);

    // Reads "pId", "bId", "fId"; false, and the zone unchanged, unless all three are JSON integers within
    // the signed 32-bit range.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes the zone as one JSON object.
    bool serializeToWriter(JSONBase::Writer* writer) const override;

    // Hash of a zone for unordered containers: with the identifiers sign-extended to 64 bits,
    // (P xor B xor (F << 1)) >> 1 (logical shift).
    struct Hash {
        uint64_t operator()(const Zone& zone) const;
    };
    // Equality of zones for unordered containers: IZone::operator==.
    struct Compare {
        bool operator()(const Zone& a, const Zone& b) const;
    };

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
};

}  // namespace VelnoraCpp

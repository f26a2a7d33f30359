#pragma once

#include <cstdint>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A place inside a venue named by its property, building and floor identifiers (32-bit signed; -1 for
// none, and any value of 0 or less counts as absent where presence is tested). Positions, entities and
// zones with points all implement it, so they compare equal when their three identifiers agree.
class IZone {
  public:
    virtual ~IZone() = default;

    // Identifier of the property (venue), -1 for none.
    virtual int32_t getPropertyId() const = 0;
    // Identifier of the building, -1 for none.
    virtual int32_t getBuildingId() const = 0;
    // Identifier of the floor, -1 for none.
    virtual int32_t getFloorId() const = 0;

    // True when the property, building and floor identifiers of both zones are equal; nothing else
    // (points, entity ids) takes part.
    bool operator==(const IZone& other) const;
    bool operator!=(const IZone& other) const { return !(*this == other); }

    // Writes "pId", "bId", "fId" into the object the writer is in; opens and closes nothing.
    static bool appendSerialize(const IZone& zone, JSONBase::Writer* writer);
    // Write one key ("pId", "bId" or "fId") and the integer.
    static bool appendSerializePropertyId(int32_t propertyId, JSONBase::Writer* writer);
    static bool appendSerializeBuildingId(int32_t buildingId, JSONBase::Writer* writer);
    static bool appendSerializeFloorId(int32_t floorId, JSONBase::Writer* writer);
    // Read "pId", "bId" or "fId" of a JSON object into `out`. False, and `out` untouched, unless the member
    // is a JSON integer within the signed 32-bit range.
    static bool deserializePropertyId(const rapidjson::Value& obj, int32_t* out);
    static bool deserializeBuildingId(const rapidjson::Value& obj, int32_t* out);
    static bool deserializeFloorId(const rapidjson::Value& obj, int32_t* out);
    // Reads all three identifiers; false, and nothing written, unless all three are readable.
    static bool deserializeIds(const rapidjson::Value& obj, int32_t* propertyId, int32_t* buildingId,
                               int32_t* floorId);

  protected:
    IZone() = default;
    IZone(const IZone&) = default;
    IZone& operator=(const IZone&) = default;
};

}  // namespace VelnoraCpp

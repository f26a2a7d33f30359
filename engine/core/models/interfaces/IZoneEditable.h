#pragma once

#include "engine/core/models/interfaces/IZone.h"

namespace VelnoraCpp {

// A zone whose identifiers can be set through the interface.
class IZoneEditable : public IZone {
  public:
    ~IZoneEditable() override = default;

    virtual void setPropertyId(int32_t propertyId) = 0;
    virtual void setBuildingId(int32_t buildingId) = 0;
    virtual void setFloorId(int32_t floorId) = 0;

    // Reads "pId", "bId", "fId" and sets them in this order. False, and nothing set, unless all three are
    // JSON integers within the signed 32-bit range.
    static bool deserializeFromObj(IZoneEditable& zone, const rapidjson::Value& obj);

  protected:
    IZoneEditable() = default;
    IZoneEditable(const IZoneEditable&) = default;
    IZoneEditable& operator=(const IZoneEditable&) = default;
};

}  // namespace VelnoraCpp

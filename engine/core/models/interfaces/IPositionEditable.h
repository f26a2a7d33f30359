#pragma once

#include "engine/core/models/interfaces/IMercatorTime.h"
#include "engine/core/models/interfaces/IZoneEditable.h"

namespace VelnoraCpp {

// A position whose identifiers can be set through the interface.
class IPositionEditable : public IMercatorTime, public IZoneEditable {
  public:
    ~IPositionEditable() override = default;

    // Reads the identifiers, then x, y, the accuracy members and the timestamp, setting them in this
    // order. False, and nothing set, when a member is missing or mistyped.
    static bool deserializeFromObj(IPositionEditable& value, const rapidjson::Value& obj);

  protected:
    IPositionEditable() = default;
    IPositionEditable(const IPositionEditable&) = default;
    IPositionEditable& operator=(const IPositionEditable&) = default;
};

}  // namespace VelnoraCpp

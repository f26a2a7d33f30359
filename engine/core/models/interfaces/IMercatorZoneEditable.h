#pragma once

#include "engine/core/models/interfaces/IZoneEditable.h"
#include "engine/geometry/models/positioning-models/IMercator.h"

namespace VelnoraCpp {

// An editable zone that also is a map point.
class IMercatorZoneEditable : public IZoneEditable, public virtual IMercator {
  public:
    ~IMercatorZoneEditable() override = default;

    // Reads "pId", "bId", "fId" and then "x", "y", setting them in this order. False, and nothing set,
    // unless the identifiers are JSON integers within the signed 32-bit range and x and y are numbers.
    static bool deserializeFromObj(IMercatorZoneEditable& zone, const rapidjson::Value& obj);

  protected:
    IMercatorZoneEditable() = default;
    IMercatorZoneEditable(const IMercatorZoneEditable&) = default;
    IMercatorZoneEditable& operator=(const IMercatorZoneEditable&) = default;
};

}  // namespace VelnoraCpp

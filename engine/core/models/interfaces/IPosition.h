#pragma once

#include "engine/core/models/interfaces/IMercatorTime.h"
#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// Where the user is: a zone, a map point, an accuracy and a timestamp in one value. Through the virtual
// bases an object has exactly one point, one accuracy and one timestamp.
class IPosition : public IMercatorZone, public virtual IMercatorTime, public virtual IPointAccuracy {
  public:
    ~IPosition() override = default;

    // Writes "pId", "bId", "fId", "x", "y", "varX", "varY", "covXY", "timestamp" into the object the
    // writer is in; opens and closes nothing.
    static bool appendSerialize(const IPosition& value, JSONBase::Writer* writer);

  protected:
    IPosition() = default;
    IPosition(const IPosition&) = default;
    IPosition& operator=(const IPosition&) = default;
};

}  // namespace VelnoraCpp

#pragma once

#include "engine/core/models/interfaces/IAccuracy.h"
#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A point with an accuracy: the form in which fixes, observations and initial locations are handed
// around. Both bases are virtual, so an object has one point and one accuracy however many interfaces
// it implements.
class IPointAccuracy : public virtual IPoint, public virtual IAccuracy {
  public:
    ~IPointAccuracy() override = default;

    // Writes "x", "y", then "varX", "varY", "covXY" into the object the writer is in.
    static bool appendSerialize(const IPointAccuracy& value, JSONBase::Writer* writer);
    // Reads x and y, then the accuracy members, through the setters; z is not read. False, and nothing
    // set, when a member is missing or mistyped.
    static bool deserializeFromObj(IPointAccuracy& value, const rapidjson::Value& obj);

  protected:
    IPointAccuracy() = default;
    IPointAccuracy(const IPointAccuracy&) = default;
    IPointAccuracy& operator=(const IPointAccuracy&) = default;
};

}  // namespace VelnoraCpp

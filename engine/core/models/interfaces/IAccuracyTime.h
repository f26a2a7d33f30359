#pragma once

#include "engine/core/models/interfaces/IAccuracy.h"
#include "engine/core/models/interfaces/ITimestamp.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// An accuracy with a timestamp. The accuracy base is virtual so that values combining this with other
// accuracy-carrying interfaces hold one accuracy.
class IAccuracyTime : public ITimestamp, public virtual IAccuracy {
  public:
    ~IAccuracyTime() override = default;

    // Writes "varX", "varY", "covXY", then "timestamp" into the object the writer is in. False when the
    // writer refuses a value.
    static bool appendSerialize(const IAccuracyTime& value, JSONBase::Writer* writer);
    // Reads the accuracy members, then the timestamp. False, and `value` unchanged, when a member is
    // missing or mistyped.
    static bool deserializeFromObj(IAccuracyTime& value, const rapidjson::Value& obj);

  protected:
    IAccuracyTime() = default;
    IAccuracyTime(const IAccuracyTime&) = default;
    IAccuracyTime& operator=(const IAccuracyTime&) = default;
};

}  // namespace VelnoraCpp

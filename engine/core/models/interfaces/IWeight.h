#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A single-precision weight, such as the weight of a candidate position.
class IWeight {
  public:
    virtual ~IWeight() = default;

    virtual float getWeight() const = 0;
    virtual void setWeight(float weight) = 0;

    // Writes "weight" into the object the writer is in. False when the writer refuses the value.
    static bool appendSerialize(const IWeight& value, JSONBase::Writer* writer);
    // Reads "weight" as a single-precision value. False, and `value` unchanged, when it is missing, not a
    // number or outside the single-precision range.
    static bool deserializeFromObj(IWeight& value, const rapidjson::Value& obj);

  protected:
    IWeight() = default;
    IWeight(const IWeight&) = default;
    IWeight& operator=(const IWeight&) = default;
};

}  // namespace VelnoraCpp

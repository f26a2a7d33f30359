#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A point in time, in Unix milliseconds held as a double. Implementations carry exactly one timestamp
// however many interfaces they implement (classes inherit it virtually where needed).
class ITimestamp {
  public:
    virtual ~ITimestamp() = default;

    // The timestamp in Unix milliseconds.
    virtual double getTimestamp() const = 0;
    // Replaces the timestamp (Unix milliseconds).
    virtual void setTimestamp(double timestamp) = 0;

    // Writes the member "timestamp" into the JSON object the writer is in; opens and closes nothing.
    // False when the writer refuses the value (a non-finite timestamp).
    static bool appendSerialize(const ITimestamp& value, JSONBase::Writer* writer);
    // Reads the member "timestamp" of a JSON object into `value`. False, and `value` unchanged, when the
    // member is missing or not a number.
    static bool deserializeFromObj(ITimestamp& value, const rapidjson::Value& obj);

  protected:
    ITimestamp() = default;
    ITimestamp(const ITimestamp&) = default;
    ITimestamp& operator=(const ITimestamp&) = default;
};

}  // namespace VelnoraCpp

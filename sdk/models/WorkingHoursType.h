#pragma once

// Weekly opening periods grouped under text keys, read from one JSON value that tolerates the wrong
// shape: a value of another JSON type anywhere inside gives the empty map instead of a failure.

#include <map>
#include <string>
#include <vector>

#include "sdk/models/PeriodInfo.h"

namespace Velnora {

class JsonDecoder;
class JsonWriter;

/// A value with one case, `dictionary`: a map from text to a list of periods. A missing required key or
/// a null where a value is required still fails the decoding.
struct WorkingHoursType {
    std::map<std::string, std::vector<PeriodInfo>> dictionary;

    /// The wrapped map.
    const std::map<std::string, std::vector<PeriodInfo>>& keysAndValues() const { return dictionary; }

    /// Reads the current value as an object of arrays of periods, absorbing type mismatches.
    static bool decode(JsonDecoder& decoder, WorkingHoursType& out);
    /// Writes the map as one object of arrays of period objects.
    bool encode(JsonWriter& out) const;
    bool operator==(const WorkingHoursType&) const = default;
};

}  // namespace Velnora

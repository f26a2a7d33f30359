#pragma once

// A map entity's keywords: per language code, one text of keywords separated by ",".

#include <map>
#include <string>

namespace Velnora {

class JsonDecoder;
class JsonWriter;

/// A value with one case, `dictionary`. Decoding a value of the wrong shape gives the empty map instead
/// of a failure; an object with a null member still fails.
struct KeywordType {
    std::map<std::string, std::string> dictionary;

    /// The map from language code to keyword text.
    const std::map<std::string, std::string>& keysAndValues() const { return dictionary; }

    /// Reads the current value as a map of texts, absorbing type mismatches.
    static bool decode(JsonDecoder& decoder, KeywordType& out);
    /// Writes the map as one object.
    bool encode(JsonWriter& out) const;
    bool operator==(const KeywordType&) const = default;
};

}  // namespace Velnora

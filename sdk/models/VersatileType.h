#pragma once

// A content value that the server sends in one of three shapes: a map from language code to text (or
// null), a map from language code to a list of texts, or one plain text.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Velnora {

class JsonDecoder;
class JsonWriter;

/// Holds whichever shape arrived and encodes back in that shape. A value; never changed after decoding.
struct VersatileType {
    using DictOfString = std::map<std::string, std::optional<std::string>>;
    using DictOfStringArray = std::map<std::string, std::vector<std::string>>;
    /// The three cases, in the order decoding tries them: `dictOfString`, `dictOfStringArray`, `string`.
    using Payload = std::variant<DictOfString, DictOfStringArray, std::optional<std::string>>;
    /// The payload as `containedValue` hands it out; a `string` case without text gives nothing.
    using Contained = std::variant<DictOfString, DictOfStringArray, std::string>;

    Payload payload;

    /// The text for `langCode` with no fallback: the map's text (the first of the list), or the plain text
    /// whatever the code; nothing when the language is missing or has no text.
    std::optional<std::string> description(std::string_view langCode = "en") const;
    /// The payload, or nothing for a plain value without text.
    std::optional<Contained> containedValue() const;

    /// Reads the current value, trying the three shapes in turn; a shape that fails other than by a type
    /// mismatch stops the decoding.
    static bool decode(JsonDecoder& decoder, VersatileType& out);
    /// Writes the payload in the JSON form of its case (a language without text, or no text, as null).
    bool encode(JsonWriter& out) const;
    bool operator==(const VersatileType&) const = default;
};

}  // namespace Velnora

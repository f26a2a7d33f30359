#pragma once

// Why a JSON reply did not decode into its record, and where in the reply.

#include <string>

namespace Velnora {

/// The four ways a decoding fails.
enum class DecodingErrorKind {
    /// The bytes are not JSON, or a value cannot be held by its field (a fraction for an integer, a number
    /// beyond the field's range, a map key that is not a decimal integer).
    dataCorrupted,
    /// A required key is missing from its object.
    keyNotFound,
    /// A value is null where one is required.
    valueNotFound,
    /// A value has another JSON type than its field requires.
    typeMismatch,
};

/// The name of a kind as the log lines print it: "dataCorrupted", "keyNotFound", ...
const char* decodingErrorKindName(DecodingErrorKind kind);

/// One decoding failure: its kind, the coding path of the value that failed (keys joined by ".", array
/// positions as "[i]", empty for the top-level value) and a sentence on what was found.
struct DecodingError {
    DecodingErrorKind kind = DecodingErrorKind::dataCorrupted;
    std::string codingPath;
    std::string debugDescription;
    /// For a type mismatch and a missing value, the type the value was to be read as ("String", "Bool",
    /// "Int64", "Int32", "Double", "Float", "Array", "Dictionary", or "Value" for a value of several
    /// shapes); empty for the other kinds.
    std::string typeName;

    /// One line for the log: the kind, the path and the sentence.
    std::string description() const;
};

}  // namespace Velnora

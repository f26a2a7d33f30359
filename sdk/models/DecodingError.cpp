/*
 * Builds the log line of a decoding failure; the kind's name comes from a switch without a
 * default, so values outside the enumerators fall through to "dataCorrupted".
 */
#include "sdk/models/DecodingError.h"

namespace Velnora {

const char* decodingErrorKindName(DecodingErrorKind kind) {
    switch (kind) {
        case DecodingErrorKind::dataCorrupted:
            return "dataCorrupted";
        case DecodingErrorKind::keyNotFound:
            return "keyNotFound";
        case DecodingErrorKind::valueNotFound:
            return "valueNotFound";
        case DecodingErrorKind::typeMismatch:
            return "typeMismatch";
    }
    return "dataCorrupted";
}

// Leaves `typeName` out; a missing name reads: keyNotFound at "info.longName": No value...
std::string DecodingError::description() const {
    std::string text = decodingErrorKindName(kind);
    text += " at \"";
    text += codingPath;
    text += "\": ";
    text += debugDescription;
    return text;
}

}  // namespace Velnora

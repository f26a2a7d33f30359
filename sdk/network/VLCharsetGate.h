#pragma once

// The text gate of the synchronous requests: whether a reply body reads as text in the character set
// its "Content-Type" declares (ISO Latin-1 when it declares none). Only textual media types are read
// (text/*, JSON, XML and JavaScript types); a body of any other type, such as a zip archive or an image,
// passes whatever its parameters say, because the caller wants its bytes, not its text.

#include <optional>
#include <string>
#include <string_view>

namespace Velnora {

class VLCharsetGate {
  public:
    VLCharsetGate() = delete;

    // The media type of a "Content-Type" value in lower case, without parameters and blanks ("" when
    // the value names none).
    static std::string mediaType(std::string_view contentType);
    // The value of the "charset" parameter in lower case, with its quotes and escapes removed, or
    // nothing when the value has no such parameter (or an empty one). Parameter names are matched
    // without regard to case; the first "charset" counts.
    static std::optional<std::string> charset(std::string_view contentType);
    // Whether a body of `mediaType` (as `mediaType` returns it) is read as text by the gate.
    static bool isTextual(std::string_view mediaType);
    // Whether `body` with the reply header `contentType` passes the gate: a non-textual type always
    // passes; a textual one passes when the body decodes in its declared character set, or in ISO
    // Latin-1 without one. A character set that the platform cannot decode fails.
    static bool passes(std::string_view contentType, std::string_view body);
};

}  // namespace Velnora

#pragma once

// Whole text files read as the platform reads them: the bytes decoded from UTF-8 or UTF-16 into UTF-8
// text. A sequence that is not valid in the encoding becomes U+FFFD; decoding never fails.

#include <optional>
#include <string>
#include <string_view>

namespace Velnora {

enum class TextEncoding {
    // A leading byte-order mark (EF BB BF) is dropped.
    Utf8,
    // The byte order of a leading mark (FF FE little-endian, FE FF big-endian), which is dropped;
    // little-endian without one. An odd last byte becomes U+FFFD.
    Utf16,
    // As Utf16, but big-endian without a mark.
    Utf16BigEndian,
};

// The name of an encoding as the command prints it: "UTF-8", "UTF-16 little-endian" or "UTF-16
// big-endian" (Utf16 names its byte order without a mark).
const char* encodingName(TextEncoding encoding);

// `bytes` as valid UTF-8 text: valid UTF-8 is copied unchanged (a leading byte-order mark included); each
// maximal invalid subpart (an unexpected byte, a truncated or overlong sequence, a surrogate, a code above
// U+10FFFF) becomes one U+FFFD.
std::string repairUtf8(std::string_view bytes);

// `bytes` decoded as `encoding`, as UTF-8 text.
std::string decodeText(std::string_view bytes, TextEncoding encoding);

// The whole file at `path` decoded as `encoding`; nothing when it cannot be opened or read.
std::optional<std::string> readTextFile(const std::string& path, TextEncoding encoding);

// The encoding that the bytes themselves show: a leading byte-order mark names it (Utf16 for FF FE,
// Utf16BigEndian for FE FF). Without one, the pattern of NUL bytes decides: UTF-16 text has one in every
// character below U+0100, so NUL bytes at a quarter or more of the odd offsets show little-endian UTF-16,
// at a quarter or more of the even offsets big-endian, and anything else is UTF-8 (a stray NUL byte in
// UTF-8 text does not make it UTF-16). Empty bytes show `otherwise`.
TextEncoding encodingShownBy(std::string_view bytes, TextEncoding otherwise);

// The whole file at `path` decoded in the encoding its bytes show (`encodingShownBy`, `otherwise` for an
// empty file), which `used` receives when given; nothing when it cannot be opened or read.
std::optional<std::string> readTextFileInItsEncoding(const std::string& path, TextEncoding otherwise,
                                                     TextEncoding* used = nullptr);

}  // namespace Velnora

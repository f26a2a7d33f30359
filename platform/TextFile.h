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
};

// `bytes` decoded as `encoding`, as UTF-8 text.
std::string decodeText(std::string_view bytes, TextEncoding encoding);

// The whole file at `path` decoded as `encoding`; nothing when it cannot be opened or read.
std::optional<std::string> readTextFile(const std::string& path, TextEncoding encoding);

// The encoding that the bytes themselves show: a leading byte-order mark names it; without one, text
// holding a NUL byte is UTF-16 (every character below U+0100 has one in that encoding) and text without
// any is UTF-8. Empty bytes show `otherwise`.
TextEncoding encodingShownBy(std::string_view bytes, TextEncoding otherwise);

// The whole file at `path` decoded in the encoding its bytes show (`encodingShownBy`, `otherwise` for an
// empty file), which `used` receives when given; nothing when it cannot be opened or read.
std::optional<std::string> readTextFileInItsEncoding(const std::string& path, TextEncoding otherwise,
                                                     TextEncoding* used = nullptr);

}  // namespace Velnora

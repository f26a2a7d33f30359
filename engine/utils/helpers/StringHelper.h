#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VelnoraCpp {

// Class-wide string functions: printf-style formatting into a string, splitting and joining, prefix
// and suffix tests, lower-casing, character removal and base64. They work only on their arguments and
// may run on any thread.
class StringHelper {
  public:
    StringHelper() = delete;

    // `vformat` of `format` and the values for its conversions. The format must be a literal: text from
    // outside data goes in as a "%s" argument.
    static std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The text that `format` and `args` expand to, however long. A null format, or a formatting error
    // that persists while the buffer is doubled a few times, gives "".
    static std::string vformat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

    // Pieces of `text` between occurrences of `delimiter` (byte for byte). Empty pieces are kept only
    // with `keepEmpty`; an empty delimiter gives the whole text as the only piece.
    static std::vector<std::string> split(const std::string& text, const std::string& delimiter,
                                          bool keepEmpty);
    // The parts with `separator` between them; empty parts before the first non-empty one leave no
    // separator behind.
    static std::string join(const std::vector<std::string>& parts, const std::string& separator);

    // True if `part` occurs in `text`; an empty part always occurs.
    static bool contains(const std::string& text, const std::string& part);
    // True if `text` begins with `prefix`, byte for byte.
    static bool startsWith(const std::string& text, const std::string& prefix);
    // True if `text` ends with `suffix`, byte for byte.
    static bool endsWith(const std::string& text, const std::string& suffix);
    // Replaces the ASCII letters A to Z of `text` by their lower-case forms; other bytes stay.
    static void toLower(std::string& text);
    // Removes every occurrence of `character` from `text`, keeping the order of the rest.
    static void removeChar(std::string& text, char character);

    // Standard base64 (RFC 4648, padded with "=") of `length` bytes at `bytes` into `output`, which is
    // replaced. A null pointer counts as no bytes.
    static void base64_encode(std::string& output, const uint8_t* bytes, size_t length);
    // Standard base64 of the bytes of `input` into `output`.
    static void base64_encode(std::string& output, const std::string& input);
    // Standard base64 of `input` into `output`.
    static void base64_encode(std::string& output, const std::vector<uint8_t>& input);

    // Lenient base64 decoding of `text` into `output` (replaced). Both the standard ("+", "/") and the
    // URL-safe ("-", "_") alphabets are accepted; padding yields nothing, unpadded text decodes as if
    // padded, and any other character (spaces and line ends too) suppresses the bytes it takes part in.
    static void base64_decode(std::vector<uint8_t>& output, const std::string& text);
    // The same decoding into a string of bytes.
    static void base64_decode(std::string& output, const std::string& text);
};

}  // namespace VelnoraCpp

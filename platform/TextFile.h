#pragma once

// Whole text files read as the platform reads them: the bytes decoded from UTF-8 or UTF-16 into UTF-8
// text. A sequence that is not valid in the encoding becomes U+FFFD; decoding never fails.

#include <cstddef>
#include <functional>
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

// What the bytes of a text show of its encoding, gathered block by block: `shown` answers as
// encodingShownBy does for all the bytes added so far.
class EncodingEvidence {
  public:
    void add(std::string_view bytes);
    TextEncoding shown(TextEncoding otherwise) const;

  private:
    static constexpr size_t kMarkBytes = 3;
    std::string start_;  // the first kMarkBytes bytes, for a byte-order mark
    size_t seen_ = 0;
    size_t nulEven_ = 0;
    size_t nulOdd_ = 0;
};

// decodeText for bytes that come block by block: each `feed` appends to `out` the text of what is decided
// so far, whole characters only, and `finish` the rest; together they append exactly
// decodeText(all the bytes, encoding), however the bytes were cut.
class TextDecoder {
  public:
    explicit TextDecoder(TextEncoding encoding);
    void feed(std::string_view bytes, std::string& out);
    void finish(std::string& out);

  private:
    // Drops a leading byte-order mark of the encoding from `bytes` (a UTF-16 one sets the byte order).
    void takeMark(std::string_view& bytes);

    const TextEncoding encoding_;
    bool bigEndian_;
    bool atStart_ = true;  // no byte-order mark looked for yet
    std::string held_;     // bytes of a character (or a mark) cut by a block's end
};

// The file at `path` decoded as readTextFile decodes it, handed to `visit` in pieces of whole characters
// (joined, they are that text; an empty text gives no piece) while the file is read in blocks of
// `blockBytes`, so that a large file is never held whole. False when it cannot be opened or read (a
// failure in the middle may come after some pieces).
bool readTextFileInPieces(const std::string& path, TextEncoding encoding,
                          const std::function<void(std::string_view)>& visit,
                          size_t blockBytes = size_t{1} << 20);
// The same as readTextFileInItsEncoding decodes the file; `used` receives the encoding.
bool readTextFileInItsEncodingInPieces(const std::string& path, TextEncoding otherwise, TextEncoding* used,
                                       const std::function<void(std::string_view)>& visit,
                                       size_t blockBytes = size_t{1} << 20);
// The whole file at `path` decoded in the encoding its bytes show (`encodingShownBy`, `otherwise` for an
// empty file), which `used` receives when given; nothing when it cannot be opened or read.
std::optional<std::string> readTextFileInItsEncoding(const std::string& path, TextEncoding otherwise,
                                                     TextEncoding* used = nullptr);

}  // namespace Velnora

#include "platform/TextFile.h"
#include "platform/FileBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

namespace Velnora {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

namespace {

// `bytes` with each maximal invalid subpart replaced by U+FFFD; nothing, and no copy made, when they are
// valid UTF-8 throughout.
std::optional<std::string> repairedUtf8(std::string_view bytes) {
    // Valid runs are copied as they stand; only an invalid sequence is written anew, as U+FFFD. Text that
    // is valid throughout costs one scan.
    static constexpr char kReplacementBytes[] = "\xEF\xBF\xBD";
    std::string out;
    const size_t size = bytes.size();
    size_t runStart = 0;
    size_t i = 0;
    while (i < size) {
        // Eight ASCII bytes at a time.
        uint64_t word = 0;
        while (i + sizeof word <= size) {
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & 0x8080808080808080ULL) != 0) break;
            i += sizeof word;
        }
        if (i >= size) break;
        const auto lead = static_cast<uint8_t>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        size_t used = 1;
        bool valid = length > 0;
        for (; valid && used < length; ++used) {
            if (i + used >= size) {
                valid = false;
                break;
            }
            const auto next = static_cast<uint8_t>(bytes[i + used]);
            const uint8_t min = used == 1 ? low : 0x80;
            const uint8_t max = used == 1 ? high : 0xBF;
            if (next < min || next > max) {
                valid = false;
                break;
            }
        }
        if (valid) {
            i += length;
            continue;
        }
        // The lead byte and the continuation bytes that fitted it become one replacement.
        if (out.empty()) out.reserve(size + 8);
        out.append(bytes.data() + runStart, i - runStart);
        out.append(kReplacementBytes, 3);
        i += used;
        runStart = i;
    }
    if (runStart == 0) return std::nullopt;
    out.append(bytes.data() + runStart, size - runStart);
    return out;
}

}  // namespace

std::string repairUtf8(std::string_view bytes) {
    std::optional<std::string> repaired = repairedUtf8(bytes);
    return repaired ? std::move(*repaired) : std::string(bytes);
}

namespace {

std::string decodeUtf8(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return repairUtf8(bytes);
}

// Reads a leading UTF-16 byte-order mark: drops it from `bytes` and sets `bigEndian` to its order.
void takeUtf16Mark(std::string_view& bytes, bool& bigEndian) {
    if (bytes.size() < 2) return;
    const auto first = static_cast<uint8_t>(bytes[0]);
    const auto second = static_cast<uint8_t>(bytes[1]);
    if (first == 0xFF && second == 0xFE) {
        bigEndian = false;
        bytes.remove_prefix(2);
    } else if (first == 0xFE && second == 0xFF) {
        bigEndian = true;
        bytes.remove_prefix(2);
    }
}

// Appends the UTF-16 code units of `bytes` (an odd last byte left out) to `out` as UTF-8: a surrogate
// pair as its character, a surrogate without its partner as U+FFFD.
void appendUtf16Units(std::string_view bytes, bool bigEndian, std::string& out) {
    const auto unitAt = [&](size_t index) -> char32_t {
        const auto a = static_cast<uint8_t>(bytes[index]);
        const auto b = static_cast<uint8_t>(bytes[index + 1]);
        return bigEndian ? static_cast<char32_t>((a << 8) | b) : static_cast<char32_t>((b << 8) | a);
    };
    const size_t units = bytes.size() / 2;
    for (size_t unit = 0; unit < units; ++unit) {
        const char32_t code = unitAt(unit * 2);
        if (code >= 0xD800 && code <= 0xDBFF && unit + 1 < units) {
            const char32_t trail = unitAt((unit + 1) * 2);
            if (trail >= 0xDC00 && trail <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (trail - 0xDC00));
                ++unit;
                continue;
            }
        }
        appendUtf8(out, code >= 0xD800 && code <= 0xDFFF ? kReplacement : code);
    }
}

std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
    takeUtf16Mark(bytes, bigEndian);
    std::string out;
    out.reserve(bytes.size());
    appendUtf16Units(bytes, bigEndian, out);
    if (bytes.size() % 2 != 0) appendUtf8(out, kReplacement);
    return out;
}

}  // namespace

const char* encodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf16:
            return "UTF-16 little-endian";
        case TextEncoding::Utf16BigEndian:
            return "UTF-16 big-endian";
    }
    return "UTF-8";
}

std::string decodeText(std::string_view bytes, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? decodeUtf8(bytes)
                                          : decodeUtf16(bytes, encoding == TextEncoding::Utf16BigEndian);
}

namespace {

// decodeText(bytes, encoding), in the buffer of `bytes` when they are valid UTF-8: a recording of tens of
// megabytes is then not held twice, as its file's bytes and as their copy.
std::string decodeOwnedText(std::string bytes, TextEncoding encoding) {
    if (encoding != TextEncoding::Utf8) return decodeText(bytes, encoding);
    const size_t mark = std::string_view(bytes).starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::optional<std::string> repaired = repairedUtf8(std::string_view(bytes).substr(mark));
    if (repaired) return std::move(*repaired);
    bytes.erase(0, mark);
    return bytes;
}

}  // namespace

std::optional<std::string> readTextFile(const std::string& path, TextEncoding encoding) {
    std::optional<std::string> bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    return decodeOwnedText(std::move(*bytes), encoding);
}

void EncodingEvidence::add(std::string_view bytes) {
    if (seen_ < kMarkBytes) {
        const size_t take = std::min(bytes.size(), kMarkBytes - seen_);
        start_.append(bytes.substr(0, take));
    }
    // From NUL to NUL: a UTF-8 text has none, and memchr passes it at the memory's speed.
    const char* nul =
        bytes.empty() ? nullptr : static_cast<const char*>(std::memchr(bytes.data(), '\0', bytes.size()));
    while (nul != nullptr) {
        const auto i = static_cast<size_t>(nul - bytes.data());
        ++((seen_ + i) % 2 == 0 ? nulEven_ : nulOdd_);
        const size_t next = i + 1;
        nul = next < bytes.size() ? static_cast<const char*>(std::memchr(nul + 1, '\0', bytes.size() - next))
                                  : nullptr;
    }
    seen_ += bytes.size();
}

TextEncoding EncodingEvidence::shown(TextEncoding otherwise) const {
    if (seen_ == 0) return otherwise;
    const std::string_view start = start_;
    if (start.starts_with("\xEF\xBB\xBF")) return TextEncoding::Utf8;
    if (start.starts_with("\xFF\xFE")) return TextEncoding::Utf16;
    if (start.starts_with("\xFE\xFF")) return TextEncoding::Utf16BigEndian;
    const size_t even = (seen_ + 1) / 2;
    const size_t odd = seen_ / 2;
    if (nulOdd_ > 0 && nulOdd_ >= nulEven_ && nulOdd_ * 4 >= odd) return TextEncoding::Utf16;
    if (nulEven_ > 0 && nulEven_ > nulOdd_ && nulEven_ * 4 >= even) return TextEncoding::Utf16BigEndian;
    return TextEncoding::Utf8;
}

TextEncoding encodingShownBy(std::string_view bytes, TextEncoding otherwise) {
    EncodingEvidence evidence;
    evidence.add(bytes);
    return evidence.shown(otherwise);
}

TextDecoder::TextDecoder(TextEncoding encoding)
    : encoding_(encoding), bigEndian_(encoding == TextEncoding::Utf16BigEndian) {}

void TextDecoder::feed(std::string_view bytes, std::string& out) {
    std::string joined;
    if (!held_.empty()) {
        joined = std::move(held_);
        joined.append(bytes);
        held_.clear();
        bytes = joined;
    }
    const bool utf8 = encoding_ == TextEncoding::Utf8;
    if (atStart_) {
        // A byte-order mark is read only at the very start, once enough bytes have come to tell.
        if (bytes.size() < (utf8 ? 3u : 2u)) {
            held_.assign(bytes);
            return;
        }
        takeMark(bytes);
    }
    size_t complete = bytes.size();
    if (utf8) {
        // A sequence cut by the block's end waits for the rest: from the last byte within the last four
        // that is not a continuation byte, when it is a lead byte that needs more than what follows it.
        // Every byte before it is decided the same as in the whole text, since no sequence runs through a
        // byte that is not a continuation byte.
        for (size_t back = 1; back <= std::min<size_t>(4, bytes.size()); ++back) {
            const auto byte = static_cast<uint8_t>(bytes[bytes.size() - back]);
            if (byte >= 0x80 && byte <= 0xBF) continue;
            const size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            if (needed > back) complete = bytes.size() - back;
            break;
        }
        const std::string_view decided = bytes.substr(0, complete);
        std::optional<std::string> repaired = repairedUtf8(decided);
        if (repaired) {
            out.append(*repaired);
        } else {
            out.append(decided);
        }
    } else {
        // Whole code units only, and a leading surrogate waits for the unit that may pair with it.
        complete -= complete % 2;
        if (complete >= 2) {
            const auto a = static_cast<uint8_t>(bytes[complete - 2]);
            const auto b = static_cast<uint8_t>(bytes[complete - 1]);
            const uint32_t unit = bigEndian_ ? (uint32_t{a} << 8) | b : (uint32_t{b} << 8) | a;
            if (unit >= 0xD800 && unit <= 0xDBFF) complete -= 2;
        }
        appendUtf16Units(bytes.substr(0, complete), bigEndian_, out);
    }
    held_.assign(bytes.substr(complete));
}

void TextDecoder::takeMark(std::string_view& bytes) {
    if (encoding_ == TextEncoding::Utf8) {
        if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    } else {
        takeUtf16Mark(bytes, bigEndian_);
    }
    atStart_ = false;
}

void TextDecoder::finish(std::string& out) {
    std::string_view bytes = held_;
    const bool utf8 = encoding_ == TextEncoding::Utf8;
    if (atStart_) takeMark(bytes);
    if (utf8) {
        out.append(repairUtf8(bytes));
    } else {
        appendUtf16Units(bytes, bigEndian_, out);
        if (bytes.size() % 2 != 0) appendUtf8(out, kReplacement);
    }
    held_.clear();
}

bool readTextFileInPieces(const std::string& path, TextEncoding encoding,
                          const std::function<void(std::string_view)>& visit, size_t blockBytes) {
    TextDecoder decoder(encoding);
    std::string piece;
    const bool read = readFileBlocks(path, blockBytes, [&](std::string_view block) {
        piece.clear();
        decoder.feed(block, piece);
        if (!piece.empty()) visit(piece);
    });
    if (!read) return false;
    piece.clear();
    decoder.finish(piece);
    if (!piece.empty()) visit(piece);
    return true;
}

bool readTextFileInItsEncodingInPieces(const std::string& path, TextEncoding otherwise, TextEncoding* used,
                                       const std::function<void(std::string_view)>& visit,
                                       size_t blockBytes) {
    // The encoding depends on every byte (the share of NUL bytes), so the file is read twice: once for
    // the evidence, once for the text.
    EncodingEvidence evidence;
    if (!readFileBlocks(path, blockBytes, [&evidence](std::string_view block) { evidence.add(block); }))
        return false;
    const TextEncoding encoding = evidence.shown(otherwise);
    if (used != nullptr) *used = encoding;
    return readTextFileInPieces(path, encoding, visit, blockBytes);
}

std::optional<std::string> readTextFileInItsEncoding(const std::string& path, TextEncoding otherwise,
                                                     TextEncoding* used) {
    std::optional<std::string> bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    const TextEncoding encoding = encodingShownBy(*bytes, otherwise);
    if (used != nullptr) *used = encoding;
    return decodeOwnedText(std::move(*bytes), encoding);
}

}  // namespace Velnora

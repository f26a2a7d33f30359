#include "platform/TextFile.h"
#include "platform/FileBytes.h"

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

std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() >= 2) {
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
    const auto unitAt = [&](size_t index) -> char32_t {
        const auto a = static_cast<uint8_t>(bytes[index]);
        const auto b = static_cast<uint8_t>(bytes[index + 1]);
        return bigEndian ? static_cast<char32_t>((a << 8) | b) : static_cast<char32_t>((b << 8) | a);
    };
    std::string out;
    out.reserve(bytes.size());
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

TextEncoding encodingShownBy(std::string_view bytes, TextEncoding otherwise) {
    if (bytes.empty()) return otherwise;
    if (bytes.starts_with("\xEF\xBB\xBF")) return TextEncoding::Utf8;
    if (bytes.starts_with("\xFF\xFE")) return TextEncoding::Utf16;
    if (bytes.starts_with("\xFE\xFF")) return TextEncoding::Utf16BigEndian;
    size_t nulEven = 0;
    size_t nulOdd = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') ++(i % 2 == 0 ? nulEven : nulOdd);
    }
    const size_t even = (bytes.size() + 1) / 2;
    const size_t odd = bytes.size() / 2;
    if (nulOdd > 0 && nulOdd >= nulEven && nulOdd * 4 >= odd) return TextEncoding::Utf16;
    if (nulEven > 0 && nulEven > nulOdd && nulEven * 4 >= even) return TextEncoding::Utf16BigEndian;
    return TextEncoding::Utf8;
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

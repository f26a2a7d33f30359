#include "bridge/testing/VLReplayResource.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "engine/utils/tools/DebugLog.h"
#include "platform/PlatformResources.h"

namespace Velnora {

namespace {

using VelnoraCpp::debugLog;

constexpr double kMaxTime_ns = 4611686018427387904.0;  // 2^62

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 2^53: every integer up to it is a double exactly.
constexpr uint64_t kMaxExactInteger = uint64_t{1} << 53;
// The powers of ten that are doubles exactly: 10^0 to 10^22.
constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Whether a byte may start a line separator: line feed to carriage return, and the first bytes of U+0085
// (C2 85) and of U+2028 and U+2029 (E2 80 A8, E2 80 A9).
constexpr std::array<bool, 256> kSeparatorStart = [] {
    std::array<bool, 256> starts{};
    for (int c = '\n'; c <= '\r'; ++c) starts[static_cast<size_t>(c)] = true;
    starts[0xC2] = true;
    starts[0xE2] = true;
    return starts;
}();

// The high bit of each byte of `word` that is zero, and no other bit.
constexpr uint64_t zeroBytes(uint64_t word) {
    constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((word & kLows) + kLows) | word | kLows);
}

// Whether any byte of `word` is zero (exact: a borrow reaches a byte's high bit only past a zero byte).
constexpr bool anyZeroByte(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    return ((word - kOnes) & ~word & kHighs) != 0;
}

// Whether any byte of `word` may start a line separator: with its low bit cleared it is 0A or 0C, or
// with bit 5 set it is E2 (so C2 or E2).
constexpr bool anySeparatorStart(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    const uint64_t even = word & (0xFE * kOnes);
    return anyZeroByte(even ^ (0x0A * kOnes)) || anyZeroByte(even ^ (0x0C * kOnes)) ||
           anyZeroByte((word | (0x20 * kOnes)) ^ (0xE2 * kOnes));
}

// Whether all eight bytes of `word` are ASCII digits: each high half is 3, and adding 6 to the byte
// carries into it for none (so each low half is at most 9).
constexpr bool allDigits(uint64_t word) {
    constexpr uint64_t kHighs = 0xF0F0F0F0F0F0F0F0ULL;
    constexpr uint64_t kThrees = 0x3030303030303030ULL;
    return (word & kHighs) == kThrees && ((word + 0x0606060606060606ULL) & kHighs) == kThrees;
}

// The number that the eight ASCII digits of `word` write, the first digit in the lowest byte: the digits
// are combined in pairs, then the pairs in fours, each step one multiplication over all lanes at once.
constexpr uint64_t eightDigits(uint64_t word) {
    word -= 0x3030303030303030ULL;
    word = word * 10 + (word >> 8);
    constexpr uint64_t kLanes = 0x000000FF000000FFULL;
    constexpr uint64_t kHundreds = 100 + (uint64_t{1000000} << 32);
    constexpr uint64_t kOnes = 1 + (uint64_t{10000} << 32);
    return ((word & kLanes) * kHundreds + ((word >> 16) & kLanes) * kOnes) >> 32;
}
static_assert(eightDigits(0x3736353433323130ULL) == 1234567);  // "01234567"
static_assert(eightDigits(0x3939393939393939ULL) == 99999999);

// Adds the run of digits at text[i] to `mantissa` (times ten per digit, modulo 2^64), moves `i` past it
// and returns its length. Inlined into the number reader, whose `i` and `mantissa` then stay in registers.
[[gnu::always_inline]] inline size_t takeDigits(std::string_view text, size_t& i, uint64_t& mantissa) {
    const size_t start = i;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= text.size(); i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, text.data() + i, 8);
            if (!allDigits(word)) break;
            mantissa = mantissa * 100000000 + eightDigits(word);
        }
    }
    for (; i < text.size() && isDigit(text[i]); ++i)
        mantissa = mantissa * 10 + static_cast<uint64_t>(text[i] - '0');
    return i - start;
}

// The first position from `i` whose byte may start a line separator, text.size() when none does.
size_t nextSeparatorStart(std::string_view text, size_t i) {
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        if (anySeparatorStart(word)) break;
    }
    while (i < text.size() && !kSeparatorStart[static_cast<unsigned char>(text[i])]) ++i;
    return i;
}

// Length of the UTF-8 line separator that starts at `text[i]`, 0 when none does.
size_t separatorLength(std::string_view text, size_t i) {
    const char c = text[i];
    if (c >= '\n' && c <= '\r') return 1;
    if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\x85') return 2;
    if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
        (text[i + 2] == '\xA8' || text[i + 2] == '\xA9'))
        return 3;
    return 0;
}

}  // namespace

std::string VLReplayResource::getInertialFileName() { return "velnora_sensors"; }

std::string VLReplayResource::getWirelessFileName() { return "velnora_radio"; }

namespace {

// The file of a recording: `path`, or the bundle's resource `name` of type "csv"; nothing (logged) when
// there is no such resource.
std::optional<std::string> recordingFile(const std::optional<std::string>& path, const std::string& name,
                                         const char* logTag) {
    std::optional<std::string> resource = path ? path : PlatformResources::pathForResource(name, "csv");
    if (!resource) debugLog.i("%s cannot get file path from main bundle", logTag);
    return resource;
}

void logEncodingRead(const char* logTag, const std::string& file, TextEncoding asked, TextEncoding used) {
    if (used != asked) {
        debugLog.i("%s %s is read as %s, the encoding its bytes show", logTag, file.c_str(),
                   encodingName(used));
    }
}

}  // namespace

std::optional<VLReplayResource::Text> VLReplayResource::loadText(const std::optional<std::string>& path,
                                                                 const std::string& name,
                                                                 TextEncoding encoding, const char* logTag) {
    const std::optional<std::string> resource = recordingFile(path, name, logTag);
    if (!resource) return std::nullopt;
    // A recording named by the caller is read in the encoding its bytes show, so that a UTF-8 export
    // replays as well as the UTF-16 files a phone writes; a bundle resource is read as configured.
    TextEncoding used = encoding;
    std::optional<std::string> text =
        path ? readTextFileInItsEncoding(*resource, encoding, &used) : readTextFile(*resource, encoding);
    if (!text) {
        debugLog.i("%s cannot read from file: %s", logTag, resource->c_str());
        return std::nullopt;
    }
    logEncodingRead(logTag, *resource, encoding, used);
    Text loaded;
    if (!text->empty()) loaded.encoding = used;
    loaded.text = std::move(*text);
    return loaded;
}

bool VLReplayResource::readText(const std::optional<std::string>& path, const std::string& name,
                                TextEncoding encoding, const char* logTag,
                                const std::function<void(std::string_view piece)>& visit,
                                std::optional<TextEncoding>& encodingRead) {
    encodingRead.reset();
    const std::optional<std::string> resource = recordingFile(path, name, logTag);
    if (!resource) return false;
    TextEncoding used = encoding;
    bool any = false;
    const auto counted = [&any, &visit](std::string_view piece) {
        any = true;
        visit(piece);
    };
    // A reader holds one block of the file and its decoded text at a time, for as long as it plays: small
    // blocks keep that small (a replay runs several readers at once) at the cost of a few more reads.
    constexpr size_t kBlock_bytes = size_t{64} << 10;
    const bool read =
        path ? readTextFileInItsEncodingInPieces(*resource, encoding, &used, counted, kBlock_bytes)
             : readTextFileInPieces(*resource, encoding, counted, kBlock_bytes);
    if (!read) {
        debugLog.i("%s cannot read from file: %s", logTag, resource->c_str());
        return false;
    }
    logEncodingRead(logTag, *resource, encoding, used);
    if (any) encodingRead = used;
    return true;
}

std::optional<VLReplayResource::Recording> VLReplayResource::loadLines(const std::optional<std::string>& path,
                                                                       const std::string& name,
                                                                       TextEncoding encoding,
                                                                       const char* logTag) {
    std::optional<Text> text = loadText(path, name, encoding, logTag);
    if (!text) return std::nullopt;
    Recording recording;
    recording.encoding = text->encoding;
    recording.text = std::make_unique<const std::string>(std::move(text->text));
    recording.lines = splitLines(*recording.text, &recording.lineNumbers);
    return recording;
}

VLReplayResource::RadioKind VLReplayResource::radioKind(std::string_view field0) {
    // No kind's text begins another's, so the order of the tests does not matter.
    if (field0.starts_with("GPS")) return RadioKind::Gps;
    if (field0.starts_with("WIFI")) return RadioKind::Wifi;
    if (field0.starts_with("CONNECTWIFI")) return RadioKind::ConnectWifi;
    if (field0.starts_with("BLE")) return RadioKind::Ble;
    if (field0.starts_with("ADHOCBLE")) return RadioKind::AdHocBle;
    return RadioKind::Other;
}

bool VLReplayResource::hasRadioFields(std::string_view line) {
    // A second comma after the first, found without building the fields.
    const size_t comma = line.find(',');
    return comma != std::string_view::npos && line.find(',', comma + 1) != std::string_view::npos;
}

std::optional<VLReplayResource::Recording> VLReplayResource::loadRadioLines(
    const std::optional<std::string>& path, TextEncoding encoding, const char* logTag,
    std::vector<size_t>& shortLines) {
    std::optional<Recording> recording = loadLines(path, getWirelessFileName(), encoding, logTag);
    if (!recording) return std::nullopt;
    // The short lines are removed in place, so a long recording's lists are not held twice.
    size_t kept = 0;
    for (size_t i = 0; i < recording->lines.size(); ++i) {
        const std::string_view line = recording->lines[i];
        if (hasRadioFields(line)) {
            recording->lines[kept] = line;
            recording->lineNumbers[kept] = recording->lineNumbers[i];
            ++kept;
        } else if (!line.empty()) {
            shortLines.push_back(recording->lineNumbers[i]);
        }
    }
    recording->lines.resize(kept);
    recording->lineNumbers.resize(kept);
    return recording;
}

std::string VLReplayResource::unknownKindReason(std::string_view field0) {
    return "field 0 (\"" + excerpt(field0) + "\") is not GPS, WIFI, CONNECTWIFI, BLE or ADHOCBLE";
}

std::string VLReplayResource::noTimeReason(size_t field, std::string_view text) {
    return "field " + std::to_string(field) + " holds no time (\"" + excerpt(text) + "\")";
}

std::string VLReplayResource::shortRowReason(std::string_view kind, size_t needed, size_t fields) {
    return std::string(kind) + " row of " + std::to_string(fields) + (fields == 1 ? " field" : " fields") +
           ": it needs " + std::to_string(needed);
}

std::optional<int64_t> VLReplayResource::firstLineTime_ns(const std::vector<std::string_view>& lines) {
    for (const std::string_view line : lines) {
        const std::vector<std::string_view> fields = splitFields(line);
        if (fields.size() < 2) continue;
        if (const std::optional<int64_t> time = time_ns(fields[1], 1e6)) return time;
    }
    return std::nullopt;
}

namespace {

// Visits each piece of `text` that a line separator ends, with its line number, carrying the number and
// whether the last separator was a carriage return from one call to the next; returns where the piece
// that no separator ends yet begins.
template <typename VisitPiece>
size_t cutLines(std::string_view text, size_t& number, bool& afterCarriageReturn, const VisitPiece& visit) {
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        // The bytes that cannot start a separator, passed eight at a time: nearly all of a recording.
        const size_t run = i;
        i = nextSeparatorStart(text, i);
        if (i != run) afterCarriageReturn = false;
        if (i == text.size()) break;
        const size_t length = separatorLength(text, i);
        if (length == 0) {
            ++i;
            afterCarriageReturn = false;
            continue;
        }
        visit(text.substr(start, i - start), number);
        // The line feed of a carriage-return line end ends no further line (the piece between them is
        // empty: any other character clears the flag).
        if (!(afterCarriageReturn && text[i] == '\n')) ++number;
        afterCarriageReturn = text[i] == '\r';
        i += length;
        start = i;
    }
    return start;
}

}  // namespace

std::vector<std::string_view> VLReplayResource::splitLines(std::string_view text,
                                                           std::vector<size_t>* lineNumbers) {
    std::vector<std::string_view> lines;
    if (lineNumbers != nullptr) lineNumbers->clear();
    const auto keep = [&](std::string_view line, size_t number) {
        lines.push_back(line);
        if (lineNumbers != nullptr) lineNumbers->push_back(number);
    };
    size_t number = 1;
    bool afterCarriageReturn = false;
    const size_t rest = cutLines(text, number, afterCarriageReturn, keep);
    keep(text.substr(rest), number);
    return lines;
}

void VLReplayResource::forEachLine(
    std::string_view text, const std::function<void(std::string_view line, size_t lineNumber)>& visit) {
    size_t number = 1;
    bool afterCarriageReturn = false;
    const size_t rest = cutLines(text, number, afterCarriageReturn, visit);
    visit(text.substr(rest), number);
}

void VLReplayResource::LineStream::feed(std::string_view text, const Visit& visit) {
    bool first = true;
    const size_t rest =
        cutLines(text, number_, afterCarriageReturn_, [&](std::string_view line, size_t number) {
            if (first && !pending_.empty()) {
                pending_.append(line);
                visit(pending_, number);
                pending_.clear();
            } else {
                visit(line, number);
            }
            first = false;
        });
    pending_.append(text.substr(rest));
}

void VLReplayResource::LineStream::finish(const Visit& visit) {
    visit(pending_, number_);
    pending_.clear();
    number_ = 1;
    afterCarriageReturn_ = false;
}

std::vector<std::string_view> VLReplayResource::splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    splitFields(line, fields);
    return fields;
}

void VLReplayResource::splitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    size_t start = 0;
    const auto cutAt = [&](size_t comma) {
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    };
    size_t i = 0;
    // Eight bytes at a time, the commas of each word taken from the first (where the first byte is the
    // lowest).
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= line.size(); i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, line.data() + i, 8);
            for (uint64_t commas = zeroBytes(word ^ 0x2C2C2C2C2C2C2C2CULL); commas != 0; commas &= commas - 1)
                cutAt(i + static_cast<size_t>(std::countr_zero(commas)) / 8);
        }
    }
    for (; i < line.size(); ++i) {
        if (line[i] == ',') cutAt(i);
    }
    fields.push_back(line.substr(start));
}

std::optional<double> VLReplayResource::leadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t begin = i;
    // The digits as an integer while they fit (at most 19 of them), for the exact reading below.
    uint64_t mantissa = 0;
    const size_t digits = takeDigits(text, i, mantissa);
    size_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        size_t j = i + 1;
        fraction = takeDigits(text, j, mantissa);
        if (digits + fraction > 0) i = j;
    }
    if (digits + fraction == 0) return std::nullopt;
    bool exponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const size_t exponentStart = j;
        while (j < text.size() && isDigit(text[j])) ++j;
        if (j > exponentStart) {
            i = j;
            exponent = true;
        }
    }
    double value = 0.0;
    if (!exponent && digits + fraction <= 19 && mantissa <= kMaxExactInteger &&
        fraction < kPowersOfTen.size()) {
        // The integer and the power of ten are both doubles exactly, so the one rounding of the division
        // gives the double nearest the decimal, as from_chars does: the value of nearly every field.
        value = static_cast<double>(mantissa) / kPowersOfTen[fraction];
    } else {
        const std::string_view prefix = text.substr(begin, i - begin);
        const auto [end, error] = std::from_chars(prefix.data(), prefix.data() + prefix.size(), value);
        if (error == std::errc::result_out_of_range) {
            // Too large or too small for a double: the C parser gives infinity or (nearly) 0.
            value = std::strtod(std::string(prefix).c_str(), nullptr);
            if (std::isinf(value)) value = std::numeric_limits<double>::max();
        } else if (error != std::errc() || end != prefix.data() + prefix.size()) {
            return std::nullopt;
        }
    }
    return negative ? -value : value;
}

double VLReplayResource::number(std::string_view text) { return leadingNumber(text).value_or(0.0); }

int64_t VLReplayResource::integer(std::string_view text) { return toInt64(number(text)); }

std::optional<int64_t> VLReplayResource::time_ns(std::string_view text, double unit_ns) {
    // Whole nanoseconds are read exactly: a double holds Unix nanoseconds only to 256 ns.
    if (unit_ns == 1.0) {
        size_t i = 0;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t end = i;
        while (end < text.size() && isDigit(text[end])) ++end;
        const bool plainInteger =
            end > i && (end == text.size() || (text[end] != '.' && text[end] != 'e' && text[end] != 'E'));
        if (plainInteger) {
            const int64_t limit = int64_t{1} << 62;
            int64_t value = 0;
            const auto result = std::from_chars(text.data() + i, text.data() + end, value);
            if (result.ec != std::errc() || value > limit) value = limit;
            return negative ? -value : value;
        }
    }
    const std::optional<double> value = leadingNumber(text);
    if (!value) return std::nullopt;
    double scaled = std::round(*value * unit_ns);
    if (scaled > kMaxTime_ns) scaled = kMaxTime_ns;
    if (scaled < -kMaxTime_ns) scaled = -kMaxTime_ns;
    return static_cast<int64_t>(scaled);
}

std::string VLReplayResource::excerpt(std::string_view text) {
    constexpr size_t kLength = 24;
    std::string out;
    for (size_t i = 0; i < text.size() && i < kLength; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
    }
    if (text.size() > kLength) {
        // A character that the cut leaves incomplete is dropped, so the excerpt stays UTF-8.
        size_t lead = out.size();
        while (lead > 0 && (static_cast<unsigned char>(out[lead - 1]) & 0xC0) == 0x80) --lead;
        if (lead > 0) {
            const auto c = static_cast<unsigned char>(out[lead - 1]);
            const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (out.size() - (lead - 1) < length) out.resize(lead - 1);
        }
        out += "...";
    }
    return out;
}

std::optional<double> VLReplayResource::finiteNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const auto names = [&](std::string_view word) {
        if (text.size() - i < word.size()) return false;
        for (size_t k = 0; k < word.size(); ++k) {
            if ((text[i + k] | 0x20) != word[k]) return false;
        }
        return true;
    };
    if (names("nan") || names("inf")) return std::nullopt;
    const double value = number(text);
    if (std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return value;
}

std::optional<float> VLReplayResource::finiteFloat(std::string_view text) {
    const std::optional<double> value = finiteNumber(text);
    if (!value) return std::nullopt;
    return static_cast<float>(*value);
}

std::string VLReplayResource::notFiniteReason(size_t field, std::string_view text) {
    return "field " + std::to_string(field) + " (\"" + excerpt(text) +
           "\") is no finite number in the float range";
}

int64_t VLReplayResource::toInt64(double value) {
    // 2^63 is the first double past the range; every double below it converts exactly.
    constexpr double kLimit = 9223372036854775808.0;
    if (std::isnan(value)) return 0;
    if (value >= kLimit) return std::numeric_limits<int64_t>::max();
    if (value < -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

float VLReplayResource::toFloat(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax) return std::numeric_limits<float>::max();
    if (value < -kMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

int64_t VLReplayResource::addSaturated(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return sum;
}

}  // namespace Velnora

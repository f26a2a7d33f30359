/*
 * Writes the two replay files of a generated walk as UTF-8 text and re-encodes such text as UTF-16
 * for disk. The text functions append row after row to one string, with numbers going through
 * locale-independent conversions and names through a filter that keeps them from breaking the row
 * layout. utf16FileBytes() then decodes that text one code point at a time and emits little-endian
 * units after the byte-order mark. writeUtf16File() is the single place that touches the file
 * system; everything before it works on strings in memory.
 */
#include "tools/synthetic/SyntheticWalkFiles.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace VelnoraCpp::Synthetic {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// A long long needs at most 20 characters (a sign and 19 digits), so 24 bytes hold every value and
// the conversion's error code needs no check.
void appendInteger(std::string& out, long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendFloat(std::string& out, float value) {
    // The widest fixed-point float (the smallest subnormal) needs about 50 characters.
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    out.append(buffer, result.ptr);
}

// `text` with the characters that would split a field or a line (commas and the line separators the
// replay splits at: U+000A to U+000D, U+0085, U+2028, U+2029) written as spaces.
void appendName(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Reads past the end of the name give 0, which matches none of the continuation bytes
        // tested below, so a sequence cut off at the end is copied unchanged.
        const auto next = [&](std::size_t k) {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
        };
        // Testing single bytes is enough here: in UTF-8 a byte below 0x80 never occurs inside a
        // longer sequence.
        if (c == ',' || (c >= 0x0A && c <= 0x0D)) {
            out += ' ';
        } else if (c == 0xC2 && next(1) == 0x85) {
            out += ' ';
            i += 1;
        } else if (c == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
            out += ' ';
            // Skips the two continuation bytes; the loop's own increment steps over the lead byte,
            // so three bytes become one space.
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
}

void appendField(std::string& out, std::string_view name) {
    out += ',';
    appendName(out, name);
}

long long wholeMs(double time_ms) { return std::llround(time_ms); }

// The fields every radio row starts with: kind, time, the unread field, SSID and BSSID.
void beginRadioRow(std::string& out, const char* kind, double time_ms, const std::string& ssid,
                   const std::string& bssid) {
    out += kind;
    out += ',';
    appendInteger(out, wholeMs(time_ms));
    out += ",0";
    appendField(out, ssid);
    appendField(out, bssid);
}

void appendWifiRows(std::string& out, const WifiScan& scan) {
    for (const WifiReading& r : scan.readings) {
        beginRadioRow(out, "WIFI", scan.time_ms, r.ssid, r.bssid);
        out += ',';
        appendFloat(out, r.rss_dBm);
        out += '\n';
    }
}

void appendBleRows(std::string& out, const BleScan& scan) {
    for (const BleReading& r : scan.readings) {
        beginRadioRow(out, "BLE", scan.time_ms, r.ssid, r.bssid);
        appendField(out, r.proximityUuid);
        out += ',';
        appendInteger(out, r.major);
        out += ',';
        appendInteger(out, r.minor);
        out += ',';
        appendFloat(out, r.rss_dBm);
        out += '\n';
    }
}

// The code point starting at `text[i]`, advancing `i` past it; U+FFFD for a byte that starts no valid
// sequence (overlong forms, surrogates and values above U+10FFFF included), advancing by that one byte.
std::uint32_t decodeUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t cp = 0;
    // The smallest code point that needs this many bytes. It exposes overlong forms: C0 80 decodes
    // to 0, which is below 0x80 and is rejected at the end.
    std::uint32_t min = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1Fu;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0Fu;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07u;
        min = 0x10000;
    }
    // A length of 0 means a stray continuation byte or a lead of F8 and above. The size test keeps
    // the reads in the loop below inside the text.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // Only the lead byte is given up, so the byte that broke the sequence is decoded on its
        // own next: C3 41 yields U+FFFD and then the letter A.
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

void appendUtf16Le(std::string& out, std::uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>((unit >> 8) & 0xFF);
}

}  // namespace

std::string sensorFileText(const SyntheticWalk& walk) {
    std::string out;
    for (const SensorRecord& r : walk.sensors) {
        out += Common::getSensorTypeName(r.type);
        out += ',';
        appendInteger(out, r.type);
        out += ",3,";
        appendInteger(out, wholeMs(r.time_ms));
        out += ',';
        // Present-day times are near 1.8e18 ns, which fits a long long, but a double of that size
        // moves in steps of 256 ns, so the last digits are rounded.
        appendInteger(out, std::llround(r.time_ms * 1e6));
        for (const float v : r.values) {
            out += ',';
            appendFloat(out, v);
        }
        out += '\n';
    }
    return out;
}

std::string radioFileText(const SyntheticWalk& walk) {
    std::string out;
    auto wifi = walk.wifiScans.begin();
    auto ble = walk.bleScans.begin();
    while (wifi != walk.wifiScans.end() || ble != walk.bleScans.end()) {
        // Wi-Fi goes first on equal times. The end tests stand before the comparison so that
        // neither iterator is read once its list is used up.
        if (ble == walk.bleScans.end() || (wifi != walk.wifiScans.end() && wifi->time_ms <= ble->time_ms)) {
            appendWifiRows(out, *wifi++);
        } else {
            appendBleRows(out, *ble++);
        }
    }
    return out;
}

std::string utf16FileBytes(std::string_view utf8) {
    std::string out("\xFF\xFE", 2);
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = decodeUtf8(utf8, i);
        if (cp < 0x10000) {
            appendUtf16Le(out, cp);
        } else {
            // Code points above U+FFFF become a surrogate pair: for U+1F600 the remainder is
            // 0xF600, whose upper bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            appendUtf16Le(out, 0xD800 + ((cp - 0x10000) >> 10));
            appendUtf16Le(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    return out;
}

bool writeUtf16File(const std::string& path, std::string_view utf8) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    const std::string bytes = utf16FileBytes(utf8);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the result is tested makes a failed flush of buffered bytes count as a failed
    // write.
    file.close();
    return static_cast<bool>(file);
}

}  // namespace VelnoraCpp::Synthetic

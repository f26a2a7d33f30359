#pragma once

// Byte-string helpers for the schema tests: wire bytes are written as hexadecimal text so that a failing
// comparison shows which byte differs.

#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace VelnoraCpp::wire {

// Bytes from hexadecimal pairs; spaces are ignored ("50 0C" is the two bytes 0x50, 0x0C).
inline std::string fromHex(std::string_view hex) {
    std::string bytes;
    int high = -1;
    for (char c : hex) {
        if (c == ' ') {
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            throw std::invalid_argument("not a hex digit");
        }
        const int nibble = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = nibble;
        } else {
            bytes.push_back(static_cast<char>(high * 16 + nibble));
            high = -1;
        }
    }
    if (high >= 0) {
        throw std::invalid_argument("odd number of hex digits");
    }
    return bytes;
}

// Upper-case hexadecimal pairs separated by spaces, the form fromHex reads.
inline std::string toHex(std::string_view bytes) {
    std::string hex;
    char pair[4];
    for (char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(b));
        if (!hex.empty()) {
            hex.push_back(' ');
        }
        hex += pair;
    }
    return hex;
}

}  // namespace VelnoraCpp::wire

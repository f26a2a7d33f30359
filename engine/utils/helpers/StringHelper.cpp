#include "engine/utils/helpers/StringHelper.h"

#include <array>
#include <cstdio>

namespace VelnoraCpp {

namespace {

constexpr size_t kInitialFormatBuffer = 1024;
// Formatting errors are retried with a doubled buffer this many times, then "" is returned.
constexpr int kMaxFormatErrorRetries = 4;

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Marks a character that is not part of either base64 alphabet; it counts with all its bits set.
constexpr uint8_t kInvalid = 0xFF;
// Characters with codes 0 to 122 have a table entry; every other byte is invalid.
constexpr size_t kDecodeTableSize = 123;

constexpr std::array<uint8_t, kDecodeTableSize> makeDecodeTable() {
    std::array<uint8_t, kDecodeTableSize> table{};
    for (auto& entry : table) {
        entry = kInvalid;
    }
    for (uint8_t i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kBase64Alphabet[i])] = i;
    }
    table['-'] = 62;
    table['_'] = 63;
    return table;
}

constexpr std::array<uint8_t, kDecodeTableSize> kDecodeTable = makeDecodeTable();

// The value of the character at `position`; positions past the end and bytes outside 0..122
// (negative `char` values included) are invalid.
uint8_t valueAt(const std::string& text, size_t position) {
    if (position >= text.size()) {
        return kInvalid;
    }
    const auto code = static_cast<unsigned char>(text[position]);
    return code < kDecodeTableSize ? kDecodeTable[code] : kInvalid;
}

template <typename Output>
void decodeInto(Output& output, const std::string& text) {
    output.clear();
    output.reserve(text.size() / 4 * 3 + 3);
    for (size_t group = 0; group < text.size(); group += 4) {
        const unsigned a = valueAt(text, group);
        const unsigned b = valueAt(text, group + 1);
        const unsigned c = valueAt(text, group + 2);
        const unsigned d = valueAt(text, group + 3);
        using Byte = typename Output::value_type;
        if (b != kInvalid) {
            output.push_back(static_cast<Byte>(((a << 2) | ((b >> 4) & 0x03)) & 0xFF));
        }
        if (c != kInvalid) {
            output.push_back(static_cast<Byte>(((b << 4) | ((c >> 2) & 0x0F)) & 0xFF));
        }
        if (d != kInvalid) {
            output.push_back(static_cast<Byte>(((c << 6) | (d & 0x3F)) & 0xFF));
        }
    }
}

}  // namespace

std::string StringHelper::format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return text;
}

std::string StringHelper::vformat(const char* format, va_list args) {
    if (format == nullptr) {
        return std::string();
    }
    // Most texts fit the stack buffer, so they cost one formatting pass and one allocation at most.
    char small[256];
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed >= 0 && static_cast<size_t>(needed) < sizeof small) {
        return std::string(small, static_cast<size_t>(needed));
    }
    std::vector<char> buffer(needed >= 0 ? static_cast<size_t>(needed) + 1 : kInitialFormatBuffer);
    int errorRetries = 0;
    while (true) {
        va_copy(copy, args);
        const int length = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (length >= 0 && static_cast<size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(length));
        }
        if (length >= 0) {
            buffer.resize(static_cast<size_t>(length) + 1);
        } else {
            if (++errorRetries > kMaxFormatErrorRetries) {
                return std::string();
            }
            buffer.resize(buffer.size() * 2);
        }
    }
}

std::vector<std::string> StringHelper::split(const std::string& text, const std::string& delimiter,
                                             bool keepEmpty) {
    std::vector<std::string> pieces;
    if (delimiter.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    if (text.empty()) {
        if (keepEmpty) {
            pieces.emplace_back();
        }
        return pieces;
    }
    size_t start = 0;
    while (true) {
        const size_t found = text.find(delimiter, start);
        const size_t end = found == std::string::npos ? text.size() : found;
        if (keepEmpty || end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        if (found == std::string::npos) {
            return pieces;
        }
        start = found + delimiter.size();
    }
}

std::string StringHelper::join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string joined;
    for (const std::string& part : parts) {
        if (joined.empty()) {
            joined = part;
        } else {
            joined.append(separator).append(part);
        }
    }
    return joined;
}

bool StringHelper::contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool StringHelper::startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool StringHelper::endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void StringHelper::toLower(std::string& text) {
    for (char& character : text) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
}

void StringHelper::removeChar(std::string& text, char character) { std::erase(text, character); }

void StringHelper::base64_encode(std::string& output, const uint8_t* bytes, size_t length) {
    output.clear();
    if (bytes == nullptr || length == 0) {
        return;
    }
    output.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t group = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        output.push_back(kBase64Alphabet[(group >> 18) & 0x3F]);
        output.push_back(kBase64Alphabet[(group >> 12) & 0x3F]);
        output.push_back(kBase64Alphabet[(group >> 6) & 0x3F]);
        output.push_back(kBase64Alphabet[group & 0x3F]);
    }
    const size_t rest = length - i;
    if (rest == 0) {
        return;
    }
    uint32_t group = uint32_t{bytes[i]} << 16;
    if (rest == 2) {
        group |= uint32_t{bytes[i + 1]} << 8;
    }
    output.push_back(kBase64Alphabet[(group >> 18) & 0x3F]);
    output.push_back(kBase64Alphabet[(group >> 12) & 0x3F]);
    output.push_back(rest == 2 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=');
    output.push_back('=');
}

void StringHelper::base64_encode(std::string& output, const std::string& input) {
    base64_encode(output, reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

void StringHelper::base64_encode(std::string& output, const std::vector<uint8_t>& input) {
    base64_encode(output, input.data(), input.size());
}

void StringHelper::base64_decode(std::vector<uint8_t>& output, const std::string& text) {
    decodeInto(output, text);
}

void StringHelper::base64_decode(std::string& output, const std::string& text) { decodeInto(output, text); }

}  // namespace VelnoraCpp

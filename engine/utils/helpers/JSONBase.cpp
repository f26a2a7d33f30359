#include "engine/utils/helpers/JSONBase.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <system_error>

#include <rapidjson/reader.h>

namespace VelnoraCpp {

namespace {

// The structure of the text is read by RapidJSON with flags that accept exactly the standard JSON of
// its default flags (no comments, no trailing commas, no NaN), without recursion, so that deeply
// nested outside text cannot exhaust the stack. Numbers are handed over as text and converted here:
// the library's own conversions read about one written double in four a unit in the last place off
// (default precision) or turn numbers beyond the double range into unrelated finite values (full
// precision).
constexpr unsigned kStructureFlags = rapidjson::kParseIterativeFlag;
constexpr unsigned kReadFlags = kStructureFlags | rapidjson::kParseNumbersAsStringsFlag;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the JSON number `text`, whose value lies outside the double range, is too large rather
// than too small: its decimal order of magnitude is positive. Too large is beyond 1.7e308, too small
// below 2.5e-324, so the sign of the order decides.
bool isTooLarge(const char* text, size_t length) {
    size_t i = 0;
    if (i < length && text[i] == '-') {
        ++i;
    }
    int64_t order = 0;
    bool seenNonZero = false;
    for (; i < length && isDigit(text[i]); ++i) {
        if (seenNonZero || text[i] != '0') {
            seenNonZero = true;
            ++order;
        }
    }
    if (i < length && text[i] == '.') {
        for (++i; i < length && isDigit(text[i]); ++i) {
            if (!seenNonZero) {
                if (text[i] == '0') {
                    --order;
                } else {
                    seenNonZero = true;
                }
            }
        }
    }
    int64_t exponent = 0;
    if (i < length && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < length && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        for (; i < length && isDigit(text[i]); ++i) {
            if (exponent < 1000000) {
                exponent = exponent * 10 + (text[i] - '0');
            }
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    return order + exponent > 0;
}

// Builds the document from the parser's events, converting each number text the way the library's
// default reading types it (32-bit and 64-bit integers where they fit, else a double), with the
// double correctly rounded. A number too large for a double stops the parse (the library's own
// "number too big"); one too small for it reads as zero of its sign.
class DocumentFiller : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DocumentFiller> {
  public:
    explicit DocumentFiller(rapidjson::Document& document) : document_(document) {}

    bool Null() { return document_.Null(); }
    bool Bool(bool value) { return document_.Bool(value); }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return document_.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        return document_.Key(text, length, copy);
    }
    bool StartObject() { return document_.StartObject(); }
    bool EndObject(rapidjson::SizeType members) { return document_.EndObject(members); }
    bool StartArray() { return document_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return document_.EndArray(elements); }

    bool RawNumber(const char* text, rapidjson::SizeType length, bool /*copy*/) {
        const char* end = text + length;
        const bool integral =
            std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end;
        if (integral) {
            if (text[0] == '-') {
                int64_t value = 0;
                const auto result = std::from_chars(text, end, value);
                if (result.ec == std::errc() && result.ptr == end) {
                    return value >= std::numeric_limits<int32_t>::min()
                               ? document_.Int(static_cast<int32_t>(value))
                               : document_.Int64(value);
                }
            } else {
                uint64_t value = 0;
                const auto result = std::from_chars(text, end, value);
                if (result.ec == std::errc() && result.ptr == end) {
                    return value <= std::numeric_limits<uint32_t>::max()
                               ? document_.Uint(static_cast<uint32_t>(value))
                               : document_.Uint64(value);
                }
            }
        }
        double value = 0.0;
        const auto result = std::from_chars(text, end, value);
        if (result.ptr != end) {
            return false;
        }
        if (result.ec == std::errc::result_out_of_range) {
            if (isTooLarge(text, length)) {
                return false;
            }
            value = text[0] == '-' ? -0.0 : 0.0;
        } else if (result.ec != std::errc()) {
            return false;
        }
        return document_.Double(value);
    }

  private:
    rapidjson::Document& document_;
};

}  // namespace

std::string JSONBase::serialize() const {
    return serializeObj([this](Writer* writer) { return serializeToWriter(writer); });
}

bool JSONBase::deserialize(const std::string& text) {
    rapidjson::Document document;
    if (!initDocument(text, document)) {
        return false;
    }
    return deserializeFromObj(document);
}

bool JSONBase::initDocument(const std::string& text, rapidjson::Document& document) {
    // The parser stops at a NUL byte; JSON text never holds one, so text with one is not JSON.
    if (text.empty() || text.find('\0') != std::string::npos) {
        return false;
    }
    bool parsed = false;
    auto fill = [&text, &parsed](rapidjson::Document& target) {
        rapidjson::MemoryStream stream(text.data(), text.size());
        DocumentFiller filler(target);
        rapidjson::Reader reader;
        parsed = !reader.Parse<kReadFlags>(stream, filler).IsError();
        return parsed;
    };
    document.Populate(fill);
    if (!parsed) {
        document.SetNull();
    }
    return parsed;
}

bool JSONBase::deserializeFromFile(const std::string& path) {
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) {
        return false;
    }
    return deserialize(content.str());
}

bool JSONBase::serializeToFile(const std::string& path) const {
    const std::string text = serialize();
    if (text.empty()) {
        return false;
    }
    std::ofstream file(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file.is_open()) {
        return false;
    }
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.flush();
    if (!file.good()) {
        return false;
    }
    file.close();
    return !file.fail();
}

std::string JSONBase::serializeObj(const WriterFunction& writerFunction) {
    if (!writerFunction) {
        return std::string();
    }
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    // A refused value (NaN, infinity) leaves a key without a value or a dangling comma in the buffer.
    if (!writerFunction(&writer) || !writer.IsComplete() || writer.refusedAValue()) {
        return std::string();
    }
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace VelnoraCpp

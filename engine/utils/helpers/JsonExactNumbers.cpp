#include "engine/utils/helpers/JsonExactNumbers.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace VelnoraCpp {

namespace {

// Builds the document from the parser's events, converting each number from its text.
class NumberBuilder {
  public:
    NumberBuilder(rapidjson::Document& document, bool refuseLoneSurrogates)
        : document_(document), refuseLoneSurrogates_(refuseLoneSurrogates) {}

    bool Null() { return document_.Null(); }
    bool Bool(bool value) { return document_.Bool(value); }
    bool Int(int value) { return document_.Int(value); }
    bool Uint(unsigned value) { return document_.Uint(value); }
    bool Int64(std::int64_t value) { return document_.Int64(value); }
    bool Uint64(std::uint64_t value) { return document_.Uint64(value); }
    bool Double(double value) { return document_.Double(value); }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return acceptable(text, length) && document_.String(text, length, copy);
    }
    bool StartObject() { return document_.StartObject(); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        return acceptable(text, length) && document_.Key(text, length, copy);
    }
    bool EndObject(rapidjson::SizeType members) { return document_.EndObject(members); }
    bool StartArray() { return document_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return document_.EndArray(elements); }

    // `text` is a number of the JSON grammar (the parser has checked it).
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const char* const end = text + length;
        const bool integral =
            std::none_of(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; });
        if (integral) {
            if (*text == '-') {
                std::int64_t value = 0;
                const auto [stop, error] = std::from_chars(text, end, value);
                if (error == std::errc() && stop == end) return document_.Int64(value);
            } else {
                std::uint64_t value = 0;
                const auto [stop, error] = std::from_chars(text, end, value);
                if (error == std::errc() && stop == end) return document_.Uint64(value);
            }
        }
        double value = 0;
        const auto [stop, error] = std::from_chars(text, end, value);
        if (error == std::errc() && stop == end) return document_.Double(value);
        if (error != std::errc::result_out_of_range || !belowOne(text, end)) return false;
        return document_.Double(*text == '-' ? -0.0 : 0.0);
    }

  private:
    // True when the magnitude of the number `text` is below one (its first significant digit lies after
    // the decimal point once the exponent is applied): an out-of-range one then underflows.
    static bool belowOne(const char* text, const char* end) {
        const char* at = text + (*text == '-' ? 1 : 0);
        long position = 0;  // the first significant digit stands for 10^(position - 1)
        bool significant = false;
        bool fraction = false;
        for (; at != end && *at != 'e' && *at != 'E'; ++at) {
            if (*at == '.') {
                fraction = true;
                continue;
            }
            if (*at != '0') significant = true;
            if (!fraction && significant) ++position;
            if (fraction && !significant) --position;
        }
        if (!significant) return true;
        long exponent = 0;
        if (at != end) {
            ++at;
            const bool negative = at != end && *at == '-';
            if (at != end && (*at == '-' || *at == '+')) ++at;
            for (; at != end && exponent < 100000; ++at) exponent = exponent * 10 + (*at - '0');
            if (negative) exponent = -exponent;
        }
        return position + exponent <= 0;
    }

    // A surrogate (U+D800 to U+DFFF) in the parser's UTF-8 is 0xED followed by 0xA0 to 0xBF; a pair of
    // escapes becomes one four-byte sequence instead, so only a lone one gives these bytes.
    bool acceptable(const char* text, rapidjson::SizeType length) const {
        if (!refuseLoneSurrogates_) return true;
        const char* const end = text + length;
        for (const char* at = std::find(text, end, '\xED'); at != end; at = std::find(at + 1, end, '\xED')) {
            if (at + 1 != end && static_cast<unsigned char>(at[1]) >= 0xA0) return false;
        }
        return true;
    }

    rapidjson::Document& document_;
    bool refuseLoneSurrogates_;
};

}  // namespace

bool parseJsonWithExactNumbers(std::string_view text, rapidjson::Document& document,
                               bool refuseLoneSurrogates) {
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    bool parsed = false;
    auto generate = [&](rapidjson::Document& target) {
        NumberBuilder builder(target, refuseLoneSurrogates);
        parsed = !reader
                      .Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag>(stream,
                                                                                                     builder)
                      .IsError();
        return parsed;
    };
    document.SetNull();
    document.Populate(generate);
    if (!parsed) document.SetNull();
    return parsed;
}

}  // namespace VelnoraCpp

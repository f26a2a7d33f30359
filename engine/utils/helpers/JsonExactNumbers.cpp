#include "engine/utils/helpers/JsonExactNumbers.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace VelnoraCpp {

namespace {

// True when the magnitude of the number `text` is below one (its first significant digit lies after the
// decimal point once the exponent is applied): an out-of-range one then underflows.
bool belowOne(const char* text, const char* end) {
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

}  // namespace

bool readExactJsonNumber(const char* text, std::size_t length, ExactJsonNumber& number) {
    const char* const end = text + length;
    const bool integral = std::none_of(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; });
    if (integral) {
        if (*text == '-') {
            std::int64_t value = 0;
            const auto [stop, error] = std::from_chars(text, end, value);
            if (error == std::errc() && stop == end) {
                number.type = ExactJsonNumber::Type::negative;
                number.negative = value;
                return true;
            }
        } else {
            std::uint64_t value = 0;
            const auto [stop, error] = std::from_chars(text, end, value);
            if (error == std::errc() && stop == end) {
                number.type = ExactJsonNumber::Type::nonNegative;
                number.nonNegative = value;
                return true;
            }
        }
    }
    number.type = ExactJsonNumber::Type::real;
    const auto [stop, error] = std::from_chars(text, end, number.real);
    if (error == std::errc() && stop == end) return true;
    if (error != std::errc::result_out_of_range || !belowOne(text, end)) return false;
    number.real = *text == '-' ? -0.0 : 0.0;
    return true;
}

// A surrogate (U+D800 to U+DFFF) in the parser's UTF-8 is 0xED followed by 0xA0 to 0xBF; a pair of
// escapes becomes one four-byte sequence instead, so only a lone one gives these bytes.
bool holdsLoneSurrogate(const char* text, std::size_t length) {
    const char* const end = text + length;
    for (const char* at = std::find(text, end, '\xED'); at != end; at = std::find(at + 1, end, '\xED')) {
        if (at + 1 != end && static_cast<unsigned char>(at[1]) >= 0xA0) return true;
    }
    return false;
}
bool parseJsonWithExactNumbers(std::string_view text, rapidjson::Document& document,
                               bool refuseLoneSurrogates) {
    bool parsed = false;
    auto generate = [&](rapidjson::Document& target) {
        parsed = parseJsonEventsWithExactNumbers(text, target, refuseLoneSurrogates);
        return parsed;
    };
    document.SetNull();
    document.Populate(generate);
    if (!parsed) document.SetNull();
    return parsed;
}

}  // namespace VelnoraCpp

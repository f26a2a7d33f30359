// The content values that take several shapes or tolerate a wrong one: the multi-language value (a map
// of texts or nulls, a map of text lists, or one text, tried in that order), the keywords and the
// working hours (a wrong JSON type anywhere gives an empty map, a missing or null required value still
// fails). Any JSON must decode or refuse without a fault, the shape chosen must be the one the value
// has, and what decodes must encode and decode again unchanged. The sanitizers catch any other fault.

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/ReplyRoundTrip.h"
#include "sdk/models/KeywordType.h"
#include "sdk/models/VersatileType.h"
#include "sdk/models/WorkingHoursType.h"

namespace {

using VelnoraCpp::fuzz::check;
using VelnoraCpp::fuzz::decodeAndRoundTrip;

bool objectWhoseMembersAll(const nlohmann::json& value, bool (*test)(const nlohmann::json&)) {
    if (!value.is_object()) return false;
    for (const auto& member : value) {
        if (!test(member)) return false;
    }
    return true;
}

bool isTextOrNull(const nlohmann::json& value) { return value.is_string() || value.is_null(); }

bool isTextList(const nlohmann::json& value) {
    if (!value.is_array()) return false;
    for (const auto& element : value) {
        if (!element.is_string()) return false;
    }
    return true;
}

void checkVersatileType(const nlohmann::json& value, std::string_view text) {
    const auto decoded = decodeAndRoundTrip<Velnora::VersatileType>(text);
    const bool texts = objectWhoseMembersAll(value, isTextOrNull);
    const bool lists = !texts && objectWhoseMembersAll(value, isTextList);
    check(decoded.has_value() == (texts || lists || value.is_string()));
    if (!decoded) return;
    check(decoded->payload.index() == (texts ? 0u : lists ? 1u : 2u));
}

void checkKeywords(const nlohmann::json& value, std::string_view text) {
    const auto decoded = decodeAndRoundTrip<Velnora::KeywordType>(text);
    // Members are read in the parser's order; the first one that is not a text decides: a null fails,
    // anything else gives the empty map.
    bool fails = value.is_null();
    bool allTexts = value.is_object();
    if (value.is_object()) {
        for (const auto& member : value) {
            if (member.is_string()) continue;
            fails = member.is_null();
            allTexts = false;
            break;
        }
    }
    check(decoded.has_value() == !fails);
    if (!decoded) return;
    check(decoded->keysAndValues().size() == (allTexts ? value.size() : 0u));
}

void checkWorkingHours(const nlohmann::json& value, std::string_view text) {
    const Velnora::DecodeResult<Velnora::WorkingHoursType> raw =
        Velnora::JsonDecoder::decode<Velnora::WorkingHoursType>(text);
    // A type mismatch is never the failure: it is absorbed.
    if (!raw) check(raw.error().kind != Velnora::DecodingErrorKind::typeMismatch);
    const auto decoded = decodeAndRoundTrip<Velnora::WorkingHoursType>(text);
    check(decoded.has_value() == raw.ok());
    if (decoded && !value.is_object()) check(decoded->keysAndValues().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) {
        check(!Velnora::JsonDecoder::decode<Velnora::VersatileType>(text).ok());
        return 0;
    }
    checkVersatileType(value, text);
    checkKeywords(value, text);
    checkWorkingHours(value, text);
    return 0;
}

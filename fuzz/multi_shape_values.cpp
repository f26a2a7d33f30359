// The content values that take several shapes or tolerate a wrong one: the multi-language value (a map
// of texts or nulls, a map of text lists, or one text, tried in that order), the keywords and the
// working hours (a wrong JSON type anywhere gives an empty map, a missing or null required value still
// fails). Any JSON must decode or refuse without a fault, the shape chosen must be the one the value
// has, and what decodes must encode and decode again unchanged. The sanitizers catch any other fault.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>

#include "fuzz/ReplyRoundTrip.h"
#include "fuzz/Utf8Oracle.h"
#include "sdk/models/KeywordType.h"
#include "sdk/models/VersatileType.h"
#include "sdk/models/WorkingHoursType.h"

namespace {

using VelnoraCpp::fuzz::check;
using VelnoraCpp::fuzz::decodeAndRoundTrip;

// The values are judged on the parser's own view, in document order, with a repeated member name
// counting once, by its first value (as the decoder reads them).
using Value = rapidjson::Value;

bool firstOfItsName(const Value& object, Value::ConstMemberIterator member) {
    for (auto earlier = object.MemberBegin(); earlier != member; ++earlier) {
        if (earlier->name == member->name) return false;
    }
    return true;
}

bool objectWhoseMembersAll(const Value& value, bool (*test)(const Value&)) {
    if (!value.IsObject()) return false;
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
        if (firstOfItsName(value, member) && !test(member->value)) return false;
    }
    return true;
}

bool isTextOrNull(const Value& value) { return value.IsString() || value.IsNull(); }

bool isTextList(const Value& value) {
    if (!value.IsArray()) return false;
    for (const auto& element : value.GetArray()) {
        if (!element.IsString()) return false;
    }
    return true;
}

void checkVersatileType(const Value& value, std::string_view text) {
    const auto decoded = decodeAndRoundTrip<Velnora::VersatileType>(text);
    const bool texts = objectWhoseMembersAll(value, isTextOrNull);
    const bool lists = !texts && objectWhoseMembersAll(value, isTextList);
    check(decoded.has_value() == (texts || lists || value.IsString()));
    if (!decoded) return;
    check(decoded->payload.index() == (texts ? 0u : lists ? 1u : 2u));
}

void checkKeywords(const Value& value, std::string_view text) {
    const auto decoded = decodeAndRoundTrip<Velnora::KeywordType>(text);
    // Members are read in document order; the first one that is not a text decides: a null fails,
    // anything else gives the empty map.
    bool fails = value.IsNull();
    bool allTexts = value.IsObject();
    std::size_t names = 0;
    if (value.IsObject()) {
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
            if (!firstOfItsName(value, member)) continue;
            ++names;
            if (member->value.IsString()) continue;
            fails = member->value.IsNull();
            allTexts = false;
            break;
        }
    }
    check(decoded.has_value() == !fails);
    if (!decoded) return;
    check(decoded->keysAndValues().size() == (allTexts ? names : 0u));
}

void checkWorkingHours(const Value& value, std::string_view text) {
    const Velnora::DecodeResult<Velnora::WorkingHoursType> raw =
        Velnora::JsonDecoder::decode<Velnora::WorkingHoursType>(text);
    // A type mismatch is never the failure: it is absorbed.
    if (!raw) check(raw.error().kind != Velnora::DecodingErrorKind::typeMismatch);
    const auto decoded = decodeAndRoundTrip<Velnora::WorkingHoursType>(text);
    check(decoded.has_value() == raw.ok());
    if (decoded && !value.IsObject()) check(decoded->keysAndValues().empty());
}

// True when `value`, at any depth, holds what the decoder refuses though the parser takes it: an infinite
// number, or a string or name that is not UTF-8 (a lone surrogate escape, which the parser turns into the
// bytes of the surrogate). Walked with a list, not by recursion: the text may nest deeper than the stack
// allows.
bool holdsWhatTheDecoderRefuses(const Value& value) {
    const auto notUtf8 = [](const Value& text) {
        return !Velnora::fuzz::isWellFormedUtf8(std::string_view(text.GetString(), text.GetStringLength()));
    };
    std::vector<const Value*> pending{&value};
    while (!pending.empty()) {
        const Value* next = pending.back();
        pending.pop_back();
        if (next->IsDouble() && std::isinf(next->GetDouble())) return true;
        if (next->IsString() && notUtf8(*next)) return true;
        if (next->IsArray()) {
            for (const auto& element : next->GetArray()) pending.push_back(&element);
        } else if (next->IsObject()) {
            for (const auto& member : next->GetObject()) {
                if (notUtf8(member.name)) return true;
                pending.push_back(&member.value);
            }
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The parser's view of the text after a byte-order mark, which the decoder skips (read as raw bytes:
    // the parser's own encoded stream would skip any of the mark's three bytes alone). The decoder
    // converts numbers itself, exactly, and refuses one beyond the largest double, which the parser reads
    // as infinite; only the values' types are judged here, so the parser's conversion serves. The parser
    // ends the text at a NUL byte, while the decoder checks the UTF-8 of every byte first. A text that
    // does not parse, or is not UTF-8 to its end, decodes as nothing.
    std::string_view body = text;
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    rapidjson::MemoryStream stream(body.data(), body.size());
    rapidjson::Document value;
    value.ParseStream<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(stream);
    if (value.HasParseError() || holdsWhatTheDecoderRefuses(value) ||
        !Velnora::fuzz::isWellFormedUtf8(body)) {
        check(!Velnora::JsonDecoder::decode<Velnora::VersatileType>(text).ok());
        return 0;
    }
    checkVersatileType(value, text);
    checkKeywords(value, text);
    checkWorkingHours(value, text);
    return 0;
}

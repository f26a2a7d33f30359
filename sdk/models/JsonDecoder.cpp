#include "sdk/models/JsonDecoder.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/utils/helpers/JsonExactNumbers.h"

namespace Velnora {

namespace {

// True when `bytes` is well-formed UTF-8: no overlong form, no surrogate, nothing beyond U+10FFFF, no
// truncated sequence.
bool isWellFormedUtf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    while (at < size) {
        // Eight ASCII bytes at a time.
        if (at + 8 <= size) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + at, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                at += 8;
                continue;
            }
        }
        const unsigned char lead = data[at];
        if (lead < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;   // overlong
            if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
        } else {
            return false;
        }
        if (at + length > size) return false;
        if (data[at + 1] < low || data[at + 1] > high) return false;
        for (std::size_t next = 2; next < length; ++next) {
            if (data[at + next] < 0x80 || data[at + next] > 0xBF) return false;
        }
        at += length;
    }
    return true;
}

const char* jsonTypeName(const rapidjson::Value& value) {
    switch (value.GetType()) {
        case rapidjson::kNullType:
            return "null";
        case rapidjson::kFalseType:
        case rapidjson::kTrueType:
            return "boolean";
        case rapidjson::kObjectType:
            return "object";
        case rapidjson::kArrayType:
            return "array";
        case rapidjson::kStringType:
            return "string";
        case rapidjson::kNumberType:
            return "number";
    }
    return "value";
}

std::string numberText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The integral value of a JSON number when it fits `Integer`, else nothing.
template <class Integer>
std::optional<Integer> integralValue(const rapidjson::Value& value) {
    if (value.IsInt64()) {
        const std::int64_t number = value.GetInt64();
        if (number < std::numeric_limits<Integer>::min() || number > std::numeric_limits<Integer>::max()) {
            return std::nullopt;
        }
        return static_cast<Integer>(number);
    }
    // An integer literal beyond 64 bits, signed or not.
    if (value.IsUint64() || !value.IsDouble()) return std::nullopt;
    const double number = value.GetDouble();
    // The bounds are powers of two, exact as doubles: [-2^(n-1), 2^(n-1)). A 64-bit integer literal
    // below the range reaches here as a double rounded to -2^63, so for 64 bits the lower bound is
    // excluded too (-2^63 written as an integer is read above).
    const double lower = static_cast<double>(std::numeric_limits<Integer>::min());
    const double upper = -lower;
    const bool lowerExcluded = std::numeric_limits<Integer>::digits >= std::numeric_limits<double>::digits;
    if (!std::isfinite(number) || std::trunc(number) != number || number < lower ||
        (lowerExcluded && number == lower) || number >= upper) {
        return std::nullopt;
    }
    return static_cast<Integer>(number);
}

template <class Integer>
bool readInteger(JsonDecoder& decoder, const rapidjson::Value& value, Integer& out) {
    std::optional<Integer> number = integralValue<Integer>(value);
    if (!number) {
        return decoder.fail(DecodingErrorKind::dataCorrupted,
                            "Parsed JSON number <" + numberText(value) + "> does not fit in an integer.");
    }
    out = *number;
    return true;
}

}  // namespace

bool JsonDecoder::checkText(std::string_view& bytes) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    // Text is checked to be UTF-8 over the whole input before the parse (outside strings the grammar
    // admits ASCII only), which is much faster than the parser's check of every character.
    return isWellFormedUtf8(bytes);
}

bool JsonDecoder::parse(std::string_view bytes, rapidjson::Document& root) {
    if (!checkText(bytes)) return false;
    return VelnoraCpp::parseJsonWithExactNumbers(bytes, root, hasUnicodeEscape(bytes));
}

bool JsonDecoder::expectObject() { return current_->IsObject() || mismatch("an object", "Dictionary"); }

bool JsonDecoder::fail(DecodingErrorKind kind, std::string description, std::string typeName) {
    DecodingError error{kind, {}, std::move(description), std::move(typeName)};
    for (std::size_t index = 0; index < path_.size(); ++index) {
        const Segment& segment = path_[index];
        // Array positions follow their list directly; keys are joined with a dot.
        if (segment.name == nullptr) {
            error.codingPath += "[" + std::to_string(segment.index) + "]";
            continue;
        }
        if (index > 0) error.codingPath += '.';
        error.codingPath.append(segment.name, segment.length);
    }
    error_ = std::move(error);
    return false;
}

bool JsonDecoder::mismatch(const char* expected, const char* typeName) {
    return fail(
        DecodingErrorKind::typeMismatch,
        std::string("Expected to decode ") + expected + " but found " + jsonTypeName(*current_) + " instead.",
        typeName);
}

bool JsonDecoder::nameSeenBefore(rapidjson::Value::ConstMemberIterator member) const {
    for (auto earlier = current_->MemberBegin(); earlier != member; ++earlier) {
        if (earlier->name == member->name) return true;
    }
    return false;
}

bool JsonDecoder::readScalar(std::string& out) {
    if (!current_->IsString()) return mismatch("a string", "String");
    out.assign(current_->GetString(), current_->GetStringLength());
    return true;
}

bool JsonDecoder::readScalar(bool& out) {
    if (!current_->IsBool()) return mismatch("a boolean", "Bool");
    out = current_->GetBool();
    return true;
}

bool JsonDecoder::readScalar(double& out) {
    if (!current_->IsNumber()) return mismatch("a number", "Double");
    const double number = current_->GetDouble();
    if (!std::isfinite(number)) {
        return fail(DecodingErrorKind::dataCorrupted, "Parsed JSON number does not fit in a double.");
    }
    out = number;
    return true;
}

bool JsonDecoder::readScalar(float& out) {
    if (!current_->IsNumber()) return mismatch("a number", "Float");
    double number = 0;
    if (!readScalar(number)) return false;
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
        return fail(DecodingErrorKind::dataCorrupted,
                    "Parsed JSON number <" + numberText(*current_) + "> does not fit in a float.");
    }
    out = static_cast<float>(number);
    return true;
}

bool JsonDecoder::readScalar(std::int64_t& out) {
    if (!current_->IsNumber()) return mismatch("an integer", "Int64");
    return readInteger(*this, *current_, out);
}

bool JsonDecoder::readScalar(std::int32_t& out) {
    if (!current_->IsNumber()) return mismatch("an integer", "Int32");
    return readInteger(*this, *current_, out);
}

std::optional<std::int64_t> JsonDecoder::parseId(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // An optional sign, then digits only; from_chars takes a minus sign but no plus sign.
    if (begin != end && *begin == '+') ++begin;
    if (begin == end || (*begin == '-' && !text.empty() && text.front() == '+')) return std::nullopt;
    std::int64_t id = 0;
    auto [stop, status] = std::from_chars(begin, end, id);
    if (status != std::errc() || stop != end) return std::nullopt;
    return id;
}

}  // namespace Velnora

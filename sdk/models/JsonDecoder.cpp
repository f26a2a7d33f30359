#include "sdk/models/JsonDecoder.h"

#include <charconv>
#include <cmath>

namespace Velnora {

namespace {

// The integral value of a JSON number when it fits `Integer`, else nothing.
template <class Integer>
std::optional<Integer> integralValue(const nlohmann::json& value) {
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const std::int64_t number = value.get<std::int64_t>();
        if (number < std::numeric_limits<Integer>::min() || number > std::numeric_limits<Integer>::max()) {
            return std::nullopt;
        }
        return static_cast<Integer>(number);
    }
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max())) return std::nullopt;
        return static_cast<Integer>(number);
    }
    const double number = value.get<double>();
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
bool readInteger(JsonDecoder& decoder, const nlohmann::json& value, Integer& out) {
    std::optional<Integer> number = integralValue<Integer>(value);
    if (!number) {
        return decoder.fail(DecodingErrorKind::dataCorrupted,
                            "Parsed JSON number <" + value.dump() + "> does not fit in an integer.");
    }
    out = *number;
    return true;
}

}  // namespace

bool JsonDecoder::expectObject() { return current_->is_object() || mismatch("an object"); }

bool JsonDecoder::fail(DecodingErrorKind kind, std::string description) {
    DecodingError error{kind, {}, std::move(description)};
    for (std::size_t index = 0; index < path_.size(); ++index) {
        const std::string& segment = path_[index];
        // Array positions follow their list directly; keys are joined with a dot.
        if (index > 0 && (segment.empty() || segment.front() != '[')) error.codingPath += '.';
        error.codingPath += segment;
    }
    error_ = std::move(error);
    return false;
}

bool JsonDecoder::mismatch(const char* expected) {
    return fail(DecodingErrorKind::typeMismatch, std::string("Expected to decode ") + expected +
                                                     " but found " + current_->type_name() + " instead.");
}

bool JsonDecoder::readScalar(std::string& out) {
    if (!current_->is_string()) return mismatch("a string");
    out = current_->get_ref<const std::string&>();
    return true;
}

bool JsonDecoder::readScalar(bool& out) {
    if (!current_->is_boolean()) return mismatch("a boolean");
    out = current_->get<bool>();
    return true;
}

bool JsonDecoder::readScalar(double& out) {
    if (!current_->is_number()) return mismatch("a number");
    const double number = current_->get<double>();
    if (!std::isfinite(number)) {
        return fail(DecodingErrorKind::dataCorrupted, "Parsed JSON number does not fit in a double.");
    }
    out = number;
    return true;
}

bool JsonDecoder::readScalar(float& out) {
    double number = 0;
    if (!readScalar(number)) return false;
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
        return fail(DecodingErrorKind::dataCorrupted,
                    "Parsed JSON number <" + current_->dump() + "> does not fit in a float.");
    }
    out = static_cast<float>(number);
    return true;
}

bool JsonDecoder::readScalar(std::int64_t& out) {
    if (!current_->is_number()) return mismatch("an integer");
    return readInteger(*this, *current_, out);
}

bool JsonDecoder::readScalar(std::int32_t& out) {
    if (!current_->is_number()) return mismatch("an integer");
    return readInteger(*this, *current_, out);
}

std::optional<std::int64_t> JsonDecoder::parseId(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // An optional sign, then digits only; from_chars takes a minus sign but no plus sign.
    if (begin != end && *begin == '+') ++begin;
    if (begin == end || (*begin == '-' && text.front() == '+')) return std::nullopt;
    std::int64_t id = 0;
    auto [stop, status] = std::from_chars(begin, end, id);
    if (status != std::errc() || stop != end) return std::nullopt;
    return id;
}

}  // namespace Velnora

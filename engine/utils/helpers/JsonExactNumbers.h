#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace VelnoraCpp {

// Parses JSON `text` into `document` with every number read exactly: an integer that fits 64 bits
// stays an integer, any other number becomes the nearest double (std::from_chars), one too small for a
// double becomes zero, and one beyond the largest double fails the parse. Nesting takes no stack.
// Returns false, with `document` null, when the text is not one JSON value. The text's encoding is not
// checked, and a byte-order mark is not skipped.
//
// The parser's own conversion is either not always the nearest double (its default), so that a number
// written back as the shortest text for its double can read back as another, or, with its full-precision
// flag, reads outside its table of powers of ten for some numbers of many digits (a long fraction with an
// exponent). Text from outside (replies, files) goes through this instead.
//
// With `refuseLoneSurrogates`, a string or name whose \u escapes give a lone UTF-16 surrogate fails the
// parse (the parser would turn it into bytes that are not UTF-8). Meant for text already checked to be
// UTF-8, in which nothing else can give such bytes.
bool parseJsonWithExactNumbers(std::string_view text, rapidjson::Document& document,
                               bool refuseLoneSurrogates = false);

// One JSON number as the exact reading types it: a negative integer that fits 64 bits, another integer
// that fits 64 bits, or the nearest double.
struct ExactJsonNumber {
    enum class Type { negative, nonNegative, real };
    Type type = Type::real;
    std::int64_t negative = 0;
    std::uint64_t nonNegative = 0;
    double real = 0.0;
};

// Reads the number `text` of the JSON grammar (checked by the parser) into `number`; false when it lies
// beyond the largest double.
bool readExactJsonNumber(const char* text, std::size_t length, ExactJsonNumber& number);

// True when the parser's UTF-8 of a string or name holds a lone UTF-16 surrogate.
bool holdsLoneSurrogate(const char* text, std::size_t length);

// Hands the parser's events to `Target` (a RapidJSON handler: Null, Bool, Int64, Uint64, Double, String,
// StartObject, Key, EndObject, StartArray, EndArray) with each number converted as above. With a
// `maxDepth` other than zero, a container nested deeper than that stops the parse.
template <class Target>
class ExactNumberEvents {
  public:
    ExactNumberEvents(Target& target, bool refuseLoneSurrogates, std::size_t maxDepth = 0)
        : target_(target), refuseLoneSurrogates_(refuseLoneSurrogates), maxDepth_(maxDepth) {}

    bool Null() { return target_.Null(); }
    bool Bool(bool value) { return target_.Bool(value); }
    // Numbers reach only RawNumber, since the parse hands them over as text.
    bool Int(int value) { return target_.Int64(value); }
    bool Uint(unsigned value) { return target_.Uint64(value); }
    bool Int64(std::int64_t value) { return target_.Int64(value); }
    bool Uint64(std::uint64_t value) { return target_.Uint64(value); }
    bool Double(double value) { return target_.Double(value); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        ExactJsonNumber number;
        if (!readExactJsonNumber(text, length, number)) return false;
        switch (number.type) {
            case ExactJsonNumber::Type::negative:
                return target_.Int64(number.negative);
            case ExactJsonNumber::Type::nonNegative:
                return target_.Uint64(number.nonNegative);
            case ExactJsonNumber::Type::real:
                break;
        }
        return target_.Double(number.real);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return acceptable(text, length) && target_.String(text, length, copy);
    }
    bool StartObject() { return open() && target_.StartObject(); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        return acceptable(text, length) && target_.Key(text, length, copy);
    }
    bool EndObject(rapidjson::SizeType members) {
        --depth_;
        return target_.EndObject(members);
    }
    bool StartArray() { return open() && target_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth_;
        return target_.EndArray(elements);
    }

  private:
    bool acceptable(const char* text, rapidjson::SizeType length) const {
        return !refuseLoneSurrogates_ || !holdsLoneSurrogate(text, length);
    }
    bool open() { return ++depth_ <= maxDepth_ || maxDepth_ == 0; }

    Target& target_;
    bool refuseLoneSurrogates_;
    std::size_t maxDepth_;
    std::size_t depth_ = 0;
};

// Parses `text` as parseJsonWithExactNumbers does, handing its events to `target` instead of building a
// document. True when the text is one JSON value and `target` accepted every event; a handler that
// returns false stops the parse.
template <class Target>
bool parseJsonEventsWithExactNumbers(std::string_view text, Target& target, bool refuseLoneSurrogates) {
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    ExactNumberEvents<Target> events(target, refuseLoneSurrogates);
    return !reader
                .Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag>(stream, events)
                .IsError();
}

// Parses as parseJsonEventsWithExactNumbers does, with the parser's recursive reading, which is faster
// but takes stack for each level of nesting: a container nested deeper than `maxDepth` (at least one)
// stops the parse before it takes more, and false is returned as for bad text. A caller that needs the
// answer for such text parses it again with parseJsonEventsWithExactNumbers.
template <class Target>
bool parseShallowJsonEventsWithExactNumbers(std::string_view text, Target& target, bool refuseLoneSurrogates,
                                            std::size_t maxDepth) {
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    ExactNumberEvents<Target> events(target, refuseLoneSurrogates, maxDepth);
    return !reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(stream, events).IsError();
}

}  // namespace VelnoraCpp

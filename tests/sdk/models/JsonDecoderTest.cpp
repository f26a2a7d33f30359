// The decoder's failures: their kind and coding path, for bad bytes and for each way a value can fail,
// and its number rules.

#include "sdk/models/JsonDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "sdk/models/EntitiesResponse.h"
#include "sdk/models/JsonEncoder.h"
#include "sdk/models/StyleInformation.h"
#include "sdk/models/VLPropertyList.h"

namespace Velnora {
namespace {

struct FailureCase {
    const char* name;
    std::string json;
    DecodingErrorKind kind;
    // An empty path means the failure belongs to the top of the text and not to a member.
    const char* codingPath;
};

// A content reply with one valid entity followed by the entity under test.
std::string replyWithSecondEntity(const std::string& entity) {
    // The entity under test comes second, so its paths start with entities[1]. A path that lost
    // count of the list elements would show up as a wrong index.
    return R"({"syncId":"s","imageBaseUrl":"u","entities":[)"
           R"({"entityId":1,"buildingId":2,"floorId":3,"holidayOpeningHours":[],"propertyId":4,"longName":{}},)" +
           entity + "]}";
}

TEST(JsonDecoderTest, EachFailureHasItsKindAndThePathOfTheValue) {
    // A missing key, a null and a value of another type are three different kinds. A number that
    // an integer field cannot hold counts as corrupted data, as with 1.5 or 18446744073709551615,
    // whereas the text "12" is a type mismatch and is not converted. The deeply nested row expects
    // an ordinary mismatch at the top, so its 200000 levels must not exhaust the stack.
    const FailureCase cases[] = {
        {"empty bytes", "", DecodingErrorKind::dataCorrupted, ""},
        {"truncated bytes", R"({"syncId":"s","imageBa)", DecodingErrorKind::dataCorrupted, ""},
        {"not an object", "[1,2]", DecodingErrorKind::typeMismatch, ""},
        {"deeply nested arrays", std::string(200000, '[') + std::string(200000, ']'),
         DecodingErrorKind::typeMismatch, ""},
        {"missing required key", R"({"syncId":"s"})", DecodingErrorKind::keyNotFound, "imageBaseUrl"},
        {"null required key", R"({"syncId":null,"imageBaseUrl":"u"})", DecodingErrorKind::valueNotFound,
         "syncId"},
        {"number for a text", R"({"syncId":5,"imageBaseUrl":"u"})", DecodingErrorKind::typeMismatch,
         "syncId"},
        {"entity without holidays",
         replyWithSecondEntity(R"({"entityId":1,"buildingId":2,"floorId":3,"propertyId":4,"longName":{}})"),
         DecodingErrorKind::keyNotFound, "entities[1].holidayOpeningHours"},
        {"null name in a map",
         replyWithSecondEntity(
             R"({"entityId":1,"buildingId":2,"floorId":3,"holidayOpeningHours":[],"propertyId":4,"longName":{"en":null}})"),
         DecodingErrorKind::valueNotFound, "entities[1].longName.en"},
        {"identifier as digits text",
         replyWithSecondEntity(
             R"({"entityId":"12","buildingId":2,"floorId":3,"holidayOpeningHours":[],"propertyId":4,"longName":{}})"),
         DecodingErrorKind::typeMismatch, "entities[1].entityId"},
        {"fraction for an integer",
         replyWithSecondEntity(
             R"({"entityId":1.5,"buildingId":2,"floorId":3,"holidayOpeningHours":[],"propertyId":4,"longName":{}})"),
         DecodingErrorKind::dataCorrupted, "entities[1].entityId"},
        {"integer beyond 64 bits",
         replyWithSecondEntity(
             R"({"entityId":18446744073709551615,"buildingId":2,"floorId":3,"holidayOpeningHours":[],"propertyId":4,"longName":{}})"),
         DecodingErrorKind::dataCorrupted, "entities[1].entityId"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeResult<EntitiesResponse> result = JsonDecoder::decode<EntitiesResponse>(c.json);
        // The test has to stop here if decoding succeeded, because the lines below read the error.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, c.kind) << result.error().description();
        EXPECT_EQ(result.error().codingPath, c.codingPath);
    }
}

TEST(JsonDecoderTest, MismatchesAndMissingValuesNameTheTypeReadAs) {
    struct Case {
        std::string json;
        const char* typeName;
    };
    // Left without its closing brace, so that a row can add a member and close the entity itself:
    // with ,"levels":[null]}]} the text becomes a complete reply.
    const std::string entity =
        R"({"entityId":1,"buildingId":2,"floorId":3,"holidayOpeningHours":[],"propertyId":4,"longName":{})";
    // The name is that of the type the decoder wanted, not of the value it found: 5 for syncId
    // gives "String", and a list for info gives "Dictionary". A missing key and a fraction in an
    // integer field leave the name empty.
    const Case cases[] = {
        {R"({"syncId":null,"imageBaseUrl":"u"})", "String"},
        {R"({"syncId":5,"imageBaseUrl":"u"})", "String"},
        {R"({"syncId":"s","imageBaseUrl":"u","entities":{}})", "Array"},
        {R"({"syncId":"s","imageBaseUrl":"u","info":[]})", "Dictionary"},
        {R"({"syncId":"s","imageBaseUrl":"u","timezone":{"name":"n","offset":"5"}})", "Int64"},
        {R"({"syncId":"s","imageBaseUrl":"u","appStyle":{"a":[{"size":"big"}]}})", "Float"},
        {R"({"syncId":"s","imageBaseUrl":"u","entities":[)" + entity + R"(,"style":{"en":{"useIcon":1}}}]})",
         "Bool"},
        {R"({"syncId":"s","imageBaseUrl":"u","entities":[)" + entity + R"(,"levels":[null]}]})",
         "Dictionary"},
        {R"({"syncId":"s"})", ""},                                                          // a missing key
        {R"({"syncId":"s","imageBaseUrl":"u","timezone":{"name":"n","offset":1.5}})", ""},  // a fraction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        DecodeResult<EntitiesResponse> result = JsonDecoder::decode<EntitiesResponse>(c.json);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().typeName, c.typeName) << result.error().description();
    }
}

TEST(JsonDecoderTest, IdentifierKeysAreSignedDecimalIntegersOnly) {
    struct KeyCase {
        const char* key;
        bool decodes;
        // Read only for keys that decode; the refused rows carry 0 as a filler.
        std::int64_t id;
    };
    // One sign and leading zeros are accepted, so "007" is the identifier 7. A space, a second
    // sign, a sign alone or a trailing letter is refused, and so is a number of twenty digits,
    // which does not fit in 64 bits.
    const KeyCase cases[] = {{"12", true, 12},  {"-3", true, -3},
                             {"+5", true, 5},   {"007", true, 7},
                             {"1a", false, 0},  {"", false, 0},
                             {"+-5", false, 0}, {" 5", false, 0},
                             {"-", false, 0},   {"99999999999999999999", false, 0}};
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        // For the key -3 the text is {"propertyMap":{"-3":{}}}. The property itself may be empty,
        // so the outcome depends on the key alone.
        const std::string json = std::string(R"({"propertyMap":{")") + c.key + R"(":{}}})";
        DecodeResult<VLPropertyList> result = JsonDecoder::decode<VLPropertyList>(json);
        // Stops on a wrong outcome, as the branches below read either the value or the error.
        ASSERT_EQ(result.ok(), c.decodes);
        if (c.decodes) {
            // Looks the entry up by number, which shows that the key's text was converted.
            EXPECT_EQ(result->propertyMap->count(c.id), 1u);
        } else {
            EXPECT_EQ(result.error().kind, DecodingErrorKind::dataCorrupted);
            // The path repeats the key as it was sent, not a number made from it. For the empty
            // key it therefore ends in a dot.
            EXPECT_EQ(result.error().codingPath, std::string("propertyMap.") + c.key);
        }
    }
}

TEST(JsonDecoderTest, NumbersFollowTheirFieldsRange) {
    // An integral number with a fraction or exponent is an integer; a float field refuses what a float
    // cannot hold and keeps the nearest float otherwise.
    auto floors =
        JsonDecoder::decode<BuildingInfoResponse>(R"({"defaultFloorId":3.0,"maxRootVersions":{"M":7e0}})");
    ASSERT_TRUE(floors.ok());
    // 3.0 has no fractional part, so it is accepted for an integer, unlike the 1.5 refused above.
    EXPECT_EQ(floors->defaultFloorId, 3);
    EXPECT_EQ(floors->maxRootVersions->at("M"), 7);

    auto style = JsonDecoder::decode<StyleInformation>(R"({"rotation":0.1,"size":-2})");
    ASSERT_TRUE(style.ok());
    // 0.1 has no exact float, so this compares with the float nearest to it and not with the
    // double 0.1.
    EXPECT_EQ(style->rotation, 0.1f);
    EXPECT_EQ(style->size, -2.0f);

    // The largest float is about 3.4e38, so 1e39 is refused and does not turn into infinity.
    auto tooLarge = JsonDecoder::decode<StyleInformation>(R"({"rotation":1e39})");
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_EQ(tooLarge.error().kind, DecodingErrorKind::dataCorrupted);
    EXPECT_EQ(tooLarge.error().codingPath, "rotation");

    auto notNumbers = JsonDecoder::decode<StyleInformation>(R"({"location":[1,"2"]})");
    ASSERT_FALSE(notNumbers.ok());
    // Elements count from zero: the text "2" is the second one, and the path names it and not just
    // the list.
    EXPECT_EQ(notNumbers.error().codingPath, "location[1]");
}

TEST(JsonDecoderTest, EveryNumberIsReadToTheNearestDoubleWithoutReadingOutsideTheParser) {
    // Numbers of many digits with an exponent made the parser's own full-precision conversion read
    // outside its table of powers of ten (a crash found by fuzzing a reply). Each must now decode to what
    // the C library's correctly rounded strtod gives; one too small for a double is zero.
    const std::string numbers[] = {
        "22222." + std::string(48, '2') + std::string(150, '0') + "21200e-460",
        "0." + std::string(400, '0') + "1e300",
        "1" + std::string(30, '7') + "." + std::string(700, '9') + "e-20",
        "0.1",
        "-2.5e-3",
        "1.7976931348623157e308",
        "4.9e-324",
        "1e-400",
        "-1e-400",
        "123456789012345678901234567890",
        "-0.0",
    };
    // The size of the digits alone does not decide the result. The second number has 400 zeros
    // after the point and then a 1, which is 1e-401, but with its exponent of 300 it is 1e-101, an
    // ordinary double.
    for (const std::string& number : numbers) {
        // Shortened because some of these numbers run to hundreds of characters.
        SCOPED_TRACE(number.substr(0, 40));
        auto style = JsonDecoder::decode<StyleInformation>(R"({"location":[)" + number + "]}");
        ASSERT_TRUE(style.ok()) << style.error().description();
        ASSERT_EQ(style->location->size(), 1u);
        // Both conversions start from the same characters, so the expected value needs no constant
        // written by hand.
        const double expected = std::strtod(number.c_str(), nullptr);
        const double decoded = style->location->front();
        // Exact equality is intended, since the correctly rounded double is a single value; a
        // tolerance would hide an error in the last bit.
        EXPECT_EQ(decoded, expected);
        // Zero and negative zero compare equal, so the sign is checked apart. It matters for -0.0
        // and for -1e-400, which becomes negative zero.
        EXPECT_EQ(std::signbit(decoded), std::signbit(expected));
    }
    // Beyond the largest double is no number at all.
    EXPECT_FALSE(JsonDecoder::decode<StyleInformation>(R"({"location":[9.9e308]})").ok());
}

TEST(JsonDecoderTest, TextMustBeWellFormedUtf8) {
    struct Case {
        const char* name;
        std::string text;
        bool decodes;
    };
    // Several rows come in pairs on both sides of a limit, such as the last character before the
    // surrogates and a surrogate, or the highest code point and the one beyond it. The rows with a
    // run of letters put the special byte after eight or more ASCII characters, where a check that
    // passes over ASCII several bytes at a time has to notice it.
    const Case cases[] = {
        {"two bytes", "\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"last before the surrogates", "\xED\x9F\xBF", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"ASCII run longer than a word", "abcdefghijklmnop\xC3\xA9qrstuvwxyz", true},
        {"overlong two bytes", "\xC0\x80", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"beyond the highest code point", "\xF4\x90\x80\x80", false},
        {"no such lead byte", "\xF5\x80\x80\x80", false},
        {"lone continuation", "abcdefgh\x80", false},
        {"truncated", "\xE2\x82", false},
        {"bad continuation", "\xE2\x28\xA1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes go into the text as they are, without escapes, so the decoder itself has to
        // judge them.
        const std::string json = R"({"filerId":")" + c.text + R"("})";
        DecodeResult<BaseMapStyle> style = JsonDecoder::decode<BaseMapStyle>(json);
        ASSERT_EQ(style.ok(), c.decodes);
        if (c.decodes) {
            EXPECT_EQ(style->getFilerId(), c.text);
        } else {
            EXPECT_EQ(style.error().kind, DecodingErrorKind::dataCorrupted);
        }
    }
    // A leading byte-order mark is skipped.
    EXPECT_EQ(JsonDecoder::decode<BaseMapStyle>(std::string("\xEF\xBB\xBF{\"filerId\":\"f\"}"))->getFilerId(),
              "f");
    // Escapes give UTF-8 too: a lone surrogate, which has none, is refused, in a value or a name.
    const struct {
        const char* escaped;
        const char* text;  // null: refused
    } escapes[] = {
        {R"(\u00e9)", "\xC3\xA9"},     {R"(\uD7FF)", "\xED\x9F\xBF"}, {R"(\uD83D\uDE00)", "\xF0\x9F\x98\x80"},
        {R"(\uE000)", "\xEE\x80\x80"}, {R"(\uDDDD)", nullptr},        {R"(a\uDC00b)", nullptr},
        {R"(\uDE00\uD83D)", nullptr},  {R"(\uD800)", nullptr},
    };
    // The raw strings keep the backslash, so the decoder sees the escape and not the character. A
    // high and a low surrogate in the right order join into one character of four bytes; the same
    // two in reverse order are two lone halves and are refused.
    for (const auto& e : escapes) {
        SCOPED_TRACE(e.escaped);
        const DecodeResult<BaseMapStyle> style =
            JsonDecoder::decode<BaseMapStyle>(std::string(R"({"filerId":")") + e.escaped + R"("})");
        ASSERT_EQ(style.ok(), e.text != nullptr);
        if (e.text != nullptr) {
            EXPECT_EQ(style->getFilerId(), e.text);
        } else {
            EXPECT_EQ(style.error().kind, DecodingErrorKind::dataCorrupted);
        }
    }
    // The bad name belongs to a member that the style does not read, and filerId beside it is
    // valid, yet the whole text fails.
    EXPECT_FALSE(JsonDecoder::decode<BaseMapStyle>(std::string(R"({"filerId":"f","\uDC00":1})")).ok());
}

TEST(JsonDecoderTest, EncodingRefusesNumbersThatAreNotFinite) {
    StyleInformation style;
    // JSON has no notation for NaN or infinity, so the encoder returns no text at all.
    style.rotation = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(JsonEncoder::encode(style).has_value());
    // Puts a finite number back, so that the next refusal can only come from the list.
    style.rotation = 90.0f;
    style.location = std::vector<double>{std::numeric_limits<double>::infinity()};
    EXPECT_FALSE(JsonEncoder::encode(style).has_value());
    style.location = std::vector<double>{1.5, -2.25};
    auto text = JsonEncoder::encode(style);
    ASSERT_TRUE(text.has_value());
    auto back = JsonDecoder::decode<StyleInformation>(*text);
    ASSERT_TRUE(back.ok());
    // With finite numbers the same record is written and read back equal, which shows that the
    // refusals above came from the values.
    EXPECT_EQ(back.value(), style);
}

TEST(JsonDecoderTest, ATextThatIsNotUtf8IsAnEncodingFailureNotACrash) {
    CategoryInfo category;
    // These two bytes occur nowhere in UTF-8. The encoder has to answer with no value; an
    // exception that escaped from it would end this test as a failure.
    category.id = "\xff\xfe";
    EXPECT_FALSE(JsonEncoder::encode(category).has_value());
}

}  // namespace
}  // namespace Velnora

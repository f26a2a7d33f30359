#include "bridge/testing/VLReplayResource.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Velnora {
namespace {

// Each piece also gets the line number an editor shows: a carriage return and its line feed end one line.
TEST(VLReplayResourceTest, SplitsLinesAtEveryLineSeparator) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string_view> lines;
        std::vector<size_t> numbers;
    };
    const Case cases[] = {
        {"line feed", "a\nb\n", {"a", "b", ""}, {1, 2, 3}},
        {"carriage return and line feed leave an empty line", "a\r\nb", {"a", "", "b"}, {1, 2, 2}},
        {"carriage return", "a\rb", {"a", "b"}, {1, 2}},
        {"a carriage return alone before a pair",
         "a\r\r\nb\r\n",
         {"a", "", "", "b", "", ""},
         {1, 2, 3, 3, 4, 4}},
        {"line feed then carriage return", "a\n\rb", {"a", "", "b"}, {1, 2, 3}},
        {"vertical tab and form feed", "a\vb\fc", {"a", "b", "c"}, {1, 2, 3}},
        {"next line U+0085",
         "a\xC2\x85"
         "b",
         {"a", "b"},
         {1, 2}},
        {"line separator U+2028",
         "a\xE2\x80\xA8"
         "b",
         {"a", "b"},
         {1, 2}},
        {"paragraph separator U+2029",
         "a\xE2\x80\xA9"
         "b",
         {"a", "b"},
         {1, 2}},
        {"other three-byte characters stay",
         "a\xE2\x80\xA6"
         "b",
         {"a\xE2\x80\xA6"
          "b"},
         {1}},
        {"no separator", "abc", {"abc"}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<size_t> numbers;
        EXPECT_EQ(VLReplayResource::splitLines(c.text, &numbers), c.lines);
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(VLReplayResource::splitLines(c.text), c.lines);
    }
}

// A recording read piece by piece is cut wherever its blocks end: between a carriage return and its line
// feed, inside a line, right after a separator. The lines and numbers must be those of the whole text.
TEST(VLReplayResourceTest, LinesOfATextFedInPiecesAreTheLinesOfTheWholeText) {
    const std::string texts[] = {
        "a\r\nb\r\rc\n\r\nd",
        "GPS,1\xE2\x80\xA8WIFI,2\xC2\x85\n\xE2\x80\xA6z\r",
        "\r\n\r\n",
        "no line end",
        "",
    };
    using Lines = std::vector<std::pair<std::string, size_t>>;
    for (const std::string& text : texts) {
        Lines whole;
        VLReplayResource::forEachLine(text, [&whole](std::string_view line, size_t number) {
            whole.emplace_back(std::string(line), number);
        });
        // Cut at every pair of character boundaries (a multi-byte character stays whole, as the decoder
        // hands it out).
        std::vector<size_t> cuts;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
        }
        for (size_t first : cuts) {
            for (size_t second : cuts) {
                if (second < first) continue;
                SCOPED_TRACE(::testing::Message()
                             << ::testing::PrintToString(text) << " cut at " << first << " and " << second);
                Lines streamed;
                const VLReplayResource::LineStream::Visit keep = [&streamed](std::string_view line,
                                                                             size_t number) {
                    streamed.emplace_back(std::string(line), number);
                };
                VLReplayResource::LineStream lines;
                lines.feed(std::string_view(text).substr(0, first), keep);
                lines.feed(std::string_view(text).substr(first, second - first), keep);
                lines.feed(std::string_view(text).substr(second), keep);
                lines.finish(keep);
                EXPECT_EQ(streamed, whole);
            }
        }
    }
}

// Long texts are scanned several bytes at a time: each separator, and each byte that only resembles one
// (another lead byte, a separator byte with its high bit set), at every place in a word. Fed one
// character at a time, the same text is scanned byte by byte: both must give the same lines.
TEST(VLReplayResourceTest, LongTextsGiveTheLinesOfTheirCharactersOneByOne) {
    const std::string characters[] = {
        "a",        ",",        "\n",           "\r",           "\v",           "\f",
        "\t",       "\x0E",     "\xC2\x85",     "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xA6",
        "\xC2\xA0", "\xC3\xA9", "\xE3\x80\x82", "\x8A",         "\xAC"};
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> pieces;
        std::string text;
        const int length = 1 + static_cast<int>(random() % 60);
        for (int k = 0; k < length; ++k) {
            // Mostly plain bytes, so that whole words hold no separator.
            const std::string& c = random() % 3 == 0 ? characters[random() % std::size(characters)] : "a";
            pieces.push_back(c);
            text += c;
        }
        using Lines = std::vector<std::pair<std::string, size_t>>;
        Lines whole;
        std::vector<size_t> numbers;
        const std::vector<std::string_view> lines = VLReplayResource::splitLines(text, &numbers);
        for (size_t i = 0; i < lines.size(); ++i) whole.emplace_back(std::string(lines[i]), numbers[i]);
        Lines streamed;
        const VLReplayResource::LineStream::Visit keep = [&streamed](std::string_view line, size_t number) {
            streamed.emplace_back(std::string(line), number);
        };
        VLReplayResource::LineStream stream;
        for (const std::string& piece : pieces) stream.feed(piece, keep);
        stream.finish(keep);
        ASSERT_EQ(whole, streamed) << ::testing::PrintToString(text);
    }
}

TEST(VLReplayResourceTest, ExcerptsAreShortPrintableUtf8) {
    EXPECT_EQ(VLReplayResource::excerpt("time_ns"), "time_ns");
    EXPECT_EQ(VLReplayResource::excerpt(std::string("a\0b\tc", 5)), "a?b?c");
    EXPECT_EQ(VLReplayResource::excerpt(std::string(30, 'x')), std::string(24, 'x') + "...");
    // A cut inside "\xC3\xA9" drops the character's first byte; a whole one stays.
    EXPECT_EQ(VLReplayResource::excerpt(std::string(23, 'x') + "\xC3\xA9zz"), std::string(23, 'x') + "...");
    EXPECT_EQ(VLReplayResource::excerpt(std::string(22, 'x') + "\xC3\xA9zz"),
              std::string(22, 'x') + "\xC3\xA9...");
}

TEST(VLReplayResourceTest, SplitsFieldsAtEveryCommaWithoutQuoting) {
    EXPECT_EQ(VLReplayResource::splitFields("WIFI,1,,\"a,b\""),
              (std::vector<std::string_view>{"WIFI", "1", "", "\"a", "b\""}));
    EXPECT_EQ(VLReplayResource::splitFields(""), (std::vector<std::string_view>{""}));
    // Lines long enough to be split a word at a time: a comma at every place of a word, and bytes that
    // differ from one only in the high bit.
    std::mt19937 random(5);
    const char bytes[] = {',', 'a', '\xAC', '\x2D', '\x0C'};
    for (int round = 0; round < 500; ++round) {
        std::string line;
        const size_t length = random() % 40;
        for (size_t k = 0; k < length; ++k) line.push_back(bytes[random() % std::size(bytes)]);
        std::vector<std::string_view> expected;
        size_t start = 0;
        for (size_t k = 0; k < line.size(); ++k) {
            if (line[k] != ',') continue;
            expected.push_back(std::string_view(line).substr(start, k - start));
            start = k + 1;
        }
        expected.push_back(std::string_view(line).substr(start));
        ASSERT_EQ(VLReplayResource::splitFields(line), expected) << ::testing::PrintToString(line);
    }
}

TEST(VLReplayResourceTest, ReadsTheLongestNumericPrefix) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"12", 12.0},
        {"  -3.5dBm", -3.5},
        {"+7", 7.0},
        {"\t4", 4.0},
        {"1e3x", 1000.0},
        {"1e", 1.0},
        {"1.e2", 100.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"2.5e-1", 0.25},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"time", std::nullopt},
        {"0x10", 0.0},
        {"inf", std::nullopt},
        {"1e999", std::numeric_limits<double>::max()},
        {"-1e999", -std::numeric_limits<double>::max()},
        {"1e-999", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VLReplayResource::leadingNumber(c.text), c.value);
    }
    EXPECT_EQ(VLReplayResource::number("abc"), 0.0);
    EXPECT_EQ(VLReplayResource::integer("-7.9"), -7);
    EXPECT_EQ(VLReplayResource::integer("1e30"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(VLReplayResource::toFloat(1e300), std::numeric_limits<float>::max());
}

// Plain decimals are read without from_chars where that is exact: every text must still give the double
// that from_chars gives, at the edges of that reading (2^53, 19 digits, 22 fraction digits) too.
TEST(VLReplayResourceTest, DecimalsReadAsFromCharsReadsThem) {
    std::vector<std::string> texts = {"9007199254740992",
                                      "9007199254740993",
                                      "9007199254740995",
                                      "1234567890123456789",
                                      "12345678901234567890",
                                      "0.1",
                                      "0.3",
                                      "-0.0",
                                      "51.5012345",
                                      "0.0000000000000000000000123",
                                      "1.2345678901234567890123",
                                      "4503599627370497.5",
                                      "000000000000000000001.5"};
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Up to 20 digits, the point anywhere among them (or none).
        const size_t length = 1 + random() % 20;
        std::string digits;
        for (size_t k = 0; k < length; ++k) digits.push_back(static_cast<char>('0' + random() % 10));
        const size_t point = random() % (length + 2);
        if (point <= length) digits.insert(point, ".");
        texts.push_back((random() % 2 != 0 ? "-" : "") + digits);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const size_t sign = text[0] == '-' ? 1 : 0;
        double expected = 0.0;
        std::from_chars(text.data() + sign, text.data() + text.size(), expected);
        if (sign != 0) expected = -expected;
        const std::optional<double> value = VLReplayResource::leadingNumber(text);
        ASSERT_TRUE(value.has_value());
        ASSERT_EQ(std::bit_cast<uint64_t>(*value), std::bit_cast<uint64_t>(expected));
        ASSERT_EQ(VLReplayResource::leadingNumber(text + "e0x"), value);
    }
}

// Digits are read eight at a time where eight follow: a run ends at the first byte that is no digit,
// wherever it falls among them, including the bytes just below and above the digits and the others whose
// high half is that of a digit.
TEST(VLReplayResourceTest, ADigitRunEndsAtItsFirstByteThatIsNoDigit) {
    const std::string digits = "1234567890123456";
    const char stops[] = {'/', ':', ';', '?', ',', 'A', '\0', '\xB9', 'p'};
    for (const char stop : stops) {
        for (size_t at = 0; at <= digits.size(); ++at) {
            for (const std::string lead : {"", "-", "7."}) {
                std::string text = lead + digits;
                text.insert(lead.size() + at, 1, stop);
                SCOPED_TRACE(::testing::PrintToString(text));
                const std::string number = lead + digits.substr(0, at);
                double expected = 0.0;
                std::from_chars(number.data(), number.data() + number.size(), expected);
                const bool none = number.empty() || number == "-";
                ASSERT_EQ(VLReplayResource::leadingNumber(text),
                          none ? std::nullopt : std::optional(expected));
            }
        }
    }
}

// A recorded value is a number in the float range; finiteNumber gives it as the double that number()
// reads, where finiteFloat gives it as a float.
TEST(VLReplayResourceTest, FiniteNumbersAreThoseInTheFloatRange) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"-61.25", -61.25},         {" 3e38", 3e38},         {"-3.5e38", std::nullopt}, {"nan", std::nullopt},
        {"-Inf", std::nullopt},     {"+NaN1", std::nullopt}, {"1e999", std::nullopt},   {"x", 0.0},
        {"51.5012345", 51.5012345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VLReplayResource::finiteNumber(c.text), c.value);
        const std::optional<float> asFloat = VLReplayResource::finiteFloat(c.text);
        ASSERT_EQ(asFloat.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(*asFloat, static_cast<float>(*c.value));
        }
    }
}

TEST(VLReplayResourceTest, TimesBecomeWholeNanosecondsWithinRange) {
    EXPECT_EQ(VLReplayResource::time_ns("1796083200000", 1e6), 1796083200000000000);
    EXPECT_EQ(VLReplayResource::time_ns("1000.5", 1e6), 1000500000);
    EXPECT_EQ(VLReplayResource::time_ns("1796083200123456789", 1.0), 1796083200123456789);
    EXPECT_EQ(VLReplayResource::time_ns(" -12x", 1.0), -12);
    EXPECT_EQ(VLReplayResource::time_ns("2.5e9", 1.0), 2500000000);
    EXPECT_EQ(VLReplayResource::time_ns("1e300", 1e6), int64_t{1} << 62);
    EXPECT_EQ(VLReplayResource::time_ns("-1e300", 1.0), -(int64_t{1} << 62));
    EXPECT_EQ(VLReplayResource::time_ns("kind", 1e6), std::nullopt);
    EXPECT_EQ(VLReplayResource::addSaturated(std::numeric_limits<int64_t>::max(), 1),
              std::numeric_limits<int64_t>::max());
}

}  // namespace
}  // namespace Velnora

#include "bridge/testing/VLReplayResource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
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

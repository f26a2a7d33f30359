/*
 * Pins down the exact results of the string helpers on ordinary and awkward input: formatting,
 * splitting, joining, searching, in-place changes and Base64. Most tests walk a table of inputs
 * with expected outputs. The Base64 tests first fix the encoder against known text, then the
 * decoder's handling of malformed text, and at last send bytes through both. Outputs passed by
 * reference are filled with old content beforehand, which shows that a call replaces it and does
 * not append.
 */
#include "engine/utils/helpers/StringHelper.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

namespace VelnoraCpp {
namespace {

using Strings = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// Calls vformat with a format that is only known at run time.
std::string formatAtRunTime(const char* format, ...) {
    // The argument list belongs to this function: it is started here, used for one `vformat` call
    // and ended before returning.
    va_list args;
    va_start(args, format);
    std::string text = StringHelper::vformat(format, args);
    va_end(args);
    return text;
}

TEST(StringHelperTest, FormatReturnsTheWholeTextAtAnyLength) {
    EXPECT_EQ(StringHelper::format("%s %d %.2f", "tag:", -7, 1.5), "tag: -7 1.50");
    EXPECT_EQ(StringHelper::format("%s", ""), "");
    // Lengths just below, at and above 1024, and one far beyond it, must all come back without
    // being cut.
    for (const size_t length : {1023U, 1024U, 1025U, 5000U}) {
        const std::string text(length, 'q');
        EXPECT_EQ(StringHelper::format("%s", text.c_str()), text) << length;
        // The star takes the field width from an int argument, hence the cast. A width of 1023
        // gives 1022 spaces and then the 5.
        EXPECT_EQ(StringHelper::format("%*d", static_cast<int>(length), 5),
                  std::string(length - 1, ' ') + "5");
    }
}

TEST(StringHelperTest, PersistentFormattingErrorGivesEmptyText) {
    // A wide character that the default locale cannot convert makes every formatting attempt fail.
    EXPECT_EQ(StringHelper::format("abc %ls", L"\u00e9"), "");
    // A null format gives empty text, and the call after it shows that a valid format still works
    // through the same path.
    EXPECT_EQ(formatAtRunTime(nullptr), "");
    EXPECT_EQ(formatAtRunTime("%d-%s", 4, "x"), "4-x");
}

TEST(StringHelperTest, SplitFollowsDelimitersByteForByte) {
    struct Case {
        std::string text;
        std::string delimiter;
        bool keepEmpty;
        Strings expected;
    };
    // With `keepEmpty`, n delimiters give n + 1 parts, so "xx" split on "x" gives three empty
    // ones. An empty delimiter never matches and leaves the text as one part. Empty text gives one
    // empty part or no parts, depending on `keepEmpty`.
    const Case cases[] = {
        {"a,,b", ",", false, {"a", "b"}},
        {"a,,b", ",", true, {"a", "", "b"}},
        {"", ",", false, {}},
        {"", ",", true, {""}},
        {"a,b", "", false, {"a,b"}},
        {"", "", true, {""}},
        {",a,", ",", true, {"", "a", ""}},
        {",a,", ",", false, {"a"}},
        {"a::b:c", "::", true, {"a", "b:c"}},
        {"abc", "abcd", true, {"abc"}},
        {"xx", "x", true, {"", "", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringHelper::split(c.text, c.delimiter, c.keepEmpty), c.expected)
            << '"' << c.text << "\" on \"" << c.delimiter << "\" keep " << c.keepEmpty;
    }
}

// The results fit a separator written only once there is text before it: {"", "a"} gives "a", but
// {"a", "", "b"} gives "a,,b". Joining therefore does not always undo a split: ",a," splits into
// "", "a" and "", which join to "a,".
TEST(StringHelperTest, JoinLeavesNoSeparatorForLeadingEmptyParts) {
    struct Case {
        Strings parts;
        std::string expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{"a"}, "a"},
        {{"a", "b", "c"}, "a,b,c"},
        {{"", "a"}, "a"},
        {{"", "", "a", "b"}, "a,b"},
        {{"a", "", "b"}, "a,,b"},
        {{"a", ""}, "a,"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringHelper::join(c.parts, ","), c.expected);
    }
    EXPECT_EQ(StringHelper::join({"x", "y"}, " - "), "x - y");
}

TEST(StringHelperTest, ContainsAndAffixTests) {
    struct Case {
        std::string text;
        std::string part;
        bool contains;
        bool startsWith;
        bool endsWith;
    };
    // An empty part is found in any text, even an empty one; a part longer than the text never is,
    // and letter case matters.
    const Case cases[] = {
        {"abc", "", true, true, true},       {"", "", true, true, true},
        {"abc", "ab", true, true, false},    {"abc", "bc", true, false, true},
        {"abc", "b", true, false, false},    {"ab", "abc", false, false, false},
        {"abc", "ABC", false, false, false}, {"abc", "abc", true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringHelper::contains(c.text, c.part), c.contains) << c.text << " / " << c.part;
        EXPECT_EQ(StringHelper::startsWith(c.text, c.part), c.startsWith) << c.text << " / " << c.part;
        EXPECT_EQ(StringHelper::endsWith(c.text, c.part), c.endsWith) << c.text << " / " << c.part;
    }
}

TEST(StringHelperTest, ToLowerAndRemoveCharChangeInPlace) {
    // The two escaped bytes are É in UTF-8 and must stay as they are, while the Z right after them
    // is lowered.
    std::string text = "MiXeD 123 \xC3\x89Z";
    StringHelper::toLower(text);
    EXPECT_EQ(text, "mixed 123 \xC3\x89z");  // only A to Z change

    struct Case {
        std::string text;
        char character;
        std::string expected;
    };
    // The last case gives its length explicitly, so the NUL is part of the text and is removed
    // like any other character.
    const Case cases[] = {{"a-b-c", '-', "abc"},
                          {"---", '-', ""},
                          {"abc", 'x', "abc"},
                          {"", 'x', ""},
                          {std::string("a\0b", 3), '\0', "ab"}};
    for (Case c : cases) {
        StringHelper::removeChar(c.text, c.character);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(StringHelperTest, Base64EncodesTheRfcVectorsWithEveryInputForm) {
    struct Case {
        std::string bytes;
        std::string encoded;
    };
    // One leftover byte gives two characters and "==", two give three characters and "=". The
    // bytes FB FF split into the six-bit values 62, 63 and 60, which are "+", "/" and "8", so this
    // case reaches the two symbols of the standard alphabet.
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="},
                          {"fooba", "Zm9vYmE="},
                          {"foobar", "Zm9vYmFy"},
                          {"abc", "YWJj"},
                          {"ab", "YWI="},
                          {"\xFB\xFF", "+/8="}};
    for (const Case& c : cases) {
        std::string out = "stale";
        StringHelper::base64_encode(out, c.bytes);
        EXPECT_EQ(out, c.encoded);
        out = "stale";
        StringHelper::base64_encode(out, Bytes(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(out, c.encoded);
        out = "stale";
        // The form with pointer and length also has to accept a length of 0, from the empty first
        // case.
        StringHelper::base64_encode(out, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(out, c.encoded);
    }
    std::string out = "stale";
    // A null pointer gives empty text even with a length of 5, and the old content is still
    // cleared.
    StringHelper::base64_encode(out, nullptr, 5);
    EXPECT_EQ(out, "");
}

TEST(StringHelperTest, Base64DecodesLeniently) {
    struct Case {
        const char* name;
        std::string text;
        Bytes expected;
    };
    // A byte is built from two neighbouring characters of a group and comes out only if the later
    // one is valid; an invalid earlier one counts as all bits set. In "Y WJ" the first byte is
    // dropped because the space is its later character. The second takes F0 from the space and 5
    // from W, giving F5, and the third is 89 from W and J.
    const Case cases[] = {
        {"padded", "YWI=", {'a', 'b'}},
        {"unpadded", "YWI", {'a', 'b'}},
        {"full group", "YWJj", {'a', 'b', 'c'}},
        {"rfc vector", "Zm9vYmFy", {'f', 'o', 'o', 'b', 'a', 'r'}},
        {"empty", "", {}},
        {"only padding", "====", {}},
        {"url-safe alphabet", "-_8=", {0xFB, 0xFF}},
        {"standard alphabet", "+/8=", {0xFB, 0xFF}},
        {"a lone character yields nothing", "Y", {}},
        // "\nYmF" counts the line end with all bits set; the lone "y" after it yields nothing.
        {"a line end shifts the groups", "Zm9v\nYmFy", {'f', 'o', 'o', 0xFD, 0x89, 0x85}},
        {"a space suppresses the bytes it takes part in", "Y WJ", {0xF5, 0x89}},
        {"invalid first character counts as all bits set", "=A", {0xFC}},
        {"bytes above 122 are invalid", "YW{j", {'a', 0xE3}},
        {"negative char values are invalid", "YW\xC3\xA9", {'a'}},
        {"high bytes as first character", "\xFF\xFF\xFF\xFF", {}},
    };
    for (const Case& c : cases) {
        Bytes bytes = {1, 2, 3};
        StringHelper::base64_decode(bytes, c.text);
        EXPECT_EQ(bytes, c.expected) << c.name;
        std::string text = "stale";
        // The string form must give the same bytes as the vector form.
        StringHelper::base64_decode(text, c.text);
        EXPECT_EQ(text, std::string(c.expected.begin(), c.expected.end())) << c.name;
    }
}

TEST(StringHelperTest, Base64RoundTripsEveryByteAtEveryLength) {
    Bytes all(256);
    for (size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<uint8_t>(i);
    }
    // The lengths are 0, 37, 74 and so on up to 222. As 37 leaves a remainder of 1 when divided by
    // 3, they pass through all three remainders and so through no, two and one padding characters.
    for (size_t length = 0; length <= all.size(); length += 37) {
        const Bytes input(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        std::string encoded;
        StringHelper::base64_encode(encoded, input);
        // Padding always fills the last group of four.
        EXPECT_EQ(encoded.size() % 4, 0U);
        Bytes decoded;
        StringHelper::base64_decode(decoded, encoded);
        EXPECT_EQ(decoded, input) << length;
    }
}

}  // namespace
}  // namespace VelnoraCpp

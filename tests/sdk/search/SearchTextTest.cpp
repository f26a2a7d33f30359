/*
 * Checks the text layer under search matching: decoding and encoding UTF-8, lower casing,
 * trimming, and comparing by user-perceived character instead of by byte or code point. A
 * SearchText is made from UTF-8 text and a folding, then measured, compared at a character index,
 * or searched for another SearchText.
 */
#include "sdk/search/SearchText.h"

#include <gtest/gtest.h>

#include <string>

namespace Velnora {
namespace {

using Folding = SearchText::Folding;
using Trim = SearchText::Trim;

// A family of three joined by zero-width joiners: five code points, one character.
constexpr char kFamilyWithGirl[] = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
constexpr char kFamilyWithBoy[] = "\U0001F468\u200D\U0001F469\u200D\U0001F466";

TEST(SearchTextTest, CountsUserPerceivedCharacters) {
    // Broken input is counted too: neither \xff nor \xfe can start a sequence, so they make two
    // characters, while \xe2\x82 is the start of one three-byte sequence and makes one.
    const struct {
        const char* what;
        std::string text;
        int64_t count;
    } cases[] = {
        {"plain letters", "ab", 2},
        {"a precomposed e with acute", "\u00e9", 1},
        {"an e with a combining acute", "e\u0301", 1},
        {"a flag of two regional indicators", "\U0001F1E8\U0001F1E6", 1},
        {"a joined family", kFamilyWithGirl, 1},
        {"a carriage return before a line feed", "\r\n", 1},
        {"two malformed bytes", "\xff\xfe", 2},
        {"a sequence cut short", "\xe2\x82", 1},
        {"nothing", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SearchText::characterCount(c.text), c.count);
    }
}

TEST(SearchTextTest, MalformedUtf8ReadsAsOneReplacementPerBrokenSequence) {
    const struct {
        const char* what;
        // Some literals are split after an escape because a hex escape takes in all hex digits
        // that follow: "\x82a" would be one escape, not a byte and a letter.
        std::string bytes;
        std::u32string codePoints;
    } cases[] = {
        {"a cut three-byte sequence before a letter",
         "\xe2\x82"
         "a",
         U"\uFFFD"
         U"a"},
        {"a stray continuation byte",
         "a\x80"
         "b",
         U"a\uFFFD"
         U"b"},
        {"an encoded surrogate", "\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"an overlong slash", "\xc0\xaf", U"\uFFFD\uFFFD"},
        {"a cut four-byte sequence",
         "\xf0\x9f\x98"
         "x",
         U"\uFFFD"
         U"x"},
        {"well-formed text is unchanged", "\u00e9\U0001F600", U"\u00e9\U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A cut sequence gives one U+FFFD and the letter after it survives. In \xed\xa0\x80 the
        // second byte may not follow the first, so each of the three bytes is replaced separately.
        EXPECT_EQ(SearchText::decode(c.bytes), c.codePoints);
    }
    EXPECT_EQ(SearchText::encode(U"\u00e9\U0001F600"), "\u00e9\U0001F600");
}

TEST(SearchTextTest, LowerCasesWithTheFullRootMappingAndComposes) {
    EXPECT_EQ(SearchText::lowerCased("\u00c9COLE"), "\u00e9cole");
    // The "e" and U+0301 go in as two code points and come out as the single U+00E9.
    EXPECT_EQ(SearchText::lowerCased("Cafe\u0301"), "caf\u00e9");
    // The full mapping of a capital I with dot above keeps the dot as a combining mark (the simple one
    // would drop it), and the two stay one character.
    EXPECT_EQ(SearchText::lowerCased("\u0130"), "i\u0307");
    const SearchText dotted("\u0130", Folding::LowerCase);
    // Two code points after folding, but size() counts characters.
    EXPECT_EQ(dotted.size(), 1u);
    EXPECT_TRUE(dotted.sameCharacter(0, SearchText("i\u0307", Folding::None), 0));
    EXPECT_FALSE(dotted.sameCharacter(0, SearchText("i", Folding::None), 0));
}

TEST(SearchTextTest, TrimsWhiteSpaceAndOnlyOnRequestLineBreaks) {
    // Trim::WhiteSpace covers the tab, U+00A0 and U+3000 but stops at a line break, so the second
    // row comes back unchanged. Trim::WhiteSpaceAndNewlines also takes \r, \n, U+0085 and U+2028.
    // Inner spaces stay.
    const struct {
        std::u32string text;
        Trim trim;
        std::u32string trimmed;
    } cases[] = {
        {U"\t a \u3000", Trim::WhiteSpace, U"a"},
        {U"\na b\n", Trim::WhiteSpace, U"\na b\n"},
        {U"\r\n\t a\u2028\u0085", Trim::WhiteSpaceAndNewlines, U"a"},
        {U" \u00a0 ", Trim::WhiteSpace, U""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SearchText::encode(c.text));
        EXPECT_EQ(SearchText::trimmed(c.text, c.trim), c.trimmed);
    }
}

TEST(SearchTextTest, ComparesWholeCanonicallyEquivalentCharacters) {
    const SearchText decomposed("cafe\u0301 noir", Folding::None);
    EXPECT_TRUE(decomposed.startsWith(SearchText("caf\u00e9", Folding::None)));
    EXPECT_TRUE(decomposed.contains(SearchText("\u00e9 n", Folding::None)));
    // A base letter is not a prefix of the letter with its accent.
    EXPECT_FALSE(decomposed.contains(SearchText("e", Folding::None)));
    EXPECT_TRUE(decomposed.startsWith(SearchText()));
    // Empty text is a prefix but is not contained, so the two tests cannot stand in for each other
    // when a query is empty.
    EXPECT_FALSE(decomposed.contains(SearchText()));

    const SearchText girl(kFamilyWithGirl, Folding::None);
    EXPECT_TRUE(girl.sameCharacter(0, SearchText(kFamilyWithGirl, Folding::LowerCase), 0));
    // The two families differ in their fifth code point alone, so all of a character has to be
    // compared, not just its start.
    EXPECT_FALSE(girl.sameCharacter(0, SearchText(kFamilyWithBoy, Folding::None), 0));
    EXPECT_TRUE(SearchText(std::string("x") + kFamilyWithBoy, Folding::None)
                    .contains(SearchText(kFamilyWithBoy, Folding::None)));
}

}  // namespace
}  // namespace Velnora

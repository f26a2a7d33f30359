/*
 * Checks fuzzy text search from the bottom up: the Jaro similarity of two strings, the weight that
 * SearchResult derives from an item's words, and the list that SearchEngineV2 filters and sorts by
 * weight. Similarity runs from 0 to 1 and tells upper from lower case, so SearchResult lower-cases
 * the text and the words before comparing them. The engine keeps items whose weight is strictly
 * above 0.7.
 */
#include "sdk/search/SearchEngineV2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/search/SearchResult.h"
#include "tests/sdk/search/FakeSearchable.h"

namespace Velnora {
namespace {

using TestSearch::FakeSearchable;

TEST(SearchResultTest, JaroSimilarityCountsUserPerceivedCharacters) {
    struct Case {
        const char* s;
        const char* t;
        double expected;
    };
    // With m matching characters and t transpositions the score is (m/|s| + m/|t| + (m - t)/m) /
    // 3. For "martha" and "marhta" m is 6 and t is 1: (1 + 1 + 5/6) / 3 = 17/18. The x of
    // "dicksonx" lies 5 places from the x of "dixon", outside the window of 3, so m is 4: (4/5 +
    // 4/8 + 1) / 3 = 23/30.
    const Case cases[] = {
        {"martha", "marhta", 17.0 / 18.0},
        {"dixon", "dicksonx", 23.0 / 30.0},
        {"ab", "ab", 1.0},
        {"a", "a", 1.0},  // the window is clamped at 0
        {"a", "b", 0.0},
        {"", "", 1.0},
        {"", "abc", 0.0},
        {"abc", "", 0.0},
        {"AB", "ab", 0.0},  // no case folding here
        // A precomposed and a decomposed e with acute accent are the same character.
        {"caf\u00e9", "cafe\u0301", 1.0},
        // A flag is one character of two code points: alone it is a one-character text, and beside "x"
        // it makes a two-character one.
        {"\U0001F1E8\U0001F1E6", "\U0001F1E8\U0001F1E6", 1.0},
        {"\U0001F1E8\U0001F1E6", "\U0001F1E8\U0001F1E7", 0.0},
        {"\U0001F1E8\U0001F1E6x", "\U0001F1E8\U0001F1E6x", 1.0},
        {"xy", "x\U0001F1E8\U0001F1E6", 2.0 / 3.0},
        // Malformed UTF-8 reads as replacement characters rather than failing.
        {"a\xff", "a\xff", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " / " + c.t);
        EXPECT_NEAR(SearchResult::jaroTest(c.s, c.t), c.expected, 1e-12);
    }
}

TEST(SearchResultTest, WeightIsTheBetterOfTheNameMeanAndTheBestOtherWord) {
    struct Case {
        const char* what;
        std::string input;
        std::string name;
        std::string category;
        std::vector<std::string> tags;
        std::vector<std::string> keywords;
        double expected;
    };
    // In the first row "starbucks" scores 1 and the whole name (1 + 9/16 + 1) / 3 = 41/48, so
    // their mean is 89/96. In the shoe store rows "shoe" gives 0.933, "store" 0.733 and the whole
    // name 0.652, a mean of 0.773; a kept "The" adds 0.689 and pulls the mean down to 0.752.
    const Case cases[] = {
        {"name words above 0.6 are averaged; 'coffee' scores 0",
         "starbucks",
         "Starbucks Coffee",
         "Cafe",
         {},
         {},
         89.0 / 96.0},
        {"a capitalised stop word stays among the name words",
         "shoes",
         "The Shoe Store",
         "",
         {},
         {},
         0.751984126984127},
        {"a lower-case stop word is dropped", "shoes", "the shoe store", "", {}, {}, 0.7730158730158729},
        {"a keyword alone carries the item, in any letter case", "gelato", "Zzz", "", {}, {"GELATO"}, 1.0},
        {"a one-letter text finds its one-letter name", "b", "B", "", {}, {}, 1.0},
        {"category tags count without the 0.6 cut", "shoes", "Qqq", "", {"store"}, {}, 0.7333333333333334},
        {"no name score passes and nothing else is given", "shoes", "Qqq", "", {}, {}, 0.0},
        // (2/5 + 2/5 + 1) / 3: a score of 0.6 is not above the cut.
        {"a name score of exactly 0.6 does not pass", "abcde", "abfgh", "", {}, {}, 0.0},
        {"brackets are removed before scoring", "food", "(Food)", "", {}, {}, 1.0},
        {"a word of brackets only is empty against a non-empty text", "x", "()", "", {}, {}, 0.0},
        {"and matches an empty text", "", "()", "", {}, {}, 1.0},
        // Runs of spaces give empty pieces, which are dropped; the whole name, spaces included, scores 5/6.
        {"the whole name is a word beside its pieces", "mall", "  Mall  ", "", {}, {}, 11.0 / 12.0},
        {"the text is lower-cased with the Unicode mapping and composed",
         "CAF\u00c9",
         "Cafe\u0301",
         "",
         {},
         {},
         1.0},
        {"stop words are dropped among the other words too", "the", "Qqq", "the", {"and"}, {"to"}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = FakeSearchable::named(c.name, c.keywords);
        item->category = c.category;
        item->tags = c.tags;
        const SearchResult result(c.input, item);
        EXPECT_NEAR(result.maxMatchWeight(), c.expected, 1e-12);
        // The text comes back as typed, although scoring worked on a lower-cased and composed form
        // of it.
        EXPECT_EQ(result.input(), c.input);
    }
}

TEST(SearchResultTest, KeepsTheTextAndTheStopWordsAsGiven) {
    const SearchResult result(" Mixed Case ", FakeSearchable::named("x"));
    EXPECT_EQ(result.input(), " Mixed Case ");
    // These words are in lower case, and words are compared with them before lower-casing, so
    // "The" is not taken for a stop word.
    EXPECT_EQ(result.prepositions(),
              (std::vector<std::string>{"on", "at", "in", "of", "for", "to", "the", "and"}));
}

TEST(SearchEngineV2Test, KeepsItemsAboveTheThresholdBestFirst) {
    const auto exact = FakeSearchable::named("Shoes");
    const auto close = FakeSearchable::named("the shoe store");    // 0.773
    const auto capital = FakeSearchable::named("The Shoe Store");  // 0.752
    const auto byTag = FakeSearchable::named("Qqq");               // a tag scoring 0.733
    byTag->tags = {"store"};
    // The capital keeps "The" from being dropped. Against "shoes" it has 2 matching characters:
    // (2/5 + 2/3 + 1) / 3 = 0.689, just under the limit.
    const auto below = FakeSearchable::named("Qqq", {"The"});          // 0.689 through a keyword
    const auto sameAsExact = FakeSearchable::named("Zzz", {"shoes"});  // 1, after `exact`
    // (3/5 + 3/6 + 1) / 3 against "shoes": 0.7 exactly, not above it.
    const auto exactlyAtThreshold = FakeSearchable::named("Qqq", {"shoxyz"});

    // The input order differs from the weight order, and the null must be skipped. exact stands
    // before sameAsExact, and with equal weights of 1 they come out in that same order.
    const SearchEngineV2::Searchables items{below, byTag, nullptr,    capital, exactlyAtThreshold,
                                            exact, close, sameAsExact};
    const auto found = SearchEngineV2::filterAndSortSearchables("shoes", items);
    EXPECT_EQ(found, (SearchEngineV2::Searchables{exact, sameAsExact, close, capital, byTag}));
}

TEST(SearchEngineV2Test, NoItemsOrOnlyNullOnesGiveNothing) {
    EXPECT_TRUE(SearchEngineV2::filterAndSortSearchables("shoes", {}).empty());
    EXPECT_TRUE(SearchEngineV2::filterAndSortSearchables("shoes", {nullptr, nullptr}).empty());
    // An empty text finds nothing among ordinary names.
    EXPECT_TRUE(SearchEngineV2::filterAndSortSearchables("", {FakeSearchable::named("Shoes")}).empty());
}

TEST(SearchEngineV2Test, LeavesTheItemsUnchanged) {
    const auto item = FakeSearchable::named("Shoes");
    // A marker set before the search. The item is found with weight 1, and its match word must
    // still be the marker afterwards: the search does not write its findings into the items.
    item->match = {SearchableItemType::Keywords, "before"};
    ASSERT_EQ(SearchEngineV2::filterAndSortSearchables("shoes", {item}).size(), 1u);
    EXPECT_EQ(item->match, (SearchMatchWord{SearchableItemType::Keywords, "before"}));
}

}  // namespace
}  // namespace Velnora

/*
 * Runs the offline search over small lists of fake items and checks three things: the positions
 * returned, their order, and the match word the search writes into each item it finds. Items start
 * with a marker match word, so an item the search left alone can be told from one it wrote to. The
 * later tests call the string similarity functions directly, with the tuning at its defaults and
 * then changed. That tuning is static state shared by the whole process, so the fixture resets it
 * after each test.
 */
#include "sdk/api/VelnoraCoreSearchApi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/sdk/search/FakeSearchable.h"

namespace Velnora {
namespace {

using Api = VelnoraCoreSearchApi;
using Constant = VelnoraCoreSearchApi::JaroWinklerConstant;
using TestSearch::FakeSearchable;
using Positions = std::vector<int64_t>;

// No expected match uses this type and text, so an item still holding it was not written to by the
// search.
const SearchMatchWord kUntouched{SearchableItemType::Other, "untouched"};

// The marker is assigned after the fake is built, replacing whatever match word it began with.
// Items made any other way would not support the "not found" checks.
std::shared_ptr<FakeSearchable> named(std::string name) {
    auto item = FakeSearchable::named(std::move(name));
    item->match = kUntouched;
    return item;
}

class VelnoraCoreSearchApiTest : public testing::Test {
  protected:
    // GoogleTest runs this after a failed assertion too, so tuning written by one test cannot
    // reach the next.
    void TearDown() override { Constant::reset(); }
};

TEST_F(VelnoraCoreSearchApiTest, NamePrefixesComeBeforeNameSubstringsAndFindEntityRanksTheRest) {
    const auto applewood = named("Applewood Store");
    const auto pineapple = named("Pineapple");
    const auto grape = named("Grape");
    const Api::Searchables items{applewood, pineapple, grape};

    // "Applewood Store" begins with the term and "Pineapple" only contains it, so they come in
    // that order; "Grape" does neither and is left out.
    EXPECT_EQ(Api::filterAndSortSearchables("apple", items), (Positions{0, 1}));
    EXPECT_EQ(applewood->match, (SearchMatchWord{SearchableItemType::Name, "Applewood Store"}));
    EXPECT_EQ(pineapple->match, (SearchMatchWord{SearchableItemType::Name, "Pineapple"}));
    EXPECT_EQ(grape->match, kUntouched);

    // The positions found by matching keep their order and the remaining item is appended, so
    // "Grape" is listed here although it does not contain the term.
    EXPECT_EQ(Api::findEntity("apple", items), (Positions{0, 1, 2}));
    EXPECT_EQ(grape->match, kUntouched);  // the ranking pass writes no match word
}

TEST_F(VelnoraCoreSearchApiTest, EachItemIsListedOnceInTheGroupOfTheFirstPassThatFindsIt) {
    // "Qqq" shares no text with the term, so an item with this name can be found only through the
    // one other field set on it.
    const auto byCategory = named("Qqq");
    byCategory->category = "Atlas Foods";
    const auto byNameSubstring = named("The Atlas Bar");
    const auto byBuilding = named("Qqq");
    byBuilding->buildingNameText = "North Atlas Hall";
    const auto byTag = named("Qqq");
    byTag->tags = {"outdoor", "big atlases"};
    const auto byKeyword = named("Qqq");
    byKeyword->words = {"maps", "world atlas"};
    const auto byNamePrefix = named("atlas outlet");
    byNamePrefix->category = "Atlas";  // a later pass would find it too
    const auto categoryNotAtTheStart = named("Qqq");
    categoryNotAtTheStart->category = "Big Atlas";  // the category pass compares prefixes only
    const Api::Searchables items{byCategory, byNameSubstring, byBuilding,           byTag,
                                 byKeyword,  byNamePrefix,    categoryNotAtTheStart};

    // The expected order follows the passes: name prefix (5), name substring (1), building name
    // (2), category (0), tags (3), keywords (4). The items are listed in a different order, so
    // returning them by position would fail. Item 6 is absent because "Big Atlas" does not begin
    // with the term.
    EXPECT_EQ(Api::filterAndSortSearchables("Atlas", items), (Positions{5, 1, 2, 0, 3, 4}));
    const struct {
        const char* what;
        std::shared_ptr<FakeSearchable> item;
        SearchMatchWord match;
    } cases[] = {
        {"category", byCategory, {SearchableItemType::Category, "Atlas Foods"}},
        {"name substring", byNameSubstring, {SearchableItemType::Name, "The Atlas Bar"}},
        {"building name", byBuilding, {SearchableItemType::BuildingName, "North Atlas Hall"}},
        {"the tag that matched", byTag, {SearchableItemType::CategoryTags, "big atlases"}},
        {"the keyword that matched", byKeyword, {SearchableItemType::Keywords, "world atlas"}},
        {"name prefix", byNamePrefix, {SearchableItemType::Name, "atlas outlet"}},
        {"not found", categoryNotAtTheStart, kUntouched},
    };
    // For tags and keywords the match word is the single entry that matched, not the first one in
    // the list. The name prefix item keeps its Name match although its category would match as
    // well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.item->match, c.match);
    }
}  // namespace Velnora

TEST_F(VelnoraCoreSearchApiTest, TermsAreCommaPiecesTrimmedOfWhiteSpaceWithEmptyOnesDropped) {
    const auto outlet = named("Atlas Outlet");
    const auto shoes = named("Shoes Corner");
    const auto other = named("Grocer");
    // The null entry is skipped but still takes up position 1, which is why "Shoes Corner" is
    // expected at 2.
    const Api::Searchables items{outlet, nullptr, shoes, other};
    // "nile, atlas" gives the terms "nile" and "atlas"; the first finds nothing and the second
    // finds position 0. In the third input a tab, a space and an ideographic space are all trimmed
    // from around "atlas".
    const struct {
        const char* input;
        Positions found;
    } cases[] = {
        {"nile, atlas", {0}},
        {"atlas, outlet", {0}},  // listed once though both terms match
        {"\tatlas \u3000,shoes", {0, 2}},
        {"atlas\n", {}},  // line breaks are not trimmed from terms
        {"shoes,", {2}},  // an empty term finds nothing
        {"   ", {}},
        {",", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Api::filterAndSortSearchables(c.input, items), c.found);
    }
    // The last inputs of the loop find nothing in this item, so its match word is the one left by
    // an earlier search: a search that misses an item does not clear it.
    EXPECT_EQ(outlet->match, (SearchMatchWord{SearchableItemType::Name, "Atlas Outlet"}));
    // An empty query stops the ranking too; otherwise the three items that are not null would all
    // be listed.
    EXPECT_TRUE(Api::findEntity("", items).empty());
    EXPECT_TRUE(Api::filterAndSortSearchables("atlas", {}).empty());
}

TEST_F(VelnoraCoreSearchApiTest, TextsCompareAsCanonicallyEquivalentLowerCasedCharacters) {
    const Api::Searchables items{named("Cafe\u0301 Bleu"), named("\u0130zmir Market"), named("Cafeteria")};
    EXPECT_EQ(Api::filterAndSortSearchables("CAF\u00c9", items), (Positions{0}));
    EXPECT_EQ(Api::filterAndSortSearchables("i\u0307zmir", items), (Positions{1}));
    // The plain "e" of the query does not match an "e" that carries a combining accent, so item 0
    // stays out although its code points begin with "Cafe".
    EXPECT_EQ(Api::filterAndSortSearchables("cafe", items), (Positions{2}));
}

TEST_F(VelnoraCoreSearchApiTest, FindEntityRanksByJaroWinklerDistanceAfterTheExactPasses) {
    // "Martha's" has the term as a prefix and comes first. "marhta" and "mrtha" both have a Jaro
    // similarity of 0.935, but they share prefixes of three letters and one with the term, giving
    // 0.9545 and 0.9415. That order needs the white space around " Marhta\n" to be ignored. "Xylo"
    // has no letter in common and comes last.
    const Api::Searchables items{named("Xylo"), named("Mrtha"), nullptr, named(" Marhta\n"),
                                 named("Martha's")};
    EXPECT_EQ(Api::findEntity("martha", items), (Positions{4, 3, 1, 0}));
}

TEST_F(VelnoraCoreSearchApiTest,
       JaroSimilarityUsesWeightsOfPointThreeThreeAndBoostsStrictlyAboveTheThreshold) {
    // Three weights of 0.33 add up to 0.99, so even equal strings stay below 1. "martha" and
    // "marhta" match in six letters with one transposition: 0.33 * (1 + 1 + 5/6) = 0.935, and a
    // shared prefix of three adds 0.1 * 3 * 0.065. For "abcdef" the prefix counts as 4, not 6.
    const struct {
        const char* a;
        const char* b;
        float jaro;
        float boosted;
    } cases[] = {
        {"abcdef", "abcdef", 0.99f, 0.99f + 0.1f * 4 * 0.01f},
        {"ab", "ab", 0.99f, 0.99f + 0.1f * 2 * 0.01f},
        {"a", "a", 0.99f, 0.99f + 0.1f * 0.01f},  // the window is clamped at 0
        {"martha", "marhta", 0.33f * (2.0f + 5.0f / 6.0f), 0.935f + 0.1f * 3 * 0.065f},
        {"", "", 0.0f, 0.0f},
        {"", "x", 0.0f, 0.0f},
        {"abc", "xyz", 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_NEAR(Api::jaroDistanceSimilarity(c.a, c.b), c.jaro, 1e-5);
        EXPECT_NEAR(Api::jaroWinklerDistanceSimilarity(c.a, c.b), c.boosted, 1e-5);
        EXPECT_NEAR(Api::getDistance(c.a, c.b, Api::StringDistanceMetric::JaroWinkler), 1.0f - c.boosted,
                    1e-5);
        EXPECT_EQ(Api::getDistance(c.a, c.b, Api::StringDistanceMetric::Levensein), 0.0f);
    }
}

TEST_F(VelnoraCoreSearchApiTest, WrittenTuningChangesLaterComparisons) {
    // Measured once up front, so the table can place the threshold exactly on this value and just
    // below it.
    const float jaro = Api::jaroDistanceSimilarity("martha", "marhta");
    const struct {
        const char* what;
        int64_t prefixSize;
        float scalingFactor;
        float boostThreshold;
        float expected;
    } cases[] = {
        {"a similarity equal to the threshold gets no boost", 4, 0.1f, jaro, jaro},
        {"just below it does", 4, 0.1f, jaro - 1e-4f, jaro + 0.3f * (1 - jaro)},
        {"no prefix", 0, 0.1f, 0.7f, jaro},
        {"no scaling", 4, 0.0f, 0.7f, jaro},
        {"a threshold of 1", 4, 0.1f, 1.0f, jaro},
        {"a prefix of two", 2, 0.1f, 0.7f, jaro + 0.2f * (1 - jaro)},
        {"a boost factor above 1 stops at 1", 4, 5.0f, 0.7f, 1.0f},
        {"a negative boost factor counts as none", 4, -5.0f, 0.7f, jaro},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes all three values, so none depends on what the case before it left.
        Constant::PrefixSize = c.prefixSize;
        Constant::ScalingFactor = c.scalingFactor;
        Constant::BoostThreshold = c.boostThreshold;
        // With a prefix size of 2 the boost is 0.1 * 2 * 0.065 = 0.013, giving 0.948. A scaling
        // factor of 5 would give a boost factor of 3 * 5 = 15, which is held at 1 and lifts the
        // result to exactly 1.
        EXPECT_NEAR(Api::jaroWinklerDistanceSimilarity("martha", "marhta"), c.expected, 1e-6);
    }
}

// An unknown raw number gives no value instead of an unnamed enumerator. Zero is the sort type
// None but no search type, so the conversions cannot share one range check.
TEST_F(VelnoraCoreSearchApiTest, EnumerationsComeOnlyFromTheirRawValues) {
    EXPECT_EQ(Api::stringSearchTypeFromRaw(2), Api::StringSearchType::Contains);
    EXPECT_EQ(Api::stringSearchTypeFromRaw(0), std::nullopt);
    EXPECT_EQ(Api::sortTypeFromRaw(0), Api::SortType::None);
    EXPECT_EQ(Api::sortTypeFromRaw(2), std::nullopt);
    EXPECT_EQ(Api::stringDistanceMetricFromRaw(3), Api::StringDistanceMetric::Levensein);
    EXPECT_EQ(Api::stringDistanceMetricFromRaw(4), std::nullopt);
}

}  // namespace
}  // namespace Velnora

// Text search over 1,000 and 10,000 generated items, with plain ASCII names or with accented names (some
// accents precomposed, some as combining marks). Arguments: item count, then 0 for ASCII and 1 for
// accented items.
//
// Ours: the offline search API's filter (seven exact passes) and ranking (two exact passes, then
// Jaro-Winkler over the rest), and the word-level search, each on the items as a host holds them, so
// every query pays for turning UTF-8 into composed, lower-cased user-perceived characters.
// RefPlainScan: the same passes and the textbook Jaro and Jaro-Winkler formulas as a plain scan over
// std::u32string fields lower-cased, composed and split before the timed loop (one code point per
// character, which holds for these items once composed), so the ratio shows what the per-query text
// preparation costs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "sdk/api/VelnoraCoreSearchApi.h"
#include "sdk/search/SearchEngineV2.h"
#include "sdk/search/SearchText.h"
#include "tests/sdk/search/FakeSearchable.h"

namespace {

using Velnora::SearchEngineV2;
using Velnora::SearchText;
using Velnora::VelnoraCoreSearchApi;
using Velnora::TestSearch::FakeSearchable;

// Times three text searches, each as a pair: the search under test on raw UTF-8 items, and a
// reference scan over text prepared beforehand. Both sides build their items with `makeItems` and
// take their text from `inputFor`, so one set of arguments gives them the same work. The reference
// side turns the items into `PlainItem` records, runs both searches once untimed, and enters its
// timed loop only if the two lists of positions are equal, order included. A change to a pass, a
// threshold or a formula on one side therefore has to be mirrored on the other, or the reference
// benchmark reports an error instead of a time.
const char* const kAsciiWords[] = {"Lumen",  "Atlas",  "Harbor", "Cedar",  "Nova",  "Orchid",
                                   "Pixel",  "Quartz", "River",  "Summit", "Tango", "Umber",
                                   "Velvet", "Willow", "Yarrow", "Zenith"};
// Accented words; "Cre\u0300me" and "Bru\u0302le\u0301e" carry combining marks.
const char* const kAccentedWords[] = {
    "Caf\u00e9",         "Cre\u0300me",        "Se\u00f1or",  "\u00dcber",   "Ni\u00f1o",  "Fa\u00e7ade",
    "Sm\u00f6rg\u00e5s", "Bru\u0302le\u0301e", "\u00c9clair", "Pi\u00f1ata", "Na\u00efve", "Go\u0308teborg",
    "\u00c5lesund",      "Cura\u00e7ao",       "Z\u00fcrich", "Mont\u00e9e"};
// `makeItems` draws an index with `% 6`, so that number has to follow the length of this array.
const char* const kCategories[] = {"Food", "Fashion", "Services", "Electronics", "Home", "Sport"};

// One text for each kind of search, in lower case; `inputFor` picks the field.
struct Query {
    std::string filter;
    std::string findEntity;
    std::string word;
};

Query queryFor(bool accented) {
    return accented ? Query{"cr\u00e8", "cr\u00e8me river", "cr\u00e8me"}
                    : Query{"lum", "lumen river", "lumen"};
}

// A linear congruential step that relies on unsigned wrap-around at 32 bits. The lowest bits of
// such a state repeat quickly (with this odd multiplier and odd increment, bit 0 simply
// alternates), so the low 8 are dropped before callers take small remainders such as `% 16`.
uint32_t nextRandom(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

SearchEngineV2::Searchables makeItems(int64_t count, bool accented) {
    // The seed is fixed, so `ours` and `plainScan` search the same items in one build. The
    // language does not fix the order of the `word()` calls inside one argument list, so another
    // compiler may produce other texts.
    uint32_t state = 12345;
    const auto word = [&state, accented]() -> std::string {
        // One draw indexes either word array, so both must hold at least 16 entries.
        const uint32_t pick = nextRandom(state) % 16;
        return accented && pick % 2 == 0 ? kAccentedWords[pick] : kAsciiWords[pick];
    };
    SearchEngineV2::Searchables items;
    items.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        // The number runs from 0 to 96 and starts again, so item 98 ends in " 1" just as item 1
        // does. Names may repeat, which makes the order of equal scores matter.
        auto item = FakeSearchable::named(word() + " " + word() + " " + std::to_string(i % 97), {word()});
        item->buildingNameText = word() + " Hall";
        item->category = kCategories[nextRandom(state) % 6];
        item->tags = {word(), kCategories[nextRandom(state) % 6]};
        items.push_back(std::move(item));
    }
    return items;
}

// ---- The reference: the same searches over fields prepared in advance. ----

std::u32string prepared(const std::string& text) { return SearchText::decode(SearchText::lowerCased(text)); }

// The searchable fields of one item, already decoded to code points. Its index in the vector from
// `plainItems` is the item's position in the source list, and that position is what the reference
// searches return.
struct PlainItem {
    std::u32string name;
    std::u32string buildingName;
    std::u32string category;
    std::vector<std::u32string> tags;
    std::vector<std::u32string> keywords;
    // For the word-level search: the name words and the other words (these items hold no stop words and
    // no brackets, so none are dropped).
    std::vector<std::u32string> nameWords;
    // Category, tags and keywords together. The building name is not among them, so only
    // `plainFilter` looks at it.
    std::vector<std::u32string> otherWords;
};

std::vector<PlainItem> plainItems(const SearchEngineV2::Searchables& items) {
    std::vector<PlainItem> plain;
    for (const auto& item : items) {
        PlainItem p;
        p.name = prepared(item->displayName());
        p.buildingName = prepared(item->buildingName());
        p.category = prepared(item->categoryName());
        for (const auto& tag : item->categoryTags()) p.tags.push_back(prepared(tag));
        for (const auto& keyword : item->keywords()) p.keywords.push_back(prepared(keyword));
        // The whole name comes first, then its pieces: "Lumen River 5" gives four entries, "Lumen
        // River 5", "Lumen", "River" and "5". The word-level search scores the full name as one
        // more word.
        std::vector<std::string> names{item->displayName()};
        const std::string name = item->displayName();
        // The loop has no condition of its own: it ends after the piece that has no space behind
        // it, so a name without spaces still yields one piece. Two spaces in a row would give an
        // empty piece, which `plainWordSearch` skips.
        for (size_t start = 0;;) {
            const size_t space = name.find(' ', start);
            names.push_back(
                name.substr(start, space == std::string::npos ? std::string::npos : space - start));
            if (space == std::string::npos) break;
            start = space + 1;
        }
        for (const auto& w : names) p.nameWords.push_back(prepared(w));
        p.otherWords.push_back(p.category);
        for (const auto& tag : p.tags) p.otherWords.push_back(tag);
        for (const auto& keyword : p.keywords) p.otherWords.push_back(keyword);
        plain.push_back(std::move(p));
    }
    return plain;
}

// `m` is the number of matched characters. `t` is the number of places where the matched
// characters of the two strings, read in order, differ; one swapped pair counts twice, so the
// formulas halve it.
struct JaroCount {
    size_t m = 0;
    size_t t = 0;
};

// Pairs equal characters that lie at most `window` places apart, then compares the paired
// characters in order. For "martha" and "marhta" the window is 6 / 2 - 1 = 2, all six characters
// pair up, and the swapped "th" gives m = 6 and t = 2. An empty string leaves both counts at zero.
JaroCount textbookCounts(const std::u32string& a, const std::u32string& b) {
    JaroCount c;
    if (a.empty() || b.empty()) return c;
    const size_t longer = std::max(a.size(), b.size());
    // Lengths 0 and 1 would make the unsigned subtraction wrap, so the window stops at 0, where
    // only characters at the same index can match.
    const size_t window = longer / 2 >= 1 ? longer / 2 - 1 : 0;
    std::vector<char> am(a.size(), 0);
    std::vector<char> bm(b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i) {
        // `from` is held at 0 against unsigned wrap. When `a` is much longer than `b`, `from` can
        // pass `to`, and the inner loop then does not run.
        const size_t from = i > window ? i - window : 0;
        const size_t to = std::min(i + window + 1, b.size());
        for (size_t j = from; j < to; ++j) {
            // A character of `b` that is already taken is passed over, so repeated letters are not
            // matched twice against one occurrence.
            if (bm[j] || a[i] != b[j]) continue;
            am[i] = bm[j] = 1;
            ++c.m;
            break;
        }
    }
    // Both mark arrays hold exactly `c.m` marks, so for each marked character of `a` there is
    // another marked one in `b`, and the unbounded search for `k` stays inside the array.
    size_t k = 0;
    for (size_t i = 0; i < a.size() && c.m > 0; ++i) {
        if (!am[i]) continue;
        while (!bm[k]) ++k;
        if (a[i] != b[k]) ++c.t;
        ++k;
    }
    return c;
}

// The weights are 0.33 and the arithmetic is in float, so two equal strings of four or more
// characters score about 0.994, not 1. The scores decide the order in `plainFindEntity`, which
// `plainScan` compares exactly, so a change of weight or precision can change the outcome of that
// check.
float textbookJaroWinkler(const std::u32string& a, const std::u32string& b) {
    const JaroCount c = textbookCounts(a, b);
    if (c.m == 0) return 0.0f;
    const auto m = static_cast<float>(c.m);
    float s = 0.33f * m / static_cast<float>(a.size()) + 0.33f * m / static_cast<float>(b.size()) +
              0.33f * (m - static_cast<float>(c.t) / 2.0f) / m;
    // Only scores above 0.7 earn the bonus for a common prefix, counted up to four characters.
    // "martha" and "marhta" start at about 0.935; three shared leading characters add 0.3 * 0.065,
    // giving about 0.954.
    if (s > 0.7f) {
        size_t l = 0;
        while (l < std::min({a.size(), b.size(), size_t{4}}) && a[l] == b[l]) ++l;
        s += 0.1f * static_cast<float>(l) * (1.0f - s);
    }
    return s;
}

// Works in double with exact thirds, unlike the Jaro-Winkler version, so equal strings reach 1.
// Two empty strings count as equal, while one empty string gives 0 through its zero match count.
double textbookJaro(const std::u32string& a, const std::u32string& b) {
    if (a.empty() && b.empty()) return 1.0;
    const JaroCount c = textbookCounts(a, b);
    if (c.m == 0) return 0.0;
    const auto m = static_cast<double>(c.m);
    return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) +
            (m - static_cast<double>(c.t) / 2.0) / m) /
           3.0;
}

// `compare` cuts the range at the end of `text`, so a text shorter than the term is simply
// unequal. An empty term matches everything.
bool startsWith(const std::u32string& text, const std::u32string& term) {
    return text.compare(0, term.size(), term) == 0;
}
bool contains(const std::u32string& text, const std::u32string& term) {
    return text.find(term) != std::u32string::npos;
}

// One exact pass of the reference: positions of `examined` whose field matches the term go to `found`.
template <typename Matches>
std::vector<int64_t> plainPass(const std::vector<int64_t>& examined, std::vector<int64_t>& found,
                               Matches matches) {
    // Positions that match move to `found` and the rest are handed to the next pass, so a position
    // is listed once, under the first pass that accepts it.
    std::vector<int64_t> left;
    const size_t before = found.size();
    for (const int64_t p : examined) (matches(p) ? found : left).push_back(p);
    // Sorts only what this pass added. Sorting from the beginning would mix the passes and lose
    // their ranking.
    std::sort(found.begin() + static_cast<std::ptrdiff_t>(before), found.end());
    return left;
}

bool anyContains(const std::vector<std::u32string>& texts, const std::u32string& term) {
    return std::any_of(texts.begin(), texts.end(), [&term](const auto& t) { return contains(t, term); });
}

// The two name passes of both offline searches: the positions found go to `found`, the others are returned.
std::vector<int64_t> plainNamePasses(const std::vector<PlainItem>& items, const std::u32string& term,
                                     std::vector<int64_t>& found) {
    // Starts with every position in ascending order; each pass keeps that order in what it
    // returns.
    std::vector<int64_t> examined(items.size());
    std::iota(examined.begin(), examined.end(), int64_t{0});
    examined = plainPass(examined, found,
                         [&](int64_t p) { return startsWith(items[static_cast<size_t>(p)].name, term); });
    return plainPass(examined, found,
                     [&](int64_t p) { return contains(items[static_cast<size_t>(p)].name, term); });
}

// The order of the passes is the ranking: name prefix, name content, building prefix, building
// content, category prefix, tags, keywords. For "lum", an item named "Lumen Atlas 3" that also has
// the tag "Lumen" is found by the first pass and not listed again for its tag.
std::vector<int64_t> plainFilter(const std::vector<PlainItem>& items, const std::u32string& term) {
    std::vector<int64_t> found;
    std::vector<int64_t> examined = plainNamePasses(items, term, found);
    const auto at = [&items](int64_t p) -> const PlainItem& { return items[static_cast<size_t>(p)]; };
    examined = plainPass(examined, found, [&](int64_t p) { return startsWith(at(p).buildingName, term); });
    examined = plainPass(examined, found, [&](int64_t p) { return contains(at(p).buildingName, term); });
    examined = plainPass(examined, found, [&](int64_t p) { return startsWith(at(p).category, term); });
    examined = plainPass(examined, found, [&](int64_t p) { return anyContains(at(p).tags, term); });
    // The positions left over are dropped here, because items that match no pass are not part of
    // the filter's answer.
    plainPass(examined, found, [&](int64_t p) { return anyContains(at(p).keywords, term); });
    return found;
}

// Unlike the filter, this returns every position: the name matches first, then all others from
// nearest to farthest.
std::vector<int64_t> plainFindEntity(const std::vector<PlainItem>& items, const std::u32string& term) {
    std::vector<int64_t> found;
    std::vector<int64_t> examined = plainNamePasses(items, term, found);
    // Indexed by item position, not by place in `examined`, so the values still belong to the
    // right items while `examined` is being sorted.
    std::vector<float> distances(items.size(), 0.0f);
    for (const int64_t p : examined) {
        distances[static_cast<size_t>(p)] =
            1.0f - textbookJaroWinkler(term, items[static_cast<size_t>(p)].name);
    }
    // Equal distances keep ascending position, which makes the result definite when names repeat.
    std::stable_sort(examined.begin(), examined.end(), [&distances](int64_t a, int64_t b) {
        return distances[static_cast<size_t>(a)] < distances[static_cast<size_t>(b)];
    });
    found.insert(found.end(), examined.begin(), examined.end());
    return found;
}

std::vector<int64_t> plainWordSearch(const std::vector<PlainItem>& items, const std::u32string& text) {
    std::vector<std::pair<double, size_t>> kept;
    for (size_t i = 0; i < items.size(); ++i) {
        double sum = 0.0;
        int passed = 0;
        for (const auto& w : items[i].nameWords) {
            if (w.empty()) continue;
            const double s = textbookJaro(text, w);
            if (s > 0.6) {
                sum += s;
                ++passed;
            }
        }
        // Without a passing name word the mean would divide by zero; the score then starts at 0
        // and only the other words can raise it.
        double best = passed > 0 ? sum / passed : 0.0;
        for (const auto& w : items[i].otherWords) {
            if (!w.empty()) best = std::max(best, textbookJaro(text, w));
        }
        if (best > 0.7) kept.emplace_back(best, i);
    }
    // Highest score first; items were added in position order, so the stable sort leaves ties in
    // that order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int64_t> out;
    for (const auto& k : kept) out.push_back(static_cast<int64_t>(k.second));
    return out;
}

// ---- The benchmarks. ----

enum class Search { Filter, FindEntity, Word };

std::string inputFor(Search search, bool accented) {
    const Query query = queryFor(accented);
    return search == Search::Filter       ? query.filter
           : search == Search::FindEntity ? query.findEntity
                                          : query.word;
}

// Our search; the word-level one answers items, the others positions.
template <Search kSearch>
auto ourSearch(const std::string& input, const SearchEngineV2::Searchables& items) {
    // The branches may return different types, so they have to be `if constexpr`: each
    // instantiation keeps a single return, from which `auto` is deduced.
    if constexpr (kSearch == Search::Filter)
        return VelnoraCoreSearchApi::filterAndSortSearchables(input, items);
    if constexpr (kSearch == Search::FindEntity) return VelnoraCoreSearchApi::findEntity(input, items);
    if constexpr (kSearch == Search::Word) return SearchEngineV2::filterAndSortSearchables(input, items);
}

std::vector<int64_t> plainSearch(Search search, const std::u32string& input,
                                 const std::vector<PlainItem>& items) {
    if (search == Search::Filter) return plainFilter(items, input);
    if (search == Search::FindEntity) return plainFindEntity(items, input);
    return plainWordSearch(items, input);
}

// Our result as positions in `items`.
template <Search kSearch>
std::vector<int64_t> ourPositions(const std::string& input, const SearchEngineV2::Searchables& items) {
    if constexpr (kSearch == Search::Word) {
        std::vector<int64_t> positions;
        for (const auto& found : ourSearch<kSearch>(input, items)) {
            // Finds the item by comparing the elements of the list, a linear scan for each result.
            // This cost stays out of the measurements, as only the check before the timed loop in
            // `plainScan` comes through here.
            positions.push_back(std::find(items.begin(), items.end(), found) - items.begin());
        }
        return positions;
    } else {
        return ourSearch<kSearch>(input, items);
    }
}

// Items and input are made before the loop, so only the search itself is timed; `range(0)` is the
// item count and `range(1)` the accent switch.
template <Search kSearch>
void ours(benchmark::State& state) {
    const auto items = makeItems(state.range(0), state.range(1) != 0);
    const std::string input = inputFor(kSearch, state.range(1) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(ourSearch<kSearch>(input, items));
}

template <Search kSearch>
void plainScan(benchmark::State& state) {
    const auto items = makeItems(state.range(0), state.range(1) != 0);
    const std::string input = inputFor(kSearch, state.range(1) != 0);
    const auto plain = plainItems(items);
    const std::u32string text = prepared(input);
    // Compares contents and order before any timing, so a ratio is never reported for two searches
    // that give different answers. Returning before the loop is what skips the run.
    if (plainSearch(kSearch, text, plain) != ourPositions<kSearch>(input, items)) {
        state.SkipWithError("the reference finds other items");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(plainSearch(kSearch, text, plain));
}

// Registers four runs for each benchmark: 1,000 and 10,000 plain items, then the same counts with
// accents. The order inside `Args` must stay count first, as the benchmarks read it by index.
void sizes(benchmark::internal::Benchmark* b) {
    for (int64_t accented : {0, 1}) {
        for (int64_t count : {1000, 10000}) b->Args({count, accented});
    }
    b->Unit(benchmark::kMicrosecond);
}

// Each search is registered twice under a shared name stem, `_Ours` and `_RefPlainScan`, with the
// same sizes, so the two times can be set against each other row by row.
BENCHMARK(ours<Search::Filter>)->Name("OfflineFilter_Ours")->Apply(sizes);
BENCHMARK(plainScan<Search::Filter>)->Name("OfflineFilter_RefPlainScan")->Apply(sizes);
BENCHMARK(ours<Search::FindEntity>)->Name("OfflineFindEntity_Ours")->Apply(sizes);
BENCHMARK(plainScan<Search::FindEntity>)->Name("OfflineFindEntity_RefPlainScan")->Apply(sizes);
BENCHMARK(ours<Search::Word>)->Name("WordSearch_Ours")->Apply(sizes);
BENCHMARK(plainScan<Search::Word>)->Name("WordSearch_RefPlainScan")->Apply(sizes);

}  // namespace

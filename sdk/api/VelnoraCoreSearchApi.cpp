/*
 * Finds the items of a list that fit a typed text and answers with their positions in the list,
 * best group first. Both searches run exact passes in a fixed order, each looking only at what the
 * pass before rejected, so a position is reported at most once. One search stops there and also
 * reports the items left over; the other ranks those by Jaro-Winkler distance and appends them. On
 * the way, exact matches write a match word into the items themselves, so a search changes the
 * objects it is given. The Jaro-Winkler tuning values are shared by all callers and read anew for
 * each comparison.
 */
#include "sdk/api/VelnoraCoreSearchApi.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>
#include <utility>

#include "sdk/search/SearchText.h"

// Design: one query prepares each text once. The terms (and, for the fuzzy pass, the reference) are
// prepared at the start; an item's name and building name, read by two passes each, are prepared on
// first use and kept for the rest of the query in `Query`. Category, tags and keywords are read by one
// pass each and prepared when read.

namespace Velnora {

namespace {

using Api = VelnoraCoreSearchApi;
using Folding = SearchText::Folding;
using Trim = SearchText::Trim;

// `text` trimmed of `trim`, lower-cased and prepared.
SearchText preparedTerm(std::string_view text, Trim trim) {
    const std::u32string codePoints = SearchText::decode(text);
    return SearchText(SearchText::trimmed(codePoints, trim), Folding::LowerCase);
}

// The terms of `input`: its pieces between commas, trimmed of white space (not of line breaks) and
// lower-cased. Empty terms are dropped: an empty term would be a prefix of every name and turn an input
// such as "shoes," or "  " into a match of every item.
std::vector<SearchText> termsOf(const std::string& input) {
    std::vector<SearchText> terms;
    // For "Shoes, ,hat" the commas are at 5 and 7, the pieces are "Shoes", a space and "hat", and
    // the terms become "shoes" and "hat". The loop has no condition of its own because the piece
    // after the last comma must be handled before it ends.
    for (size_t start = 0;;) {
        const size_t comma = input.find(',', start);
        const std::string_view piece = std::string_view(input).substr(
            start, comma == std::string::npos ? std::string_view::npos : comma - start);
        SearchText term = preparedTerm(piece, Trim::WhiteSpace);
        if (!term.empty()) terms.push_back(std::move(term));
        if (comma == std::string::npos) break;
        // After a trailing comma this equals the input's length. That is still a valid start for
        // substr, which then gives an empty piece, and the loop ends on the next round.
        start = comma + 1;
    }
    return terms;
}

bool matches(const SearchText& text, const SearchText& term, Api::StringSearchType comparison) {
    return comparison == Api::StringSearchType::StartsWith ? text.startsWith(term) : text.contains(term);
}

// One query over one item list: the terms and the prepared fields read by more than one pass.
class Query {
  public:
    // The caches get one slot per item up front, so a position that is valid for the list is valid
    // for them as well.
    Query(const Api::Searchables& items, std::vector<SearchText> terms)
        : items_(items), terms_(std::move(terms)), names_(items.size()), buildingNames_(items.size()) {}

    // One exact pass over `examined`, comparing the field that `type` selects with the terms.
    Api::FilterItemIndexResults exactPass(const std::vector<int64_t>& examined, Api::SearchableItemType type,
                                          Api::StringSearchType comparison, Api::SortType sort) {
        Api::FilterItemIndexResults results;
        for (const int64_t position : examined) {
            // Positions outside the list and null items go into neither result, so later passes do
            // not see them and they are missing from the left-over items too.
            if (position < 0 || static_cast<size_t>(position) >= items_.size()) continue;
            const auto& item = items_[static_cast<size_t>(position)];
            if (!item) continue;
            if (matchItem(*item, static_cast<size_t>(position), type, comparison)) {
                results.filteredItemIndices.push_back(position);
            } else {
                results.filteredOutItemIndices.push_back(position);
            }
        }
        // This sorts the position numbers, not the texts: 7, 2, 5 becomes 2, 5, 7. The matches
        // therefore come in list order, which is alphabetical only if the caller's list is.
        if (sort == Api::SortType::Alphabetical) {
            std::sort(results.filteredItemIndices.begin(), results.filteredItemIndices.end());
        }
        return results;
    }

  private:
    struct Field {
        // A flag of its own, because an empty text is a valid value and must not cause the item to
        // be asked again.
        bool read = false;
        // The original spelling, kept for the match word; comparisons use the prepared form.
        std::string text;
        SearchText prepared;
    };

    // The field of `position` read once per query and kept.
    static const Field& cached(std::vector<Field>& fields, size_t position,
                               std::string (ISearchable::*read)() const, const ISearchable& item) {
        // The reference stays valid for the whole query because the vectors are never resized
        // after construction.
        Field& field = fields[position];
        if (!field.read) {
            field.read = true;
            field.text = (item.*read)();
            field.prepared = SearchText(field.text, Folding::LowerCase);
        }
        return field;
    }

    // Whether one of the terms matches the field; on the first match, writes the match word.
    bool matchItem(ISearchable& item, size_t position, Api::SearchableItemType type,
                   Api::StringSearchType comparison) {
        switch (type) {
            case Api::SearchableItemType::Name:
                return matchOne(item, cached(names_, position, &ISearchable::displayName, item), type,
                                comparison);
            case Api::SearchableItemType::BuildingName:
                return matchOne(item, cached(buildingNames_, position, &ISearchable::buildingName, item),
                                type, comparison);
            case Api::SearchableItemType::Category: {
                Field field;
                field.text = item.categoryName();
                field.prepared = SearchText(field.text, Folding::LowerCase);
                return matchOne(item, field, type, comparison);
            }
            case Api::SearchableItemType::CategoryTags:
                return matchList(item, item.categoryTags(), type, comparison);
            case Api::SearchableItemType::Keywords:
                return matchList(item, item.keywords(), type, comparison);
            // These kinds have no field to compare, so the item counts as not matching.
            case Api::SearchableItemType::OnlineSearchResult:
            case Api::SearchableItemType::Other:
                return false;
        }
        return false;
    }

    bool matchOne(ISearchable& item, const Field& field, Api::SearchableItemType type,
                  Api::StringSearchType comparison) {
        for (const SearchText& term : terms_) {
            if (matches(field.prepared, term, comparison)) {
                // The match word holds the whole field in its original spelling, not the term: for
                // the term "sho" and the name "Shoe Hub" it is "Shoe Hub". With no terms the loop
                // does not run and nothing matches.
                item.setMatchWord({type, field.text});
                return true;
            }
        }
        return false;
    }

    bool matchList(ISearchable& item, const std::vector<std::string>& entries, Api::SearchableItemType type,
                   Api::StringSearchType comparison) {
        if (entries.empty()) return false;
        std::vector<SearchText> prepared;
        prepared.reserve(entries.size());
        for (const std::string& entry : entries) prepared.emplace_back(entry, Folding::LowerCase);
        // Terms are the outer loop, so their order decides which entry is recorded. For the terms
        // "hat", "shoe" and the entries "Shoes", "Hats", the contains comparison finds "hat" first
        // and records "Hats", although "Shoes" stands earlier in the list.
        for (const SearchText& term : terms_) {
            for (size_t i = 0; i < entries.size(); ++i) {
                if (matches(prepared[i], term, comparison)) {
                    item.setMatchWord({type, entries[i]});
                    return true;
                }
            }
        }
        return false;
    }

    // Held by reference, so the list must outlive the query and keep its size; both searches use
    // the query only within their own call.
    const Api::Searchables& items_;
    const std::vector<SearchText> terms_;
    std::vector<Field> names_;
    std::vector<Field> buildingNames_;
};

std::vector<int64_t> allPositions(size_t count) {
    std::vector<int64_t> positions(count);
    std::iota(positions.begin(), positions.end(), int64_t{0});
    return positions;
}

void append(std::vector<int64_t>& to, const std::vector<int64_t>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

float jaro(const SearchText& a, const SearchText& b) {
    // Guards the divisions by the sizes below. Two empty texts thus count as having nothing in
    // common, not as equal.
    if (a.empty() || b.empty()) return 0.0f;
    const SearchText::JaroCounts counts = SearchText::jaroCounts(a, b);
    if (counts.matches == 0) return 0.0f;
    using Weight = Api::JaroWinklerConstant::Weight;
    // The count of transpositions is halved in the last term: with 6 matches and 2 transpositions
    // that term is its weight times (6 - 1) / 6. Zero matches have already returned, so dividing
    // by m is sound.
    const auto m = static_cast<float>(counts.matches);
    return Weight::StringA * m / static_cast<float>(a.size()) +
           Weight::StringB * m / static_cast<float>(b.size()) +
           Weight::Transpositions * (m - static_cast<float>(counts.transpositions) / 2.0f) / m;
}

float jaroWinkler(const SearchText& a, const SearchText& b) {
    using Constant = Api::JaroWinklerConstant;
    float s = jaro(a, b);
    const float threshold = Constant::BoostThreshold.load(std::memory_order_relaxed);
    // Only a similarity strictly above the threshold is raised. Written as a negation so that a
    // threshold that is not a number also means no boost.
    if (!(s > threshold)) return s;
    const int64_t prefixSize = Constant::PrefixSize.load(std::memory_order_relaxed);
    // A negative prefix size becomes 0 before the cast, which would otherwise turn it into a huge
    // value. The two sizes keep the index inside both texts.
    const size_t limit =
        std::min({a.size(), b.size(), static_cast<size_t>(std::max<int64_t>(prefixSize, 0))});
    size_t l = 0;
    while (l < limit && a.sameCharacter(l, b, l)) ++l;
    // The boost factor is kept within [0, 1], so that no written tuning takes the result out of [s, 1].
    float boost = Constant::ScalingFactor.load(std::memory_order_relaxed) * static_cast<float>(l);
    // The negated test also catches a product that is not a number, which a plain comparison with
    // zero would let through.
    if (!(boost > 0.0f)) boost = 0.0f;
    boost = std::min(boost, 1.0f);
    // Closes part of the gap to 1. With s at 0.8, a scaling factor of 0.1 and 3 common leading
    // characters, boost is 0.3 and the result is 0.8 + 0.3 * 0.2 = 0.86.
    s = s + boost * (1.0f - s);
    return s;
}

}  // namespace

// Three separate stores: a comparison running at the same time may use a mix of earlier and
// default values.
void VelnoraCoreSearchApi::JaroWinklerConstant::reset() {
    PrefixSize.store(kDefaultPrefixSize);
    ScalingFactor.store(kDefaultScalingFactor);
    BoostThreshold.store(kDefaultBoostThreshold);
}

std::optional<VelnoraCoreSearchApi::StringSearchType> VelnoraCoreSearchApi::stringSearchTypeFromRaw(
    int64_t raw) {
    // Checked before the cast, which would accept any number. Here 0 is not valid, unlike in the
    // next two conversions; the bounds must follow the enumerators when one is added.
    if (raw < 1 || raw > 2) return std::nullopt;
    return static_cast<StringSearchType>(raw);
}

std::optional<VelnoraCoreSearchApi::SortType> VelnoraCoreSearchApi::sortTypeFromRaw(int64_t raw) {
    if (raw < 0 || raw > 1) return std::nullopt;
    return static_cast<SortType>(raw);
}

std::optional<VelnoraCoreSearchApi::StringDistanceMetric> VelnoraCoreSearchApi::stringDistanceMetricFromRaw(
    int64_t raw) {
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<StringDistanceMetric>(raw);
}

std::vector<int64_t> VelnoraCoreSearchApi::filterAndSortSearchables(const std::string& input,
                                                                    const Searchables& items) {
    return filterAndSortSearchablesForResults(input, items).filteredItemIndices;
}

// For a non-empty input this holds every non-null item, because the fuzzy pass rejects none: it is
// a ranking more than a filter.
std::vector<int64_t> VelnoraCoreSearchApi::findEntity(const std::string& input, const Searchables& items) {
    return findEntityForResults(input, items).filteredItemIndices;
}

VelnoraCoreSearchApi::FilterItemIndexResults VelnoraCoreSearchApi::filterAndSortSearchablesForResults(
    const std::string& input, const Searchables& items) {
    FilterItemIndexResults combined;
    // An empty input leaves both lists empty. An input such as "," differs: it has no terms, so
    // every non-null item ends up in the filtered-out list.
    if (input.empty()) return combined;
    // The order of the rows is the ranking. For "shoes", an item named "Blue Shoes" fails the
    // first row and matches the second, so it comes after all names that begin with "shoes".
    static constexpr std::pair<SearchableItemType, StringSearchType> kPasses[] = {
        {SearchableItemType::Name, StringSearchType::StartsWith},
        {SearchableItemType::Name, StringSearchType::Contains},
        {SearchableItemType::BuildingName, StringSearchType::StartsWith},
        {SearchableItemType::BuildingName, StringSearchType::Contains},
        {SearchableItemType::Category, StringSearchType::StartsWith},
        {SearchableItemType::CategoryTags, StringSearchType::Contains},
        {SearchableItemType::Keywords, StringSearchType::Contains},
    };
    Query query(items, termsOf(input));
    std::vector<int64_t> examined = allPositions(items.size());
    for (const auto& [type, comparison] : kPasses) {
        FilterItemIndexResults pass = query.exactPass(examined, type, comparison, SortType::Alphabetical);
        append(combined.filteredItemIndices, pass.filteredItemIndices);
        // Only the rejected items go on, so an item keeps the rank and the match word of the first
        // pass it satisfied.
        examined = std::move(pass.filteredOutItemIndices);
    }
    combined.filteredOutItemIndices = std::move(examined);
    return combined;
}

VelnoraCoreSearchApi::FilterItemIndexResults VelnoraCoreSearchApi::findEntityForResults(
    const std::string& input, const Searchables& items) {
    FilterItemIndexResults combined;
    if (input.empty()) return combined;
    Query query(items, termsOf(input));
    FilterItemIndexResults byPrefix = query.exactPass(allPositions(items.size()), SearchableItemType::Name,
                                                      StringSearchType::StartsWith, SortType::Alphabetical);
    FilterItemIndexResults bySubstring =
        query.exactPass(byPrefix.filteredOutItemIndices, SearchableItemType::Name, StringSearchType::Contains,
                        SortType::Alphabetical);

    // The fuzzy pass ranks every remaining present item; the match word is not written.
    const SearchText reference = preparedTerm(input, Trim::WhiteSpaceAndNewlines);
    FilterItemIndexResults fuzzy;
    // One slot per item of the whole list, so that the sort below can look up a distance directly
    // by position.
    fuzzy.distances.assign(items.size(), 0.0f);
    for (const int64_t position : bySubstring.filteredOutItemIndices) {
        if (position < 0 || static_cast<size_t>(position) >= items.size()) continue;
        const auto& item = items[static_cast<size_t>(position)];
        if (!item) continue;
        // Prepared anew and not taken from the query's cache, because line breaks are trimmed here
        // as well. It is compared with the whole input, commas included, not with the single
        // terms.
        const SearchText name = preparedTerm(item->displayName(), Trim::WhiteSpaceAndNewlines);
        fuzzy.distances[static_cast<size_t>(position)] = 1.0f - jaroWinkler(reference, name);
        fuzzy.filteredItemIndices.push_back(position);
    }
    // Smallest distance first, and the stable sort keeps list order among equals. For an input of
    // spaces only, the reference is empty, every distance is 1 and the items stay in list order.
    std::stable_sort(
        fuzzy.filteredItemIndices.begin(), fuzzy.filteredItemIndices.end(), [&fuzzy](int64_t a, int64_t b) {
            return fuzzy.distances[static_cast<size_t>(a)] < fuzzy.distances[static_cast<size_t>(b)];
        });

    combined.filteredItemIndices = std::move(byPrefix.filteredItemIndices);
    append(combined.filteredItemIndices, bySubstring.filteredItemIndices);
    append(combined.filteredItemIndices, fuzzy.filteredItemIndices);
    combined.filteredOutItemIndices = std::move(fuzzy.filteredOutItemIndices);
    return combined;
}

float VelnoraCoreSearchApi::getDistance(const std::string& referenceString, const std::string& compareString,
                                        StringDistanceMetric metric, bool /*withBoosting*/) {
    if (metric != StringDistanceMetric::JaroWinkler) return 0.0f;
    // A similarity of 0, as for texts with no matching characters, becomes a distance of 1.
    return 1.0f - jaroWinklerDistanceSimilarity(referenceString, compareString);
}

float VelnoraCoreSearchApi::jaroWinklerDistanceSimilarity(const std::string& a, const std::string& b) {
    // Nothing is lower-cased or trimmed here, unlike in the fuzzy pass, so callers who want case
    // ignored must prepare both texts themselves.
    return jaroWinkler(SearchText(a, Folding::None), SearchText(b, Folding::None));
}

float VelnoraCoreSearchApi::jaroDistanceSimilarity(const std::string& a, const std::string& b) {
    // The plain value without the boost for a common beginning, so the tuning values for prefix,
    // scaling and threshold have no effect on it.
    return jaro(SearchText(a, Folding::None), SearchText(b, Folding::None));
}

}  // namespace Velnora

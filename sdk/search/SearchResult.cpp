/*
 * Scores one item against a search text with the Jaro formula. The text is lower-cased once, by
 * the caller or here, and weightFor compares it whole with each word of the item. The words of the
 * name are averaged while the other words compete for the best single score, and the larger of the
 * two is the weight.
 */
#include "sdk/search/SearchResult.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Velnora {

namespace {

// Name words at or below this score are left out of the mean, so unrelated words in a long name do
// not pull down a good match.
constexpr double kNameScoreCut = 0.6;

double jaro(const SearchText& s, const SearchText& t) {
    if (s.empty() && t.empty()) return 1.0;
    // The window is clamped at 0 (see SearchText::jaroCounts), so that two equal one-character texts
    // match each other; unclamped, a window of -1 would let nothing match and give them 0.
    const SearchText::JaroCounts counts = SearchText::jaroCounts(s, t);
    // Past this point both texts are non-empty and m is above 0, so none of the divisions below
    // can be by zero.
    if (counts.matches == 0) return 0.0;
    const double m = static_cast<double>(counts.matches);
    // "martha" against "marhta" has 6 matches and 2 characters out of order: (6/6 + 6/6 + (6 -
    // 1)/6) / 3 = 0.944.
    return (m / static_cast<double>(s.size()) + m / static_cast<double>(t.size()) +
            (m - static_cast<double>(counts.transpositions) / 2.0) / m) /
           3.0;
}

}  // namespace

SearchResult::SearchResult(std::string input, std::shared_ptr<ISearchable> searchable)
    : input_(std::move(input)),
      searchable_(std::move(searchable)),
      prepositions_{"on", "at", "in", "of", "for", "to", "the", "and"} {}

// Passing a null `loweredInput` is allowed: maxMatchWeight() then prepares the text itself on each
// call.
SearchResult::SearchResult(std::string input, std::shared_ptr<ISearchable> searchable,
                           std::shared_ptr<const SearchText> loweredInput)
    : SearchResult(std::move(input), std::move(searchable)) {
    loweredInput_ = std::move(loweredInput);
}

double SearchResult::maxMatchWeight() const {
    // Both branches dereference the item, so it must not be null.
    if (loweredInput_) return weightFor(*loweredInput_, *searchable_);
    return getMaxMatchWeight(input_, *searchable_);
}

double SearchResult::jaroTest(const std::string& s, const std::string& t) {
    return jaro(SearchText(s, SearchText::Folding::None), SearchText(t, SearchText::Folding::None));
}

double SearchResult::getMaxMatchWeight(const std::string& input, const ISearchable& searchable) const {
    return weightFor(SearchText(input, SearchText::Folding::LowerCase), searchable);
}

double SearchResult::weightFor(const SearchText& text, const ISearchable& searchable) const {
    // The scores of the words that count: empty words and stop words (case-sensitive) are dropped, and
    // brackets are removed from the rest.
    const auto scores = [this, &text](const std::vector<std::string>& words) {
        std::vector<double> result;
        for (const std::string& word : words) {
            if (word.empty() ||
                std::find(prepositions_.begin(), prepositions_.end(), word) != prepositions_.end()) {
                continue;
            }
            std::string bare;
            std::copy_if(word.begin(), word.end(), std::back_inserter(bare),
                         [](char c) { return c != '(' && c != ')'; });
            result.push_back(jaro(text, SearchText(bare, SearchText::Folding::LowerCase)));
        }
        return result;
    };

    // The name itself, then its pieces between single spaces (so runs of spaces give empty pieces).
    const std::string name = searchable.displayName();
    // For the text "food" and the name "Food Court", the full name scores 0.8, "Food" 1.0 and
    // "Court" about 0.48. The last is cut, so the name score is (0.8 + 1.0) / 2 = 0.9. A one-word
    // name is listed twice, which leaves its mean unchanged.
    std::vector<std::string> nameWords{name};
    for (size_t start = 0;;) {
        const size_t space = name.find(' ', start);
        nameWords.push_back(
            name.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    double nameSum = 0.0;
    int passed = 0;
    for (double score : scores(nameWords)) {
        if (isAbove(score, kNameScoreCut)) {
            nameSum += score;
            ++passed;
        }
    }
    const double nameScore = passed > 0 ? nameSum / passed : 0.0;

    std::vector<std::string> otherWords{searchable.categoryName()};
    for (auto& tag : searchable.categoryTags()) otherWords.push_back(std::move(tag));
    for (auto& keyword : searchable.keywords()) otherWords.push_back(std::move(keyword));
    double otherScore = 0.0;
    // Takes the best score rather than a mean, and applies no cut, so extra tags or keywords can
    // never lower the weight.
    for (double score : scores(otherWords)) otherScore = std::max(otherScore, score);

    return std::max(nameScore, otherScore);
}

}  // namespace Velnora

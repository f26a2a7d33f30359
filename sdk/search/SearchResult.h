#pragma once

// One item while the word-level search scores it: the item, the search text as given and the stop words
// that never count as name words. The weight is computed afresh on every read (from the search text
// prepared once per search when the caller hands it over); the item is only read.
// Lives for one search; no lock (the item's own readers say which threads may read it).

#include <memory>
#include <string>
#include <vector>

#include "sdk/search/ISearchable.h"
#include "sdk/search/SearchText.h"

namespace Velnora {

class SearchResult {
  public:
    // Stores both (the text unchanged: not trimmed, not lower-cased) and the stop-word list.
    SearchResult(std::string input, std::shared_ptr<ISearchable> searchable);
    // The same, with `input` already prepared lower-cased by the caller (one preparation shared by all
    // the results of a search).
    SearchResult(std::string input, std::shared_ptr<ISearchable> searchable,
                 std::shared_ptr<const SearchText> loweredInput);

    const std::shared_ptr<ISearchable>& searchable() const { return searchable_; }
    const std::string& input() const { return input_; }
    // "on", "at", "in", "of", "for", "to", "the", "and", in this order.
    const std::vector<std::string>& prepositions() const { return prepositions_; }

    // getMaxMatchWeight(input(), *searchable()), computed on each read.
    double maxMatchWeight() const;
    // The item's weight against `input`, between 0 and 1: the larger of the mean of the name words'
    // scores above 0.6 and the best score of its category name, category tags and keywords. Each word
    // (stop words and empty words dropped, brackets removed) is scored against the whole lower-cased text.
    double getMaxMatchWeight(const std::string& input, const ISearchable& searchable) const;
    // The Jaro similarity of `s` and `t` (UTF-8), between 0 and 1; 1 for equal texts. Lengths and
    // positions count user-perceived characters and canonically equivalent characters are equal; no case
    // folding.
    static double jaroTest(const std::string& s, const std::string& t);

    // Whether `score` is above `threshold` by more than the rounding of the Jaro formula (1e-9): a score
    // that is exactly the threshold in exact arithmetic, such as (3/5 + 3/6 + 1) / 3 against 0.7, does
    // not pass it though its double value is a little larger.
    static bool isAbove(double score, double threshold) { return score > threshold + 1e-9; }

  private:
    // The weight against the prepared, lower-cased search text `text`.
    double weightFor(const SearchText& text, const ISearchable& searchable) const;

    const std::string input_;
    const std::shared_ptr<ISearchable> searchable_;
    const std::vector<std::string> prepositions_;
    std::shared_ptr<const SearchText> loweredInput_;
};

}  // namespace Velnora

/*
 * Ranks items against a typed text: each non-null item gets a weight from SearchResult, those not
 * above the threshold are dropped, and the rest are returned heaviest first.
 */
#include "sdk/search/SearchEngineV2.h"

#include <algorithm>
#include <utility>

#include "sdk/search/SearchResult.h"
#include "sdk/search/SearchText.h"

namespace Velnora {

namespace {

constexpr double kMatchThreshold = 0.7;

}  // namespace

SearchEngineV2::Searchables SearchEngineV2::filterAndSortSearchables(const std::string& input,
                                                                     const Searchables& items) {
    // The text is prepared once for every item, and each weight is read once: a read computes it afresh.
    const auto loweredInput = std::make_shared<const SearchText>(input, SearchText::Folding::LowerCase);
    // Holds the weight beside its item so that the sort compares stored numbers and computes
    // nothing again.
    std::vector<std::pair<double, std::shared_ptr<ISearchable>>> kept;
    for (const auto& item : items) {
        if (!item) continue;
        const SearchResult result(input, item, loweredInput);
        const double weight = result.maxMatchWeight();
        if (SearchResult::isAbove(weight, kMatchThreshold)) kept.emplace_back(weight, item);
    }
    // Stable, so equal weights keep their input order: weights 0.8, 0.9, 0.8 come out as the
    // second, first and third item.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    Searchables sorted;
    sorted.reserve(kept.size());
    for (auto& entry : kept) sorted.push_back(std::move(entry.second));
    return sorted;
}

}  // namespace Velnora

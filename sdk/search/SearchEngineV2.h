#pragma once

// The word-level fuzzy search of the SDK's own search operations: every item is scored by the Jaro
// similarity between the whole search text and each word of its name, category, category tags and
// keywords (SearchResult), and the items above 0.7 come back best first. No prefix or substring search.
// Synchronous on the caller's thread; no state and no lock; the items are only read.

#include <memory>
#include <string>
#include <vector>

#include "sdk/search/ISearchable.h"

namespace Velnora {

class SearchEngineV2 {
  public:
    using Searchables = std::vector<std::shared_ptr<ISearchable>>;

    SearchEngineV2() = default;

    // The items of `items` (null ones dropped) whose match weight against `input` is strictly above 0.7,
    // highest weight first; equal weights keep their order in `items`. Never fails.
    static Searchables filterAndSortSearchables(const std::string& input, const Searchables& items);
};

}  // namespace Velnora

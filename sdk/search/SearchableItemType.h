#pragma once

// The kind of match by which the offline search found an item, written with the matched word into the
// item's match word. Raw values 1 to 7.

#include <cstdint>

namespace Velnora {

enum class SearchableItemType : int64_t {
    Name = 1,
    Category = 2,
    CategoryTags = 3,
    Keywords = 4,
    BuildingName = 5,
    OnlineSearchResult = 6,
    Other = 7,
};

}  // namespace Velnora

#pragma once

// The kind of field through which a search found an item, written with the matched word into the
// item's match word. Raw values 1 to 7.

#include <cstdint>
#include <optional>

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

// The kind with raw value `raw`; nothing for a value outside 1 to 7.
constexpr std::optional<SearchableItemType> searchableItemTypeFromRaw(int64_t raw) {
    if (raw < static_cast<int64_t>(SearchableItemType::Name) ||
        raw > static_cast<int64_t>(SearchableItemType::Other)) {
        return std::nullopt;
    }
    return static_cast<SearchableItemType>(raw);
}

}  // namespace Velnora

#pragma once

// The capitalised form of the global category reply, offered to the host; nothing in the kit reads it.

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "sdk/models/CategoryDetails.h"
#include "sdk/models/JsonField.h"

namespace Velnora {

/// "CategoryMap" (categories under text keys) and "Roots" (root ids; a repeated id counts once), both
/// required.
struct GlobalCategoriesResponse {
    std::map<std::string, CategoryDetails> categoryMap;
    std::set<std::string> roots;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("CategoryMap", &GlobalCategoriesResponse::categoryMap),
                          jsonField("Roots", &GlobalCategoriesResponse::roots)};
    }
    bool operator==(const GlobalCategoriesResponse&) const = default;
};

}  // namespace Velnora

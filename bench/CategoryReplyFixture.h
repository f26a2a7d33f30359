#pragma once

// The category reply that the category-tree benchmarks build trees from, and the reference pass they are
// measured against. 2,000 categories; category i names categories 5i+1 .. 5i+5 (those that exist) as its
// children; the first 20 are also listed as roots. Names are in "en" and "fr", so every category is kept.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "sdk/models/PropertyCategory.h"

namespace Velnora::bench {

inline constexpr int kCategories = 2000;
inline constexpr int kRoots = 20;

// A property or global category reply (both carry `syncId`, `imageBaseUrl`, `roots` and `categories`).
template <class Reply>
Reply categoryReply() {
    Reply data;
    data.syncId = "bench";
    data.imageBaseUrl = "https://icons/";
    for (int index = 0; index < kCategories; ++index) {
        PropertyCategory category;
        category.categoryId = "c" + std::to_string(index);
        category.name = {{"en", "Category " + std::to_string(index)}, {"fr", "Catégorie"}};
        category.iconImage = "icon" + std::to_string(index);
        std::vector<std::string> children;
        for (int child = 5 * index + 1; child <= 5 * index + 5 && child < kCategories; ++child) {
            children.push_back("c" + std::to_string(child));
        }
        category.subCategories = std::move(children);
        if (index < kRoots) data.roots.push_back(category);
        data.categories.push_back(std::move(category));
    }
    return data;
}

// The least any tree builder must do: a plain unordered_map from identifier to first position, then each
// child linked to its parent with its sort order.
struct ParentLink {
    int parent = -1;
    long sortOrder = -1;
};

inline std::vector<ParentLink> linkParents(const std::vector<PropertyCategory>& categories) {
    std::unordered_map<std::string, int> index;
    index.reserve(categories.size());
    for (int position = 0; position < static_cast<int>(categories.size()); ++position) {
        index.emplace(categories[position].categoryId, position);
    }
    std::vector<ParentLink> links(categories.size());
    for (int parent = 0; parent < static_cast<int>(categories.size()); ++parent) {
        const auto& children = *categories[parent].subCategories;
        for (std::size_t child = 0; child < children.size(); ++child) {
            const auto found = index.find(children[child]);
            if (found == index.end()) continue;
            links[found->second] = ParentLink{parent, static_cast<long>(child) + 1};
        }
    }
    return links;
}

}  // namespace Velnora::bench

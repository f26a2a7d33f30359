// Building a property's category tree from a category reply of 2,000 categories with 5 children each on
// average, against a reference that only links the same categories to their parents through a hash index
// (the least any tree builder must do). Ours also makes the category records, picks the names by
// language and sorts roots and branches.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "sdk/content/CMSContentExtraction.h"

namespace {

using Velnora::PropertyCategoriesResponse;
using Velnora::PropertyCategory;

constexpr int kCategories = 2000;
constexpr int kRoots = 20;

// Category i names categories 5i+1 .. 5i+5 (those that exist) as its children; the first 20 are roots.
PropertyCategoriesResponse reply() {
    PropertyCategoriesResponse data;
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

void CategoryTree_Ours(benchmark::State& state) {
    const PropertyCategoriesResponse data = reply();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Velnora::CMSContentExtraction::buildCategoryTree(1, data));
    }
}
BENCHMARK(CategoryTree_Ours);

void CategoryTree_RefHashLinking(benchmark::State& state) {
    const PropertyCategoriesResponse data = reply();
    struct Link {
        int parent = -1;
        long sortOrder = -1;
    };
    for (auto _ : state) {
        std::unordered_map<std::string, int> index;
        index.reserve(data.categories.size());
        for (int position = 0; position < static_cast<int>(data.categories.size()); ++position) {
            index.emplace(data.categories[position].categoryId, position);
        }
        std::vector<Link> links(data.categories.size());
        for (int parent = 0; parent < static_cast<int>(data.categories.size()); ++parent) {
            const auto& children = *data.categories[parent].subCategories;
            for (std::size_t child = 0; child < children.size(); ++child) {
                const auto found = index.find(children[child]);
                if (found == index.end()) continue;
                links[found->second] = Link{parent, static_cast<long>(child) + 1};
            }
        }
        benchmark::DoNotOptimize(links.data());
    }
}
BENCHMARK(CategoryTree_RefHashLinking);

}  // namespace

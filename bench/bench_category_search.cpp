// A search as the user types over a property's 1,000 categories: ours lower-cases the typed text under the
// device's locale and looks for it in the category names, which it lower-cased once; the reference
// searches ASCII names lower-cased in advance with std::search, the least such a search must do.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/content/category/Category.h"
#include "sdk/content/category/PropertyCategoriesResult.h"

namespace {

using namespace Velnora;

constexpr int kCategories = 1000;

std::string nameOf(int i) {
    static const char* const kWords[] = {"Coffee",     "Shoes", "Books", "Pharmacy",
                                         "Food Court", "Toys",  "Bank"};
    return std::string(kWords[i % 7]) + " " + std::to_string(i);
}

void CategorySearch_Ours(benchmark::State& state) {
    PlatformLocale::setCurrentIdentifier("en_US");
    PropertyCategoriesResult result(5);
    PoiCategoriesResult::Categories categories;
    for (int i = 0; i < kCategories; ++i)
        categories.push_back(std::make_shared<Category>(std::to_string(i), nameOf(i), iCategoryType::Branch));
    result.setTree(categories);
    for (auto _ : state) benchmark::DoNotOptimize(result.findByName("cOfFeE 1"));
    PlatformLocale::setCurrentIdentifier(std::nullopt);
}
BENCHMARK(CategorySearch_Ours)->Unit(benchmark::kMicrosecond);

void CategorySearch_RefLoweredAscii(benchmark::State& state) {
    std::vector<std::string> lowered;
    PoiCategoriesResult::Categories categories;
    for (int i = 0; i < kCategories; ++i) {
        categories.push_back(std::make_shared<Category>(std::to_string(i), nameOf(i), iCategoryType::Branch));
        std::string name = nameOf(i);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        lowered.push_back(std::move(name));
    }
    for (auto _ : state) {
        std::string sought = "cOfFeE 1";
        std::transform(sought.begin(), sought.end(), sought.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        PoiCategoriesResult::Categories found;
        for (size_t i = 0; i < lowered.size(); ++i) {
            if (std::search(lowered[i].begin(), lowered[i].end(), sought.begin(), sought.end()) !=
                lowered[i].end())
                found.push_back(categories[i]);
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(CategorySearch_RefLoweredAscii)->Unit(benchmark::kMicrosecond);

}  // namespace

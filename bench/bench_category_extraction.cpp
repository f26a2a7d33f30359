// Building a property's category tree from a category reply of 2,000 categories with 5 children each on
// average, against a reference that only links the same categories to their parents through a hash index
// (the least any tree builder must do). Ours also makes the category records, picks the names by
// language and sorts roots and branches.

#include <benchmark/benchmark.h>

#include "bench/CategoryReplyFixture.h"
#include "sdk/content/CMSContentExtraction.h"

namespace {

using Velnora::PropertyCategoriesResponse;

void CategoryTree_Ours(benchmark::State& state) {
    const auto data = Velnora::bench::categoryReply<PropertyCategoriesResponse>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Velnora::CMSContentExtraction::buildCategoryTree(1, data));
    }
}
BENCHMARK(CategoryTree_Ours);

void CategoryTree_RefHashLinking(benchmark::State& state) {
    const auto data = Velnora::bench::categoryReply<PropertyCategoriesResponse>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Velnora::bench::linkParents(data.categories).data());
    }
}
BENCHMARK(CategoryTree_RefHashLinking);

}  // namespace

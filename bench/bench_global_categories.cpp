// Building the global category tree from a global category reply of 2,000 categories with 5 children each,
// against a plain unordered_map pass that builds the same parent links. Ours also makes the category
// records, picks the names by language, orders the roots and sorts roots and branches; it finds each child
// and root through a first-occurrence index, so it stays linear in the reply.

#include <benchmark/benchmark.h>

#include "bench/CategoryReplyFixture.h"
#include "sdk/content/CMSContentExtraction.h"
#include "sdk/models/GlobalCategoriesResponse2.h"

namespace {

using Velnora::GlobalCategoriesResponse2;

void GlobalCategories_Ours(benchmark::State& state) {
    const auto data = Velnora::bench::categoryReply<GlobalCategoriesResponse2>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Velnora::CMSContentExtraction::buildGlobalCategoryTree(data));
    }
}
BENCHMARK(GlobalCategories_Ours);

void GlobalCategories_RefUnorderedMap(benchmark::State& state) {
    const auto data = Velnora::bench::categoryReply<GlobalCategoriesResponse2>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Velnora::bench::linkParents(data.categories).data());
    }
}
BENCHMARK(GlobalCategories_RefUnorderedMap);

}  // namespace

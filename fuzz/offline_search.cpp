// The text searches take the host user's typed text and the venue content's names, both outside bytes.
// The input is split at zero bytes: the first piece is the search text, and each following group of five
// pieces is one item (name, building name, category, one category tag, one keyword); an empty name
// piece stands for an absent item. Whatever the bytes: every similarity stays within [0, 1], equal texts
// are as similar as the functions promise, the offline filter lists each present position at most once,
// the offline ranking lists every present position exactly once, and the word-level search returns only
// items it was given, each with a weight above its threshold.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sdk/api/VelnoraCoreSearchApi.h"
#include "sdk/search/SearchEngineV2.h"
#include "sdk/search/SearchResult.h"
#include "tests/sdk/search/FakeSearchable.h"

namespace {

using Velnora::ISearchable;
using Velnora::SearchEngineV2;
using Velnora::SearchResult;
using Velnora::VelnoraCoreSearchApi;
using Velnora::TestSearch::FakeSearchable;

constexpr size_t kMaxItems = 12;

void check(bool condition) {
    if (!condition) std::abort();
}

bool inUnitRange(double value) { return value >= 0.0 && value <= 1.0; }

std::vector<std::string> piecesOf(const std::string& input) {
    std::vector<std::string> pieces;
    for (size_t start = 0;;) {
        const size_t zero = input.find('\0', start);
        pieces.push_back(input.substr(start, zero == std::string::npos ? std::string::npos : zero - start));
        if (zero == std::string::npos) break;
        start = zero + 1;
    }
    return pieces;
}

void checkSimilarities(const std::string& a, const std::string& b) {
    check(inUnitRange(VelnoraCoreSearchApi::jaroDistanceSimilarity(a, b)));
    check(inUnitRange(VelnoraCoreSearchApi::jaroWinklerDistanceSimilarity(a, b)));
    check(inUnitRange(SearchResult::jaroTest(a, b)));
    check(SearchResult::jaroTest(a, a) == 1.0);
    if (!a.empty()) check(VelnoraCoreSearchApi::jaroDistanceSimilarity(a, a) > 0.98f);
}

// Positions must be in range, present and distinct.
std::set<int64_t> checkedPositions(const std::vector<int64_t>& positions,
                                   const SearchEngineV2::Searchables& items) {
    std::set<int64_t> seen;
    for (const int64_t position : positions) {
        check(position >= 0 && static_cast<size_t>(position) < items.size());
        check(items[static_cast<size_t>(position)] != nullptr);
        check(seen.insert(position).second);
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> pieces = piecesOf(std::string(reinterpret_cast<const char*>(data), size));
    const std::string& text = pieces[0];

    SearchEngineV2::Searchables items;
    size_t present = 0;
    for (size_t at = 1; at < pieces.size() && items.size() < kMaxItems; at += 5) {
        const auto piece = [&pieces, at](size_t k) {
            return at + k < pieces.size() ? pieces[at + k] : std::string();
        };
        if (piece(0).empty()) {
            items.push_back(nullptr);
            continue;
        }
        auto item = FakeSearchable::named(piece(0), {piece(4)});
        item->buildingNameText = piece(1);
        item->category = piece(2);
        item->tags = {piece(3)};
        items.push_back(std::move(item));
        ++present;
    }

    checkSimilarities(text, text);
    for (const auto& item : items) {
        if (!item) continue;
        checkSimilarities(text, item->displayName());
        checkSimilarities(item->categoryName(), text);
        check(inUnitRange(SearchResult(text, item).maxMatchWeight()));
    }

    const auto filtered = VelnoraCoreSearchApi::filterAndSortSearchables(text, items);
    checkedPositions(filtered, items);
    const auto ranked = VelnoraCoreSearchApi::findEntity(text, items);
    const auto rankedSet = checkedPositions(ranked, items);
    check(text.empty() ? ranked.empty() : rankedSet.size() == present);

    const auto found = SearchEngineV2::filterAndSortSearchables(text, items);
    for (const auto& item : found) {
        check(std::find(items.begin(), items.end(), item) != items.end());
        check(SearchResult(text, item).maxMatchWeight() > 0.7);
    }
    return 0;
}

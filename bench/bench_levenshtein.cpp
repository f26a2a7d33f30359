// Edit distance of two 64-character texts (letters and digits, one in five characters different).
//
// Ours: VLStringsUtils::levenshtein, which decodes both UTF-8 texts to code points and fills the full
// distance table. RefTwoRow: the textbook two-row dynamic programme over code points decoded before the
// timed loop, so the ratio shows what decoding and the full table cost.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sdk/utility/VLStringsUtils.h"

namespace {

std::string text(int shift) {
    std::string out;
    for (int i = 0; i < 64; ++i) {
        const int c = (i % 5 == 0) ? i + shift : i;
        out += static_cast<char>(c % 26 < 20 ? 'a' + c % 26 : '0' + c % 10);
    }
    return out;
}

int twoRowDistance(const std::vector<char32_t>& s, const std::vector<char32_t>& t) {
    std::vector<int> previous(t.size() + 1);
    std::vector<int> current(t.size() + 1);
    for (size_t j = 0; j <= t.size(); ++j) previous[j] = static_cast<int>(j);
    for (size_t i = 1; i <= s.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (size_t j = 1; j <= t.size(); ++j) {
            const int substitution = previous[j - 1] + (s[i - 1] == t[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[t.size()];
}

void Levenshtein64_Ours(benchmark::State& state) {
    const std::string a = text(0);
    const std::string b = text(3);
    for (auto _ : state) benchmark::DoNotOptimize(Velnora::VLStringsUtils::levenshtein(a, b));
}
BENCHMARK(Levenshtein64_Ours);

void Levenshtein64_RefTwoRow(benchmark::State& state) {
    const std::string a = text(0);
    const std::string b = text(3);
    // The texts are ASCII, so each byte is one code point.
    const std::vector<char32_t> s(a.begin(), a.end());
    const std::vector<char32_t> t(b.begin(), b.end());
    for (auto _ : state) benchmark::DoNotOptimize(twoRowDistance(s, t));
}
BENCHMARK(Levenshtein64_RefTwoRow);

}  // namespace

// Every reply body is made valid UTF-8 before it is decoded. The normalisation of a 5 MB JSON body
// (mostly ASCII, with accented and emoji text and a few invalid bytes) against a plain copy of the same
// bytes, the least any pass that hands back a new buffer costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sdk/network/VLNetworkUtils.h"

namespace {

std::vector<uint8_t> makeBody() {
    constexpr size_t kSize = size_t{5} << 20;
    std::string body = "[";
    for (int i = 0; body.size() < kSize; ++i) {
        body += "{\"id\":" + std::to_string(i) + ",\"name\":\"Caf\xC3\xA9 " + std::to_string(i) +
                "\",\"description\":\"Open daily \xF0\x9F\x95\x92 till late, near the north entrance\"";
        // One entity in a thousand carries a stray Latin-1 byte, as a badly encoded server would send.
        if (i % 1000 == 0) body += ",\"note\":\"na\xEFve\"";
        body += "},";
    }
    body.back() = ']';
    return std::vector<uint8_t>(body.begin(), body.end());
}

const std::vector<uint8_t>& body() {
    static const std::vector<uint8_t> bytes = makeBody();
    return bytes;
}

void NormaliseUtf8_Ours(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = body();
    for (auto _ : state) {
        std::string text = Velnora::VLNetworkUtils::normalizedUtf8(bytes);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(NormaliseUtf8_Ours);

void NormaliseUtf8_RefMemcpy(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = body();
    for (auto _ : state) {
        std::string text(bytes.size(), '\0');
        std::memcpy(text.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(NormaliseUtf8_RefMemcpy);

}  // namespace

// Unpacking a compressed map-data payload with the SDK's capped inflate (VLGzip) against zlib's own
// one-call `uncompress` of the same zlib stream into a buffer of the known size. Payloads of 16 KB (a
// small file kept in its store row), 1 MB and 16 MB (a building's large files), of map-like bytes that
// compress about four to one.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "sdk/utility/VLGzip.h"
#include "tests/support/CompressedBytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes like a map-data message: runs of small varints with repeats.
Bytes payload(size_t size) {
    std::mt19937 random(7);
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(random() % 16 + (i % 64 < 8 ? 0 : 32));
    return bytes;
}

struct Input {
    Bytes plain;
    Bytes zlib;
};

const Input& input(size_t size) {
    static std::vector<std::pair<size_t, Input>> made;
    for (const auto& [known, in] : made) {
        if (known == size) return in;
    }
    Bytes plain = payload(size);
    Bytes zlib = VelnoraCpp::TestSupport::deflated(plain, 15, Z_DEFAULT_COMPRESSION);
    made.emplace_back(size, Input{std::move(plain), std::move(zlib)});
    return made.back().second;
}

void Inflate_Ours(benchmark::State& state) {
    const Input& in = input(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::optional<Bytes> out = Velnora::VLGzip::gunzip(in.zlib, size_t{1} << 30);
        if (!out || out->size() != in.plain.size()) std::abort();
        benchmark::DoNotOptimize(out->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void Inflate_RefZlib(benchmark::State& state) {
    const Input& in = input(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        Bytes out(in.plain.size());
        uLongf length = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &length, in.zlib.data(), static_cast<uLong>(in.zlib.size())) != Z_OK ||
            length != in.plain.size())
            std::abort();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(Inflate_Ours)->Arg(16 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(Inflate_RefZlib)->Arg(16 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMicrosecond);

// Log-sum-exp over particle-sized lists: MathCalc::getLogProbSumFromLogProbs against a plain two-pass loop
// (find the maximum, then sum the shifted exponentials), both in single precision.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"

namespace {

// The fixed seed gives both benchmarks the same list for a given count, and gives it again on
// later runs. Values lie from -50 up to but not including 0, so they are all finite.
std::vector<float> makeLogProbs(int64_t count) {
    std::mt19937 generator(12345);
    std::uniform_real_distribution<float> distribution(-50.0F, 0.0F);
    std::vector<float> values(static_cast<std::size_t>(count));
    for (float& value : values) value = distribution(generator);
    return values;
}

float handLogSumExp(const std::vector<float>& values) {
    // Starting at minus infinity covers an empty list: the total stays 0, its logarithm is minus
    // infinity, and so is the result.
    float maximum = -std::numeric_limits<float>::infinity();
    for (const float value : values) {
        if (value > maximum) maximum = value;
    }
    float total = 0.0F;
    // After the shift the largest value adds exactly 1, so the total cannot underflow to 0. For
    // -200 and -200 the total is 2 and the result about -199.31, while exp(-200) alone would be 0
    // in single precision.
    for (const float value : values) total += std::exp(value - maximum);
    return maximum + std::log(total);
}

void LogSumExpOurs(benchmark::State& state) {
    const std::vector<float> values = makeLogProbs(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            VelnoraCpp::MathCalc::getLogProbSumFromLogProbs(values, VelnoraCpp::Constants::LOG_PROB_NEG_INF));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LogSumExpRefHandLoop(benchmark::State& state) {
    const std::vector<float> values = makeLogProbs(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(handLogSumExp(values));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(LogSumExpOurs)->Name("LogSumExp_Ours")->Arg(1000)->Arg(10000);
BENCHMARK(LogSumExpRefHandLoop)->Name("LogSumExp_RefHandLoop")->Arg(1000)->Arg(10000);

// The SDK logger's cost per call, with standard output sent where scripts/bench sends it (/dev/null).
//
// LoggerDisabled: a verbose line while verbose logging is off (the default). The switch is a setting that
// takes effect at the next line: RefMapLookup reads it as a store read at every call would, one
// std::unordered_map lookup under a std::shared_mutex (ours keeps the last reading until the store
// changes).
// LoggerEnabled: a warning line (always written). RefFprintf writes the same line with one fprintf to
// stdout, formatting the message and the caller's location from the same arguments (the date's text, which
// ours keeps for the second, is given to it already made).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "bench/SettingsSandbox.h"
#include "engine/utils/tools/TimeHelper.h"
#include "sdk/utility/VLPrint.h"

namespace {

using Velnora::VLPrint;

using Velnora::bench::SettingsSandbox;

void LoggerDisabled_Ours(benchmark::State& state) {
    SettingsSandbox sandbox;
    for (auto _ : state) {
        VLPrint::p(VLPrint::Level::verbose, __FILE__, "LoggerDisabled_Ours", __LINE__, "position x = %f",
                   1.5);
    }
}
BENCHMARK(LoggerDisabled_Ours);

void LoggerDisabled_RefMapLookup(benchmark::State& state) {
    std::unordered_map<std::string, bool> store;
    for (int i = 0; i < 40; ++i) store["VLSetting" + std::to_string(i)] = false;
    store["VLVLevelLogEnable"] = false;
    std::shared_mutex mutex;
    const std::string key = "VLVLevelLogEnable";
    for (auto _ : state) {
        std::shared_lock<std::shared_mutex> lock(mutex);
        const auto found = store.find(key);
        benchmark::DoNotOptimize(found != store.end() && found->second);
    }
}
BENCHMARK(LoggerDisabled_RefMapLookup);

void LoggerEnabled_Ours(benchmark::State& state) {
    SettingsSandbox sandbox;
    VelnoraCpp::TimeHelper::setClock([] { return 1715936621750.0; });
    for (auto _ : state) {
        VLPrint::p(VLPrint::Level::warning, "VLMapView.swift", "load()", 42, "loading %s", "property 12");
    }
    VelnoraCpp::TimeHelper::setClock({});
}
BENCHMARK(LoggerEnabled_Ours);

void LoggerEnabled_RefFprintf(benchmark::State& state) {
    // The same work as ours but for the date, which both keep per second: the message and the caller's
    // location formatted from the same arguments, in one fprintf.
    const std::string start = "Velnora Log: 2024-05-17 09:03:41 +0000 |\u26A0\uFE0F|: ";
    const int64_t line = 42;
    for (auto _ : state) {
        std::fprintf(stdout, "%sloading %s [File: %s, Function: %s, Line#: %lld]\n", start.c_str(),
                     "property 12", "VLMapView.swift", "load()", static_cast<long long>(line));
    }
    std::fflush(stdout);
}
BENCHMARK(LoggerEnabled_RefFprintf);

}  // namespace

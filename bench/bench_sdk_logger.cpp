// The SDK logger's cost per call, with standard output sent where scripts/bench sends it (/dev/null).
//
// LoggerDisabled: a verbose line while verbose logging is off (the default). The logger reads the switch
// from the settings store at every call, so the floor is one keyed lookup under the store's lock:
// RefMapLookup is one std::unordered_map lookup under a std::shared_mutex.
// LoggerEnabled: a warning line (always written). RefFprintf writes the same, already formatted, line
// with one fprintf to stdout.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "engine/utils/tools/TimeHelper.h"
#include "platform/UserDefaults.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSettingUtils.h"

namespace {

using Velnora::VLPrint;

// A settings store on a temporary file, as at the first start of the SDK.
class SettingsSandbox {
  public:
    SettingsSandbox()
        : folder_(std::filesystem::temp_directory_path() / ("velnora-bench-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(folder_);
        Velnora::UserDefaults::standard().reset();
        Velnora::UserDefaults::standard().open((folder_ / "settings.json").string());
        Velnora::VLSettingUtils::resetSharedForTesting();
    }
    ~SettingsSandbox() {
        Velnora::VLSettingUtils::resetSharedForTesting();
        Velnora::UserDefaults::standard().reset();
        std::filesystem::remove_all(folder_);
    }

  private:
    std::filesystem::path folder_;
};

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
    const char* line =
        "Velnora Log: 2024-05-17 09:03:41 +0000 |\u26A0\uFE0F|: loading property 12 [File: VLMapView.swift, "
        "Function: load(), Line#: 42]\n";
    for (auto _ : state) {
        std::fprintf(stdout, "%s", line);
    }
    std::fflush(stdout);
}
BENCHMARK(LoggerEnabled_RefFprintf);

}  // namespace

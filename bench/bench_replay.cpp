// The replay command's speed and cost, on the demonstration's one-minute walk (the standard venue, a walk
// out of building 1 along the sidewalk), pinned to one core:
//   ReplayFast: `velnora replay --fast` (files read, the recorded replays' reader threads, the engine on
//     a manual clock stepped from row to row) against feeding the same walk from memory straight into the
//     facade on a manual clock. Counter "recording_x": seconds of recording per second of wall time
//     (goal: at least 100).
//   ReplayRealTime: `velnora replay --speed 1` (the wall clock); the time measured is the process's CPU
//     time, and counter "cpu_share_pct" is its share of one core over the recording. The reference is
//     the CPU time of the same replay with --fast: the same work without the real-time waits.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/DetectionWalks.h"
#include "tests/support/FacadeHost.h"
#include "tests/support/FacadeWalk.h"
#include "tests/support/FakeMapHost.h"
#include "tools/synthetic/StandardVenue.h"
#include "tools/velnora/Commands.h"
#include "tools/velnora/DemoFiles.h"

namespace {

using namespace VelnoraCpp;
namespace fs = std::filesystem;

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void pinToOneCore() {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(0, &set);
    sched_setaffinity(0, sizeof set, &set);
}

struct Files {
    fs::path dir = fs::temp_directory_path() / ("velnora-bench-replay-" + std::to_string(::getpid()));
    double recording_s = 0.0;
    Files() {
        std::string error;
        Velnora::Tools::writeDemoFiles(dir.string(), Velnora::Tools::DemoWalk::Short, 7, error);
        const auto demo = Velnora::Tools::demoRecording(Velnora::Tools::DemoWalk::Short, 7);
        recording_s = (demo.walk.endTime_ms - demo.walk.startTime_ms) * 0.001;
    }
    ~Files() { fs::remove_all(dir); }
};

const Files& files() {
    static const Files f;
    return f;
}

// One replay through the command; returns the (wall, cpu) seconds it took.
std::pair<double, double> replay(const std::string& pace) {
    const Files& f = files();
    std::vector<std::string> args = {"replay",
                                     "--venue",
                                     (f.dir / "venue").string(),
                                     "--sensors",
                                     (f.dir / "sensors.csv").string(),
                                     "--radio",
                                     (f.dir / "radio.csv").string(),
                                     "--seed",
                                     "1",
                                     "--threads",
                                     "1"};
    if (pace == "fast") {
        args.push_back("--fast");
    } else {
        args.insert(args.end(), {"--speed", "1"});
    }
    std::ostringstream out, err;
    const double cpu = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (Velnora::Tools::runVelnora(args, out, err) != 0) throw std::runtime_error(err.str());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {wall, processCpuSeconds() - cpu};
}

void ReplayFast_Ours(benchmark::State& state) {
    pinToOneCore();
    double wall = 0.0;
    for (auto _ : state) {
        const double seconds = replay("fast").first;
        wall += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["recording_s"] = files().recording_s;
    state.counters["recording_x"] = files().recording_s * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(ReplayFast_Ours)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void ReplayFast_RefFeedFromMemory(benchmark::State& state) {
    pinToOneCore();
    const auto demo = Velnora::Tools::demoRecording(Velnora::Tools::DemoWalk::Short, 7);
    for (auto _ : state) {
        TestSupport::resetEngineForWalk();
        TestSupport::FakeMapHost maps;
        maps.serveVenue(*demo.venue,
                        {Synthetic::StandardVenue::kBuilding1, Synthetic::StandardVenue::kBuilding2}, 3);
        TestSupport::FacadeHost host;
        const auto start = std::chrono::steady_clock::now();
        {
            ManualClock clock(demo.walk.startTime_ms - 5000.0);
            VelnoraPositioningCpp facade;
            facade.setDeviceType(Common::DEVICE_ANDROID, "walker", "12");
            facade.setDatabaseCallback(&maps);
            facade.setNetworkCallback(&maps);
            host.registerWith(facade);
            facade.initialize();
            EngineClock::waitUntilIdle();
            facade.startLocationServices();
            EngineClock::waitUntilIdle();
            TestSupport::feedWalkThroughFacade(facade, host, demo.walk, demo.fixes, clock);
            facade.stopLocationServices();
            EngineClock::waitUntilIdle();
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        TestSupport::resetEngineAfterWalk();
    }
}
BENCHMARK(ReplayFast_RefFeedFromMemory)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void ReplayRealTime_Ours(benchmark::State& state) {
    pinToOneCore();
    double cpu = 0.0;
    for (auto _ : state) {
        const double seconds = replay("wall").second;
        cpu += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["cpu_share_pct"] =
        100.0 * cpu / (files().recording_s * static_cast<double>(state.iterations()));
}
BENCHMARK(ReplayRealTime_Ours)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void ReplayRealTime_RefFastCpu(benchmark::State& state) {
    pinToOneCore();
    for (auto _ : state) state.SetIterationTime(replay("fast").second);
}
BENCHMARK(ReplayRealTime_RefFastCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

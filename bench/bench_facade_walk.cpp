// The engine's CPU cost per second of walking, through the facade alone: the standard venue served by
// the scripted map host, location services started, and a generated walk from building 1 into building
// 2 and up its stairs fed as a phone feeds it (motion at 100 Hz, barometer at 25 Hz, Wi-Fi every 2 to 4
// s, BLE every second, a fix a second), on the engine's manual clock so that the walk runs as fast as
// its work. The time measured is the process's user plus system time over all threads. The reference
// feeds the same walk to a facade whose processing is switched off (location services not started), so
// the difference is what the engine itself costs. The counter "engine_core_share_pct" is that
// difference over the walk's duration: the share of one core the engine would take on a phone walking
// in real time (goal: below 2 %).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "engine/core/Current.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/DetectionWalks.h"
#include "tests/support/FacadeHost.h"
#include "tests/support/FacadeWalk.h"
#include "tests/support/FakeMapHost.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticGps.h"
#include "tests/support/SyntheticWalk.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace VelnoraCpp;
using TestSupport::Leg;
using TestSupport::StandardVenue;

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct Walk {
    std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    TestSupport::SyntheticWalk walk;
    std::vector<TestSupport::GpsFix> fixes;

    Walk() {
        const int b1 = StandardVenue::kB1Floor0;
        const int f0 = StandardVenue::kB2Floor0;
        const int f1 = StandardVenue::kB2Floor1;
        TestSupport::Route route;
        route.waypoints = {
            {30, 25, b1, 20.0}, {10.5, 25, b1},    {7, 25, b1},  {7, 5, b1},   {95, 5, b1},
            {95, 20, b1},       {92, 20, f0},      {70, 20, f0}, {63, 21, f0}, {63, 29, f1, 1.0, Leg::Stairs},
            {63, 23, f1},       {75, 20, f1, 20.0}};
        walk = TestSupport::SyntheticWalk::generate(
            *venue, TestSupport::atWalkingPace(route, TestSupport::PhoneSwing::Handheld), 7,
            TestSupport::detectionWalkOptions(100.0, 25.0));
        TestSupport::GpsStreamOptions gps;
        gps.indoorAccuracy_m = 30.0;
        gps.buildingOutlines = {TestSupport::rect(10, 10, 50, 40), TestSupport::rect(60, 10, 90, 30)};
        fixes = TestSupport::syntheticGpsFixes(walk, gps, 7);
    }
    double seconds() const { return (walk.endTime_ms - walk.startTime_ms) * 0.001; }
};

const Walk& theWalk() {
    static const Walk walk;
    return walk;
}

// CPU seconds of one pass of the walk through a facade, with or without location services.
double runOnce(bool processing) {
    const Walk& w = theWalk();
    TestSupport::resetEngineForWalk();
    RandomSeed::fixForTesting(11);
    ParticleMaxProb::getWeights().reset();
    TestSupport::FakeMapHost maps;
    maps.serveVenue(*w.venue, {StandardVenue::kBuilding1, StandardVenue::kBuilding2}, 3);
    TestSupport::FacadeHost host;
    double cpu = 0.0;
    {
        ManualClock clock(w.walk.startTime_ms - 5000.0);
        VelnoraPositioningCpp facade;
        facade.setDeviceType(Common::DEVICE_ANDROID, "walker", "33");
        facade.setDatabaseCallback(&maps);
        facade.setNetworkCallback(&maps);
        host.registerWith(facade);
        facade.initialize();
        EngineClock::waitUntilIdle();
        if (processing) {
            facade.startLocationServices();
        } else {
            // Every source "on", so the reference feeds exactly what the engine would be fed.
            host.sensors = host.wifi = host.ble = host.gps = true;
        }
        EngineClock::waitUntilIdle();
        const double start = processCpuSeconds();
        TestSupport::feedWalkThroughFacade(facade, host, w.walk, w.fixes, clock);
        cpu = processCpuSeconds() - start;
        if (processing) facade.stopLocationServices();
        EngineClock::waitUntilIdle();
    }
    TestSupport::resetEngineAfterWalk();
    return cpu;
}

void FacadeWalk_Ours(benchmark::State& state) {
    double total = 0.0;
    for (auto _ : state) {
        const double cpu = runOnce(true);
        total += cpu;
        state.SetIterationTime(cpu);
    }
    const double reference = runOnce(false);
    const double engine = total / static_cast<double>(state.iterations()) - reference;
    state.counters["walk_s"] = theWalk().seconds();
    state.counters["engine_cpu_s"] = engine;
    state.counters["engine_core_share_pct"] = 100.0 * engine / theWalk().seconds();
}
BENCHMARK(FacadeWalk_Ours)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void FacadeWalk_RefNoProcessing(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(runOnce(false));
}
BENCHMARK(FacadeWalk_RefNoProcessing)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

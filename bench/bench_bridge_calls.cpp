// What the host bridge adds on its two busiest roads.
//
// BridgeSensorSample: one motion sample through the bridge's intake (stamp, values to single precision,
// the SDK's accuracy entry, the facade's feed) against the same sample handed to the facade directly
// (RefFacade). The engine runs in positioning mode with location services started, so both feed its
// intake.
// PositionEvent: the engine thread's cost of handing one blue-dot position to the positioning adapter,
// until the call returns (the adapter queues the conversion and the SDK call on its own serial queue),
// against posting an empty task to a one-thread io_context (RefAsioPost).

#include <benchmark/benchmark.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <memory>
#include <thread>
#include <vector>

#include "bridge/callback/VLVelnoraPositioning.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/core/models/Position.h"

namespace {

using namespace Velnora;

// One bridge, set up and started once for all the sample benchmarks.
VLVelnoraLib& startedBridge() {
    static VLVelnoraLib* const bridge = [] {
        auto* made = new VLVelnoraLib();
        made->setup_operationMode_dataCaptureID_DataCaptureByteArray_mercatorZoneUserPath_SimulatorspeedModifier(
            0, VLVelnoraLib::kModePositioning, -1, nullptr, std::nullopt, 0.0f);
        made->startLocationServices();
        return made;
    }();
    return *bridge;
}

void BridgeSensorSample_Ours(benchmark::State& state) {
    VLVelnoraLib& bridge = startedBridge();
    const std::vector<double> values = {0.12, 9.79, -0.33};
    for (auto _ : state) bridge.addSensorData_values_accuracy(1, values, 3);
}
BENCHMARK(BridgeSensorSample_Ours);

void BridgeSensorSample_RefFacade(benchmark::State& state) {
    VLVelnoraLib& bridge = startedBridge();
    VelnoraCpp::VelnoraPositioningCpp& facade = *bridge.shared()->cpp;
    const std::vector<float> values = {0.12f, 9.79f, -0.33f};
    double time_ns = 1.7e18;
    for (auto _ : state) {
        facade.addSensorData(VelnoraCpp::Common::SensorType::ACCELEROMETER, time_ns, values, 3);
        time_ns += 1e7;
    }
}
BENCHMARK(BridgeSensorSample_RefFacade);

void PositionEvent_Ours(benchmark::State& state) {
    VLVelnoraPositioning adapter;
    const auto position =
        std::make_shared<VelnoraCpp::Position>(1, 11, 110, 1000.0, 2000.0, 0.0, 3.0f, 1.7e12);
    for (auto _ : state) adapter.onPositionChange(position);
    adapter.waitIdle();
}
BENCHMARK(PositionEvent_Ours);

void PositionEvent_RefAsioPost(benchmark::State& state) {
    boost::asio::io_context context;
    auto work = boost::asio::make_work_guard(context);
    std::thread worker([&context] { context.run(); });
    for (auto _ : state) boost::asio::post(context, [] {});
    work.reset();
    worker.join();
}
BENCHMARK(PositionEvent_RefAsioPost);

}  // namespace

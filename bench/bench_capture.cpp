// What live motion capture costs per sample on its way to the engine.
//
// CaptureSample: one accelerometer update from a fake motion manager, through the capture adapter
// (VLVelnoraSensors over VLMotionCore: the platform doubles to single precision, the sample list) and the
// bridge singleton's intake (stamp, the SDK's accuracy entry, the facade's feed) into an engine that was
// never set up, so the facade drops the sample at its door. The fake calls the capture's handler on the
// benchmark thread: the platform's hop to the operation queue is not the capture's cost. Against the
// least any capture must do (RefVectorVirtual): build the sample's vector<float> and make one virtual call;
// and against the bridge's intake alone (RefBridgeIntake) and the clock read its stamp takes
// (RefClockRead), which together show what the capture itself adds and what the stamp costs.
// The "share_of_core_at_300Hz" counter is the share of one core that the live rate (accelerometer and
// device motion at 100 Hz, two samples per device-motion update: 300 samples a second) would take.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bridge/capture/VLMotionCore.h"
#include "bridge/capture/VLVelnoraSensors.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/utils/tools/TimeHelper.h"
#include "platform/MotionSource.h"

namespace {

using namespace Velnora;

// A motion manager with only an accelerometer, whose handler the benchmark calls directly.
class BenchMotionSource final : public MotionSource {
  public:
    bool isAccelerometerAvailable() const override { return true; }
    bool isDeviceMotionAvailable() const override { return false; }
    bool isMagnetometerAvailable() const override { return false; }
    bool isAccelerometerActive() const override { return static_cast<bool>(accelerometer); }
    bool isDeviceMotionActive() const override { return false; }
    bool isMagnetometerActive() const override { return false; }
    void setAccelerometerUpdateInterval(double) override {}
    void setDeviceMotionUpdateInterval(double) override {}
    void setMagnetometerUpdateInterval(double) override {}
    void setShowsDeviceMovementDisplay(bool) override {}
    void startAccelerometerUpdates(OperationQueue&, AccelerometerHandler handler) override {
        accelerometer = std::move(handler);
    }
    void stopAccelerometerUpdates() override { accelerometer = nullptr; }
    void startDeviceMotionUpdates(OperationQueue&, DeviceMotionHandler) override {}
    void stopDeviceMotionUpdates() override {}
    void startMagnetometerUpdates(OperationQueue&, MagnetometerHandler) override {}
    void stopMagnetometerUpdates() override {}

    AccelerometerHandler accelerometer;
};

void reportShareOfCore(benchmark::State& state) {
    // Seconds per 300 samples: iterations / 300 as a rate, inverted.
    state.counters["share_of_core_at_300Hz"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 300.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void CaptureSample_Ours(benchmark::State& state) {
    // The singleton the capture sends to: a bridge whose engine was never set up.
    VLVelnoraLib::setSharedInstanceForTesting(std::make_shared<VLVelnoraLib>());
    const auto motion = std::make_shared<BenchMotionSource>();
    VLMotionCore::Platform platform;
    platform.motion = motion;
    VLVelnoraSensors sensors(VLMotionCore::create(platform));
    sensors.startListening();
    const AccelerometerData update{{0.0123, -0.9871, 0.1034}};
    for (auto _ : state) motion->accelerometer(&update, nullptr);
    sensors.stopListening();
    VLVelnoraLib::resetSharedInstanceForTesting();
    reportShareOfCore(state);
}
BENCHMARK(CaptureSample_Ours);

class SampleSink {
  public:
    virtual ~SampleSink() = default;
    virtual void add(int32_t type, const std::vector<float>& values, int32_t accuracy) = 0;
};

class DiscardingSink final : public SampleSink {
  public:
    void add(int32_t type, const std::vector<float>& values, int32_t accuracy) override {
        benchmark::DoNotOptimize(type);
        benchmark::DoNotOptimize(values.data());
        benchmark::DoNotOptimize(accuracy);
    }
};

void CaptureSample_RefVectorVirtual(benchmark::State& state) {
    const std::unique_ptr<SampleSink> sink = std::make_unique<DiscardingSink>();
    SampleSink* volatile target = sink.get();
    const AccelerometerData update{{0.0123, -0.9871, 0.1034}};
    const AccelerometerData* volatile source = &update;
    for (auto _ : state) {
        const MotionVector& a = source->acceleration;
        const std::vector<float> values{static_cast<float>(a.x), static_cast<float>(a.y),
                                        static_cast<float>(a.z)};
        target->add(1, values, 2);
    }
    reportShareOfCore(state);
}
BENCHMARK(CaptureSample_RefVectorVirtual);

// The bridge singleton's intake alone, as the capture calls it: what the capture adds is the difference.
void CaptureSample_RefBridgeIntake(benchmark::State& state) {
    VLVelnoraLib::setSharedInstanceForTesting(std::make_shared<VLVelnoraLib>());
    const std::vector<double> values{0.0123, -0.9871, 0.1034};
    for (auto _ : state) VLVelnoraLib::sharedInstance()->addSensorData_values_accuracy(1, values, 2);
    VLVelnoraLib::resetSharedInstanceForTesting();
    reportShareOfCore(state);
}
BENCHMARK(CaptureSample_RefBridgeIntake);

// The wall-clock read that stamps every sample at the bridge's intake, alone: a floor under any capture
// that stamps as the bridge does, whatever the rest costs.
void CaptureSample_RefClockRead(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(VelnoraCpp::TimeHelper::unixTime_ms());
    reportShareOfCore(state);
}
BENCHMARK(CaptureSample_RefClockRead);

}  // namespace

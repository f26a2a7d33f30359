// Calibration recording. CalibrationRecordSample: the caller's cost of one second of samples at 500/s
// (500 sensor samples) handed to the data-capture recording, as the intake hands them over, against
// appending the same 500 records to a package message directly. CalibrationSerialize: serialising a
// package of 10^5 sensor records through the package builder, against the message's SerializeToArray
// into a buffer of the right size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/calibration/modules/CalibrationContainer.h"
#include "engine/calibration/modules/DataCapture.h"
#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "tests/support/HubFakeDataSources.h"

namespace {

using namespace VelnoraCpp;

constexpr int kSamplesPerSecond = 500;
constexpr int kPackageRecords = 100000;

SensorData sampleAt(int i) {
    const double time_ms = 1.7e12 + 2.0 * i;
    return SensorData(Common::DEVICE_ANDROID, Common::ACCELEROMETER, time_ms * 1.0e6, time_ms,
                      {0.12f, -0.3f, 9.79f}, 3);
}

// The record the builder writes for a sample.
void appendRecord(CalibrationProto::DataCapturePackage& package, const SensorData& sample) {
    CalibrationProto::SensorEvent* record = package.add_sensorevents();
    record->set_unixtime_ms(sample.getSystemTime_ms());
    record->set_sensortime_ns(sample.getSensorTime_ns());
    record->set_sensortype(CalibrationProto::SENSOR_TYPE_ACCELEROMETER);
    for (const float value : sample.getValues()) record->add_values(static_cast<double>(value));
    record->set_accuracy(CalibrationProto::ACCURACY_TYPE_HIGH);
}

void CalibrationRecordSample_Ours(benchmark::State& state) {
    TestSupport::HubFakeDataSources intake;
    DataCapture capture(&intake);
    capture.start(5, nullptr);
    const std::vector<IRawSensorListener*> listeners = intake.sensorListeners(Common::ACCELEROMETER);
    std::vector<SensorData> samples;
    for (int i = 0; i < kSamplesPerSecond; ++i) samples.push_back(sampleAt(i));
    for (auto _ : state) {
        for (const SensorData& sample : samples) {
            for (IRawSensorListener* listener : listeners) listener->onRawSensorData(sample);
        }
        // Drains the builder's queue and empties the package, outside the measurement.
        state.PauseTiming();
        benchmark::DoNotOptimize(capture.processData());
        capture.start(5, nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(CalibrationRecordSample_Ours)->Unit(benchmark::kMicrosecond);

// Each pass appends to a fresh package, as a recording does: a cleared message would keep its records'
// objects and reuse them, which no recording ever gets to do.
void CalibrationRecordSample_RefProtobufAppend(benchmark::State& state) {
    std::vector<SensorData> samples;
    for (int i = 0; i < kSamplesPerSecond; ++i) samples.push_back(sampleAt(i));
    auto package = std::make_unique<CalibrationProto::DataCapturePackage>();
    for (auto _ : state) {
        for (const SensorData& sample : samples) appendRecord(*package, sample);
        state.PauseTiming();
        package = std::make_unique<CalibrationProto::DataCapturePackage>();
        state.ResumeTiming();
    }
}
BENCHMARK(CalibrationRecordSample_RefProtobufAppend)->Unit(benchmark::kMicrosecond);

void CalibrationSerialize_Ours(benchmark::State& state) {
    CalibrationContainer container;
    container.init(CalibrationProto::CALIBRATION_TYPE_DATA_CAPTURE);
    for (int i = 0; i < kPackageRecords; ++i) container.onRawSensorData(sampleAt(i));
    for (auto _ : state) benchmark::DoNotOptimize(container.serialize());
}
BENCHMARK(CalibrationSerialize_Ours)->Unit(benchmark::kMillisecond);

void CalibrationSerialize_RefSerializeToArray(benchmark::State& state) {
    CalibrationProto::DataCapturePackage package;
    package.set_operatingsystem(CalibrationProto::DEVICE_TYPE_ANDROID);
    for (int i = 0; i < kPackageRecords; ++i) appendRecord(package, sampleAt(i));
    std::vector<char> buffer(package.ByteSizeLong());
    for (auto _ : state) {
        benchmark::DoNotOptimize(package.SerializeToArray(buffer.data(), static_cast<int>(buffer.size())));
    }
}
BENCHMARK(CalibrationSerialize_RefSerializeToArray)->Unit(benchmark::kMillisecond);

}  // namespace

/*
 * Turns recorded sensor samples, built as protobuf messages, into sensor events through
 * InitCalibrationSensorEvent::create and checks type, times, values and accuracy. The second
 * argument of create chooses whether the values are converted from engine units to platform units.
 * A record without a usable sensor type gives a null pointer and a log line instead of an event.
 * The tests share the sample builder but no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/calibration/events/InitCalibrationSensorEvent.h"
#include "engine/proto/CalibrationProto.pb.h"

namespace VelnoraCpp {
namespace {

// Accuracy is left unset, so an event made from a plain sample reports UNKNOWN_ACCURACY. The
// values are stored as doubles and narrowed to float by the event.
CalibrationProto::SensorEvent sample(CalibrationProto::SensorType type, std::vector<double> values) {
    CalibrationProto::SensorEvent record;
    record.set_sensortype(type);
    record.set_sensortime_ns(123456789.0);
    record.set_unixtime_ms(1700000000123.5);
    for (const double value : values) record.add_values(value);
    return record;
}

// The values 1.5, -2.25 and 3.0 are exact in single precision, so they can be compared without a
// tolerance. The times must stay double: a float could not hold 1700000000123.5.
TEST(CalibrationSensorEventTest, ReadsTheRecordedSample) {
    const auto event = InitCalibrationSensorEvent::create(
        sample(CalibrationProto::SENSOR_TYPE_GYROSCOPE, {1.5, -2.25, 3.0}), false);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getSensorType(), Common::GYROSCOPE);
    EXPECT_EQ(event->getSensorTime_ns(), 123456789.0);
    EXPECT_EQ(event->getSystemTime_ms(), 1700000000123.5);
    EXPECT_EQ(event->getValues(), (std::vector<float>{1.5f, -2.25f, 3.0f}));
    EXPECT_EQ(event->getAccuracy(), SensorData::UNKNOWN_ACCURACY);
    event->setAccuracy(SensorData::MEDIUM);
    EXPECT_EQ(event->getAccuracy(), SensorData::MEDIUM);
}

// A missing type and an explicit NONE are treated alike, both ending in null and the message.
TEST(CalibrationSensorEventTest, ARecordWithoutARawSensorTypeIsNotBuilt) {
    CalibrationProto::SensorEvent untyped = sample(CalibrationProto::SENSOR_TYPE_ACCELEROMETER, {1.0});
    untyped.clear_sensortype();
    for (const CalibrationProto::SensorEvent& record :
         {untyped, sample(CalibrationProto::SENSOR_TYPE_NONE, {1.0})}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(InitCalibrationSensorEvent::create(record, true), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Invalid sensor type enum"), std::string::npos);
    }
}

TEST(CalibrationSensorEventTest, KeepsTheKnownAccuraciesOnly) {
    const struct {
        std::optional<CalibrationProto::AccuracyType> recorded;
        SensorData::Accuracy expected;
    } cases[] = {
        {std::nullopt, SensorData::UNKNOWN_ACCURACY},
        {CalibrationProto::ACCURACY_TYPE_NONE, SensorData::UNKNOWN_ACCURACY},
        {CalibrationProto::ACCURACY_TYPE_UNRELIABLE, SensorData::UNRELIABLE},
        {CalibrationProto::ACCURACY_TYPE_LOW, SensorData::LOW},
        {CalibrationProto::ACCURACY_TYPE_MEDIUM, SensorData::MEDIUM},
        {CalibrationProto::ACCURACY_TYPE_HIGH, SensorData::HIGH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.expected));
        CalibrationProto::SensorEvent record = sample(CalibrationProto::SENSOR_TYPE_MAGNETOMETER, {1.0});
        // For nullopt the field stays unset, which must read the same as an explicit NONE.
        if (c.recorded) record.set_accuracy(*c.recorded);
        EXPECT_EQ(InitCalibrationSensorEvent::create(record, false)->getAccuracy(), c.expected);
    }
}

// Conversion divides by a factor that depends on the sensor: 9.81 becomes -1 for accelerometer and
// gravity and 0.981 for the barometer, while gyroscope and magnetometer values pass unchanged.
TEST(CalibrationSensorEventTest, ConversionTurnsEngineUnitsBackIntoPlatformUnits) {
    const struct {
        CalibrationProto::SensorType type;
        float expected;
    } cases[] = {
        {CalibrationProto::SENSOR_TYPE_ACCELEROMETER, 9.81f / -9.81f},
        {CalibrationProto::SENSOR_TYPE_GRAVITY, 9.81f / -9.81f},
        {CalibrationProto::SENSOR_TYPE_BAROMETER, 9.81f / 10.0f},
        {CalibrationProto::SENSOR_TYPE_GYROSCOPE, 9.81f},
        {CalibrationProto::SENSOR_TYPE_MAGNETOMETER, 9.81f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto converted = InitCalibrationSensorEvent::create(sample(c.type, {9.81}), true);
        ASSERT_EQ(converted->getValues().size(), 1u);
        EXPECT_FLOAT_EQ(converted->getValues()[0], c.expected);
        // Without conversion the value is only narrowed, so it equals 9.81f exactly.
        EXPECT_EQ(InitCalibrationSensorEvent::create(sample(c.type, {9.81}), false)->getValues()[0], 9.81f);
    }
}

// The largest float is about 3.4e38, so 1e300 is still out of range after the barometer's division
// by 10 and becomes an infinity with its sign kept. NaN stays NaN and needs isnan, as it does not
// compare equal even to itself.
TEST(CalibrationSensorEventTest, ValuesBeyondSinglePrecisionBecomeInfinities) {
    const auto event = InitCalibrationSensorEvent::create(
        sample(CalibrationProto::SENSOR_TYPE_BAROMETER, {1e300, -1e300, std::nan("")}), true);
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->getValues().size(), 3u);
    EXPECT_EQ(event->getValues()[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(event->getValues()[1], -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(event->getValues()[2]));
}

}  // namespace
}  // namespace VelnoraCpp

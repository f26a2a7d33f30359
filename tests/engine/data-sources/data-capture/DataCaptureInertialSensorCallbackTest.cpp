/*
 * Checks how a recorded package is turned into the list of sensor events to replay, without
 * starting the stream. Each test fills a package, calls prepare and inspects the resulting events
 * or the sensor flags in Current. The result depends on shared state set beforehand: the device
 * type decides on unit conversion, and the algorithm switches decide which sensors are declared
 * present. That state is reset around every test, while one replay object is prepared repeatedly
 * within a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Current.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/data-capture/DataCaptureInertialSensorCallback.h"
#include "tests/support/DataCapturePackages.h"

namespace VelnoraCpp {
namespace {

using TestSupport::DataCapturePackageBuilder;

// A fixed recorded time is enough, because preparing reads samples without waiting for them to
// fall due.
constexpr double kStart_ms = 1700000000000.0;

// The preparation of the sensor stream: no stream started.
class DataCaptureInertialPreparationTest : public ::testing::Test {
  protected:
    // Both classes hold process-wide values that these tests change, so they are reset before and
    // after each test.
    void SetUp() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }
    void TearDown() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }

    // The first value of every prepared event of `type`.
    std::vector<float> firstValues(Common::SensorType type) const {
        // at(0) throws for an event without values, so this helper suits only recordings whose
        // samples of that type have at least one.
        std::vector<float> values;
        for (const auto& event : *replay_.getEvents()) {
            if (event->getSensorType() == type) values.push_back(event->getValues().at(0));
        }
        return values;
    }

    // Built without a facade. The one test that checks the declared sensors passes its own to
    // prepare.
    DataCaptureInertialSensorCallback replay_{nullptr};
};

// A recording in the engine's units: accelerations about 9.81 m/s², pressure about 1013 hPa.
DataCapturePackageBuilder engineUnits() {
    DataCapturePackageBuilder builder(1);
    // Each type has a single sample, so the average that decides on conversion is simply that
    // sample: 9.81 for the accelerations and 1000 for the pressure. The gyroscope gets 9.81 too,
    // to show that conversion goes by sensor type and not by value.
    builder.sensor(CalibrationProto::SENSOR_TYPE_ACCELEROMETER, kStart_ms, {9.81, 0.0, 0.0})
        .sensor(CalibrationProto::SENSOR_TYPE_GRAVITY, kStart_ms, {9.81, 0.0, 0.0})
        .sensor(CalibrationProto::SENSOR_TYPE_BAROMETER, kStart_ms, {1000.0})
        .sensor(CalibrationProto::SENSOR_TYPE_GYROSCOPE, kStart_ms, {9.81, 0.0, 0.0});
    return builder;
}

TEST_F(DataCaptureInertialPreparationTest, AnIphoneReplaysEngineUnitsTurnedBackIntoItsOwn) {
    // The expected values repeat the float arithmetic of the conversion, because they are compared
    // exactly. On iOS 9.81 becomes about -1 g, with the sign flipped, and 1000 hPa becomes about
    // 100 kPa. Android and an unset device type (0) leave the values alone.
    const struct {
        int32_t deviceType;
        DataCapturePackageBuilder recording;
        float accelerometer;
        float barometer;
    } cases[] = {
        {Common::DEVICE_IOS, engineUnits(), 9.81f * (1.0f / -9.81f), 1000.0f * (1.0f / 10.0f)},
        {Common::DEVICE_ANDROID, engineUnits(), 9.81f, 1000.0f},
        {0, engineUnits(), 9.81f, 1000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deviceType);
        // Must be set before prepare, which converts while it builds the events.
        Current::device_type = c.deviceType;
        replay_.prepare(nullptr, c.recording.package());
        // Comparing with a one-element list also shows that each prepare replaces the events of
        // the round before instead of adding to them.
        EXPECT_EQ(firstValues(Common::ACCELEROMETER), std::vector<float>{c.accelerometer});
        EXPECT_EQ(firstValues(Common::GRAVITY), std::vector<float>{c.accelerometer});
        EXPECT_EQ(firstValues(Common::BAROMETER), std::vector<float>{c.barometer});
        EXPECT_EQ(firstValues(Common::GYROSCOPE), std::vector<float>{9.81f});
    }

    // An iPhone recording already in its own units (g, kPa) is left alone.
    Current::device_type = Common::DEVICE_IOS;
    DataCapturePackageBuilder iphoneUnits(1);
    // The magnitude counts, not a single axis: (0, 0, -1) averages 1.0 in the log below, far from
    // 9.81, so no conversion takes place.
    iphoneUnits.sensor(CalibrationProto::SENSOR_TYPE_ACCELEROMETER, kStart_ms, {0.0, 0.0, -1.0})
        .sensor(CalibrationProto::SENSOR_TYPE_BAROMETER, kStart_ms, {101.3});
    testing::internal::CaptureStdout();
    replay_.prepare(nullptr, iphoneUnits.package());
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "DataCaptureInertialSensor: convertAccToIOS: (avg: 1.0 -> "
                  "False), convertBaroToIOS: (avg: 101.3 -> False)"),
              std::string::npos);
    // Only the x value is compared, which is 0 in this sample.
    EXPECT_EQ(firstValues(Common::ACCELEROMETER), std::vector<float>{0.0f});
    EXPECT_EQ(firstValues(Common::BAROMETER), std::vector<float>{101.3f});
}

TEST_F(DataCaptureInertialPreparationTest, DeclaresTheSensorsTheRecordingHas) {
    // The facade outlives the loop because each round passes its address to prepare.
    VelnoraPositioningCpp facade;
    // A sensor counts as present only if the recording has samples of it and its switch allows it.
    // Turning inertials off hides the gyroscope but not the accelerometer, and the barometer has a
    // switch of its own.
    const struct {
        const char* name;
        bool withGyroscope;
        bool runInertials;
        bool runBarometer;
        bool gyroscope;
        bool barometer;
    } cases[] = {
        {"everything", true, true, true, true, true},
        {"no gyroscope samples", false, true, true, false, true},
        {"inertials off", true, false, true, false, true},
        {"barometer off", true, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both switches are stored in every round, so no case inherits a value from the one
        // before.
        AlgorithmParams::run_inertials.store(c.runInertials);
        AlgorithmParams::run_barometer.store(c.runBarometer);
        DataCapturePackageBuilder builder(1);
        builder.sensor(CalibrationProto::SENSOR_TYPE_ACCELEROMETER, kStart_ms, {0.0, 0.0, 9.81})
            .sensor(CalibrationProto::SENSOR_TYPE_BAROMETER, kStart_ms, {1013.0});
        if (c.withGyroscope)
            builder.sensor(CalibrationProto::SENSOR_TYPE_GYROSCOPE, kStart_ms, {0.0, 0.0, 0.0});
        replay_.prepare(&facade, builder.package());
        EXPECT_TRUE(Current::has_accelerometer);
        EXPECT_EQ(Current::has_gyroscope, c.gyroscope);
        // No case records a magnetometer or gravity sample, so both stay undeclared whatever the
        // switches say.
        EXPECT_FALSE(Current::has_magnetometer);
        EXPECT_FALSE(Current::has_gravity);
        EXPECT_EQ(Current::has_barometer, c.barometer);
    }
}

TEST_F(DataCaptureInertialPreparationTest, ARecordingWithoutAccuraciesReplaysAsMedium) {
    // The fallback to MEDIUM applies to the recording as a whole. If even one sample has a real
    // accuracy, here LOW, the others keep UNKNOWN_ACCURACY; a recording with only missing, NONE or
    // UNRELIABLE values becomes MEDIUM throughout.
    const struct {
        const char* name;
        std::vector<std::optional<CalibrationProto::AccuracyType>> recorded;
        std::vector<SensorData::Accuracy> expected;
    } cases[] = {
        {"none recorded", {std::nullopt, std::nullopt}, {SensorData::MEDIUM, SensorData::MEDIUM}},
        {"none and unreliable",
         {CalibrationProto::ACCURACY_TYPE_NONE, CalibrationProto::ACCURACY_TYPE_UNRELIABLE},
         {SensorData::MEDIUM, SensorData::MEDIUM}},
        {"one real accuracy",
         {std::nullopt, CalibrationProto::ACCURACY_TYPE_LOW},
         {SensorData::UNKNOWN_ACCURACY, SensorData::LOW}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataCapturePackageBuilder builder(1);
        for (const auto& accuracy : c.recorded) {
            builder.sensor(CalibrationProto::SENSOR_TYPE_MAGNETOMETER, kStart_ms, {1.0, 2.0, 3.0}, accuracy);
        }
        replay_.prepare(nullptr, builder.package());
        std::vector<SensorData::Accuracy> prepared;
        // The samples share one time, so comparing in order also relies on prepare keeping their
        // recorded order.
        for (const auto& event : *replay_.getEvents()) prepared.push_back(event->getAccuracy());
        EXPECT_EQ(prepared, c.expected);
    }
}

TEST_F(DataCaptureInertialPreparationTest, SamplesOfNoRawSensorTypeAreLeftOut) {
    DataCapturePackageBuilder builder(1);
    // Three samples go in: one of type NONE, one whose type is cleared below, and an accelerometer
    // sample without values.
    builder.sensor(CalibrationProto::SENSOR_TYPE_NONE, kStart_ms, {1.0})
        .sensor(CalibrationProto::SENSOR_TYPE_GRAVITY, kStart_ms + 1.0, {0.0, 0.0, 9.81})
        .sensor(CalibrationProto::SENSOR_TYPE_ACCELEROMETER, kStart_ms + 2.0, {});
    // Edited on a copy of the package, since the builder's sensor call takes a type.
    CalibrationProto::DataCapturePackage package = builder.package();
    package.mutable_sensorevents(1)->clear_sensortype();
    replay_.prepare(nullptr, package);
    ASSERT_EQ(replay_.getEvents()->size(), 1u);
    EXPECT_EQ(replay_.getEvents()->front()->getSensorType(), Common::ACCELEROMETER);
    // Missing values do not exclude a sample, so code that reads the prepared events must expect
    // an empty list.
    EXPECT_TRUE(replay_.getEvents()->front()->getValues().empty());
}

}  // namespace
}  // namespace VelnoraCpp

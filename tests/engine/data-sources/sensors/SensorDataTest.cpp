/*
 * Checks how a sensor sample turns platform readings into engine units and platform accuracy codes
 * into one shared accuracy scale, and how both convert back. Samples are built for a given device
 * and sensor type, so unit conversion happens in the constructor and the getters return engine
 * units. Converting an accuracy back takes no device argument but reads the global
 * Current::device_type, which is why the fixture resets Current around the tests. Most tests walk
 * a table of cases and label failures with SCOPED_TRACE.
 */
#include "engine/data-sources/sensors/SensorData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/Current.h"

namespace VelnoraCpp {
namespace {

// Current holds process-wide state, so it is reset both before and after a test: before, so that
// earlier leftovers cannot change a result, and after, so that a device type set here does not
// leak into later tests.
class SensorDataTest : public testing::Test {
  protected:
    void SetUp() override { Current::resetForTesting(); }
    void TearDown() override { Current::resetForTesting(); }
};

void expectValues(const std::vector<float>& got, const std::vector<float>& expected) {
    // A fatal check, because the loop indexes both vectors with got's size and would read past the
    // end of a shorter expected. It leaves this helper only; the calling test carries on.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("value " + std::to_string(i));
        // Float comparison within a few units in the last place absorbs rounding from the scaling,
        // and it treats -0 as equal to 0, which matters when a zero is multiplied by a negative
        // factor.
        EXPECT_FLOAT_EQ(got[i], expected[i]);
    }
}

// iOS acceleration and gravity are multiplied by -9.81, which also flips the sign: 0.5 g becomes
// -4.905. iOS pressure is multiplied by 10, so 100 kPa becomes 1000 hPa. The other iOS types
// listed, smoothed acceleration among them, pass through unchanged, as do the Android readings.
TEST_F(SensorDataTest, ConstructorConvertsIosUnitsAndLeavesAndroidAndOtherSensorsAlone) {
    struct Case {
        const char* name;
        Common::Device device;
        Common::SensorType type;
        std::vector<float> values;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"Android accelerometer", Common::DEVICE_ANDROID, Common::ACCELEROMETER, {0, 0, 1}, {0, 0, 1}},
        {"iOS accelerometer in g", Common::DEVICE_IOS, Common::ACCELEROMETER, {0, 0, 1}, {0, 0, -9.81f}},
        {"iOS gravity in g", Common::DEVICE_IOS, Common::GRAVITY, {0.5f, 0, 0}, {-4.905f, 0, 0}},
        {"iOS barometer in kPa", Common::DEVICE_IOS, Common::BAROMETER, {100}, {1000}},
        {"Android barometer in hPa", Common::DEVICE_ANDROID, Common::BAROMETER, {1013.25f}, {1013.25f}},
        {"iOS gyroscope", Common::DEVICE_IOS, Common::GYROSCOPE, {0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}},
        {"iOS magnetometer", Common::DEVICE_IOS, Common::MAGNETOMETER, {20, -5, 40}, {20, -5, 40}},
        {"iOS smoothed accelerometer", Common::DEVICE_IOS, Common::SMOOTH_ACCELEROMETER, {1}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SensorData sample(c.device, c.type, 5.0e9, 1.7e12, c.values, 2);
        EXPECT_EQ(sample.getSensorType(), c.type);
        EXPECT_DOUBLE_EQ(sample.getSensorTime_ns(), 5.0e9);
        EXPECT_DOUBLE_EQ(sample.getSystemTime_ms(), 1.7e12);
        expectValues(sample.getValues(), c.expected);
    }
}

TEST_F(SensorDataTest, ConvertBackUndoesTheEngineUnits) {
    std::vector<float> acceleration{0, 0, -9.81f};
    // The conversion rewrites the vector in place: -9.81 divided by -9.81 gives 1 again. Unlike
    // the constructor it takes no device, so the caller must know that the target platform uses
    // these units.
    SensorData::convert(SensorData::TO_PLATFORM_UNITS, Common::ACCELEROMETER, acceleration);
    expectValues(acceleration, {0, 0, 1});
    std::vector<float> pressure{1000};
    SensorData::convert(SensorData::TO_PLATFORM_UNITS, Common::BAROMETER, pressure);
    expectValues(pressure, {100});
    std::vector<float> turn{0.5f};
    SensorData::convert(SensorData::TO_PLATFORM_UNITS, Common::GYROSCOPE, turn);
    expectValues(turn, {0.5f});
}

// The two platforms' codes are offset by one: Android uses 0 to 3 and iOS -1 to 2 for the same
// four levels, so code 2 means MEDIUM on Android but HIGH on iOS. Codes just outside either range,
// and any code tried with an unrecognised device, give UNKNOWN_ACCURACY.
TEST_F(SensorDataTest, PlatformAccuracyCodesMapPerDevice) {
    struct Case {
        Common::Device device;
        int32_t code;
        SensorData::Accuracy expected;
    };
    const Case cases[] = {
        {Common::DEVICE_ANDROID, 0, SensorData::UNRELIABLE},
        {Common::DEVICE_ANDROID, 1, SensorData::LOW},
        {Common::DEVICE_ANDROID, 2, SensorData::MEDIUM},
        {Common::DEVICE_ANDROID, 3, SensorData::HIGH},
        {Common::DEVICE_ANDROID, -1, SensorData::UNKNOWN_ACCURACY},
        {Common::DEVICE_ANDROID, 4, SensorData::UNKNOWN_ACCURACY},
        {Common::DEVICE_IOS, -1, SensorData::UNRELIABLE},
        {Common::DEVICE_IOS, 0, SensorData::LOW},
        {Common::DEVICE_IOS, 1, SensorData::MEDIUM},
        {Common::DEVICE_IOS, 2, SensorData::HIGH},
        {Common::DEVICE_IOS, 3, SensorData::UNKNOWN_ACCURACY},
        {Common::DEVICE_IOS, -2, SensorData::UNKNOWN_ACCURACY},
        {Common::DEVICE_UNKNOWN, 0, SensorData::UNKNOWN_ACCURACY},
        {Common::DEVICE_UNKNOWN, 2, SensorData::UNKNOWN_ACCURACY},
        {static_cast<Common::Device>(7), 3, SensorData::UNKNOWN_ACCURACY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("device " + std::to_string(c.device) + " code " + std::to_string(c.code));
        EXPECT_EQ(SensorData::setAccuracy(c.device, c.code), c.expected);
        // The constructor has to map its raw code exactly as the static function does.
        EXPECT_EQ(SensorData(c.device, Common::GYROSCOPE, 0, 0, {1}, c.code).getAccuracy(), c.expected);
    }
}

// The reverse mapping for device types 1 and 2 restores the Android and iOS codes.
// UNKNOWN_ACCURACY becomes -10 there, a value outside both ranges, while the unrecognised types 0
// and 5 give 0 whatever accuracy is passed.
TEST_F(SensorDataTest, AccuracyConvertsBackForTheCurrentDevice) {
    struct Case {
        int32_t device;
        SensorData::Accuracy accuracy;
        int32_t expected;
    };
    const Case cases[] = {
        {1, SensorData::UNRELIABLE, 0},
        {1, SensorData::LOW, 1},
        {1, SensorData::MEDIUM, 2},
        {1, SensorData::HIGH, 3},
        {1, SensorData::UNKNOWN_ACCURACY, -10},
        {2, SensorData::UNRELIABLE, -1},
        {2, SensorData::LOW, 0},
        {2, SensorData::MEDIUM, 1},
        {2, SensorData::HIGH, 2},
        {2, SensorData::UNKNOWN_ACCURACY, -10},
        {0, SensorData::HIGH, 0},
        {0, SensorData::UNKNOWN_ACCURACY, 0},
        {5, SensorData::UNRELIABLE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("device " + std::to_string(c.device) + " accuracy " + std::to_string(c.accuracy));
        // The device is an implicit input of the next call, so it must be set first.
        Current::device_type = c.device;
        EXPECT_EQ(SensorData::convertToAccuracyIntByDeviceType(c.accuracy), c.expected);
    }
}

// The round trip loses information on purpose of the mapping: iOS code 3 and Android code -1 both
// become UNKNOWN_ACCURACY, and that comes back as -10 rather than the original code.
TEST_F(SensorDataTest, UnmappedCodesGiveUnknownAccuracyWhichConvertsBackToMinusTen) {
    EXPECT_EQ(SensorData::setAccuracy(Common::DEVICE_IOS, 3), SensorData::UNKNOWN_ACCURACY);
    EXPECT_EQ(SensorData::setAccuracy(Common::DEVICE_ANDROID, -1), SensorData::UNKNOWN_ACCURACY);
    EXPECT_EQ(SensorData::convertAccuracyToString(SensorData::setAccuracy(Common::DEVICE_IOS, 3)),
              "UNKNOWN_ACCURACY");
    for (const int32_t device : {1, 2}) {
        Current::device_type = device;
        EXPECT_EQ(SensorData::convertToAccuracyIntByDeviceType(SensorData::UNKNOWN_ACCURACY), -10);
    }
}

TEST_F(SensorDataTest, AccuracyNames) {
    EXPECT_EQ(SensorData::convertAccuracyToString(SensorData::UNRELIABLE), "UNRELIABLE");
    EXPECT_EQ(SensorData::convertAccuracyToString(SensorData::LOW), "LOW");
    EXPECT_EQ(SensorData::convertAccuracyToString(SensorData::MEDIUM), "MEDIUM");
    EXPECT_EQ(SensorData::convertAccuracyToString(SensorData::HIGH), "HIGH");
    // A value outside the enumeration falls back to the unknown name.
    EXPECT_EQ(SensorData::convertAccuracyToString(static_cast<SensorData::Accuracy>(9)), "UNKNOWN_ACCURACY");
}

// Missing components are filled with zero, so {1, 2} becomes (1, 2, 0), and values after the third
// are ignored. A barometer sample keeps its first value alone even when more are present.
TEST_F(SensorDataTest, VectorReadsOnlyTheValuesThereAre) {
    struct Case {
        const char* name;
        Common::SensorType type;
        std::vector<float> values;
        Eigen::Vector3f expected;
    };
    const Case cases[] = {
        {"barometer keeps the pressure alone", Common::BAROMETER, {1013, 5, 6}, {1013, 0, 0}},
        {"one value", Common::ACCELEROMETER, {1}, {1, 0, 0}},
        {"two values", Common::GRAVITY, {1, 2}, {1, 2, 0}},
        {"three values", Common::GYROSCOPE, {1, 2, 3}, {1, 2, 3}},
        {"more than three", Common::MAGNETOMETER, {1, 2, 3, 4}, {1, 2, 3}},
        {"smoothed single value", Common::SMOOTH_ACCELEROMETER, {9}, {9, 0, 0}},
        {"empty", Common::ACCELEROMETER, {}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Building the sample as Android keeps the accelerometer and gravity inputs unscaled, so
        // the exact vector comparison below holds.
        const SensorData sample(Common::DEVICE_ANDROID, c.type, 0, 0, c.values, 3);
        EXPECT_EQ(sample.getVector(), c.expected);
    }
}

TEST_F(SensorDataTest, CopiesAreIndependentAndCarryEveryField) {
    SensorData original(Common::DEVICE_IOS, Common::ACCELEROMETER, 11.0, 22.0, {0, 0, 1}, 2);
    SensorData copy(original);
    // This target starts with other values in the compared fields, so a field left out of the
    // assignment would show up.
    SensorData assigned(Common::DEVICE_ANDROID, Common::GYROSCOPE, 0, 0, {5}, 0);
    assigned = original;
    for (const SensorData* sample : {&copy, &assigned}) {
        EXPECT_EQ(sample->getSensorType(), Common::ACCELEROMETER);
        EXPECT_DOUBLE_EQ(sample->getSensorTime_ns(), 11.0);
        EXPECT_DOUBLE_EQ(sample->getSystemTime_ms(), 22.0);
        EXPECT_EQ(sample->getAccuracy(), SensorData::HIGH);
        // The values were converted when the original was built. Converting again during a copy
        // would turn -9.81 into about 96.24.
        expectValues(sample->getValues(), {0, 0, -9.81f});
    }
    // Overwriting the source afterwards shows that the copy holds its own values.
    original = SensorData(Common::DEVICE_ANDROID, Common::GYROSCOPE, 0, 0, {7}, 0);
    expectValues(copy.getValues(), {0, 0, -9.81f});
}

}  // namespace
}  // namespace VelnoraCpp

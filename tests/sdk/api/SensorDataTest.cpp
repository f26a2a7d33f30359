// Sensor accuracy per sensor type, the sensor-data controller that forwards to it and to the bridge, and
// the missing-sensor error.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/PlatformDevice.h"
#include "sdk/api/controllers/SensorDataController.h"
#include "sdk/api/controllers/SensorDataError.h"
#include "sdk/api/listeners/MissingSensorObserversManager.h"
#include "sdk/api/listeners/SensorAccuracyObserversManager.h"

namespace Velnora {
namespace {

using Lines = std::vector<std::string>;
using Sensor = EnumSensorType;

// Logs "<label> <type> <value>" and what `getSensorAccuracy` of that type answers inside the call.
class AccuracyRecorder final : public SensorAccuracyListener {
  public:
    AccuracyRecorder(Lines& log, std::string label) : log_(log), label_(std::move(label)) {}
    void accuracyChanged(EnumSensorType sensorType, int64_t newValue) override {
        // Asks the shared manager from inside the callback. If the value were stored after the
        // listeners were told, this would give the previous value or "absent".
        const std::optional<int64_t> seen =
            SensorAccuracyObserversManager::shared().getSensorAccuracy(sensorType);
        // Accelerometer with value 2 gives "a 1 2 reads 2": label, type number, value passed,
        // value read back.
        log_.push_back(label_ + " " + std::to_string(static_cast<int64_t>(sensorType)) + " " +
                       std::to_string(newValue) + " reads " + (seen ? std::to_string(*seen) : "absent"));
    }

  private:
    Lines& log_;
    std::string label_;
};

class MissingRecorder final : public MissingSensorsListener {
  public:
    // Keeps a reference to the fixture's log, so the recorder must not be called after the fixture
    // has gone.
    explicit MissingRecorder(Lines& log) : log_(log) {}
    void sensorNotAvailable(EnumSensorType sensorType) override {
        log_.push_back("missing " + std::to_string(static_cast<int64_t>(sensorType)));
    }

  private:
    Lines& log_;
};

class SensorDataTest : public ::testing::Test {
  protected:
    void SetUp() override { resetAll(); }
    // Does more than `SetUp`: the current device and the shared bridge instance also outlive a
    // test. The empty set undoes the missing barometer that the controller test puts on the
    // device.
    void TearDown() override {
        resetAll();
        PlatformDevice::current().setMissingMotionSensors({});
        VLVelnoraLib::resetSharedInstanceForTesting();
    }
    static void resetAll() {
        SensorAccuracyObserversManager::resetForTesting();
        MissingSensorObserversManager::resetForTesting();
    }

    Lines log_;
};

TEST_F(SensorDataTest, AccuracyIsKeptPerTypeAndStoredBeforeTheListenersOfThatTypeOnly) {
    auto& accuracy = SensorAccuracyObserversManager::shared();
    const auto a = std::make_shared<AccuracyRecorder>(log_, "a");
    const auto b = std::make_shared<AccuracyRecorder>(log_, "b");
    accuracy.addDelegate(a, Sensor::accelerometer);
    // The same listener twice for one type makes two entries, so a notification of that type logs
    // two lines.
    accuracy.addDelegate(a, Sensor::accelerometer);
    accuracy.addDelegate(b, Sensor::magnetometer);

    // Registering a listener does not create a value: the type stays absent until its first
    // notification.
    EXPECT_FALSE(accuracy.getSensorAccuracy(Sensor::accelerometer));
    accuracy.notifyValueChanged(Sensor::accelerometer, 2);
    accuracy.notifyValueChanged(Sensor::barometer, 1);  // no listeners: stored all the same
    accuracy.removeDelegate(a, Sensor::gyroscope);      // another type's list: nothing changes
    // The value is 2 as before and the listeners are called all the same, so repeats are not
    // filtered out. The two further lines also show that the gyroscope removal left this list
    // alone.
    accuracy.notifyValueChanged(Sensor::accelerometer, 2);
    // Takes one of the two entries, so the notification with 3 logs a single line.
    accuracy.removeDelegate(a, Sensor::accelerometer);
    accuracy.notifyValueChanged(Sensor::accelerometer, 3);

    // Two lines for each of the first two accelerometer notifications and one for the last make
    // five. `b` never appears, as no magnetometer value was sent.
    EXPECT_EQ(log_,
              (Lines{"a 1 2 reads 2", "a 1 2 reads 2", "a 1 2 reads 2", "a 1 2 reads 2", "a 1 3 reads 3"}));
    EXPECT_EQ(accuracy.getSensorAccuracy(Sensor::accelerometer), 3);
    EXPECT_EQ(accuracy.getSensorAccuracy(Sensor::barometer), 1);
    EXPECT_FALSE(accuracy.getSensorAccuracy(Sensor::gyroscope));
    // Absent although `b` is registered for this type, while the barometer has a value without a
    // listener: the two are independent.
    EXPECT_FALSE(accuracy.getSensorAccuracy(Sensor::magnetometer));
}

TEST_F(SensorDataTest, ControllerForwardsToTheSharedManagersAndTheBridge) {
    SensorDataController& controller = SensorDataController::shared();
    const auto accuracyListener = std::make_shared<AccuracyRecorder>(log_, "c");
    const auto missingListener = std::make_shared<MissingRecorder>(log_);
    controller.addSensorAccuracyListener(accuracyListener, Sensor::gyroscope);
    controller.addMissingSensorsListener(missingListener);

    EXPECT_FALSE(controller.getSensorAccuracy(Sensor::gyroscope));
    // Goes to the manager directly, and for another type than the registered one, so the accuracy
    // listener must stay silent.
    SensorAccuracyObserversManager::shared().notifyValueChanged(Sensor::barometer, 2);
    SensorAccuracyObserversManager::shared().notifyValueChanged(Sensor::gyroscope, 1);
    MissingSensorObserversManager::shared().notifyValueChanged(Sensor::gravity);
    // Written through the manager and read through the controller, so both must use the same
    // stored values.
    EXPECT_EQ(controller.getSensorAccuracy(Sensor::gyroscope), 1);

    controller.removeSensorAccuracyListener(accuracyListener, Sensor::gyroscope);
    controller.removeMissingSensorsListener(missingListener);
    // Sent after both removals, so neither this nor the next call may add to the log.
    SensorAccuracyObserversManager::shared().notifyValueChanged(Sensor::gyroscope, 0);
    MissingSensorObserversManager::shared().notifyValueChanged(Sensor::gravity);
    // "c 2 1 reads 1" is the gyroscope, type 2, with value 1; "missing 5" is gravity. One line
    // each, from before the removals.
    EXPECT_EQ(log_, (Lines{"c 2 1 reads 1", "missing 5"}));

    EXPECT_TRUE(controller.getMissingSensors().empty());
    // The controller was asked just before and found nothing missing, so the answer below shows
    // that the device is consulted again and not remembered.
    PlatformDevice::current().setMissingMotionSensors({VelnoraCpp::Common::SensorType::BAROMETER});
    EXPECT_EQ(controller.getMissingSensors(), (Lines{"BAROMETER"}));
}

TEST_F(SensorDataTest, ErrorsFromIntegersAndFromSensorTypes) {
    struct FromRaw {
        int64_t value;
        std::optional<SensorDataError> error;
    };
    // -1 and 6 lie just outside the valid range of 0 to 5 and give no error value, while 5 is a
    // real one, `UnknownSensor`.
    for (const FromRaw& c : {FromRaw{-1, std::nullopt}, FromRaw{0, SensorDataError::MissingMagnetometer},
                             FromRaw{2, SensorDataError::MissingBarometer},
                             FromRaw{5, SensorDataError::UnknownSensor}, FromRaw{6, std::nullopt}}) {
        EXPECT_EQ(sensorDataErrorFromRaw(c.value), c.error) << c.value;
    }
    EXPECT_EQ(errorCode(SensorDataError::MissingBarometer), 2);
    // The domain is a C string, so EXPECT_STREQ compares the characters; EXPECT_EQ would compare
    // addresses.
    EXPECT_STREQ(kSensorDataErrorDomain, "VelnoraCore.SensorDataError");

    struct FromSensor {
        EnumSensorType type;
        SensorDataError error;
    };
    for (const FromSensor& c :
         {FromSensor{Sensor::accelerometer, SensorDataError::MissingAccelerometer},
          FromSensor{Sensor::gyroscope, SensorDataError::MissingGyroscope},
          FromSensor{Sensor::magnetometer, SensorDataError::MissingMagnetometer},
          FromSensor{Sensor::barometer, SensorDataError::MissingBarometer},
          FromSensor{Sensor::gravity, SensorDataError::MissingGravity},
          FromSensor{Sensor::unknown, SensorDataError::UnknownSensor},
          FromSensor{static_cast<EnumSensorType>(42), SensorDataError::UnknownSensor}}) {
        // Sensor types and errors are numbered differently, so a cast would not do: type 2 is the
        // gyroscope, while error 2 is `MissingBarometer`. The value 42 matches no sensor named
        // here and must end as `UnknownSensor` too.
        EXPECT_EQ(missingError(c.type), c.error) << static_cast<int64_t>(c.type);
    }
}

}  // namespace
}  // namespace Velnora

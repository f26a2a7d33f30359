#include "platform/MotionSource.h"

#include <algorithm>
#include <atomic>

#include "platform/PlatformDevice.h"

namespace Velnora {

namespace {

using SensorType = VelnoraCpp::Common::SensorType;

bool deviceLacks(SensorType type) {
    const auto missing = PlatformDevice::current().missingMotionSensors();
    return std::find(missing.begin(), missing.end(), type) != missing.end();
}

class StandInMotionSource final : public MotionSource {
  public:
    bool isAccelerometerAvailable() const override { return !deviceLacks(SensorType::ACCELEROMETER); }
    bool isDeviceMotionAvailable() const override {
        return !deviceLacks(SensorType::GYROSCOPE) && !deviceLacks(SensorType::GRAVITY);
    }
    bool isMagnetometerAvailable() const override { return !deviceLacks(SensorType::MAGNETOMETER); }
    bool isAccelerometerActive() const override { return accelerometer_; }
    bool isDeviceMotionActive() const override { return deviceMotion_; }
    bool isMagnetometerActive() const override { return magnetometer_; }

    void setAccelerometerUpdateInterval(double) override {}
    void setDeviceMotionUpdateInterval(double) override {}
    void setMagnetometerUpdateInterval(double) override {}
    void setShowsDeviceMovementDisplay(bool) override {}

    void startAccelerometerUpdates(OperationQueue&, AccelerometerHandler) override { accelerometer_ = true; }
    void stopAccelerometerUpdates() override { accelerometer_ = false; }
    void startDeviceMotionUpdates(OperationQueue&, DeviceMotionHandler) override { deviceMotion_ = true; }
    void stopDeviceMotionUpdates() override { deviceMotion_ = false; }
    void startMagnetometerUpdates(OperationQueue&, MagnetometerHandler) override { magnetometer_ = true; }
    void stopMagnetometerUpdates() override { magnetometer_ = false; }

  private:
    std::atomic<bool> accelerometer_{false};
    std::atomic<bool> deviceMotion_{false};
    std::atomic<bool> magnetometer_{false};
};

}  // namespace

std::shared_ptr<MotionSource> makeStandInMotionSource() { return std::make_shared<StandInMotionSource>(); }

}  // namespace Velnora

#include <gtest/gtest.h>

#include "bridge/capture/VLVelnoraSensors.h"
#include "platform/PlatformDevice.h"

namespace Velnora {
namespace {

using SensorType = VelnoraCpp::Common::SensorType;

TEST(CaptureTest, MotionCaptureReportsTheSensorsTheDeviceLacks) {
    PlatformDevice::current().reset();
    VLVelnoraSensors sensors;
    EXPECT_TRUE(sensors.getMissedAvailability().empty());
    PlatformDevice::current().setMissingMotionSensors({SensorType::BAROMETER, SensorType::MAGNETOMETER});
    EXPECT_EQ(sensors.getMissedAvailability(),
              (std::vector<SensorType>{SensorType::BAROMETER, SensorType::MAGNETOMETER}));
    PlatformDevice::current().reset();
    sensors.startListening();
    EXPECT_TRUE(sensors.isListening());
    sensors.stopListening();
    EXPECT_FALSE(sensors.isListening());
}

}  // namespace
}  // namespace Velnora

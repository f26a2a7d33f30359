#include <gtest/gtest.h>

#include "bridge/capture/VLVelnoraSensors.h"
#include "bridge/capture/VLVelnoraWireless.h"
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

TEST(CaptureTest, WirelessCaptureRangesNormalisedUuidsAndKeepsTheLatestFix) {
    VLVelnoraWireless wireless;
    EXPECT_EQ(wireless.getLatestGpsLoc(), nullptr);
    wireless.startListeningBle({"B9407F30F5F8466EAFF925556B57FE6D", "abc"});
    EXPECT_EQ(wireless.rangedUuids(),
              (std::vector<std::string>{"B9407F30-F5F8-466E-AFF9-25556B57FE6D", "abc"}));
    EXPECT_TRUE(wireless.listening().ble);
    wireless.stopListeningBle();
    EXPECT_FALSE(wireless.listening().ble);
    EXPECT_TRUE(wireless.rangedUuids().empty());

    wireless.startListeningGpsCellular();
    EXPECT_TRUE(wireless.listening().gpsCellular);
    const auto fix = VLGPSLoc::initWithLatLng_lng_acc(51.5, -0.12, 8.0);
    wireless.setLatestGpsLoc(*fix);
    const auto latest = wireless.getLatestGpsLoc();
    ASSERT_NE(latest, nullptr);
    EXPECT_NE(latest, fix);  // a copy
    EXPECT_DOUBLE_EQ(latest->latitude, 51.5);
    wireless.enableBackgroundIndicator(true);
    EXPECT_TRUE(wireless.backgroundIndicatorEnabled());
}

}  // namespace
}  // namespace Velnora

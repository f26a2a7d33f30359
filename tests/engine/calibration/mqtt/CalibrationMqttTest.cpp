// The calibration manager's hex-score exchange through a real broker: what it publishes carries the
// hashed user id and its scans, what other devices publish is applied, and its own update coming back
// is not applied twice.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/calibration/models/CalibrationHexUpdateDTO.h"
#include "engine/calibration/modules/CalibrationManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/params/MqttParams.h"
#include "tests/engine/calibration/SurveyedVenue.h"
#include "tests/support/MosquittoBroker.h"
#include "tests/support/ScratchFolder.h"

namespace VelnoraCpp {
namespace {

using namespace TestSupport;

class CalibrationMqttTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        Current::sdk_mode.store(2);
        Current::user_id = "surveyor-b";
        seedSurveyedVenue();
    }
    void TearDown() override {
        MqttParams::resetForTesting();
        Current::resetForTesting();
    }

    ScopedMapData mapData_;
    ScratchFolder folder_{"calibration-mqtt"};
};

TEST_F(CalibrationMqttTest, DevicesExchangeHexScoreUpdatesThroughTheBroker) {
    MosquittoBroker broker(folder_.path());
    ASSERT_TRUE(broker.start());
    MqttSettings settings;
    settings.host = "127.0.0.1";
    settings.port = broker.port();
    settings.reconnect_interval_ms = 200;
    MqttParams::set(settings);

    CalibrationManager manager(nullptr);
    ASSERT_TRUE(manager.hasMqttClient());
    ASSERT_TRUE(manager.start(kSurveyedProperty, CalibrationManager::DATA_CAPTURE));
    ASSERT_TRUE(waitUntilTrue([&] { return broker.countInLog("Received SUBSCRIBE from") == 1; }));
    MqttObserver otherDevice(broker.port(), "other-device", manager.getTopic());
    ASSERT_TRUE(otherDevice.ready());

    const auto here =
        std::make_shared<MercatorZone>(kSurveyedProperty, kSurveyedBuilding, kSurveyedFloor, 0.0, 0.0);
    manager.addToHexUpdate(here, Common::RSS_BLE);
    manager.processData();
    const auto published = otherDevice.waitForMessages(1);
    ASSERT_EQ(published.size(), 1u);
    CalibrationHexUpdateDTO sent;
    ASSERT_TRUE(sent.deserialize(published[0].payload));
    EXPECT_EQ(sent.getUserId(), CalibrationHexUpdateDTO::sharedUserId("surveyor-b"));
    EXPECT_EQ(published[0].payload.find("surveyor-b"), std::string::npos);
    ASSERT_EQ(sent.getCalibrationHexes().size(), 1u);
    EXPECT_EQ(sent.getCalibrationHexes()[0].getNumBle(), 1);

    // The broker hands the manager its own update before this one: once this one is applied, the own
    // update has been seen, and it must not have been counted a second time.
    CalibrationHexUpdateDTO fromOther("someone else");
    fromOther.addCalibrationHex(CalibrationHex(kSurveyedFloor, 0, 0, 0, 0, 10));
    otherDevice.publish(manager.getTopic(), fromOther.serialize());
    ASSERT_TRUE(
        waitUntilTrue([&] { return manager.getCalibrationHex(kSurveyedFloor, 0, 0).getNumBle() >= 11; }));
    EXPECT_EQ(manager.getCalibrationHex(kSurveyedFloor, 0, 0).getNumBle(), 11);
}

}  // namespace
}  // namespace VelnoraCpp

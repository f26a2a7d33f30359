#include "engine/analytics/CppInternalStateManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingEstimate.h"
#include "engine/data-processing/mag-field/models/MagneticData.h"
#include "engine/swig-bridge/CppInternalStateCallback.h"
#include "engine/utils/data-types/ButterworthFilter.h"

namespace VelnoraCpp {
namespace {

// Keeps the last package the manager hands to the host, parsed back into a record.
class RecordingCallback : public CppInternalStateCallback {
  public:
    void sendCppInternalStatePackage(int32_t propertyId, HashMap<int32_t, ByteArray> package) override {
        ++calls;
        lastPropertyId = propertyId;
        const auto bytes = package.get(propertyId);
        ASSERT_TRUE(bytes);
        CppInternalStateProto::CppInternalState parsed;
        ASSERT_TRUE(bytes->parseToProtobuf(parsed));
        record = parsed;
    }

    int calls = 0;
    int32_t lastPropertyId = 0;
    std::optional<CppInternalStateProto::CppInternalState> record;
};

class CppInternalStateManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        manager()->resetForTesting();
        Current::property_id = 17;
    }
    void TearDown() override {
        manager()->resetForTesting();
        AlgorithmParams::resetForTesting();
        Current::property_id = -1;
    }
    static CppInternalStateManager* manager() { return CppInternalStateManager::getInstance(); }

    // Sends the record and waits until the callback has seen it.
    void send() {
        manager()->setCppInternalStateCallback(&callback);
        manager()->sendPackage();
        manager()->resetForTesting();
    }

    RecordingCallback callback;
};

TEST_F(CppInternalStateManagerTest, RecordsNothingWhileTheSwitchIsOff) {
    manager()->addBarometerEvent(1.0, 1013.0, 0.1, 0.01);
    manager()->onRealTimeStep(std::make_shared<Step>());
    AlgorithmParams::record_cpp_internal_state = true;
    send();
    ASSERT_TRUE(callback.record);
    EXPECT_EQ(callback.record->barometerevents_size(), 0);
    EXPECT_EQ(callback.record->stepeventsnew_size(), 0);
    EXPECT_EQ(callback.record->testid(), 2049);
    EXPECT_EQ(callback.lastPropertyId, 17);
}

TEST_F(CppInternalStateManagerTest, StepsKeepTheirOptionalParts) {
    AlgorithmParams::record_cpp_internal_state = true;
    auto bare = std::make_shared<Step>();
    bare->unixTime_ms = 1000.0;
    bare->stepLength = 0.7F;
    auto full = std::make_shared<Step>();
    full->unixTime_ms = 2000.0;
    full->eskfHeading = std::make_shared<HeadingData>(1.0F, 0.5F);
    full->magneticHeading = std::make_shared<HeadingData>(2.0F, std::nullopt);
    full->phoneQuaternion = std::make_shared<Quaternion<float>>(1.0F, 0.0F, 0.0F, 0.0F);
    full->poseChangeDetected = true;
    full->poseChangeDeltaGyro = 0.25;
    manager()->onRealTimeStep(bare);
    manager()->onRealTimeStep(full);
    manager()->onRealTimeStep(nullptr);
    send();
    ASSERT_TRUE(callback.record);
    ASSERT_EQ(callback.record->stepeventsnew_size(), 2);
    const auto& first = callback.record->stepeventsnew(0);
    EXPECT_DOUBLE_EQ(first.unixtime_ms(), 1000.0);
    EXPECT_FLOAT_EQ(first.steplength(), 0.7F);
    EXPECT_FALSE(first.has_eskfheading());
    EXPECT_FALSE(first.has_phonequaternion());
    EXPECT_TRUE(first.has_posechangedetected());
    EXPECT_FALSE(first.posechangedetected());
    EXPECT_FALSE(first.has_posechangedeltagyro());
    const auto& second = callback.record->stepeventsnew(1);
    EXPECT_FLOAT_EQ(second.eskfheading().headingstd(), 0.5F);
    EXPECT_FALSE(second.magneticheading().has_headingstd());
    EXPECT_FLOAT_EQ(second.phonequaternion().w(), 1.0F);
    EXPECT_TRUE(second.posechangedetected());
    EXPECT_FLOAT_EQ(second.posechangedeltagyro(), 0.25F);
}

TEST_F(CppInternalStateManagerTest, StepsWithMagneticDataCarryItsSummary) {
    AlgorithmParams::record_cpp_internal_state = true;
    auto step = std::make_shared<Step>();
    step->magneticData = std::make_shared<MagneticData>(48.5F, 0.75F, -1.0F, 12, 1234.5, 220.0F);
    manager()->onRealTimeStep(step);
    manager()->onRealTimeStep(std::make_shared<Step>());
    send();
    ASSERT_TRUE(callback.record);
    ASSERT_EQ(callback.record->stepeventsnew_size(), 2);
    ASSERT_TRUE(callback.record->stepeventsnew(0).has_magneticdata());
    const auto& data = callback.record->stepeventsnew(0).magneticdata();
    EXPECT_FLOAT_EQ(data.avgmagintensity(), 48.5F);
    EXPECT_FLOAT_EQ(data.stdmagintensity(), 0.75F);
    EXPECT_FLOAT_EQ(data.avgdip(), -1.0F);
    EXPECT_EQ(data.numpts(), 12);
    EXPECT_DOUBLE_EQ(data.avgtime().unixtime_ms(), 1234.5);
    EXPECT_FLOAT_EQ(data.deltatimems(), 220.0F);
    EXPECT_FALSE(callback.record->stepeventsnew(1).has_magneticdata());
}

TEST_F(CppInternalStateManagerTest, BearingEventsNameTheirKindByTheDeveloperTag) {
    struct Case {
        int32_t tag;
        CppInternalStateProto::HeadingEstimateType type;
    };
    const Case cases[] = {{6, CppInternalStateProto::HEADING_ESTIMATE_TYPE_100},
                          {7, CppInternalStateProto::HEADING_ESTIMATE_TYPE_200},
                          {10, CppInternalStateProto::HEADING_ESTIMATE_TYPE_500},
                          {5, CppInternalStateProto::HEADING_ESTIMATE_TYPE_0},
                          {11, CppInternalStateProto::HEADING_ESTIMATE_TYPE_0}};
    AlgorithmParams::record_cpp_internal_state = true;
    const auto estimate = std::make_shared<const HeadingEstimate>(PHONE_HEADING_CORRECTED, 1.5F, 0.25F, true);
    for (const Case& c : cases) {
        manager()->addBearingEvent(100.0 * c.tag, static_cast<DeveloperCommon::Tags>(c.tag), estimate,
                                   c.tag == 6);
    }
    manager()->addBearingEvent(1.0, DeveloperCommon::DEVICE_HEADING, nullptr, false);
    send();
    ASSERT_TRUE(callback.record);
    ASSERT_EQ(callback.record->bearingevents_size(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < callback.record->bearingevents_size(); ++i) {
        SCOPED_TRACE(cases[i].tag);
        const auto& event = callback.record->bearingevents(i);
        EXPECT_DOUBLE_EQ(event.unixtime_ms(), 100.0 * cases[i].tag);
        EXPECT_EQ(event.headingtype(), cases[i].type);
        EXPECT_EQ(event.ismagneticdisturb(), cases[i].tag == 6);
        EXPECT_FLOAT_EQ(event.heading().heading(), 1.5F);
        EXPECT_FLOAT_EQ(event.heading().headingerrstd(), 0.25F);
        EXPECT_TRUE(event.heading().reverseable());
        EXPECT_FALSE(event.heading().has_headingold());
    }
}

TEST_F(CppInternalStateManagerTest, FilterSamplesAreReadWhenRecorded) {
    AlgorithmParams::record_cpp_internal_state = true;
    auto filter = std::make_shared<ButterworthFilter>();
    filter->initialize(100.0F);
    filter->addSample({1.0F});
    manager()->onVerticalAccelerometerFiltering(5.0, filter);
    const float recordedInput = filter->getFilterInput().front();
    // Later samples must not change what was recorded.
    filter->addSample({9.0F});
    manager()->onVerticalAccelerometerFiltering(6.0, nullptr);
    send();
    ASSERT_TRUE(callback.record);
    ASSERT_EQ(callback.record->filteredverticalaccelerometer_size(), 1);
    const auto& event = callback.record->filteredverticalaccelerometer(0);
    EXPECT_DOUBLE_EQ(event.filterinput(), recordedInput);
    EXPECT_FLOAT_EQ(event.filterparameters().cutofffrequency(), filter->getLowPassCutoff_Hz());
    EXPECT_EQ(event.filterparameters().numeratorpolynomial_size(),
              static_cast<int>(filter->getNumerator().size()));
}

TEST_F(CppInternalStateManagerTest, ClearStartsAnEmptyRecord) {
    AlgorithmParams::record_cpp_internal_state = true;
    manager()->addBarometerEvent(1.0, 1013.0, 0.1, 0.01);
    manager()->clear();
    manager()->addBarometerEvent(2.0, 1012.0, 0.2, 0.02);
    send();
    ASSERT_TRUE(callback.record);
    ASSERT_EQ(callback.record->barometerevents_size(), 1);
    EXPECT_DOUBLE_EQ(callback.record->barometerevents(0).unixtime_ms(), 2.0);
}

}  // namespace
}  // namespace VelnoraCpp

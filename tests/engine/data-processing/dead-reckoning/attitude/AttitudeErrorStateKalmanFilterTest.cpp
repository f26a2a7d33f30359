#include "engine/data-processing/dead-reckoning/attitude/AttitudeErrorStateKalmanFilter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/ISensorSamplingFreqListener.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/map-data/models/property/GeoMagneticInfo.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataSourceBridgeRecorder.h"
#include "tests/support/LogText.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp {
namespace {

constexpr float kPi = 3.1415927F;
constexpr float kDegToRad = kPi / 180.0F;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Android accuracy codes.
constexpr int32_t kLowAccuracy = 1;
constexpr int32_t kMediumAccuracy = 2;
constexpr int32_t kHighAccuracy = 3;
// Sample times start far from the manual clock's time (1985 against 2026): every comparison of the filter
// must use the sample clock for the tests to pass.
constexpr double kSampleStart_ms = 5.0e11;

// The real intake, with the listeners the filter registers kept so that a test can also call them
// directly, past the intake's own checks (which drop non-finite samples).
class CapturingIntake : public DataSourceManager {
  public:
    CapturingIntake() : DataSourceManager(nullptr, nullptr) {}

    void registerSensorDataListener(const SensorDataListeningState& state) override {
        sensorListener = state.getRawSensorListener();
        sensorTypes = state.getSensorTypes().size();
        DataSourceManager::registerSensorDataListener(state);
    }
    void registerSensorDataSourceSamplingFreqListeners(ISensorSamplingFreqListener* listener) override {
        freqListener = listener;
        DataSourceManager::registerSensorDataSourceSamplingFreqListeners(listener);
    }
    void unRegisterSensorDataListener(IRawSensorListener* listener) override {
        if (listener == sensorListener) sensorListener = nullptr;
        DataSourceManager::unRegisterSensorDataListener(listener);
    }

    IRawSensorListener* sensorListener = nullptr;
    size_t sensorTypes = 0;
    ISensorSamplingFreqListener* freqListener = nullptr;
};

// The field a flat phone (screen up) reads when its top points `heading` (true, clockwise), phone axes
// x right, y forward, z up.
std::vector<float> flatPhoneField(const GeoMagneticInfo& geo, float heading) {
    const float north = geo.getMagIntensityNorth_uT();
    const float east = geo.getMagIntensityEast_uT();
    const float down = geo.getMagIntensityDown_uT();
    return {-north * std::sin(heading) + east * std::cos(heading),
            north * std::cos(heading) + east * std::sin(heading), -down};
}

const std::vector<float> kFlatGravity = {0.0F, 0.0F, 9.81F};

SensorData sample(Common::SensorType type, double time_ms, std::vector<float> values,
                  int32_t accuracy = kHighAccuracy) {
    return SensorData(Common::DEVICE_ANDROID, type, time_ms * 1e6, time_ms, std::move(values), accuracy);
}

// A filter registered with a capturing intake, fed straight through the listener it registered, with
// the queue drained after each feed.
class AttitudeFilterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }
    void TearDown() override {
        filter_.reset();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }

    AttitudeErrorStateKalmanFilter& make(const GeoMagneticInfo& geo) {
        filter_ = std::make_unique<AttitudeErrorStateKalmanFilter>(&intake_, geo);
        return *filter_;
    }

    void feed(const SensorData& data) {
        ASSERT_NE(intake_.sensorListener, nullptr);
        intake_.sensorListener->onRawSensorData(data);
        EngineClock::waitUntilIdle();
    }
    void feed(Common::SensorType type, double time_ms, std::vector<float> values,
              int32_t accuracy = kHighAccuracy) {
        feed(sample(type, time_ms, std::move(values), accuracy));
    }
    void reportMagRate(float rate) {
        ASSERT_NE(intake_.freqListener, nullptr);
        intake_.freqListener->onSensorSamplingFreqChange(Common::MAGNETOMETER, rate);
        EngineClock::waitUntilIdle();
    }

    // Gravity, then the field of a flat phone at `heading`, then gravity again: the filter initialises at
    // the third sample. Returns the time of the last one.
    double initialiseFlat(const GeoMagneticInfo& geo, float heading, double start_ms = kSampleStart_ms) {
        feed(Common::GRAVITY, start_ms, kFlatGravity);
        feed(Common::MAGNETOMETER, start_ms + 10, flatPhoneField(geo, heading));
        feed(Common::GRAVITY, start_ms + 20, kFlatGravity);
        return start_ms + 20;
    }

    Confidence confidence() const { return HeadingData::convertAccuracy(filter_->getPhoneHeadingStd()); }

    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    CapturingIntake intake_;
    std::unique_ptr<AttitudeErrorStateKalmanFilter> filter_;
};

void expectUnitQuaternion(const Eigen::Quaternionf& q) {
    ASSERT_TRUE(q.coeffs().allFinite());
    EXPECT_NEAR(q.norm(), 1.0F, 1e-4F);
}

// x, P and q_n exactly as they were.
void expectSameEstimate(const AttitudeESKFState& before, const AttitudeESKFState& after) {
    EXPECT_EQ(after.errorState, before.errorState);
    EXPECT_EQ(after.errorCovariance, before.errorCovariance);
    EXPECT_EQ(after.nominalQuaternion.coeffs(), before.nominalQuaternion.coeffs());
    expectUnitQuaternion(after.phoneQuaternion);
}

TEST_F(AttitudeFilterTest, RegistersForItsThreeStreamsAndUnregistersWhenDestroyed) {
    make(GeoMagneticInfo(0.0, 1.0F, 0.0F, 48.0F));
    EXPECT_NE(intake_.sensorListener, nullptr);
    EXPECT_EQ(intake_.sensorTypes, 3u);
    EXPECT_NE(intake_.freqListener, nullptr);
    filter_.reset();
    EXPECT_EQ(intake_.sensorListener, nullptr);
}

TEST_F(AttitudeFilterTest, WithoutAMagnetometerSampleItStaysUninitialised) {
    AttitudeErrorStateKalmanFilter& filter = make(GeoMagneticInfo(0.0, 1.0F, 0.0F, 48.0F));
    for (int i = 0; i < 50; ++i) {
        feed(Common::GRAVITY, kSampleStart_ms + 10 * i, kFlatGravity);
        feed(Common::GYROSCOPE, kSampleStart_ms + 10 * i + 5, {0.0F, 0.0F, 0.3F});
    }
    const AttitudeESKFState state = filter.getState();
    EXPECT_EQ(state.phoneQuaternion.coeffs(), Eigen::Quaternionf::Identity().coeffs());
    EXPECT_EQ(state.errorCovariance, AttitudeErrorStateKalmanFilter::Matrix9f::Zero());
    EXPECT_FLOAT_EQ(filter.getPhoneHeadingStd(), kPi);
}

TEST_F(AttitudeFilterTest, TheInitialHeadingIsTheMagneticHeadingTurnedByTheDeclination) {
    struct Case {
        const char* name;
        float declination_deg;
        // Where the phone's top points, from magnetic north (clockwise).
        float magneticHeading_deg;
        float expectedHeading_rad;
    };
    const Case cases[] = {
        {"top to magnetic north, declination +10", 10.0F, 0.0F, 0.1745F},
        {"top to magnetic north, declination -10", -10.0F, 0.0F, -0.1745F},
        {"top to magnetic east, declination +2", 2.0F, 90.0F, 92.0F * kDegToRad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GeoMagneticInfo geo(0.0, 60.0F * kDegToRad, c.declination_deg * kDegToRad, 48.0F);
        AttitudeErrorStateKalmanFilter& filter = make(geo);
        initialiseFlat(geo, (c.declination_deg + c.magneticHeading_deg) * kDegToRad);
        EXPECT_NEAR(AngleCalc::angleDiffSigned(c.expectedHeading_rad, filter.getPhoneHeading()), 0.0F, 1e-3F);
        // Initialised: the covariance is set.
        EXPECT_GT(filter.getState().errorCovariance(0, 0), 0.0F);
    }
}

// Broken map data: a declination that is not a number turns the measured attitude by nothing. The filter
// initialises at the resting gyroscope sample, which it then passes over, so nothing after the start
// could mend a NaN start.
TEST_F(AttitudeFilterTest, ADeclinationThatIsNotANumberTurnsNothing) {
    const GeoMagneticInfo usable(0.0, 60.0F * kDegToRad, 0.0F, 48.0F);
    AttitudeErrorStateKalmanFilter& filter = make(GeoMagneticInfo(0.0, 60.0F * kDegToRad, kNaN, 48.0F));
    feed(Common::GRAVITY, kSampleStart_ms, kFlatGravity);
    feed(Common::MAGNETOMETER, kSampleStart_ms + 10, flatPhoneField(usable, kPi / 2));
    feed(Common::GYROSCOPE, kSampleStart_ms + 20, {0.0F, 0.0F, 0.0F});
    expectUnitQuaternion(filter.getState().phoneQuaternion);
    EXPECT_NEAR(AngleCalc::angleDiffSigned(kPi / 2, filter.getPhoneHeading()), 0.0F, 1e-3F);
}

TEST_F(AttitudeFilterTest, FrameQueriesFollowTheAttitude) {
    const GeoMagneticInfo geo(0.0, 60.0F * kDegToRad, 0.0F, 48.0F);
    AttitudeErrorStateKalmanFilter& filter = make(geo);
    // Flat, top to the east.
    initialiseFlat(geo, kPi / 2);
    const auto near = [](const std::vector<float>& got, const std::vector<float>& expected) {
        ASSERT_EQ(got.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], expected[i], 2e-3F) << "element " << i;
    };
    near(filter.getPhoneNED_plusY(), {0.0F, 1.0F, 0.0F});
    near(filter.getPhoneNED_minusZ(), {0.0F, 0.0F, 1.0F});
    near(filter.toGlobalFrame(std::vector<float>{1.0F, 0.0F, 0.0F, 7.0F}), {-1.0F, 0.0F, 0.0F});
    // A short vector reads its missing elements as 0.
    near(filter.toPhoneFrame(std::vector<float>{0.0F, 2.0F}), {0.0F, 2.0F, 0.0F});
    near(filter.getGravityPhone(), {0.0F, 0.0F, 9.81F});
    const std::shared_ptr<const Quaternion<float>> q = filter.getPhoneQuaternion();
    const Eigen::Quaternionf state = filter.getState().phoneQuaternion;
    EXPECT_EQ(q->getW(), state.w());
    EXPECT_EQ(q->getX(), state.x());
    EXPECT_EQ(q->getY(), state.y());
    EXPECT_EQ(q->getZ(), state.z());
    EXPECT_EQ(std::vector<float>({1.0F, -2.0F}) * 1.5F, std::vector<float>({1.5F, -3.0F}));
}

TEST_F(AttitudeFilterTest, TheDisturbanceCheckComparesStrengthDipAndAccuracy) {
    // A field of exactly 50 uT dipping by asin(0.8), read by a flat phone with its top to the north.
    const std::vector<float> field = {0.0F, 30.0F, -40.0F};
    const float dip = std::asin(0.8F);
    struct Case {
        const char* name;
        float referenceIntensity_uT;
        float referenceDip_rad;
        int32_t accuracy;
        bool disturbed;
    };
    const Case cases[] = {
        {"strength 15.0 below the reference", 65.0F, dip, kHighAccuracy, false},
        {"strength 15.01 below the reference", 65.01F, dip, kHighAccuracy, true},
        {"strength 15.0 above the reference", 35.0F, dip, kHighAccuracy, false},
        {"strength 15.01 above the reference", 34.99F, dip, kHighAccuracy, true},
        {"matching field of medium accuracy", 50.0F, dip, kMediumAccuracy, false},
        {"matching field of low accuracy", 50.0F, dip, kLowAccuracy, true},
        {"dip 19 degrees off", 50.0F, dip + 19.0F * kDegToRad, kHighAccuracy, false},
        {"dip 21 degrees off", 50.0F, dip - 21.0F * kDegToRad, kHighAccuracy, true},
        // An ordinary indoor field against the open-air reference of its venue: 10 uT weaker than the
        // reference and 13 degrees off its dip.
        {"an indoor field 10 uT and 13 degrees off", 60.0F, dip - 13.0F * kDegToRad, kHighAccuracy, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttitudeErrorStateKalmanFilter& filter =
            make(GeoMagneticInfo(0.0, c.referenceDip_rad, 0.0F, c.referenceIntensity_uT));
        feed(Common::GRAVITY, kSampleStart_ms, kFlatGravity);
        feed(Common::MAGNETOMETER, kSampleStart_ms + 10, field);
        feed(Common::GRAVITY, kSampleStart_ms + 20, kFlatGravity);
        feed(Common::MAGNETOMETER, kSampleStart_ms + 30, field, c.accuracy);
        if (c.disturbed) {
            EXPECT_EQ(filter.getLastMagneticDisturbanceTimestamp_ms(), kSampleStart_ms + 30);
            EXPECT_EQ(filter.getLastMagHeadingUpdateTimestamp_ms(), 0.0);
        } else {
            EXPECT_EQ(filter.getLastMagHeadingUpdateTimestamp_ms(), kSampleStart_ms + 30);
            EXPECT_EQ(filter.getLastMagneticDisturbanceTimestamp_ms(), 0.0);
        }
        if (c.accuracy != kLowAccuracy) {
            EXPECT_FLOAT_EQ(filter.getPrevMagIntensity(), 50.0F);
            EXPECT_NEAR(filter.getPrevMagDip(), dip, 1e-4F);
        }
    }
}

TEST_F(AttitudeFilterTest, TheFirstGyroscopeSampleOnlyStartsThePrediction) {
    const GeoMagneticInfo geo(0.0, 60.0F * kDegToRad, 0.0F, 48.0F);
    AttitudeErrorStateKalmanFilter& filter = make(geo);
    const double t = initialiseFlat(geo, 0.3F);
    const AttitudeESKFState before = filter.getState();
    feed(Common::GYROSCOPE, t + 10, {0.1F, -0.2F, 0.5F});
    const AttitudeESKFState first = filter.getState();
    expectSameEstimate(before, first);
    EXPECT_EQ(first.lastGyroSensorTime_ns, (t + 10) * 1e6);
    EXPECT_EQ(first.lastGyroRate, Eigen::Vector3f(0.1F, -0.2F, 0.5F));

    // The next one integrates 10 ms of rate: q_n and P move.
    feed(Common::GYROSCOPE, t + 20, {0.1F, -0.2F, 0.5F});
    const AttitudeESKFState second = filter.getState();
    EXPECT_NE(second.nominalQuaternion.coeffs(), first.nominalQuaternion.coeffs());
    EXPECT_NE(second.errorCovariance, first.errorCovariance);
    EXPECT_NEAR(second.nominalQuaternion.angularDistance(first.nominalQuaternion),
                Eigen::Vector3f(0.1F, -0.2F, 0.5F).norm() * 0.01F, 1e-5F);
}

TEST_F(AttitudeFilterTest, BadSamplesLeaveTheEstimateAsItWas) {
    const GeoMagneticInfo geo(0.0, 60.0F * kDegToRad, 0.0F, 48.0F);
    struct Case {
        const char* name;
        Common::SensorType type;
        // Sensor time (ns) and system time (ms) relative to the last good gyroscope sample.
        double sensorOffset_ms;
        double systemOffset_ms;
        std::vector<float> values;
    };
    const std::vector<float> rate = {0.0F, 0.0F, 0.4F};
    const Case cases[] = {
        {"NaN gyroscope value", Common::GYROSCOPE, 10, 10, {kNaN, 0.0F, 0.4F}},
        {"infinite gyroscope value", Common::GYROSCOPE, 10, 10, {0.0F, -kInf, 0.4F}},
        {"NaN sensor time", Common::GYROSCOPE, kNaN, 10, rate},
        {"infinite system time", Common::GYROSCOPE, 10, kInf, rate},
        {"gyroscope at the same sensor time", Common::GYROSCOPE, 0, 10, rate},
        {"gyroscope earlier than the last", Common::GYROSCOPE, -30, 10, rate},
        {"gyroscope after a 5 s gap", Common::GYROSCOPE, 5000, 5000, rate},
        {"zero gyroscope", Common::GYROSCOPE, 10, 10, {0.0F, 0.0F, 0.0F}},
        {"NaN magnetometer value", Common::MAGNETOMETER, 10, 10, {kNaN, 20.0F, -40.0F}},
        {"zero magnetometer", Common::MAGNETOMETER, 10, 10, {0.0F, 0.0F, 0.0F}},
        {"infinite gravity value", Common::GRAVITY, 10, 10, {0.0F, kInf, 9.81F}},
        {"zero gravity", Common::GRAVITY, 10, 10, {0.0F, 0.0F, 0.0F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttitudeErrorStateKalmanFilter& filter = make(geo);
        const double t = initialiseFlat(geo, 1.0F);
        feed(Common::GYROSCOPE, t + 10, rate);
        feed(Common::GYROSCOPE, t + 20, rate);
        const AttitudeESKFState before = filter.getState();
        feed(SensorData(Common::DEVICE_ANDROID, c.type, (t + 20 + c.sensorOffset_ms) * 1e6,
                        t + 20 + c.systemOffset_ms, c.values, kHighAccuracy));
        expectSameEstimate(before, filter.getState());
        EXPECT_TRUE(std::isfinite(filter.getPhoneHeading()));
    }
}

TEST_F(AttitudeFilterTest, AfterAGapThePredictionRestartsFromTheNewTime) {
    const GeoMagneticInfo geo(0.0, 60.0F * kDegToRad, 0.0F, 48.0F);
    AttitudeErrorStateKalmanFilter& filter = make(geo);
    const double t = initialiseFlat(geo, 0.0F);
    const std::vector<float> rate = {0.0F, 0.0F, -0.5F};
    feed(Common::GYROSCOPE, t + 10, rate);
    feed(Common::GYROSCOPE, t + 5010, rate);
    const Eigen::Quaternionf afterGap = filter.getState().nominalQuaternion;
    feed(Common::GYROSCOPE, t + 5020, rate);
    // One 10 ms step at 0.5 rad/s, not 5 s of it.
    EXPECT_NEAR(filter.getState().nominalQuaternion.angularDistance(afterGap), 0.005F, 1e-5F);
}

TEST_F(AttitudeFilterTest, AResetKeepsTheHeadingAndRestartsTheEstimate) {
    const GeoMagneticInfo geo(0.0, 60.0F * kDegToRad, 0.0F, 48.0F);
    AttitudeErrorStateKalmanFilter& filter = make(geo);
    double t = initialiseFlat(geo, 0.8F);
    for (int i = 1; i <= 30; ++i) {
        t += 10;
        feed(Common::GYROSCOPE, t, {0.0F, 0.0F, -0.2F});
        if (i % 2 == 0) feed(Common::GRAVITY, t, kFlatGravity);
    }
    const float headingBefore = filter.getPhoneHeading();
    ::testing::internal::CaptureStdout();
    // 40 rad/s over 10 ms turns the nominal attitude by 23 degrees in one step: the tracking resets.
    feed(Common::GYROSCOPE, t + 10, {0.0F, 0.0F, 40.0F});
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "RESET TRIGGERED"), 1u) << log;
    EXPECT_NEAR(AngleCalc::angleDiffSigned(headingBefore, filter.getPhoneHeading()), 0.0F, 1e-4F);

    AttitudeESKFState after = filter.getState();
    EXPECT_EQ(after.errorState, AttitudeErrorStateKalmanFilter::Vector9f::Zero());
    EXPECT_FLOAT_EQ(after.errorCovariance(0, 0), 1.0F);
    EXPECT_FLOAT_EQ(after.errorCovariance(4, 4), 1e-6F);
    EXPECT_EQ(after.nominalQuaternion.coeffs(), after.phoneQuaternion.coeffs());
    EXPECT_EQ(after.confidence, CONFIDENCE_UNKNOWN);
    // The next gyroscope sample only restarts the prediction.
    feed(Common::GYROSCOPE, t + 20, {0.0F, 0.0F, -0.2F});
    expectSameEstimate(after, filter.getState());
}

// Samples every `step_ms` of one stream mix: gyroscope and gravity at 100 Hz and the magnetometer at
// `magRate_hz`, the phone lying still, flat, top to `heading`.
struct StillPhone {
    GeoMagneticInfo geo;
    float heading;
    double magPeriod_ms;
    int32_t magAccuracy = kHighAccuracy;
    bool magDisturbed = false;

    // The samples due in (from_ms, to_ms], in time order, magnetometer last at equal times.
    std::vector<SensorData> between(double from_ms, double to_ms, double origin_ms) const {
        std::vector<SensorData> samples;
        for (double t = origin_ms + std::ceil((from_ms - origin_ms) / 10.0 + 1e-9) * 10.0; t <= to_ms;
             t += 10.0) {
            // A tiny rate: zero gyroscope vectors are ignored.
            samples.push_back(sample(Common::GYROSCOPE, t, {0.0F, 0.0F, 1e-6F}));
            samples.push_back(sample(Common::GRAVITY, t, kFlatGravity));
        }
        std::vector<SensorData> merged;
        size_t next = 0;
        for (double t = origin_ms + std::ceil((from_ms - origin_ms) / magPeriod_ms + 1e-9) * magPeriod_ms;
             t <= to_ms; t += magPeriod_ms) {
            while (next < samples.size() && samples[next].getSystemTime_ms() <= t)
                merged.push_back(samples[next++]);
            std::vector<float> field = flatPhoneField(geo, heading);
            if (magDisturbed) {
                for (float& v : field) v *= 1.5F;
            }
            merged.push_back(sample(Common::MAGNETOMETER, t, field, magAccuracy));
        }
        while (next < samples.size()) merged.push_back(samples[next++]);
        return merged;
    }
};

TEST_F(AttitudeFilterTest, ConfidenceClimbsOnceTheOffsetHasSettledAndEnoughChecksHavePassed) {
    // Settling takes T f + 2 clean magnetometer samples (T = 2.5 s at 50 Hz and above, 2.5 * 50 / f
    // below); then Medium needs more than 2 % and High more than 5 % of the 2 s window's expected
    // samples to have passed the check, one check per processed sample.
    struct Case {
        const char* name;
        float magRate_hz;
        int32_t magAccuracy;
        // Counted in magnetometer samples after the initialisation; 0: never within the run.
        int mediumAt;
        int highAt;
    };
    const Case cases[] = {
        {"25 Hz", 25.0F, kHighAccuracy, 128, 129},
        {"50 Hz", 50.0F, kHighAccuracy, 129, 132},
        {"100 Hz", 100.0F, kHighAccuracy, 256, 262},
        {"50 Hz of low accuracy", 50.0F, kLowAccuracy, 0, 0},
    };
    const GeoMagneticInfo geo(0.0, 60.0F * kDegToRad, 2.0F * kDegToRad, 48.0F);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(geo);
        reportMagRate(c.magRate_hz);
        const double t = initialiseFlat(geo, 0.5F);
        // One sample of the other streams, then the magnetometer alone, so that checks run on its
        // samples only.
        feed(Common::GYROSCOPE, t, {0.0F, 0.0F, 1e-6F});
        ASSERT_EQ(confidence(), CONFIDENCE_LOW);
        int mediumAt = 0, highAt = 0;
        const double period_ms = 1000.0 / c.magRate_hz;
        for (int n = 1; n <= 300; ++n) {
            feed(Common::MAGNETOMETER, t + n * period_ms, flatPhoneField(geo, 0.5F), c.magAccuracy);
            const Confidence level = confidence();
            if (mediumAt == 0 && level >= CONFIDENCE_MEDIUM) mediumAt = n;
            if (highAt == 0 && level == CONFIDENCE_HIGH) highAt = n;
            if (level == CONFIDENCE_UNKNOWN) ADD_FAILURE() << "Unknown at sample " << n;
        }
        EXPECT_EQ(mediumAt, c.mediumAt);
        EXPECT_EQ(highAt, c.highAt);
    }
}

TEST_F(AttitudeFilterTest, AnUnusableRateOrReferenceGivesNoNaN) {
    struct Case {
        const char* name;
        GeoMagneticInfo geo;
        float reportedRate_hz;
        // The field the phone reads, uT (flat, top to the north, horizontal and downward parts).
        float horizontal_uT;
        float down_uT;
        // Whether the filter still reaches High (a usable reference and field).
        bool reachesHigh;
    };
    const GeoMagneticInfo usable(0.0, 60.0F * kDegToRad, 0.0F, 48.0F);
    const float h = 48.0F * std::cos(60.0F * kDegToRad);
    const float d = 48.0F * std::sin(60.0F * kDegToRad);
    const Case cases[] = {
        {"magnetometer rate 0", usable, 0.0F, h, d, true},
        {"magnetometer rate NaN", usable, kNaN, h, d, true},
        {"magnetometer rate -1", usable, -1.0F, h, d, true},
        {"magnetometer rate infinite", usable, kInf, h, d, true},
        {"zero reference, ordinary field", GeoMagneticInfo(), 50.0F, h, d, false},
        // Horizontal and within the strength tolerance of a zero reference: judged clean, so the
        // magnetometer update and the offset correction run against the zero reference.
        {"zero reference, field within its tolerance", GeoMagneticInfo(), 50.0F, 2.0F, 0.0F, false},
        {"zero reference, zero field", GeoMagneticInfo(), 50.0F, 0.0F, 0.0F, false},
        // Broken map data: the measured attitude is turned by the declination, which must not make it NaN.
        {"declination not a number", GeoMagneticInfo(0.0, 60.0F * kDegToRad, kNaN, 48.0F), 50.0F, h, d,
         false},
        {"inclination and declination not numbers", GeoMagneticInfo(0.0, kNaN, kNaN, 48.0F), 50.0F, h, d,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttitudeErrorStateKalmanFilter& filter = make(c.geo);
        reportMagRate(c.reportedRate_hz);
        const std::vector<float> field = {0.0F, c.horizontal_uT, -c.down_uT};
        bool sawHigh = false;
        for (int i = 0; i < 600; ++i) {
            const double t = kSampleStart_ms + 10.0 * i;
            feed(Common::GYROSCOPE, t, {0.0F, 0.0F, 1e-6F});
            feed(Common::GRAVITY, t, kFlatGravity);
            if (i % 2 == 0) feed(Common::MAGNETOMETER, t, field);
            const AttitudeESKFState state = filter.getState();
            ASSERT_TRUE(state.errorState.allFinite() && state.errorCovariance.allFinite()) << "sample " << i;
            expectUnitQuaternion(state.phoneQuaternion);
            ASSERT_TRUE(std::isfinite(filter.getPhoneHeading()));
            ASSERT_TRUE(std::isfinite(filter.getPrevMagDip()) && std::isfinite(filter.getPrevMagIntensity()));
            sawHigh = sawHigh || confidence() == CONFIDENCE_HIGH;
        }
        EXPECT_EQ(sawHigh, c.reachesHigh);
    }
}

// The confidence level after each sample of a run, with the sample time.
struct LevelChange {
    double at_ms;
    Confidence level;
    bool operator==(const LevelChange& other) const = default;
};

TEST_F(AttitudeFilterTest, ConfidenceDecaysAndHoldsUnknownOnTheSampleClock) {
    // The same run starting at the manual clock's own time (as a live stream) and years away from it
    // (as a replay) must give the same levels at the same offsets, while the engine clock never moves.
    const GeoMagneticInfo geo(0.0, 60.0F * kDegToRad, 2.0F * kDegToRad, 48.0F);
    std::vector<std::vector<LevelChange>> runs;
    for (const double origin : {TestSupport::kManualStartUnix_ms, kSampleStart_ms}) {
        SCOPED_TRACE(origin);
        AttitudeErrorStateKalmanFilter& filter = make(geo);
        std::vector<LevelChange> changes;
        Confidence last = CONFIDENCE_UNKNOWN;
        double now = origin;
        const auto run = [&](const StillPhone& phone, double until_ms) {
            for (const SensorData& s : phone.between(now, origin + until_ms, origin)) {
                feed(s);
                const Confidence level = confidence();
                if (level != last) changes.push_back({s.getSystemTime_ms() - origin, level});
                last = level;
            }
            now = origin + until_ms;
        };
        StillPhone clean{geo, 1.2F, 20.0};
        // 10 s clean: initialised, settled, High.
        run(clean, 10000);
        ASSERT_EQ(last, CONFIDENCE_HIGH);
        // A disturbed field from the magnetometer sample at 10020 on: no check runs after it. The samples
        // before it at 10020 still see the clean verdict of the one at 10000 and pass, and the time of a
        // pass is that of the latest gyroscope or magnetometer sample. High lasts 2000 ms past the last
        // pass, Medium 15000 ms.
        const double lastPass = 10020;
        StillPhone disturbed = clean;
        disturbed.magDisturbed = true;
        run(disturbed, 30000);
        EXPECT_EQ(filter.getLastMagneticDisturbanceTimestamp_ms(), origin + 30000);
        // Clean again: back up.
        run(clean, 40000);
        EXPECT_EQ(last, CONFIDENCE_HIGH);
        // A reset (one 23-degree gyroscope step) turns Unknown and holds it 1000 ms of sample time, with
        // every stream present and clean.
        feed(sample(Common::GYROSCOPE, origin + 40005, {0.0F, 0.0F, 80.0F}));
        changes.push_back({40005, confidence()});
        last = confidence();
        run(clean, 45000);

        // The expected shape, checked on the first run; the second must equal it.
        if (runs.empty()) {
            const auto at = [&](Confidence level, double from_ms) -> double {
                for (const LevelChange& change : changes) {
                    if (change.at_ms >= from_ms && change.level == level) return change.at_ms;
                }
                return -1.0;
            };
            EXPECT_EQ(at(CONFIDENCE_MEDIUM, lastPass), lastPass + 2000);
            EXPECT_EQ(at(CONFIDENCE_LOW, lastPass), lastPass + 15000);
            EXPECT_EQ(at(CONFIDENCE_UNKNOWN, 40000), 40005);
            // The streams are all back at 40020 (gravity and magnetometer come after the reset); the
            // hold ends 1000 ms after the change to Unknown. The passes of the window before the reset
            // still count, so the level may come straight back to High.
            double leftUnknown = -1.0;
            for (const LevelChange& change : changes) {
                if (change.at_ms > 40005 && change.level != CONFIDENCE_UNKNOWN) {
                    leftUnknown = change.at_ms;
                    break;
                }
            }
            EXPECT_GE(leftUnknown, 40005 + 1000);
            EXPECT_LE(leftUnknown, 40005 + 1010);
            EXPECT_EQ(last, CONFIDENCE_HIGH);
        }
        runs.push_back(changes);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(AttitudeFilterTest, ProcessingOnTheCallingThreadIsOnlyForAFilterWithoutIntake) {
    const GeoMagneticInfo geo(0.0, 60.0F * kDegToRad, 0.0F, 48.0F);
    AttitudeErrorStateKalmanFilter& registered = make(geo);
    ::testing::internal::CaptureStdout();
    registered.processSensorData(sample(Common::GRAVITY, kSampleStart_ms, kFlatGravity));
    registered.processSensorData(
        sample(Common::MAGNETOMETER, kSampleStart_ms + 10, flatPhoneField(geo, 1.0F)));
    registered.processSensorData(sample(Common::GRAVITY, kSampleStart_ms + 20, kFlatGravity));
    EXPECT_EQ(TestSupport::countOf(::testing::internal::GetCapturedStdout(), "processSensorData refused"),
              3u);
    EXPECT_EQ(registered.getState().errorCovariance, AttitudeErrorStateKalmanFilter::Matrix9f::Zero());

    AttitudeErrorStateKalmanFilter standalone(nullptr, geo);
    standalone.processSensorData(sample(Common::GRAVITY, kSampleStart_ms, kFlatGravity));
    standalone.processSensorData(
        sample(Common::MAGNETOMETER, kSampleStart_ms + 10, flatPhoneField(geo, 1.0F)));
    standalone.processSensorData(sample(Common::GRAVITY, kSampleStart_ms + 20, kFlatGravity));
    EXPECT_NEAR(standalone.getPhoneHeading(), 1.0F, 1e-3F);
}

TEST_F(AttitudeFilterTest, RandomStreamsKeepTheAttitudeUnitNormAndFinite) {
    // Values and times of every kind (NaN, infinities, zeros, huge, ordinary), random types, times that
    // jump back and forth and leave long gaps, with ordinary stretches in between so that the filter
    // initialises and runs.
    const GeoMagneticInfo geo(0.0, 60.0F * kDegToRad, 2.0F * kDegToRad, 48.0F);
    AttitudeErrorStateKalmanFilter filter(nullptr, geo);
    std::mt19937 random(20261201);
    const float specials[] = {kNaN, kInf, -kInf, 0.0F, 1e30F, -1e30F, 1e-30F, 50.0F, -9.81F};
    const Common::SensorType types[] = {Common::GYROSCOPE, Common::MAGNETOMETER, Common::GRAVITY,
                                        Common::ACCELEROMETER};
    double t = kSampleStart_ms;
    const std::vector<float> field = flatPhoneField(geo, 0.7F);
    for (int i = 0; i < 20000; ++i) {
        const bool ordinary = (i / 500) % 2 == 0;
        const Common::SensorType type = types[random() % 4];
        std::vector<float> values(3);
        for (size_t k = 0; k < 3; ++k) {
            if (ordinary) {
                values[k] = type == Common::MAGNETOMETER ? field[k]
                            : type == Common::GRAVITY    ? kFlatGravity[k]
                                                         : 0.3F * (float(random() % 1000) / 500.0F - 1.0F);
            } else {
                values[k] = random() % 2 ? specials[random() % 9] : float(random() % 2000) / 10.0F - 100.0F;
            }
        }
        const uint32_t jump = random() % 100;
        t += ordinary || jump < 80 ? 10.0 : jump < 90 ? -500.0 : jump < 97 ? 60000.0 : 0.0;
        const double sensorTime_ns = !ordinary && jump == 99 ? double(kNaN) : t * 1e6;
        const int32_t accuracy = ordinary ? kHighAccuracy : int32_t(random() % 6) - 1;
        filter.processSensorData(
            SensorData(Common::DEVICE_ANDROID, type, sensorTime_ns, t, values, accuracy));

        const AttitudeESKFState state = filter.getState();
        ASSERT_TRUE(state.phoneQuaternion.coeffs().allFinite()) << "sample " << i;
        ASSERT_NEAR(state.phoneQuaternion.norm(), 1.0F, 1e-4F) << "sample " << i;
        ASSERT_NEAR(state.nominalQuaternion.norm(), 1.0F, 1e-4F) << "sample " << i;
        ASSERT_TRUE(state.errorState.allFinite() && state.errorCovariance.allFinite()) << "sample " << i;
        ASSERT_TRUE(std::isfinite(filter.getPhoneHeading())) << "sample " << i;
        const float deviation = filter.getPhoneHeadingStd();
        ASSERT_TRUE(deviation == kPi || deviation == 2 * kPi / 3 || deviation == kPi / 2 ||
                    deviation == kPi / 4);
    }
    // The ordinary stretches got it initialised.
    EXPECT_GT(filter.getState().errorCovariance(0, 0), 0.0F);
}

TEST_F(AttitudeFilterTest, QueriesFromOtherThreadsSeeWholeAttitudes) {
    const GeoMagneticInfo geo(0.0, 60.0F * kDegToRad, 0.0F, 48.0F);
    AttitudeErrorStateKalmanFilter& filter = make(geo);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const std::shared_ptr<const Quaternion<float>> q = filter.getPhoneQuaternion();
            const float norm = std::sqrt(q->getW() * q->getW() + q->getX() * q->getX() +
                                         q->getY() * q->getY() + q->getZ() * q->getZ());
            if (!(std::abs(norm - 1.0F) < 1e-4F) || !std::isfinite(filter.getPhoneHeading())) ++bad;
            filter.getPhoneNED_plusY();
            filter.getPhoneHeadingStd();
        }
    });
    // Fed without waiting, so that the queue works while the reader reads.
    for (int i = 0; i < 3000; ++i) {
        const double t = kSampleStart_ms + 10.0 * i;
        intake_.sensorListener->onRawSensorData(sample(Common::GYROSCOPE, t, {0.0F, 0.0F, 0.8F}));
        intake_.sensorListener->onRawSensorData(sample(Common::GRAVITY, t, kFlatGravity));
        if (i % 2 == 0) {
            intake_.sensorListener->onRawSensorData(
                sample(Common::MAGNETOMETER, t, flatPhoneField(geo, 0.008F * i)));
        }
    }
    EngineClock::waitUntilIdle();
    stop.store(true);
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    // Destroyed with samples pending: they are discarded.
    for (int i = 0; i < 500; ++i) {
        intake_.sensorListener->onRawSensorData(
            sample(Common::GYROSCOPE, kSampleStart_ms + 1e6 + i, {0.0F, 0.0F, 0.8F}));
    }
    filter_.reset();
}

// ---- The algebra

TEST(AttitudeFilterAlgebraTest, TheIntegratorsFollowAConstantRotation) {
    const Eigen::Vector3f omega(0.3F, -0.2F, 1.0F);
    const float dt = 0.01F;
    const Eigen::Quaternionf start(Eigen::AngleAxisf(0.4F, Eigen::Vector3f(1, 2, 3).normalized()));
    const Eigen::Quaternionf exact =
        start * AttitudeErrorStateKalmanFilter::quaternionExponential(omega, 100 * dt);
    struct Case {
        const char* name;
        Eigen::Quaternionf (*step)(const Eigen::Quaternionf&, const Eigen::Vector3f&, float);
    };
    const Case cases[] = {
        {"first order",
         [](const Eigen::Quaternionf& q, const Eigen::Vector3f& w, float h) {
             return AttitudeErrorStateKalmanFilter::integrateGyroFirstOrder(q, w, w, h);
         }},
        {"second order",
         [](const Eigen::Quaternionf& q, const Eigen::Vector3f& w, float h) {
             return AttitudeErrorStateKalmanFilter::integrateGyroSecondOrder(q, w, Eigen::Vector3f::Zero(),
                                                                             h);
         }},
        {"third order",
         [](const Eigen::Quaternionf& q, const Eigen::Vector3f& w, float h) {
             return AttitudeErrorStateKalmanFilter::integrateGyroThirdOrder(q, w, Eigen::Vector3f::Zero(), h);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Eigen::Quaternionf q = start;
        for (int i = 0; i < 100; ++i) q = c.step(q, omega, dt);
        EXPECT_NEAR(q.norm(), 1.0F, 1e-6F);
        EXPECT_LT(q.angularDistance(exact), 2e-4F);
    }
    EXPECT_EQ(AttitudeErrorStateKalmanFilter::quaternionExponential(Eigen::Vector3f::Zero(), dt).coeffs(),
              Eigen::Quaternionf::Identity().coeffs());
}

TEST(AttitudeFilterAlgebraTest, TheObservationModelsAreTheJacobiansOfTheExpectedMeasurement) {
    // The expected phone-frame vector of a reference under q (x) (1, e), against H e for a small
    // attitude error e (a central difference, exact to third order in e).
    const Eigen::Quaternionf q(Eigen::AngleAxisf(0.7F, Eigen::Vector3f(0.2F, -1.0F, 0.4F).normalized()));
    const Eigen::Vector3f reference(20.0F, 3.0F, 40.0F);
    const Eigen::Vector3f e(1e-3F, -2e-3F, 1.5e-3F);
    const auto expectedUnder = [&](const Eigen::Vector3f& error) {
        const Eigen::Quaternionf perturbed =
            (q * Eigen::Quaternionf(1.0F, error.x(), error.y(), error.z())).normalized();
        return Eigen::Vector3f(perturbed.conjugate() * reference);
    };
    const Eigen::Vector3f difference = 0.5F * (expectedUnder(e) - expectedUnder(-e));
    const Eigen::Vector3f base = q.conjugate() * reference;
    AttitudeErrorStateKalmanFilter::Vector9f x = AttitudeErrorStateKalmanFilter::Vector9f::Zero();
    x.head<3>() = e;
    const Eigen::Vector3f linear = AttitudeErrorStateKalmanFilter::getObservationModelMag(base) * x;
    EXPECT_LT((linear - difference).norm(), 1e-2F * difference.norm());

    // Gravity adds the bias block: a bias moves the measurement by itself.
    x.setZero();
    x.segment<3>(6) = Eigen::Vector3f(0.1F, -0.2F, 0.3F);
    EXPECT_TRUE((AttitudeErrorStateKalmanFilter::getObservationModelGravity(base) * x)
                    .isApprox(Eigen::Vector3f(0.1F, -0.2F, 0.3F)));
    // The error dynamics: the attitude error turns against the rate and follows half the gyroscope bias.
    const Eigen::Vector3f omega(0.5F, 0.1F, -0.3F);
    x.setZero();
    x.head<3>() = e;
    x.segment<3>(3) = Eigen::Vector3f(0.01F, 0.02F, 0.03F);
    const AttitudeErrorStateKalmanFilter::Vector9f rate =
        AttitudeErrorStateKalmanFilter::getProcessEquationMatrix(omega) * x;
    EXPECT_TRUE(rate.head<3>().isApprox(-omega.cross(e) - 0.5F * x.segment<3>(3)));
    EXPECT_EQ(rate.tail<6>(), (Eigen::Matrix<float, 6, 1>::Zero()));
}

// ---- Through the real intake

struct WalkCase {
    const char* name;
    double motionRate_hz;
};

class AttitudeFilterWalkTest : public ::testing::TestWithParam<WalkCase> {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }
    void TearDown() override {
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }
};

TEST_P(AttitudeFilterWalkTest, AWalkWithFourRightTurnsEndsOnTheWalkersHeading) {
    static const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    TestSupport::Route route;
    // North, east, south, west, north again: four right-angle right turns.
    const int floor = TestSupport::StandardVenue::kB1Floor0;
    route.waypoints = {{15, 15, floor, 1.0}, {15, 35, floor}, {45, 35, floor},
                       {45, 15, floor},      {15, 15, floor}, {15, 30, floor, 1.0}};
    TestSupport::WalkOptions options;
    options.motionRate_hz = GetParam().motionRate_hz;
    options.barometerRate_hz = 0.0;
    options.wifiScanMaxInterval_s = 0.0;
    options.bleScanInterval_s = 0.0;
    const TestSupport::SyntheticWalk walk = TestSupport::SyntheticWalk::generate(*venue, route, 15, options);

    const GeoMagneticInfo geo(0.0, float(venue->getInclinationDeg()) * kDegToRad,
                              float(venue->getDeclinationDeg()) * kDegToRad,
                              float(venue->getIntensityMicroTesla()));
    ManualClock clock(walk.startTime_ms - 1000.0);
    TestSupport::DataSourceBridgeRecorder bridge;
    DataSourceManager intake(nullptr, &bridge);
    DataSourceConfig config;
    config.sourceSensors = true;
    ASSERT_TRUE(intake.onDataSourceConfigChange(&config));
    float worstError_deg = 0.0F;
    {
        AttitudeErrorStateKalmanFilter filter(&intake, geo);
        for (const TestSupport::SensorRecord& r : walk.sensors) {
            TestSupport::advanceTo(clock, r.time_ms);
            intake.addSensorData(
                SensorData(Common::DEVICE_ANDROID, r.type, r.time_ms * 1e6, r.time_ms, r.values, 3));
            // After the first 5 s, while the walker goes straight or stands, the heading stays near the
            // truth (turns take a second, during which the estimate may lag a little).
            if (r.type == Common::GYROSCOPE && r.time_ms > walk.startTime_ms + 5000 &&
                std::fmod(r.time_ms, 500.0) < 1) {
                EngineClock::waitUntilIdle();
                const float error =
                    AngleCalc::angleDiff(filter.getPhoneHeading(), walk.truthAt(r.time_ms).heading_rad);
                worstError_deg = std::max(worstError_deg, error / kDegToRad);
            }
        }
        EngineClock::waitUntilIdle();
        const float end = walk.truth.back().heading_rad;
        EXPECT_LT(AngleCalc::angleDiff(filter.getPhoneHeading(), end), 10.0F * kDegToRad)
            << "heading " << filter.getPhoneHeading() << " against " << end;
        EXPECT_LT(filter.getPhoneHeadingStd(), kPi / 2 + 1e-3F);
    }
    RecordProperty("worst_heading_error_deg", std::to_string(worstError_deg));
    EXPECT_LT(worstError_deg, 10.0F);
}

INSTANTIATE_TEST_SUITE_P(PhoneRates, AttitudeFilterWalkTest,
                         ::testing::Values(WalkCase{"Motion100Hz", 100.0}, WalkCase{"Motion50Hz", 50.0}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace VelnoraCpp

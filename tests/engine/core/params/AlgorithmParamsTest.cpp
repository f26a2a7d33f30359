/*
 * Checks the static, engine-wide switches and settings of AlgorithmParams against expected values.
 * The tests set the device type, SDK mode and sensor flags in Current, call init,
 * applyBuildingParams, set or an accessor, and read the static members back. Because that state is
 * shared by the whole process, the table loops that change it call resetAll before each row, and
 * the order of reset, setup and call inside a row matters. Log text is part of the contract in
 * several tests: capturedLog returns it for an exact comparison, while quietly is used where just
 * the callable's result counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/core/models/BlueDotCriteria.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/engine/core/params/ParamsTestSupport.h"

namespace VelnoraCpp {
namespace {

class AlgorithmParamsTest : public ParamsTest {};

// The whole captured text for one init call, prefix and closing newline included, because the test
// compares the complete log and not a part of it.
constexpr const char* kNeitherAndroidNorIos =
    "VELNORALib ERROR:    AlgorithmParams.cpp -> device type is neither android nor ios!!!\n";

// The switches that init writes, in one value so that a table row can name them all.
struct Switches {
    // The order is a contract: the table rows, read() and the stream operator all follow it by
    // position. Since every field is a bool, two swapped entries would still compile and show up
    // as a wrong switch name.
    bool gps, wifiRss, wifiConnectivity, wifiHandoff, bleRss, beaconProximity, inertials, magField, barometer,
        advertise, listener, geofences, analytics, internalState;

    // Copies the current static values into an independent snapshot, so a later init or reset does
    // not alter a value already read.
    static Switches read() {
        using A = AlgorithmParams;
        return {A::run_gps,
                A::run_wifi_rss,
                A::run_wifi_connectivity,
                A::run_wifi_handoff,
                A::run_ble_rss,
                A::run_beacon_proximity,
                A::run_inertials,
                A::run_mag_field,
                A::run_barometer,
                A::run_ble_adhoc_advertise,
                A::run_ble_adhoc_listener,
                A::run_geofences,
                A::record_analytics,
                A::record_cpp_internal_state};
    }
    // The defaulted comparison picks up a new field by itself, but read() does not: a field added
    // at the end and left out there would be value-initialized to false.
    bool operator==(const Switches&) const = default;
};

// GoogleTest prints a failed comparison through this operator. The digits are grouped as six
// position sources, three sensors, two peer BLE roles and three others, so the initial state reads
// "111110 111 00 100".
std::ostream& operator<<(std::ostream& out, const Switches& s) {
    return out << s.gps << s.wifiRss << s.wifiConnectivity << s.wifiHandoff << s.bleRss << s.beaconProximity
               << " " << s.inertials << s.magField << s.barometer << " " << s.advertise << s.listener << " "
               << s.geofences << s.analytics << s.internalState;
}

// Each row runs init once from the initial state. Device types 1 and 2 turn beacon proximity on;
// the SDK mode then adjusts the result, for example mode 1 turns analytics on and mode 2 turns
// geofences off.
TEST_F(AlgorithmParamsTest, InitByDeviceTypeAndSdkMode) {
    // The initial switches, and init's by device type before the mode rules.
    const Switches initial{1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0};
    // Sensor flags count for a known device only: device 2 without gyroscope and barometer loses
    // inertials and barometer, while device 0 with the same flags keeps both. Mode 3 clears
    // inertials, magnetic field and geofences, and it also fixes the peer BLE role: device 2 is a
    // listener in mode 1 but an advertiser in mode 3, and so is the unknown device 7.
    const struct {
        int32_t device;
        int32_t sdkMode;
        bool hasGyroscope, hasBarometer;
        Switches expected;
    } cases[] = {
        {1, 1, true, true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0}},
        {2, 1, true, true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0}},
        {2, 1, false, false, {1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0}},
        {1, 2, true, true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}},
        {2, 3, true, true, {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0}},
        {1, 4, true, true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0}},
        {2, 5, true, true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0}},
        // Neither Android nor iOS: the source switches stay, the mode rules still apply.
        {0, 1, false, false, {1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1, 0}},
        {7, 3, true, true, {1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Must come before the assignments to Current, and before init, which does nothing when a
        // previous row has already initialized the parameters.
        resetAll();
        // A fatal check, because a wrong starting state would make the expected values of this row
        // and the following ones meaningless.
        ASSERT_EQ(Switches::read(), initial);
        Current::device_type = c.device;
        Current::sdk_mode = c.sdkMode;
        Current::has_gyroscope = c.hasGyroscope;
        Current::has_barometer = c.hasBarometer;
        const std::string log = capturedLog([] { AlgorithmParams::init(); });
        EXPECT_EQ(Switches::read(), c.expected) << "device " << c.device << " mode " << c.sdkMode;
        // An unknown device type is logged but still counts as initialized, so this holds for rows
        // 0 and 7 as well.
        EXPECT_TRUE(AlgorithmParams::isInitialized);
        const bool known = c.device == 1 || c.device == 2;
        EXPECT_EQ(log, known ? "" : kNeitherAndroidNorIos) << "device " << c.device;
    }
}

// init works once until reset. The second call sees another device type and still has to leave
// both the hand-changed switch and the first device's BLE role alone.
TEST_F(AlgorithmParamsTest, SecondInitWithoutResetChangesNothing) {
    Current::device_type = Common::DEVICE_ANDROID;
    AlgorithmParams::init();
    // Serves as a marker: an init that really ran would leave this switch true again, as the end
    // of the test shows.
    AlgorithmParams::run_gps = false;
    Current::device_type = Common::DEVICE_IOS;
    AlgorithmParams::init();
    EXPECT_FALSE(AlgorithmParams::run_gps);
    EXPECT_TRUE(AlgorithmParams::run_ble_adhoc_advertise) << "still Android's";

    // Clears the initialized flag, so the next init runs in full and this time picks up the iOS
    // device type set above.
    AlgorithmParams::reset();
    EXPECT_FALSE(AlgorithmParams::isInitialized);
    AlgorithmParams::init();
    EXPECT_TRUE(AlgorithmParams::run_gps);
    EXPECT_TRUE(AlgorithmParams::run_ble_adhoc_listener);
}

// Beacons deployed; BLE signal strength on iOS only, proximity everywhere; GPS everywhere, Wi-Fi
// connectivity on Android only, no hand-off, peer BLE everywhere, IMDF switched off; magnetic matching on
// Android only with settings of its own.
PositioningProto::BuildingParams buildingMessage() {
    // Each magnetic number differs from its neighbours, so a value copied into the wrong setting
    // is noticed. Fields left unset, such as the access point hand-off, are part of the case too.
    PositioningProto::BuildingParams message;
    auto* beacon = message.mutable_beaconparams();
    beacon->set_hasdeployedbeacons(true);
    beacon->set_processblerss(PositioningProto::OS_PROCESSING_TYPE_IOS_ONLY);
    beacon->set_processbeaconproximity(PositioningProto::OS_PROCESSING_TYPE_ALL);
    auto* algorithm = message.mutable_algorithmconfigparams();
    algorithm->set_processgps(PositioningProto::OS_PROCESSING_TYPE_ALL);
    algorithm->set_processwificonnectivity(PositioningProto::OS_PROCESSING_TYPE_ANDROID_ONLY);
    algorithm->set_processbleadhoc(PositioningProto::OS_PROCESSING_TYPE_ALL);
    algorithm->set_processimdfifavailable(PositioningProto::OS_PROCESSING_TYPE_0);
    auto* magnetic = algorithm->mutable_relativemagfieldconfig();
    magnetic->set_relativemagfieldprocessingtype(PositioningProto::OS_PROCESSING_TYPE_ANDROID_ONLY);
    magnetic->set_processingstepfrequency(3);
    magnetic->set_magnetichistory(44);
    magnetic->set_minmagnetichistory(11);
    magnetic->set_perturbationlevel(5);
    magnetic->set_dissimilarityscoreprocalgotype(PositioningProto::DISSIMILARITY_SCORE_PROC_ALGO_TYPE_10);
    magnetic->set_scoredistributionscalefactor(7.5f);
    magnetic->set_scorethresholdformagupdate(22.0f);
    magnetic->set_dissimilarityscoretype(PositioningProto::DISSIMILARITY_SCORE_TYPE_10);
    // This flag and the percentage below are set away from the values the test expects afterwards
    // (false and 0.05), so an accidental copy from the building would be visible.
    magnetic->set_allowpartialhistoryformagneticupdate(true);
    magnetic->set_largescoreweightpercentage(0.5f);
    return message;
}

// The same message is applied on both platforms, so differences between the rows come from the
// device type alone. init is not called here; applyBuildingParams works on the state that resetAll
// leaves.
TEST_F(AlgorithmParamsTest, ApplyBuildingParamsFollowsTheBuilding) {
    using M = AlgorithmParams::MagneticProcessingParams;
    const struct {
        int32_t device;
        bool advertise, listener, wifiRss, wifiConnectivity, bleRss, magField;
    } cases[] = {
        {Common::DEVICE_ANDROID, true, false, true, true, false, true},
        {Common::DEVICE_IOS, false, true, false, false, true, false},
    };
    for (const auto& c : cases) {
        resetAll();
        // Set before the building is constructed as well as before it is applied, so both steps
        // see the platform of this row.
        Current::device_type = c.device;
        // Constructing BuildingParams writes its debug dump to the log, which is of no interest
        // here.
        const BuildingParams building = quietly([] { return BuildingParams(buildingMessage()); });
        AlgorithmParams::applyBuildingParams(building);
        EXPECT_EQ(AlgorithmParams::run_ble_adhoc_advertise, c.advertise) << c.device;
        EXPECT_EQ(AlgorithmParams::run_ble_adhoc_listener, c.listener) << c.device;
        EXPECT_EQ(AlgorithmParams::run_wifi_rss, c.wifiRss)
            << "iOS follows the IMDF switch, device " << c.device;
        EXPECT_EQ(AlgorithmParams::run_wifi_connectivity, c.wifiConnectivity) << c.device;
        // The switch starts as true and the message leaves the hand-off field unset, so false
        // shows that an unset processing type turns the source off.
        EXPECT_FALSE(AlgorithmParams::run_wifi_handoff) << c.device;
        EXPECT_TRUE(AlgorithmParams::run_gps) << c.device;
        EXPECT_EQ(AlgorithmParams::run_ble_rss, c.bleRss) << c.device;
        EXPECT_TRUE(AlgorithmParams::run_beacon_proximity) << c.device;
        EXPECT_EQ(AlgorithmParams::run_mag_field, c.magField) << c.device;
        // These settings are expected on iOS too, where magnetic matching itself is off: the
        // switch and the settings are applied independently of each other.
        EXPECT_EQ(M::step_frequency, 3);
        EXPECT_EQ(M::history, 44);
        EXPECT_EQ(M::min_history, 11);
        EXPECT_EQ(M::perturbation_level, 5);
        EXPECT_EQ(M::score_proc_algo_type, DissimilarityScoreProcAlgoType::VARIABLE_SCALE);
        EXPECT_EQ(M::score_distribution_scale, 7.5f);
        EXPECT_EQ(M::score_threshold, 22.0f);
        EXPECT_EQ(M::score_type, DissimilarityScoreType::VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY);
        EXPECT_FALSE(M::allow_partial_history) << "not copied from the building";
        EXPECT_EQ(M::large_score_weight_percentage, 0.05f) << "not copied from the building";
    }

    // Without deployed beacons neither BLE source runs.
    Current::device_type = Common::DEVICE_IOS;
    // Applied without a resetAll on top of the iOS row, which left both BLE switches true. The two
    // checks below therefore prove that applying a building can switch a source off, even though
    // its processing type would allow iOS.
    PositioningProto::BuildingParams noBeacons = buildingMessage();
    noBeacons.mutable_beaconparams()->set_hasdeployedbeacons(false);
    AlgorithmParams::applyBuildingParams(quietly([&] { return BuildingParams(noBeacons); }));
    EXPECT_FALSE(AlgorithmParams::run_ble_rss);
    EXPECT_FALSE(AlgorithmParams::run_beacon_proximity);
}

// Walks through overlapping pauses on a fake clock. With the start as 0 ms, the pause ends at
// 10000, stays there after the shorter request, moves to 11000 when 5000 is requested at 6000, and
// is finally ended by resume and by reset.
TEST_F(AlgorithmParamsTest, ParticleInjectionPauseKeepsTheLaterEnd) {
    double now = 1.0e12;
    // The clock holds the local variable by reference, so adding to it moves the engine's time
    // without any waiting.
    TimeHelper::setClock([&now] { return now; });
    EXPECT_TRUE(AlgorithmParams::isParticleInjectionAllowed());

    AlgorithmParams::stopParticleInjection(10000.0);
    // This request would end at 5000 ms, before the running pause, so it must not shorten it.
    AlgorithmParams::stopParticleInjection(5000.0);
    EXPECT_EQ(AlgorithmParams::next_allowed_particle_injection_unix_time_ms, now + 10000.0);
    now += 6000.0;
    // The check sits inside the lambda because capturedLog returns the log text and not the
    // answer. 6000 of 10000 ms have passed, which leaves the 4.0 seconds in the expected line.
    const std::string log = capturedLog([] { EXPECT_FALSE(AlgorithmParams::isParticleInjectionAllowed()); });
    EXPECT_EQ(log,
              "VELNORALib VERBOSE:    AlgorithmParams: Skip_Particle_Injection -> Remaining dT_s: 4.0\n");
    AlgorithmParams::stopParticleInjection(5000.0);  // now later than the running pause
    EXPECT_EQ(AlgorithmParams::next_allowed_particle_injection_unix_time_ms, now + 5000.0);

    // The switch is consulted at the time of the question: turning it off allows injection at
    // once, and turning it on again finds the same pause still running.
    AlgorithmParams::run_inertials = false;
    EXPECT_TRUE(AlgorithmParams::isParticleInjectionAllowed()) << "without inertials the pause does not hold";
    AlgorithmParams::run_inertials = true;
    EXPECT_FALSE(quietly([] { return AlgorithmParams::isParticleInjectionAllowed(); }));

    // Comparisons with NaN are false, so a stored NaN end could no longer be ordered against the
    // clock or a later request. The old end has to survive.
    AlgorithmParams::stopParticleInjection(std::nan(""));
    EXPECT_EQ(AlgorithmParams::next_allowed_particle_injection_unix_time_ms, now + 5000.0)
        << "NaN changes nothing";

    AlgorithmParams::resumeParticleInjection();
    EXPECT_TRUE(AlgorithmParams::isParticleInjectionAllowed());
    now += 5000.0;
    // Time is now 11000 ms, the end of the old pause, and this starts a new one up to 12000.
    // Injection is allowed afterwards only because reset clears it.
    AlgorithmParams::stopParticleInjection(1000.0);
    AlgorithmParams::reset();
    EXPECT_TRUE(AlgorithmParams::isParticleInjectionAllowed()) << "reset ends the pause";
}

TEST_F(AlgorithmParamsTest, DesiredSensorPeriods) {
    const struct {
        int32_t sensor;
        float period_ms;
    } cases[] = {{1, 1000.0f / 120.0f},
                 {2, 1000.0f / 120.0f},
                 {3, 1000.0f / 60.0f},
                 {4, 1000.0f / 12.0f},
                 {5, 1000.0f / 60.0f},
                 {1001, 0.0f},
                 {0, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(AlgorithmParams::getDesiredSensor_dT_ms(static_cast<Common::SensorType>(c.sensor)),
                    c.period_ms, 1e-4f)
            << c.sensor;
    }
    // Repeats two rows through the enumerator names, which ties the names to the expected rates
    // and not just to the raw numbers.
    EXPECT_NEAR(AlgorithmParams::getDesiredSensor_dT_ms(Common::ACCELEROMETER), 8.33f, 0.01f);
    EXPECT_NEAR(AlgorithmParams::getDesiredSensor_dT_ms(Common::BAROMETER), 83.3f, 0.1f);
}

// The rows fix the order of precedence: enable always wins over everything, even over disable
// always, and after that a missing inertial sensor is reported before a missing barometer, and
// that before unreliable data.
TEST_F(AlgorithmParamsTest, ValidBlueDotErrorType) {
    // An empty pointer stands for "no criteria given", which makes getValidBlueDotErrorType
    // install the default.
    const std::shared_ptr<BlueDotCriteria> none;
    const struct {
        const char* name;
        std::shared_ptr<BlueDotCriteria> criteria;
        bool gyroscope, barometer;
        // With -1 neither report function is called, so the row runs in the state after resetAll,
        // which must not count as unreliable.
        int unreliable;  // -1 not reported, 0 reliable, 1 unreliable
        ValidBlueDotErrorType expected;
    } cases[] = {
        {"default, no gyroscope", none, false, true, 1, BLUE_DOT_MISSING_INERTIAL_SENSORS},
        {"default, no barometer", none, true, false, -1, BLUE_DOT_NO_ERROR},
        {"default, reliable data", none, true, false, 0, BLUE_DOT_NO_ERROR},
        {"default, unreliable data", none, true, true, 1, BLUE_DOT_UNRELIABLE_DATA},
        {"enable always beats everything", std::make_shared<BlueDotCriteria>(true, false, true, true, true),
         false, false, 1, BLUE_DOT_NO_ERROR},
        {"disable always", std::make_shared<BlueDotCriteria>(false, true, false, false, false), true, true, 0,
         BLUE_DOT_ALWAYS_DISABLE},
        {"first failing check wins", std::make_shared<BlueDotCriteria>(false, false, true, true, true), false,
         false, 1, BLUE_DOT_MISSING_INERTIAL_SENSORS},
        {"barometer", std::make_shared<BlueDotCriteria>(false, false, true, true, true), true, false, 1,
         BLUE_DOT_MISSING_BAROMETER},
        {"contradictory criteria", std::make_shared<BlueDotCriteria>(true, true, false, false, false), true,
         true, 0, BLUE_DOT_NO_ERROR},
    };
    for (const auto& c : cases) {
        resetAll();
        AlgorithmParams::setBlueDotCriteria(c.criteria);
        Current::has_gyroscope = c.gyroscope;
        Current::has_barometer = c.barometer;
        // The lambdas return a dummy 0 so that quietly has a result to hand back.
        if (c.unreliable == 1)
            quietly([] {
                Current::setReceivingUnreliableData();
                return 0;
            });
        if (c.unreliable == 0)
            quietly([] {
                Current::setReceivingReliableData();
                return 0;
            });
        EXPECT_EQ(quietly([] { return AlgorithmParams::getValidBlueDotErrorType(); }), c.expected) << c.name;
        // The default is stored and not just used for one answer, so the holder is filled for the
        // rows without criteria too.
        ASSERT_NE(AlgorithmParams::blue_dot_criteria.load(), nullptr) << c.name;
    }

    // The default is installed on first use and dropped by reset.
    resetAll();
    // Called for its side effect, the installation of the default; the answer is ignored.
    quietly([] { return AlgorithmParams::getValidBlueDotErrorType(); });
    // This copy shares ownership, so the criteria can still be examined on the next lines whatever
    // happens to the static holder.
    const std::shared_ptr<BlueDotCriteria> installed = AlgorithmParams::blue_dot_criteria.load();
    ASSERT_NE(installed, nullptr);
    EXPECT_TRUE(installed->ifMissingInertialSensors());
    // A missing barometer is tolerated by default, which is why the "default, no barometer" row
    // above expects no error.
    EXPECT_FALSE(installed->ifMissingBarometer());
    EXPECT_TRUE(installed->ifUnreliableData());
    AlgorithmParams::reset();
    EXPECT_EQ(AlgorithmParams::blue_dot_criteria.load(), nullptr);
}

// Developer options lie on top of the engine-wide switches: accessors such as runGps prefer them,
// while static members such as run_gps keep the engine's own value. Magnetic settings and the
// recording flags, by contrast, are written into the static members.
TEST_F(AlgorithmParamsTest, DeveloperOptionsOverrideSourcesAndSettings) {
    using M = AlgorithmParams::MagneticProcessingParams;
    // Before any options are set, the accessor hands out the engine-wide holder itself, hence the
    // comparison of addresses.
    EXPECT_EQ(AlgorithmParams::magneticProcessingParams().get(),
              &AlgorithmParams::magnetic_processing_params);

    DeveloperOptionParams options;
    options.config = std::make_shared<DeveloperOptionParams::Config>();
    options.config->record_analytics = true;
    // Once this group exists it decides for all sources. Those not named here, such as inertials,
    // come out as N in the log below although the engine runs them.
    options.sources = std::make_shared<DeveloperOptionParams::Sources>();
    options.sources->use_gps = false;
    options.sources->use_wifi_rss = true;
    options.sources->use_ble_proximity = true;
    options.sources->use_barometer = false;
    options.ble_adhoc = std::make_shared<DeveloperOptionParams::BleAdhoc>();
    options.ble_adhoc->listener = true;
    options.processing = std::make_shared<DeveloperOptionParams::Processing>();
    options.processing->wifi_rss_smoothing = std::make_shared<DeveloperOptionParams::RssSmoothing>();
    options.processing->wifi_rss_smoothing->use_linear_avg = true;
    auto magnetic = std::make_shared<DeveloperOptionParams::MagFieldProcessing>();
    // Zero is deliberate: it must arrive as 0 and not be taken for "not set".
    magnetic->step_frequency = 0;
    magnetic->history = 12;
    magnetic->score_proc_algo_type = DeveloperOptionParams::SCORE_PROC_VARIABLE_SCALE;
    magnetic->score_type = DeveloperOptionParams::SCORE_VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY;
    magnetic->allow_partial_history = true;
    magnetic->large_score_weight_percentage = 0.25f;
    options.processing->mag_field_processing = magnetic;

    // Turned off so that the true from runBeaconProximity below can come from the options alone.
    AlgorithmParams::run_beacon_proximity = false;
    const std::string log = capturedLog([&] { AlgorithmParams::set(options); });
    EXPECT_EQ(log,
              "VELNORALib VERBOSE:    Custom AlgorithmParams -> gps: N, wifi: Y, wifi_connect: N, "
              "wifi_handoff: N, \n"
              "ble: N, ble_prox: Y, inertials: N, mag_field: N, barometer: N\n");
    EXPECT_FALSE(AlgorithmParams::runGps());
    EXPECT_TRUE(AlgorithmParams::run_gps) << "the engine-wide switch stays";
    EXPECT_TRUE(AlgorithmParams::runBeaconProximity());
    EXPECT_TRUE(AlgorithmParams::runBleAdHocListener());
    EXPECT_FALSE(AlgorithmParams::runBleAdHocAdvertise());
    EXPECT_TRUE(AlgorithmParams::record_analytics);
    EXPECT_FALSE(AlgorithmParams::record_cpp_internal_state);
    EXPECT_TRUE(AlgorithmParams::use_wifi_linear_avg);
    EXPECT_TRUE(AlgorithmParams::use_ble_linear_avg) << "no BLE smoothing group";

    // The developer holder marks that developer settings were given; all ten are copied as they are.
    ASSERT_NE(AlgorithmParams::dev_magnetic_processing_params.load(), nullptr);
    EXPECT_EQ(AlgorithmParams::magneticProcessingParams(),
              AlgorithmParams::dev_magnetic_processing_params.load());
    // The settings are static members, so they are read through the type whichever holder the
    // accessor returns.
    EXPECT_EQ(M::step_frequency, 0);
    EXPECT_EQ(M::history, 12);
    EXPECT_EQ(M::score_proc_algo_type, DissimilarityScoreProcAlgoType::VARIABLE_SCALE);
    EXPECT_EQ(M::score_type, DissimilarityScoreType::VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY);
    // Unlike a building, which leaves these two settings alone, developer options do overwrite
    // them.
    EXPECT_TRUE(M::allow_partial_history);
    EXPECT_EQ(M::large_score_weight_percentage, 0.25f);

    // reset keeps the developer options.
    AlgorithmParams::reset();
    EXPECT_NE(AlgorithmParams::dev_params.load(), nullptr);
    EXPECT_FALSE(AlgorithmParams::runGps());

    // Without a sources group the engine-wide switches count again.
    AlgorithmParams::set(DeveloperOptionParams());
    // Passing empty options replaces the earlier ones as a whole, so the GPS override is gone and
    // the true engine-wide switch shows through.
    EXPECT_TRUE(AlgorithmParams::runGps());
    EXPECT_FALSE(AlgorithmParams::runBleAdHocListener());

    // Covers both overloads of convert side by side. The value 9 matches no named case and falls
    // back to constant scale and plain variance.
    const struct {
        DeveloperOptionParams::DissimilarityScoreProcAlgoType proc;
        DissimilarityScoreProcAlgoType expectedProc;
        DeveloperOptionParams::DissimilarityScoreType type;
        DissimilarityScoreType expectedType;
    } conversions[] = {
        {DeveloperOptionParams::SCORE_PROC_CONSTANT_SCALE, DissimilarityScoreProcAlgoType::CONSTANT_SCALE,
         DeveloperOptionParams::SCORE_VARIANCE, DissimilarityScoreType::VARIANCE},
        {DeveloperOptionParams::SCORE_PROC_VARIABLE_SCALE, DissimilarityScoreProcAlgoType::VARIABLE_SCALE,
         DeveloperOptionParams::SCORE_VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY,
         DissimilarityScoreType::VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY},
        {static_cast<DeveloperOptionParams::DissimilarityScoreProcAlgoType>(9),
         DissimilarityScoreProcAlgoType::CONSTANT_SCALE,
         static_cast<DeveloperOptionParams::DissimilarityScoreType>(9), DissimilarityScoreType::VARIANCE},
    };
    for (const auto& c : conversions) {
        EXPECT_EQ(AlgorithmParams::convert(c.proc), c.expectedProc) << c.proc;
        EXPECT_EQ(AlgorithmParams::convert(c.type), c.expectedType) << c.type;
    }
}

}  // namespace
}  // namespace VelnoraCpp

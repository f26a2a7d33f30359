/*
 * Fills and reads the engine's static, atomic algorithm switches. Values arrive in layers: init
 * sets them from device type and SDK mode, applyBuildingParams overwrites many with the
 * building's, and set keeps a copy of the developer options. The run getters consult that copy
 * first and fall back to the stored flag, so developer source switches override without
 * overwriting. Magnetic, recording and smoothing settings have no such layering: the last writer
 * wins. The injection pause is one shared end time that stopParticleInjection moves later and
 * isParticleInjectionAllowed compares with the clock.
 */
#include "engine/core/params/AlgorithmParams.h"

#include "engine/core/Current.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

const char* yesNo(bool flag) { return flag ? "Y" : "N"; }

// The developer options' group read by a source getter, or null.
std::shared_ptr<const DeveloperOptionParams::Sources> developerSources() {
    // A single load gives one snapshot, so the null check and the member access see the same
    // object even if set replaces the options in between.
    const std::shared_ptr<DeveloperOptionParams> params = AlgorithmParams::dev_params.load();
    return params == nullptr ? nullptr : params->sources;
}

// Works like developerSources for the peer BLE group, which can be present or null independently
// of the sources group.
std::shared_ptr<const DeveloperOptionParams::BleAdhoc> developerBleAdhoc() {
    const std::shared_ptr<DeveloperOptionParams> params = AlgorithmParams::dev_params.load();
    return params == nullptr ? nullptr : params->ble_adhoc;
}

}  // namespace

// These numbers repeat the in-class initialisers in the header, so a changed default has to be
// changed in both places.
void AlgorithmParams::MagneticProcessingParams::resetForTesting() {
    step_frequency.store(10);
    history.store(30);
    min_history.store(10);
    perturbation_level.store(2);
    score_proc_algo_type.store(DissimilarityScoreProcAlgoType::CONSTANT_SCALE);
    score_distribution_scale.store(5.0f);
    score_threshold.store(40.0f);
    score_type.store(DissimilarityScoreType::VARIANCE);
    allow_partial_history.store(false);
    large_score_weight_percentage.store(0.05f);
}

void AlgorithmParams::init() {
    // Without this guard a repeated call would overwrite the switches that applyBuildingParams has
    // since set for the current building.
    if (isInitialized.load()) return;

    const int32_t device = Current::device_type;
    if (device == Common::DEVICE_ANDROID || device == Common::DEVICE_IOS) {
        run_gps.store(true);
        run_wifi_rss.store(true);
        run_wifi_connectivity.store(true);
        run_wifi_handoff.store(true);
        run_ble_rss.store(true);
        run_beacon_proximity.store(true);
        // Dead reckoning needs all three sensors, so a phone with an accelerometer and gravity but
        // no gyroscope starts with inertials off.
        run_inertials.store(isInertialProcessingValid());
        run_mag_field.store(true);
        run_barometer.store(Current::has_barometer);
        // Each platform gets one peer BLE role: Android advertises and iOS listens.
        run_ble_adhoc_advertise.store(device == Common::DEVICE_ANDROID);
        run_ble_adhoc_listener.store(device == Common::DEVICE_IOS);
    } else {
        // The source switches keep the values they had; the mode switch below still applies and
        // the start still counts as initialised.
        debugLog.e("AlgorithmParams.cpp -> device type is neither android nor ios!!!");
    }

    // Has to follow the device block, because kiosk mode overrides switches that were just set
    // there. On an iOS kiosk, the block above sets listener on and advertise off, and case 3 then
    // turns them into listener off and advertise on.
    switch (Current::sdk_mode) {
        case 1:  // normal positioning
            record_analytics.store(true);
            record_cpp_internal_state.store(false);
            break;
        case 2:  // calibration
            run_geofences.store(false);
            record_analytics.store(false);
            record_cpp_internal_state.store(false);
            break;
        case 3:  // kiosk
            run_geofences.store(false);
            record_analytics.store(false);
            run_inertials.store(false);
            run_mag_field.store(false);
            run_ble_adhoc_listener.store(false);
            record_cpp_internal_state.store(false);
            run_ble_adhoc_advertise.store(true);
            break;
        case 5:  // simulator
            record_analytics.store(false);
            record_cpp_internal_state.store(false);
            break;
        // The recording and geofence flags keep whatever value they already hold.
        default:  // data capture (4) and anything else
            break;
    }

    isInitialized.store(true);
}

// Inertials, barometer, geofences and recording are not touched here and stay as they were. Values
// are copied into the atomics, so nothing refers to buildingParams after the call.
void AlgorithmParams::applyBuildingParams(const BuildingParams& buildingParams) {
    const AlgorithmConfigParams& algorithm = buildingParams.getAlgorithmConfigParams();
    const BeaconParams& beacon = buildingParams.getBeaconParams();
    const RelativeMagFieldConfig& magnetic = algorithm.getRelativeMagFieldConfig();
    const int32_t device = Current::device_type;

    // Both roles need the building's switch, and the device type then picks one: with the switch
    // on, Android gets advertise on and listener off. With it off, both are off.
    run_ble_adhoc_advertise.store(algorithm.processBleAdHoc() && device == Common::DEVICE_ANDROID);
    run_ble_adhoc_listener.store(algorithm.processBleAdHoc() && device == Common::DEVICE_IOS);
    // Android scans whatever the building says; on other devices the IMDF switch decides.
    run_wifi_rss.store(device == Common::DEVICE_ANDROID || algorithm.processImdf());
    run_wifi_connectivity.store(algorithm.processWifiConnectivity());
    run_wifi_handoff.store(algorithm.processApHandOff());
    run_gps.store(algorithm.processGps());
    // A building without deployed beacons turns both BLE sources off, even when its processing
    // switches are on.
    run_ble_rss.store(beacon.hasDeployedBeacons() && beacon.processBleRss());
    run_beacon_proximity.store(beacon.hasDeployedBeacons() && beacon.processBeaconProximity());

    // The settings below are copied even when matching is disabled. Each store is atomic on its
    // own but the group is not, so a reader may briefly see the new history beside the old
    // min_history. allow_partial_history and large_score_weight_percentage are not written here
    // and keep their values.
    run_mag_field.store(magnetic.isEnabled());
    MagneticProcessingParams::step_frequency.store(magnetic.getStepFrequency());
    MagneticProcessingParams::history.store(magnetic.getHistory());
    MagneticProcessingParams::min_history.store(magnetic.getMinHistory());
    MagneticProcessingParams::perturbation_level.store(magnetic.getPerturbationLevel());
    MagneticProcessingParams::score_proc_algo_type.store(magnetic.getScoreProcAlgoType());
    MagneticProcessingParams::score_distribution_scale.store(magnetic.getScoreDistributionScale());
    MagneticProcessingParams::score_threshold.store(magnetic.getScoreThreshold());
    MagneticProcessingParams::score_type.store(magnetic.getScoreType());
}

void AlgorithmParams::set(const DeveloperOptionParams& params) {
    // Stored first so that the getters used for the log line below already see the new options. A
    // reader still holding the previous object keeps it alive through its own shared pointer.
    dev_params.store(std::make_shared<DeveloperOptionParams>(params));

    // Each group is optional, and a null group leaves the matching settings as they are.
    if (params.config != nullptr) {
        record_analytics.store(params.config->record_analytics);
        record_cpp_internal_state.store(params.config->record_cpp_internal_state);
    }

    if (const auto& processing = params.processing; processing != nullptr) {
        if (processing->wifi_rss_smoothing != nullptr) {
            use_wifi_linear_avg.store(processing->wifi_rss_smoothing->use_linear_avg);
        }
        if (processing->ble_rss_smoothing != nullptr) {
            use_ble_linear_avg.store(processing->ble_rss_smoothing->use_linear_avg);
        }
        if (const auto& magnetic = processing->mag_field_processing; magnetic != nullptr) {
            // The new object holds no values of its own, since the settings are static members;
            // its presence only makes magneticProcessingParams return it. The stores below
            // therefore change what every holder reads.
            dev_magnetic_processing_params.store(std::make_shared<MagneticProcessingParams>());
            MagneticProcessingParams::step_frequency.store(magnetic->step_frequency);
            MagneticProcessingParams::history.store(magnetic->history);
            MagneticProcessingParams::min_history.store(magnetic->min_history);
            MagneticProcessingParams::perturbation_level.store(magnetic->perturbation_level);
            MagneticProcessingParams::score_proc_algo_type.store(convert(magnetic->score_proc_algo_type));
            MagneticProcessingParams::score_distribution_scale.store(magnetic->score_distribution_scale);
            MagneticProcessingParams::score_threshold.store(magnetic->score_threshold);
            MagneticProcessingParams::score_type.store(convert(magnetic->score_type));
            MagneticProcessingParams::allow_partial_history.store(magnetic->allow_partial_history);
            MagneticProcessingParams::large_score_weight_percentage.store(
                magnetic->large_score_weight_percentage);
        }
    }

    // Goes through the getters rather than the raw flags, so the line shows the switches in force
    // after developer overrides.
    debugLog.v(
        "Custom AlgorithmParams -> gps: %s, wifi: %s, wifi_connect: %s, wifi_handoff: %s, \nble: %s, "
        "ble_prox: %s, "
        "inertials: %s, mag_field: %s, barometer: %s",
        yesNo(runGps()), yesNo(runWifiRss()), yesNo(runWifiConnectivity()), yesNo(runWifiHandOff()),
        yesNo(runBleRss()), yesNo(runBeaconProximity()), yesNo(runInertials()), yesNo(runMagField()),
        yesNo(runBarometer()));
}

void AlgorithmParams::reset() {
    // Lets the next init pass its guard. The source switches are left alone here, as init writes
    // them again on a known device type.
    isInitialized.store(false);
    // Zero lies far in the past as Unix time, so no pause is in force.
    next_allowed_particle_injection_unix_time_ms.store(0.0);
    blue_dot_criteria.store(nullptr);
}

void AlgorithmParams::resetForTesting() {
    // Covers the three members that the list below leaves out: the initialised flag, the pause end
    // and the blue-dot criteria. The values below must match the header's initialisers.
    reset();
    run_gps.store(true);
    run_wifi_rss.store(true);
    run_ble_rss.store(true);
    run_inertials.store(true);
    run_mag_field.store(true);
    run_barometer.store(true);
    run_zero_barometer.store(false);
    run_beacon_proximity.store(false);
    run_wifi_connectivity.store(true);
    run_wifi_handoff.store(true);
    run_ble_adhoc_advertise.store(false);
    run_ble_adhoc_listener.store(false);
    run_geofences.store(true);
    record_analytics.store(false);
    record_cpp_internal_state.store(false);
    use_wifi_linear_avg.store(false);
    use_ble_linear_avg.store(true);
    useTrueSamplingFreqs.store(false);
    display_distribution_stats.store(false);
    runPropertyPositioningParticleFilter.store(false);
    runPropertyPredictiveMotion.store(false);
    try_snap_blue_dot_to_route.store(true);
    weighting_scheme.store(MAX);
    ACC_SAMPLING_FREQ.store(100.0f);
    GYRO_SAMPLING_FREQ.store(100.0f);
    MAG_SAMPLING_FREQ.store(50.0f);
    GRAVITY_SAMPLING_FREQ.store(50.0f);
    BAROMETER_SAMPLING_FREQ.store(10.0f);
    SAMPLING_FREQ_BUFFER_PERCENT.store(0.2f);
    DELAY_PARTICLE_INJECTION_ASSIST_POS_MS.store(120000.0f);
    DELAY_PARTICLE_INJECTION_OUT_TO_INDOOR_MS.store(10000.0f);
    DELAY_PARTICLE_INJECTION_BAROMETER_FLOOR_CHANGE_MS.store(10000.0f);
    MagneticProcessingParams::resetForTesting();
    // While developer options remained, the getters would go on returning their switches instead
    // of the flags restored above.
    dev_params.store(nullptr);
    dev_magnetic_processing_params.store(nullptr);
}

// The developer's value wins in both directions: use_gps false stops GPS although run_gps is true.
// Once the sources group is present it decides for all nine source getters, not just for switches
// that differ.
bool AlgorithmParams::runGps() {
    const auto sources = developerSources();
    return sources != nullptr ? sources->use_gps : run_gps.load();
}

bool AlgorithmParams::runWifiRss() {
    const auto sources = developerSources();
    return sources != nullptr ? sources->use_wifi_rss : run_wifi_rss.load();
}

bool AlgorithmParams::runBleRss() {
    const auto sources = developerSources();
    return sources != nullptr ? sources->use_ble_rss : run_ble_rss.load();
}

bool AlgorithmParams::runInertials() {
    const auto sources = developerSources();
    return sources != nullptr ? sources->use_inertials : run_inertials.load();
}

bool AlgorithmParams::runMagField() {
    const auto sources = developerSources();
    return sources != nullptr ? sources->use_mag_field : run_mag_field.load();
}

bool AlgorithmParams::runBarometer() {
    const auto sources = developerSources();
    return sources != nullptr ? sources->use_barometer : run_barometer.load();
}

bool AlgorithmParams::runBeaconProximity() {
    const auto sources = developerSources();
    return sources != nullptr ? sources->use_ble_proximity : run_beacon_proximity.load();
}

bool AlgorithmParams::runWifiConnectivity() {
    const auto sources = developerSources();
    return sources != nullptr ? sources->use_wifi_connectivity : run_wifi_connectivity.load();
}

bool AlgorithmParams::runWifiHandOff() {
    const auto sources = developerSources();
    return sources != nullptr ? sources->use_wifi_handoff : run_wifi_handoff.load();
}

bool AlgorithmParams::runBleAdHocAdvertise() {
    const auto bleAdhoc = developerBleAdhoc();
    return bleAdhoc != nullptr ? bleAdhoc->advertise : run_ble_adhoc_advertise.load();
}

bool AlgorithmParams::runBleAdHocListener() {
    const auto bleAdhoc = developerBleAdhoc();
    return bleAdhoc != nullptr ? bleAdhoc->listener : run_ble_adhoc_listener.load();
}

// The default result is non-null but has a use count of 0, so test the pointer and not the count.
std::shared_ptr<const AlgorithmParams::MagneticProcessingParams> AlgorithmParams::magneticProcessingParams() {
    std::shared_ptr<const MagneticProcessingParams> developer = dev_magnetic_processing_params.load();
    if (developer != nullptr) return developer;
    // The default holder is a static: hand it out without ownership.
    return std::shared_ptr<const MagneticProcessingParams>(std::shared_ptr<void>(),
                                                           &magnetic_processing_params);
}

bool AlgorithmParams::isInertialProcessingValid() {
    return Current::has_accelerometer && Current::has_gravity && Current::has_gyroscope;
}

bool AlgorithmParams::isParticleInjectionAllowed() {
    // Reads the engine-wide flag directly, not runInertials, so a developer override of inertials
    // has no effect on this check.
    if (!run_inertials.load()) return true;
    const double now = TimeHelper::unixTime_ms();
    const double end = next_allowed_particle_injection_unix_time_ms.load();
    // The comparison is strict, so injection is still refused in the very millisecond the pause
    // ends. With 2500 ms left the log shows 2.5.
    if (now - end > 0.0) return true;
    debugLog.v("AlgorithmParams: Skip_Particle_Injection -> Remaining dT_s: %.1f", (end - now) * 0.001);
    return false;
}

void AlgorithmParams::stopParticleInjection(double delay_ms) {
    // For example, a pause of 120000 ms requested at time 1000000 ends at 1120000. A request for
    // 10000 ms at 1005000 would end at 1015000, which is earlier, so the stored end stays. When
    // another thread changes the value first, the failed exchange reloads current and the loop
    // compares again.
    const double end = TimeHelper::unixTime_ms() + delay_ms;
    double current = next_allowed_particle_injection_unix_time_ms.load();
    // An atomic maximum: a NaN end compares false and changes nothing.
    while (end > current &&
           !next_allowed_particle_injection_unix_time_ms.compare_exchange_weak(current, end)) {
    }
}

// A plain store, because the maximum in stopParticleInjection could never move the end back.
void AlgorithmParams::resumeParticleInjection() { next_allowed_particle_injection_unix_time_ms.store(0.0); }

float AlgorithmParams::getDesiredSensor_dT_ms(Common::SensorType sensorType) {
    float rate = 0.0f;
    switch (sensorType) {
        case Common::ACCELEROMETER:
            rate = ACC_SAMPLING_FREQ.load();
            break;
        case Common::GYROSCOPE:
            rate = GYRO_SAMPLING_FREQ.load();
            break;
        case Common::MAGNETOMETER:
            rate = MAG_SAMPLING_FREQ.load();
            break;
        case Common::BAROMETER:
            rate = BAROMETER_SAMPLING_FREQ.load();
            break;
        case Common::GRAVITY:
            rate = GRAVITY_SAMPLING_FREQ.load();
            break;
        default:
            break;
    }
    // Covers both a sensor type without a rate and a rate set to zero, and keeps a zero rate from
    // reaching the division.
    if (rate == 0.0f) return 0.0f;
    // The head-room shortens the period: 100 Hz with 0.2 gives 1000 / 120, about 8.3 ms instead of
    // 10. Samples arriving slightly early at the nominal rate thus still exceed the period. The 10
    // Hz barometer gets about 83.3 ms.
    return 1000.0f / (rate * (1.0f + SAMPLING_FREQ_BUFFER_PERCENT.load()));
}

// The developer options and the engine use separate enums, so values are mapped by name and not
// cast.
DissimilarityScoreProcAlgoType AlgorithmParams::convert(
    DeveloperOptionParams::DissimilarityScoreProcAlgoType type) {
    return type == DeveloperOptionParams::SCORE_PROC_VARIABLE_SCALE
               ? DissimilarityScoreProcAlgoType::VARIABLE_SCALE
               : DissimilarityScoreProcAlgoType::CONSTANT_SCALE;
}

DissimilarityScoreType AlgorithmParams::convert(DeveloperOptionParams::DissimilarityScoreType type) {
    return type == DeveloperOptionParams::SCORE_VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY
               ? DissimilarityScoreType::VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY
               : DissimilarityScoreType::VARIANCE;
}

}  // namespace VelnoraCpp

#pragma once

#include <atomic>
#include <memory>

#include "engine/core/Common.h"
#include "engine/core/ValidBlueDotErrorType.h"
#include "engine/core/params/DissimilarityScoreProcAlgoType.h"
#include "engine/core/params/DissimilarityScoreType.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProbWeightingScheme.h"
#include "engine/dev-tools/visualization/models/DeveloperOptionParams.h"

namespace VelnoraCpp {

class BlueDotCriteria;
class BuildingParams;

// The engine-wide algorithm switches and settings: which data sources and processing stages run, the
// sensor rates the engine asks for, the magnetic-matching settings, the particle-injection pause, the
// blue-dot criteria and the developer overrides. It has no instances: every member is static.
//
// Threads: every switch and setting is an atomic, written on the service manager's and controllers'
// queues (start, building changes, developer options) and read by every processing stage without a lock;
// readers accept the previous or the new value. The three shared pointers are atomic shared pointers, so
// a reader always obtains the old or the new object whole.
//
// Lifecycle: the members hold their initial values from load time on. `init` adapts them once per engine
// start to the device and SDK mode, `applyBuildingParams` to the building the user is in, `set` to the
// developer options; `reset` (engine destruction) makes the next start run `init` again and keeps
// everything else.
class AlgorithmParams {
  public:
    AlgorithmParams() = delete;

    // The magnetic-matching settings. They are static members, so every holder (the default instance and
    // the developer one) reads the same values.
    class MagneticProcessingParams {
      public:
        MagneticProcessingParams() = default;
        virtual ~MagneticProcessingParams() = default;

        // Matching runs on every step whose count is a multiple of this number.
        static inline std::atomic<int32_t> step_frequency{10};
        // Steps of history needed before matching runs (unless partial history is allowed).
        static inline std::atomic<int32_t> history{30};
        // Fewest steps of history before matching.
        static inline std::atomic<int32_t> min_history{10};
        static inline std::atomic<int32_t> perturbation_level{2};
        static inline std::atomic<DissimilarityScoreProcAlgoType> score_proc_algo_type{
            DissimilarityScoreProcAlgoType::CONSTANT_SCALE};
        static inline std::atomic<float> score_distribution_scale{5.0f};
        // Score threshold for a magnetic update.
        static inline std::atomic<float> score_threshold{40.0f};
        static inline std::atomic<DissimilarityScoreType> score_type{DissimilarityScoreType::VARIANCE};
        // Whether an update may use a partial history.
        static inline std::atomic<bool> allow_partial_history{false};
        // Weight share of large scores.
        static inline std::atomic<float> large_score_weight_percentage{0.05f};

        // Every setting back to its default. For tests only.
        static void resetForTesting();
    };

    // --- Source and stage switches.

    static inline std::atomic<bool> run_gps{true};
    // Wi-Fi scans (on iOS: the building's IMDF switch, see applyBuildingParams).
    static inline std::atomic<bool> run_wifi_rss{true};
    static inline std::atomic<bool> run_ble_rss{true};
    // Inertial sensors (dead reckoning).
    static inline std::atomic<bool> run_inertials{true};
    static inline std::atomic<bool> run_mag_field{true};
    static inline std::atomic<bool> run_barometer{true};
    // The barometer reports a zero sampling rate (set by the floor detector).
    static inline std::atomic<bool> run_zero_barometer{false};
    static inline std::atomic<bool> run_beacon_proximity{false};
    // The connected access point.
    static inline std::atomic<bool> run_wifi_connectivity{true};
    // Access-point hand-off detection.
    static inline std::atomic<bool> run_wifi_handoff{true};
    // Advertise this device to peers, listen to peers' advertisements (peer BLE).
    static inline std::atomic<bool> run_ble_adhoc_advertise{false};
    static inline std::atomic<bool> run_ble_adhoc_listener{false};
    // Triggers and geofences.
    static inline std::atomic<bool> run_geofences{true};
    // Positioning and mobile analytics.
    static inline std::atomic<bool> record_analytics{false};
    // The engine's internal-state packages.
    static inline std::atomic<bool> record_cpp_internal_state{false};
    // Signal-strength smoothing by a linear average (Wi-Fi, BLE).
    static inline std::atomic<bool> use_wifi_linear_avg{false};
    static inline std::atomic<bool> use_ble_linear_avg{true};
    // True: the sensor intake passes every sample; false: a sensor's sample only once more than its
    // desired period (getDesiredSensor_dT_ms) has passed since the last passed one.
    static inline std::atomic<bool> useTrueSamplingFreqs{false};
    // Distribution statistics of the particle filter's stages.
    static inline std::atomic<bool> display_distribution_stats{false};
    // The property-level (outdoor) controller runs its particle filter.
    static inline std::atomic<bool> runPropertyPositioningParticleFilter{false};
    // Predicted paths are used at property level.
    static inline std::atomic<bool> runPropertyPredictiveMotion{false};
    // Snap the blue dot to the active route.
    static inline std::atomic<bool> try_snap_blue_dot_to_route{true};
    // The particle weighting scheme, set by the particle-filter service when it loads a filter.
    static inline std::atomic<ParticleMaxProbWeightingScheme> weighting_scheme{MAX};

    // --- Sensor rates, Hz, and the head-room added to each.

    static inline std::atomic<float> ACC_SAMPLING_FREQ{100.0f};
    static inline std::atomic<float> GYRO_SAMPLING_FREQ{100.0f};
    static inline std::atomic<float> MAG_SAMPLING_FREQ{50.0f};
    static inline std::atomic<float> GRAVITY_SAMPLING_FREQ{50.0f};
    static inline std::atomic<float> BAROMETER_SAMPLING_FREQ{10.0f};
    static inline std::atomic<float> SAMPLING_FREQ_BUFFER_PERCENT{0.2f};

    // --- Particle injection pauses, milliseconds.

    // After an initialisation from assisted positioning, an outdoor-to-indoor initialisation and a
    // barometric floor change.
    static inline std::atomic<float> DELAY_PARTICLE_INJECTION_ASSIST_POS_MS{120000.0f};
    static inline std::atomic<float> DELAY_PARTICLE_INJECTION_OUT_TO_INDOOR_MS{10000.0f};
    static inline std::atomic<float> DELAY_PARTICLE_INJECTION_BAROMETER_FLOOR_CHANGE_MS{10000.0f};
    // Unix milliseconds before which injection is paused.
    static inline std::atomic<double> next_allowed_particle_injection_unix_time_ms{0.0};

    // Whether init has run since the last reset.
    static inline std::atomic<bool> isInitialized{false};

    // The default magnetic settings holder.
    static inline MagneticProcessingParams magnetic_processing_params;
    // When the blue dot may be shown; null until set or first evaluated.
    static inline std::atomic<std::shared_ptr<BlueDotCriteria>> blue_dot_criteria;
    // A copy of the last developer options; null when none were given.
    static inline std::atomic<std::shared_ptr<DeveloperOptionParams>> dev_params;
    // Set when developer magnetic settings were given.
    static inline std::atomic<std::shared_ptr<MagneticProcessingParams>> dev_magnetic_processing_params;

    // --- Set-up.

    // Once per engine start: the source switches by device type (Current::device_type), then the
    // recording and mode switches by SDK mode (Current::sdk_mode). A second call before reset does
    // nothing.
    static void init();
    // Copies the building's source switches and magnetic settings into the engine-wide ones, so that they
    // follow the building the user is in.
    static void applyBuildingParams(const BuildingParams& buildingParams);
    // Takes the developer options: keeps a copy, applies their recording, smoothing and magnetic settings,
    // and logs the resulting source switches at verbose level.
    static void set(const DeveloperOptionParams& params);
    // Clears isInitialized, the injection pause and the blue-dot criteria; developer options stay. Called
    // when the engine facade is destroyed.
    static void reset();
    // Every member back to its initial value, developer options and magnetic settings included, so that
    // tests start from a freshly loaded library whatever ran before. For tests only.
    static void resetForTesting();

    // --- Source switches as the processing stages read them: the developer's switch when the developer
    // options carry the group, else the engine-wide one.

    static bool runGps();
    static bool runWifiRss();
    static bool runBleRss();
    static bool runInertials();
    static bool runMagField();
    static bool runBarometer();
    static bool runBeaconProximity();
    static bool runWifiConnectivity();
    static bool runWifiHandOff();
    static bool runBleAdHocAdvertise();
    static bool runBleAdHocListener();

    static bool isReceivingZeroBarometer() { return run_zero_barometer.load(); }
    static void setRunZeroBarometer(bool flag) { run_zero_barometer.store(flag); }

    // The magnetic settings holder in force: the developer one when set, else the default one (both read
    // the same settings). Never null.
    static std::shared_ptr<const MagneticProcessingParams> magneticProcessingParams();

    // Whether the phone has the accelerometer, gravity and gyroscope that dead reckoning needs.
    static bool isInertialProcessingValid();
    // Always true.
    static bool shouldOfferBlueDot() { return true; }
    // Replaces the blue-dot criteria (null makes the default apply again). Contradictory criteria (both
    // enable-always and disable-always) are rejected with an error line and the criteria in force kept.
    // Defined with the blue-dot criteria (engine/data-fusion/), so a caller links velnora_data_fusion.
    static void setBlueDotCriteria(std::shared_ptr<BlueDotCriteria> criteria);
    // Why the blue dot may not be shown under the criteria in force (the default criteria, stored on first
    // use, when none are set); BLUE_DOT_NO_ERROR when it may. Defined with the blue-dot criteria
    // (engine/data-fusion/), so a caller links velnora_data_fusion.
    static ValidBlueDotErrorType getValidBlueDotErrorType();

    // --- Particle-injection pause.

    // Whether the particle filter may inject now: always while run_inertials is off, else once the pause
    // has ended (a refusal is logged at verbose level with the remaining seconds).
    static bool isParticleInjectionAllowed();
    // Pauses injection until now + `delay_ms`, unless a running pause ends later: a shorter request never
    // shortens a pause.
    static void stopParticleInjection(double delay_ms);
    // Ends the pause at once.
    static void resumeParticleInjection();

    // The sampling period the engine wants for a sensor, milliseconds: 1000 / (rate × (1 + head-room)),
    // 0 for a sensor type without a rate.
    static float getDesiredSensor_dT_ms(Common::SensorType sensorType);

    // Developer score kinds as engine settings: 1 gives the variable scale or the variance accounting for
    // map uncertainty, any other value the constant scale or the plain variance.
    static DissimilarityScoreProcAlgoType convert(DeveloperOptionParams::DissimilarityScoreProcAlgoType type);
    static DissimilarityScoreType convert(DeveloperOptionParams::DissimilarityScoreType type);
};

}  // namespace VelnoraCpp

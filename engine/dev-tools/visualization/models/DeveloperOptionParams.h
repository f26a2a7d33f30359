#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace VelnoraCpp {

class RssConstantParams;

// The developer options the host hands to the engine facade: groups of switches and overrides, each
// group optional (null when absent). A copyable record; a copy shares the groups, which nobody changes
// once the record is handed over.
//
// The groups in the record's order: config, ble_adhoc, fusion, sources, processing, visualizations,
// toasts. The algorithm parameters read config, ble_adhoc, sources and processing; the developer switches
// (DeveloperParams) read every group but ble_adhoc.
class DeveloperOptionParams {
  public:
    // Signal-strength paradigm forced by the developer.
    enum RssParadigms : int32_t {
        RSS_PARADIGM_NONE = 0,
        RSS_PARADIGM_BAYESIAN = 1,
        RSS_PARADIGM_MAX_LIKELIHOOD = 2,
        RSS_PARADIGM_MANUAL = 3,
    };

    // Signal-strength calculator forced by the developer.
    enum RssCalcType : int32_t {
        RSS_CALC_NONE = 0,
        RSS_CALC_GC = 1,
        RSS_CALC_WNN = 2,
    };

    // Magnetic score processing: constant or variable scale.
    enum DissimilarityScoreProcAlgoType : int32_t {
        SCORE_PROC_CONSTANT_SCALE = 0,
        SCORE_PROC_VARIABLE_SCALE = 1,
    };

    // Magnetic score: the variance, or the variance accounting for the map's uncertainty.
    enum DissimilarityScoreType : int32_t {
        SCORE_VARIANCE = 0,
        SCORE_VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY = 1,
    };

    // Recording switches, the testing positioning mode and the device a data-capture replay pretends to
    // be (0 none, 1 Android, 2 iOS).
    struct Config {
        bool record_analytics = false;
        bool record_cpp_internal_state = false;
        bool enable_testing_positioning_mode = false;
        int32_t device_type = 0;
    };

    // Peer BLE: advertise this device, listen to peers.
    struct BleAdhoc {
        bool advertise = false;
        bool listener = false;
    };

    // The particle weighting scheme by name ("Max", "5_3_1", "Descending By 1"; other text reads as "Max").
    struct Fusion {
        std::string particle_weighting_scheme;
    };

    // Which data sources run.
    struct Sources {
        bool use_gps = false;
        bool use_wifi_rss = false;
        bool use_wifi_connectivity = false;
        bool use_wifi_handoff = false;
        bool use_ble_rss = false;
        bool use_ble_proximity = false;
        bool use_inertials = false;
        bool use_mag_field = false;
        bool use_barometer = false;
    };

    // Smoothing of one signal kind.
    struct RssSmoothing {
        bool use_linear_avg = false;
        // A replacement for the signal type's built-in smoothing and fingerprint parameter set; null
        // leaves the built-in set in force.
        std::shared_ptr<const RssConstantParams> rss_constant_params;
    };

    // Fingerprint processing of one signal kind.
    struct RssProcessing {
        RssParadigms paradigm = RSS_PARADIGM_NONE;
        RssCalcType calc_type = RSS_CALC_NONE;
        // Applied only when not negative.
        float relative_prob_threshold = -1.0f;
    };

    // Magnetic matching; numeric settings of 0 or less leave the building's values in force.
    struct MagFieldProcessing {
        int32_t step_frequency = 0;
        int32_t history = 0;
        int32_t min_history = 0;
        int32_t perturbation_level = 0;
        DissimilarityScoreProcAlgoType score_proc_algo_type = SCORE_PROC_CONSTANT_SCALE;
        float score_distribution_scale = 0.0f;
        float score_threshold = 0.0f;
        DissimilarityScoreType score_type = SCORE_VARIANCE;
        bool allow_partial_history = false;
        float large_score_weight_percentage = 0.0f;
    };

    // Processing overrides, each optional.
    struct Processing {
        std::shared_ptr<RssSmoothing> wifi_rss_smoothing;
        std::shared_ptr<RssProcessing> wifi_rss_processing;
        std::shared_ptr<RssSmoothing> ble_rss_smoothing;
        std::shared_ptr<RssProcessing> ble_rss_processing;
        std::shared_ptr<MagFieldProcessing> mag_field_processing;
    };

    // Developer plots, each switching on the plot of the developer switch of the same name.
    struct Visualizations {
        bool plot_init_ellipse = false;
        bool plot_gps = false;
        bool plot_wifi_connectivity = false;
        bool plot_wifi_rss_heatmap = false;
        bool plot_wifi_rss_ellipse = false;
        bool plot_mag_field_heatmap = false;
        bool plot_ble_rss_heatmap = false;
        bool plot_ble_rss_ellipse = false;
        bool plot_ble_adhoc = false;
        bool plot_beacon_proximity_heatmap = false;
        bool plot_beacon_proximity_ellipse = false;
        bool plot_fused_position = false;
        bool plot_particles = false;
        bool plot_predicted_path = false;
        bool plot_inertials_delta_gyro = false;
        bool plot_inertials_eskf = false;
        bool plot_inertials_traj_graph = false;
        bool plot_geofences = false;
        bool plot_mixed_hex_grid = false;
    };

    // Developer toasts; the group's presence turns toasts on.
    struct Toasts {
        bool toast_algorithm_init = false;
        bool toast_barometer = false;
        bool toast_phone_placement = false;
        bool toast_property_building_versions = false;
        bool plot_ble_adhocPower = false;
    };

    // Every group absent.
    DeveloperOptionParams() = default;
    DeveloperOptionParams(const DeveloperOptionParams&) = default;
    DeveloperOptionParams& operator=(const DeveloperOptionParams&) = default;
    virtual ~DeveloperOptionParams() = default;

    std::shared_ptr<Config> config;
    std::shared_ptr<BleAdhoc> ble_adhoc;
    std::shared_ptr<Fusion> fusion;
    std::shared_ptr<Sources> sources;
    std::shared_ptr<Processing> processing;
    std::shared_ptr<Visualizations> visualizations;
    std::shared_ptr<Toasts> toasts;
};

}  // namespace VelnoraCpp

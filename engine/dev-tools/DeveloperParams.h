#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProbWeightingScheme.h"
#include "engine/dev-tools/visualization/models/DeveloperOptionParams.h"

namespace VelnoraCpp {

// The process-wide developer switches: which developer plots and toasts the engine's modules produce and
// which developer overrides of processing parameters apply. A class of static members only. Every plot
// and toast starts off and every override absent; `set` fills them from the developer options.
//
// Threads: the switches are plain statics written by `set` on the facade's thread during set-up and read
// by the processing modules afterwards; only `is_initialized` is atomic.
class DeveloperParams {
  public:
    DeveloperParams() = delete;

    // The developer's source switches, each empty while no sources group was given. The relative
    // magnetic-field matching reads use_mag_field; the algorithm parameters read the option record itself.
    static inline std::optional<bool> use_gps;
    static inline std::optional<bool> use_wifi_rss;
    static inline std::optional<bool> use_wifi_connectivity;
    static inline std::optional<bool> use_wifi_handoff;
    static inline std::optional<bool> use_ble_rss;
    static inline std::optional<bool> use_ble_proximity;
    static inline std::optional<bool> use_inertials;
    static inline std::optional<bool> use_mag_field;
    static inline std::optional<bool> use_barometer;
    // The developer's Wi-Fi and BLE smoothing records; null when none. A record's parameter set, when it
    // carries one, replaces the built-in set of its signal type (RssConstants).
    static inline std::shared_ptr<DeveloperOptionParams::RssSmoothing> wifi_rss_smoothing;
    static inline std::shared_ptr<DeveloperOptionParams::RssSmoothing> ble_rss_smoothing;
    // The developer's Wi-Fi and BLE fingerprint processing; null when none.
    static inline std::shared_ptr<DeveloperOptionParams::RssProcessing> wifi_rss_processing;
    static inline std::shared_ptr<DeveloperOptionParams::RssProcessing> ble_rss_processing;
    // The developer's magnetic matching settings; null when none.
    static inline std::shared_ptr<DeveloperOptionParams::MagFieldProcessing> mag_field_processing;
    // Whether developer toasts reach the developer manager's queue; true while the last `set` carried a
    // toasts group.
    static inline bool enable_toasts = false;
    // When on, each valid property data and building display part announces its name, id, positioning
    // mode and data version as a toast.
    static inline bool toast_property_building_versions = false;
    // When on, the placement classifier's state changes are shown as toasts, and the phone placement
    // controller runs its placement-record timer.
    static inline bool toast_phone_placement = false;
    // When on, floor detection's barometric floor changes and the barometer landmark matches are shown as
    // toasts.
    static inline bool toast_barometer = false;
    // When on, the start of location services shows "Algorithm Initialized..." as a toast.
    static inline bool toast_algorithm_init = false;
    // The device a data-capture replay pretends to be: 0 none (the recording decides), 1 Android, 2 iOS.
    static inline int32_t device_type = 0;
    // When on, every location fix the intake takes in is plotted on the developer channel "gps_ellipse".
    // Off by default.
    static inline bool plot_gps = false;
    // When on, the dead-reckoning hub plots the trajectory of its steps turned by the gyro heading changes
    // ("delta_gyro_traj") and along the attitude filter's heading ("eskf_traj"). Off by default.
    static inline bool plot_inertials_delta_gyro = false;
    static inline bool plot_inertials_eskf = false;
    // When on, the trajectory graph is plotted ("traj_graph"). Off by default.
    static inline bool plot_inertials_traj_graph = false;
    // The developer's particle weighting scheme; when present the particle filter uses it in place of the
    // building's. Empty by default.
    static inline std::optional<ParticleMaxProbWeightingScheme> particle_weighting_scheme;
    // When on, the particle filter service plots its initial ellipse ("init_ellipse"), its particles
    // ("particles") and the peaks of every published estimate ("fused_pos_ellipses"). Off by default.
    static inline bool plot_init_ellipse = false;
    static inline bool plot_particles = false;
    static inline bool plot_fused_position = false;
    // When on, the blue dot publishes each path it is given to follow ("predictedPath"). Off by default.
    static inline bool plot_predicted_path = false;
    // When on, the radio stages plot what they compute, each under its own key: the connected access
    // point and its hand-off ("apEstimate"), the fingerprint cluster heat maps ("wifi_cluster_heatmap",
    // "ble_cluster_heatmap") and positions ("wifi_rss_ellipse", "ble_rss_ellipse"), the peer position
    // ("ble_ad_hoc_ellipse") and the beacon proximity ("beacon_prox_heatmap", "beacon_prox_ellipse").
    // Off by default.
    static inline bool plot_wifi_connectivity = false;
    static inline bool plot_wifi_rss_heatmap = false;
    static inline bool plot_wifi_rss_ellipse = false;
    static inline bool plot_ble_rss_heatmap = false;
    static inline bool plot_ble_rss_ellipse = false;
    static inline bool plot_ble_adhoc = false;
    static inline bool plot_beacon_proximity_heatmap = false;
    static inline bool plot_beacon_proximity_ellipse = false;
    // When on, the particle filter's magnetic update plots the normalised instantaneous probability of
    // each occupied hex as a fading heat map ("mag_field_heatmap"). Off by default.
    static inline bool plot_mag_field_heatmap = false;
    // When on, the geofence and alert triggers are plotted ("geofence_triggers", "notify_alert_triggers").
    // Off by default.
    static inline bool plot_geofences = false;
    // The mixed hex grid's plot switch; no module reads it. Off by default.
    static inline bool plot_mixed_hex_grid = false;
    // When on (with toasts enabled), every broadcast peer position is announced with its sender's powers.
    static inline bool plot_ble_adhocPower = false;
    // Whether `set` has run since the last `reset`.
    static inline std::atomic<bool> is_initialized{false};

    // Copies the groups that `params` carries: config (device_type,
    // Current::enable_testing_positioning_mode), sources (the nine source switches), processing (the five
    // pointers, null included), fusion (the weighting scheme parsed from its name, logged), visualizations
    // (the nineteen plot switches) and toasts; an absent group leaves its switches as they are, except that
    // without a toasts group `enable_toasts` turns off. Then marks the switches initialised. Facade thread,
    // during set-up.
    static void set(const DeveloperOptionParams& params);
    // Clears `is_initialized` only: the switches keep what `set` gave them (engine facade destruction).
    static void reset();
    // Every switch back to its start value, so that tests start from a freshly loaded library whatever ran
    // before. For tests only.
    static void resetForTesting();
};

}  // namespace VelnoraCpp

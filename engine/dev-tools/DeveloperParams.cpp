#include "engine/dev-tools/DeveloperParams.h"

#include "engine/core/Current.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

void DeveloperParams::set(const DeveloperOptionParams& params) {
    if (params.config != nullptr) {
        device_type = params.config->device_type;
        Current::enable_testing_positioning_mode = params.config->enable_testing_positioning_mode;
    }
    if (params.sources != nullptr) {
        const DeveloperOptionParams::Sources& sources = *params.sources;
        use_gps = sources.use_gps;
        use_wifi_rss = sources.use_wifi_rss;
        use_wifi_connectivity = sources.use_wifi_connectivity;
        use_wifi_handoff = sources.use_wifi_handoff;
        use_ble_rss = sources.use_ble_rss;
        use_ble_proximity = sources.use_ble_proximity;
        use_inertials = sources.use_inertials;
        use_mag_field = sources.use_mag_field;
        use_barometer = sources.use_barometer;
    }
    if (params.processing != nullptr) {
        wifi_rss_smoothing = params.processing->wifi_rss_smoothing;
        ble_rss_smoothing = params.processing->ble_rss_smoothing;
        wifi_rss_processing = params.processing->wifi_rss_processing;
        ble_rss_processing = params.processing->ble_rss_processing;
        mag_field_processing = params.processing->mag_field_processing;
    }
    if (params.fusion != nullptr) {
        const std::string& name = params.fusion->particle_weighting_scheme;
        particle_weighting_scheme = parseParticleMaxProbWeightingSchemeName(name);
        debugLog.v(
            "DeveloperParams -> params.fusion -> params.fusion->particle_weighting_scheme: %s => "
            "weighting_scheme: %s",
            name.c_str(), particleMaxProbWeightingSchemeName(*particle_weighting_scheme).c_str());
    }
    if (params.visualizations != nullptr) {
        const DeveloperOptionParams::Visualizations& plots = *params.visualizations;
        plot_init_ellipse = plots.plot_init_ellipse;
        plot_gps = plots.plot_gps;
        plot_wifi_connectivity = plots.plot_wifi_connectivity;
        plot_wifi_rss_heatmap = plots.plot_wifi_rss_heatmap;
        plot_wifi_rss_ellipse = plots.plot_wifi_rss_ellipse;
        plot_mag_field_heatmap = plots.plot_mag_field_heatmap;
        plot_ble_rss_heatmap = plots.plot_ble_rss_heatmap;
        plot_ble_rss_ellipse = plots.plot_ble_rss_ellipse;
        plot_ble_adhoc = plots.plot_ble_adhoc;
        plot_beacon_proximity_heatmap = plots.plot_beacon_proximity_heatmap;
        plot_beacon_proximity_ellipse = plots.plot_beacon_proximity_ellipse;
        plot_fused_position = plots.plot_fused_position;
        plot_particles = plots.plot_particles;
        plot_predicted_path = plots.plot_predicted_path;
        plot_inertials_delta_gyro = plots.plot_inertials_delta_gyro;
        plot_inertials_eskf = plots.plot_inertials_eskf;
        plot_inertials_traj_graph = plots.plot_inertials_traj_graph;
        plot_geofences = plots.plot_geofences;
        plot_mixed_hex_grid = plots.plot_mixed_hex_grid;
    }
    // Without a toasts group the toast switches keep their values, but no toast is sent.
    enable_toasts = params.toasts != nullptr;
    if (params.toasts != nullptr) {
        toast_algorithm_init = params.toasts->toast_algorithm_init;
        toast_barometer = params.toasts->toast_barometer;
        toast_phone_placement = params.toasts->toast_phone_placement;
        toast_property_building_versions = params.toasts->toast_property_building_versions;
        plot_ble_adhocPower = params.toasts->plot_ble_adhocPower;
    }
    is_initialized.store(true);
}

void DeveloperParams::reset() { is_initialized.store(false); }

void DeveloperParams::resetForTesting() {
    use_gps.reset();
    use_wifi_rss.reset();
    use_wifi_connectivity.reset();
    use_wifi_handoff.reset();
    use_ble_rss.reset();
    use_ble_proximity.reset();
    use_inertials.reset();
    use_mag_field.reset();
    use_barometer.reset();
    wifi_rss_smoothing = nullptr;
    ble_rss_smoothing = nullptr;
    wifi_rss_processing = nullptr;
    ble_rss_processing = nullptr;
    mag_field_processing = nullptr;
    enable_toasts = false;
    toast_property_building_versions = false;
    toast_phone_placement = false;
    toast_barometer = false;
    toast_algorithm_init = false;
    device_type = 0;
    plot_gps = false;
    plot_predicted_path = false;
    plot_inertials_delta_gyro = false;
    plot_inertials_eskf = false;
    plot_inertials_traj_graph = false;
    particle_weighting_scheme.reset();
    plot_init_ellipse = false;
    plot_particles = false;
    plot_fused_position = false;
    plot_wifi_connectivity = false;
    plot_wifi_rss_heatmap = false;
    plot_wifi_rss_ellipse = false;
    plot_ble_rss_heatmap = false;
    plot_ble_rss_ellipse = false;
    plot_ble_adhoc = false;
    plot_beacon_proximity_heatmap = false;
    plot_beacon_proximity_ellipse = false;
    plot_mag_field_heatmap = false;
    plot_geofences = false;
    plot_mixed_hex_grid = false;
    plot_ble_adhocPower = false;
    is_initialized.store(false);
}

}  // namespace VelnoraCpp

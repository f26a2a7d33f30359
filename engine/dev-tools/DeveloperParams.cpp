#include "engine/dev-tools/DeveloperParams.h"

#include "engine/core/Current.h"

namespace VelnoraCpp {

void DeveloperParams::set(const DeveloperOptionParams& params) {
    if (params.config != nullptr) {
        Current::enable_testing_positioning_mode = params.config->enable_testing_positioning_mode;
    }
    if (params.sources != nullptr) {
        use_mag_field = params.sources->use_mag_field;
    }
    if (params.processing != nullptr) {
        wifi_rss_smoothing = params.processing->wifi_rss_smoothing;
        ble_rss_smoothing = params.processing->ble_rss_smoothing;
        wifi_rss_processing = params.processing->wifi_rss_processing;
        ble_rss_processing = params.processing->ble_rss_processing;
        mag_field_processing = params.processing->mag_field_processing;
    }
    if (params.visualizations != nullptr) {
        plot_gps = params.visualizations->plot_gps;
        plot_inertials_delta_gyro = params.visualizations->plot_inertials_delta_gyro;
        plot_inertials_eskf = params.visualizations->plot_inertials_eskf;
        plot_inertials_traj_graph = params.visualizations->plot_inertials_traj_graph;
        plot_wifi_connectivity = params.visualizations->plot_wifi_connectivity;
        plot_wifi_rss_heatmap = params.visualizations->plot_wifi_rss_heatmap;
        plot_wifi_rss_ellipse = params.visualizations->plot_wifi_rss_ellipse;
        plot_ble_rss_heatmap = params.visualizations->plot_ble_rss_heatmap;
        plot_ble_rss_ellipse = params.visualizations->plot_ble_rss_ellipse;
        plot_ble_adhoc = params.visualizations->plot_ble_adhoc;
        plot_beacon_proximity_heatmap = params.visualizations->plot_beacon_proximity_heatmap;
        plot_beacon_proximity_ellipse = params.visualizations->plot_beacon_proximity_ellipse;
    }
    // Without a toasts group the toast switches keep their values, but no toast is sent.
    enable_toasts = params.toasts != nullptr;
    if (params.toasts != nullptr) {
        toast_property_building_versions = params.toasts->toast_property_building_versions;
        toast_phone_placement = params.toasts->toast_phone_placement;
        toast_barometer = params.toasts->toast_barometer;
        plot_ble_adhocPower = params.toasts->plot_ble_adhocPower;
    }
    is_initialized.store(true);
}

void DeveloperParams::reset() { is_initialized.store(false); }

void DeveloperParams::resetForTesting() {
    use_mag_field.reset();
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
    plot_ble_adhocPower = false;
    is_initialized.store(false);
}

}  // namespace VelnoraCpp

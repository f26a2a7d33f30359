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
        wifi_rss_processing = params.processing->wifi_rss_processing;
        ble_rss_processing = params.processing->ble_rss_processing;
        mag_field_processing = params.processing->mag_field_processing;
    }
    if (params.visualizations != nullptr) {
        plot_gps = params.visualizations->plot_gps;
        plot_inertials_delta_gyro = params.visualizations->plot_inertials_delta_gyro;
        plot_inertials_eskf = params.visualizations->plot_inertials_eskf;
        plot_inertials_traj_graph = params.visualizations->plot_inertials_traj_graph;
    }
    // Without a toasts group the toast switches keep their values, but no toast is sent.
    enable_toasts = params.toasts != nullptr;
    if (params.toasts != nullptr) {
        toast_property_building_versions = params.toasts->toast_property_building_versions;
        toast_phone_placement = params.toasts->toast_phone_placement;
    }
    is_initialized.store(true);
}

void DeveloperParams::reset() { is_initialized.store(false); }

void DeveloperParams::resetForTesting() {
    use_mag_field.reset();
    wifi_rss_processing = nullptr;
    ble_rss_processing = nullptr;
    mag_field_processing = nullptr;
    enable_toasts = false;
    toast_property_building_versions = false;
    toast_phone_placement = false;
    plot_gps = false;
    plot_inertials_delta_gyro = false;
    plot_inertials_eskf = false;
    plot_inertials_traj_graph = false;
    is_initialized.store(false);
}

}  // namespace VelnoraCpp

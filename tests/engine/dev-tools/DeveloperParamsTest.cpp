#include "engine/dev-tools/DeveloperParams.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>

#include "engine/core/Current.h"

namespace VelnoraCpp {
namespace {

class DeveloperParamsTest : public testing::Test {
  protected:
    void SetUp() override { DeveloperParams::resetForTesting(); }
    void TearDown() override {
        DeveloperParams::resetForTesting();
        Current::enable_testing_positioning_mode = false;
    }
};

TEST_F(DeveloperParamsTest, SetCopiesOnlyTheGroupsItCarries) {
    DeveloperParams::set(DeveloperOptionParams());
    EXPECT_TRUE(DeveloperParams::is_initialized);
    EXPECT_FALSE(DeveloperParams::use_mag_field.has_value());
    EXPECT_EQ(DeveloperParams::wifi_rss_processing, nullptr);
    EXPECT_EQ(DeveloperParams::mag_field_processing, nullptr);
    EXPECT_FALSE(Current::enable_testing_positioning_mode);

    DeveloperOptionParams full;
    full.config = std::make_shared<DeveloperOptionParams::Config>();
    full.config->enable_testing_positioning_mode = true;
    full.sources = std::make_shared<DeveloperOptionParams::Sources>();
    full.sources->use_mag_field = false;
    full.processing = std::make_shared<DeveloperOptionParams::Processing>();
    full.processing->wifi_rss_processing = std::make_shared<DeveloperOptionParams::RssProcessing>();
    full.processing->mag_field_processing = std::make_shared<DeveloperOptionParams::MagFieldProcessing>();
    DeveloperParams::set(full);
    EXPECT_TRUE(Current::enable_testing_positioning_mode);
    ASSERT_TRUE(DeveloperParams::use_mag_field.has_value());
    EXPECT_FALSE(*DeveloperParams::use_mag_field);
    EXPECT_EQ(DeveloperParams::wifi_rss_processing, full.processing->wifi_rss_processing);
    EXPECT_EQ(DeveloperParams::ble_rss_processing, nullptr);
    EXPECT_EQ(DeveloperParams::mag_field_processing, full.processing->mag_field_processing);

    // A record without groups leaves everything as it was; reset clears only the initialised flag.
    DeveloperParams::set(DeveloperOptionParams());
    DeveloperParams::reset();
    EXPECT_FALSE(DeveloperParams::is_initialized);
    EXPECT_TRUE(Current::enable_testing_positioning_mode);
    EXPECT_TRUE(DeveloperParams::use_mag_field.has_value());
    EXPECT_NE(DeveloperParams::mag_field_processing, nullptr);

    // A processing group with null pointers clears the overrides.
    DeveloperOptionParams empty;
    empty.processing = std::make_shared<DeveloperOptionParams::Processing>();
    DeveloperParams::set(empty);
    EXPECT_EQ(DeveloperParams::wifi_rss_processing, nullptr);
    EXPECT_EQ(DeveloperParams::mag_field_processing, nullptr);
}

TEST_F(DeveloperParamsTest, ToastsGroupTurnsToastsOnAndItsAbsenceOnlyTurnsThemOff) {
    EXPECT_FALSE(DeveloperParams::enable_toasts);
    EXPECT_FALSE(DeveloperParams::toast_property_building_versions);
    EXPECT_FALSE(DeveloperParams::toast_phone_placement);
    EXPECT_FALSE(DeveloperParams::toast_barometer);

    DeveloperOptionParams withToasts;
    withToasts.toasts = std::make_shared<DeveloperOptionParams::Toasts>();
    withToasts.toasts->toast_property_building_versions = true;
    withToasts.toasts->toast_phone_placement = true;
    withToasts.toasts->toast_barometer = true;
    withToasts.toasts->toast_algorithm_init = true;
    withToasts.toasts->plot_ble_adhocPower = true;
    DeveloperParams::set(withToasts);
    EXPECT_TRUE(DeveloperParams::enable_toasts);
    EXPECT_TRUE(DeveloperParams::toast_algorithm_init);
    EXPECT_TRUE(DeveloperParams::plot_ble_adhocPower);
    EXPECT_TRUE(DeveloperParams::toast_property_building_versions);
    EXPECT_TRUE(DeveloperParams::toast_phone_placement);
    EXPECT_TRUE(DeveloperParams::toast_barometer);

    // A record without toasts turns toasts off and keeps the toast switches.
    DeveloperParams::set(DeveloperOptionParams());
    EXPECT_FALSE(DeveloperParams::enable_toasts);
    EXPECT_TRUE(DeveloperParams::toast_property_building_versions);
    EXPECT_TRUE(DeveloperParams::toast_algorithm_init);
    EXPECT_TRUE(DeveloperParams::plot_ble_adhocPower);

    // A toasts group with the switch off clears it while toasts stay on.
    withToasts.toasts->toast_property_building_versions = false;
    DeveloperParams::set(withToasts);
    EXPECT_TRUE(DeveloperParams::enable_toasts);
    EXPECT_FALSE(DeveloperParams::toast_property_building_versions);
}

// The plot switches start off, follow a visualizations group, keep their values without one, and are
// cleared by resetForTesting.
TEST_F(DeveloperParamsTest, VisualizationsGroupSetsThePlotSwitches) {
    struct Switch {
        const char* name;
        bool* value;
        bool DeveloperOptionParams::Visualizations::*option;
    };
#define PLOT_SWITCH(name) \
    { #name, &DeveloperParams::name, &DeveloperOptionParams::Visualizations::name }
    const Switch switches[] = {
        PLOT_SWITCH(plot_init_ellipse),
        PLOT_SWITCH(plot_gps),
        PLOT_SWITCH(plot_wifi_connectivity),
        PLOT_SWITCH(plot_wifi_rss_heatmap),
        PLOT_SWITCH(plot_wifi_rss_ellipse),
        PLOT_SWITCH(plot_mag_field_heatmap),
        PLOT_SWITCH(plot_ble_rss_heatmap),
        PLOT_SWITCH(plot_ble_rss_ellipse),
        PLOT_SWITCH(plot_ble_adhoc),
        PLOT_SWITCH(plot_beacon_proximity_heatmap),
        PLOT_SWITCH(plot_beacon_proximity_ellipse),
        PLOT_SWITCH(plot_fused_position),
        PLOT_SWITCH(plot_particles),
        PLOT_SWITCH(plot_predicted_path),
        PLOT_SWITCH(plot_inertials_delta_gyro),
        PLOT_SWITCH(plot_inertials_eskf),
        PLOT_SWITCH(plot_inertials_traj_graph),
        PLOT_SWITCH(plot_geofences),
        PLOT_SWITCH(plot_mixed_hex_grid),
    };
#undef PLOT_SWITCH
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        EXPECT_FALSE(*s.value);
        DeveloperOptionParams params;
        params.visualizations = std::make_shared<DeveloperOptionParams::Visualizations>();
        (*params.visualizations).*s.option = true;
        DeveloperParams::set(params);
        for (const Switch& other : switches) EXPECT_EQ(*other.value, &other == &s) << other.name;
        DeveloperParams::set(DeveloperOptionParams());
        EXPECT_TRUE(*s.value);
        DeveloperParams::resetForTesting();
        EXPECT_FALSE(*s.value);
    }
}

// The config, sources and fusion groups: device type, the nine optional source switches, and the
// weighting scheme parsed from its name (unknown names read as Max).
TEST_F(DeveloperParamsTest, ConfigSourcesAndFusionGroupsFillTheirSwitches) {
    std::optional<bool>* const sourceSwitches[] = {
        &DeveloperParams::use_gps,
        &DeveloperParams::use_wifi_rss,
        &DeveloperParams::use_wifi_connectivity,
        &DeveloperParams::use_wifi_handoff,
        &DeveloperParams::use_ble_rss,
        &DeveloperParams::use_ble_proximity,
        &DeveloperParams::use_inertials,
        &DeveloperParams::use_mag_field,
        &DeveloperParams::use_barometer,
    };
    for (const std::optional<bool>* value : sourceSwitches) EXPECT_FALSE(value->has_value());
    EXPECT_FALSE(DeveloperParams::particle_weighting_scheme.has_value());

    DeveloperOptionParams params;
    params.config = std::make_shared<DeveloperOptionParams::Config>();
    params.config->device_type = 2;
    params.sources = std::make_shared<DeveloperOptionParams::Sources>();
    params.sources->use_gps = true;
    params.sources->use_barometer = true;
    params.fusion = std::make_shared<DeveloperOptionParams::Fusion>();
    params.fusion->particle_weighting_scheme = "Descending By 1";
    DeveloperParams::set(params);
    EXPECT_EQ(DeveloperParams::device_type, 2);
    const bool expected[] = {true, false, false, false, false, false, false, false, true};
    for (size_t i = 0; i < std::size(sourceSwitches); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(sourceSwitches[i]->has_value());
        EXPECT_EQ(**sourceSwitches[i], expected[i]);
    }
    EXPECT_EQ(DeveloperParams::particle_weighting_scheme, DESCENDING_BY_1);

    const struct {
        const char* name;
        ParticleMaxProbWeightingScheme scheme;
    } schemes[] = {{"5_3_1", WEIGHTS_5_3_1}, {"Max", MAX}, {"descending by 1", MAX}, {"", MAX}};
    for (const auto& c : schemes) {
        SCOPED_TRACE(c.name);
        params.fusion->particle_weighting_scheme = c.name;
        DeveloperParams::set(params);
        EXPECT_EQ(DeveloperParams::particle_weighting_scheme, c.scheme);
    }

    // A record without these groups keeps all of them.
    DeveloperParams::set(DeveloperOptionParams());
    EXPECT_EQ(DeveloperParams::device_type, 2);
    EXPECT_EQ(DeveloperParams::use_gps, true);
    EXPECT_EQ(DeveloperParams::particle_weighting_scheme, MAX);
}

}  // namespace
}  // namespace VelnoraCpp

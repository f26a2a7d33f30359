#include "engine/dev-tools/DeveloperParams.h"

#include <gtest/gtest.h>

#include <memory>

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
    DeveloperParams::set(withToasts);
    EXPECT_TRUE(DeveloperParams::enable_toasts);
    EXPECT_TRUE(DeveloperParams::toast_property_building_versions);
    EXPECT_TRUE(DeveloperParams::toast_phone_placement);
    EXPECT_TRUE(DeveloperParams::toast_barometer);

    // A record without toasts turns toasts off and keeps the toast switches.
    DeveloperParams::set(DeveloperOptionParams());
    EXPECT_FALSE(DeveloperParams::enable_toasts);
    EXPECT_TRUE(DeveloperParams::toast_property_building_versions);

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
    const Switch switches[] = {
        {"plot_gps", &DeveloperParams::plot_gps, &DeveloperOptionParams::Visualizations::plot_gps},
        {"plot_inertials_delta_gyro", &DeveloperParams::plot_inertials_delta_gyro,
         &DeveloperOptionParams::Visualizations::plot_inertials_delta_gyro},
        {"plot_inertials_eskf", &DeveloperParams::plot_inertials_eskf,
         &DeveloperOptionParams::Visualizations::plot_inertials_eskf},
        {"plot_inertials_traj_graph", &DeveloperParams::plot_inertials_traj_graph,
         &DeveloperOptionParams::Visualizations::plot_inertials_traj_graph},
    };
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

}  // namespace
}  // namespace VelnoraCpp

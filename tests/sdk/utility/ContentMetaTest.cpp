/*
 * Checks fixed values that the SDK's metadata classes hand out, together with an analytics switch
 * and the bundle object. Accessors are compared by address where one shared object must come back
 * on each call. The switch and the framework bundle path are process-wide state, so the order of
 * steps in those two tests matters.
 */
#include <gtest/gtest.h>

#include "sdk/utility/AppBundle.h"
#include "sdk/utility/VLConfigMeta.h"
#include "sdk/utility/VLTypeMeta.h"
#include "sdk/utility/VLUIMeta.h"

namespace Velnora {
namespace {

TEST(ContentMetaTest, ImageTypesConvertOnlyFromTheirExactCodes) {
    EXPECT_EQ(VLTypeMeta::imageTypeFromRaw("cp-"), VLTypeMeta::imageType::compressed);
    EXPECT_EQ(VLTypeMeta::imageTypeFromRaw("ep-"), VLTypeMeta::imageType::expanded);
    EXPECT_EQ(VLTypeMeta::raw(VLTypeMeta::imageType::expanded), "ep-");
    for (const char* text : {"CP-", "cp", " cp-", "cp- ", "ep_", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(VLTypeMeta::imageTypeFromRaw(text).has_value());
    }
}

TEST(ContentMetaTest, ColoursThatNameOneBaseColourAreOneObject) {
    const VLUIColorMeta& colors = VLUIMeta::color();
    EXPECT_EQ(&colors, &VLUIMeta::color());
    // These compare pointers, not colour values: text_dark_gray and button_normal_gray are one
    // object, while dark_gray_main is a separate object with the same red component.
    EXPECT_EQ(colors.text_dark_gray, colors.button_normal_gray);
    EXPECT_NE(colors.dark_gray_main, colors.text_dark_gray);
    EXPECT_EQ(colors.dark_gray_main->red, colors.text_dark_gray->red);
    EXPECT_NE(colors.loading_red, colors.icons_red);
    const PlatformColor& pink = *colors.promotion_popup_background_red;
    EXPECT_EQ(pink.red, 1.0);
    EXPECT_EQ(pink.green, 0.922);
    EXPECT_EQ(pink.blue, 0.933);
    EXPECT_EQ(pink.alpha, 0.2);
    EXPECT_EQ(colors.button_selected_gray->green, 0.608);

    EXPECT_EQ(VLUIMeta::cornerRadius().button_half_round, 15.0);
    EXPECT_EQ(VLUIMeta::text().planMyRouteViewControllerTitle, "Plan My Route");
    EXPECT_EQ(VLUIMeta::mapLocationChangeAnimationDuration, 0.4f);
}

TEST(ContentMetaTest, AnalyticsSwitchKeepsTheLastValue) {
    EXPECT_FALSE(VLConfigMeta::ifLogAnalytics());
    VLConfigMeta::setIfLogAnalytics(true);
    EXPECT_TRUE(VLConfigMeta::ifLogAnalytics());
    // The switch outlives the test, so it is put back to the false that the first check expects.
    VLConfigMeta::setIfLogAnalytics(false);
}

TEST(ContentMetaTest, AppBundleIsTheFrameworkBundle) {
    EXPECT_EQ(&AppBundle::shared(), &AppBundle::shared());
    // The path is set after shared() has already been called, so bundle() has to reflect a path
    // that arrives later.
    PlatformBundle::setFrameworkBundlePath("/");
    ASSERT_NE(AppBundle::shared().bundle(), nullptr);
    EXPECT_EQ(AppBundle::shared().bundle()->path(), "/");
}

}  // namespace
}  // namespace Velnora

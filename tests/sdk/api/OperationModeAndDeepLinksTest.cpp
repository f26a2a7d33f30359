// Operation modes and the engine modes they start; the deep-link vocabulary.
#include <gtest/gtest.h>

#include <string_view>

#include "sdk/api/delegates/DeepLinkConcern.h"
#include "sdk/api/delegates/DeepLinkParameter.h"
#include "sdk/utility/OperationMode.h"

namespace Velnora {
namespace {

TEST(OperationModeAndDeepLinksTest, EachModeStartsItsEngineModeAndNoneStartsTheKiosk) {
    struct Case {
        OperationMode mode;
        // The raw number of the mode, checked so that reordering the enumerators does not go
        // unnoticed.
        int64_t value;
        EnumSdkMode engine;
    };
    for (const Case& c : {Case{OperationMode::Positioning, 0, EnumSdkMode::positioning},
                          Case{OperationMode::DataCapture, 1, EnumSdkMode::dataCapture},
                          Case{OperationMode::Calibration, 2, EnumSdkMode::calibration},
                          Case{OperationMode::LocationSimulator, 3, EnumSdkMode::simulator}}) {
        EXPECT_EQ(static_cast<int64_t>(c.mode), c.value);
        // The mapping cannot be a plain cast: LocationSimulator is 3 while its engine mode is 5,
        // and DataCapture is 1 while its engine mode is 4.
        EXPECT_EQ(engineSdkMode(c.mode), c.engine) << c.value;
        EXPECT_NE(engineSdkMode(c.mode), EnumSdkMode::kiosk);
    }
    EXPECT_EQ(static_cast<int64_t>(EnumSdkMode::simulator), 5);
    EXPECT_EQ(static_cast<int64_t>(EnumSdkMode::dataCapture), 4);
}

TEST(OperationModeAndDeepLinksTest, DeepLinkTextsAreTheLinkVocabulary) {
    EXPECT_EQ(path(DeepLinkConcern::Routing), "routing");
    EXPECT_EQ(path(DeepLinkConcern::Select), "select");
    EXPECT_EQ(path(DeepLinkConcern::Alert), "alert");
    EXPECT_EQ(path(DeepLinkConcern::Emergency), "emergency");
    // The comparison is exact, including case, so "alertStatus" and "alertJsonData" must keep
    // their capitals.
    const std::pair<DeepLinkParameter, std::string_view> names[] = {
        {DeepLinkParameter::PropertyId, "property"},
        {DeepLinkParameter::BuildingId, "building"},
        {DeepLinkParameter::FloorId, "floor"},
        {DeepLinkParameter::EntityId, "entity"},
        {DeepLinkParameter::AlertId, "alert"},
        {DeepLinkParameter::AlertStatus, "alertStatus"},
        {DeepLinkParameter::AlertJsonData, "alertJsonData"},
    };
    // `name` here is the function under test; the table is called `names` so that it does not hide
    // it.
    for (const auto& [parameter, text] : names) EXPECT_EQ(name(parameter), text);
    // "alert" is both a concern and a parameter, so the word alone does not tell which is meant;
    // its place in the link has to.
    EXPECT_EQ(name(DeepLinkParameter::AlertId), path(DeepLinkConcern::Alert));
}

}  // namespace
}  // namespace Velnora

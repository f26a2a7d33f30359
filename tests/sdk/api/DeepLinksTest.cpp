// The deep-link vocabulary shared with the host application.
#include <gtest/gtest.h>

#include <string_view>

#include "sdk/api/delegates/DeepLinkConcern.h"
#include "sdk/api/delegates/DeepLinkParameter.h"

namespace Velnora {
namespace {

// Pins the literal texts that path() gives for the concerns and name() for the parameters, so a
// changed spelling in either mapping fails here.
TEST(DeepLinksTest, DeepLinkTextsAreTheLinkVocabulary) {
    EXPECT_EQ(path(DeepLinkConcern::Routing), "routing");
    EXPECT_EQ(path(DeepLinkConcern::Select), "select");
    EXPECT_EQ(path(DeepLinkConcern::Alert), "alert");
    EXPECT_EQ(path(DeepLinkConcern::Emergency), "emergency");
    const std::pair<DeepLinkParameter, std::string_view> names[] = {
        {DeepLinkParameter::PropertyId, "property"},
        {DeepLinkParameter::BuildingId, "building"},
        {DeepLinkParameter::FloorId, "floor"},
        {DeepLinkParameter::EntityId, "entity"},
        {DeepLinkParameter::AlertId, "alert"},
        {DeepLinkParameter::AlertStatus, "alertStatus"},
        {DeepLinkParameter::AlertJsonData, "alertJsonData"},
    };
    for (const auto& [parameter, text] : names) EXPECT_EQ(name(parameter), text);
    // "alert" serves as a concern's path and also as the name of the parameter that carries the
    // alert's id, so a change to one text has to be made to the other too.
    EXPECT_EQ(name(DeepLinkParameter::AlertId), path(DeepLinkConcern::Alert));
}

}  // namespace
}  // namespace Velnora

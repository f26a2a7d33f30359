// Category replies, category references, style switches, time zones and destination instructions:
// required and optional keys and what encoding leaves out.

#include "sdk/models/PropertyCategoriesResponse.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sdk/models/CategoryInfo.h"
#include "sdk/models/DestinationInstructionsEntity.h"
#include "sdk/models/GlobalCategoriesResponse2.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"
#include "sdk/models/StyleOption.h"
#include "sdk/models/timeZone.h"

namespace Velnora {
namespace {

TEST(CategoryRepliesTest, OptionalKeysAreLeftOutWhenAbsent) {
    const std::string json =
        R"({"syncId":"s","imageBaseUrl":null,"roots":[{"name":{"en":"A"},"categoryId":"a"}],)"
        R"("categories":[{"name":{"en":"A"},"categoryId":"a","iconImage":"i","subCategories":["b"]},)"
        R"({"name":{"en":"B"},"categoryId":"b"}]})";
    DecodeResult<PropertyCategoriesResponse> reply = JsonDecoder::decode<PropertyCategoriesResponse>(json);
    ASSERT_TRUE(reply.ok());
    EXPECT_FALSE(reply->imageBaseUrl.has_value());
    const nlohmann::json written = nlohmann::json::parse(*JsonEncoder::encode(reply.value()));
    EXPECT_FALSE(written.contains("imageBaseUrl"));
    EXPECT_FALSE(written["categories"][1].contains("iconImage"));
    EXPECT_FALSE(written["categories"][1].contains("subCategories"));
    EXPECT_EQ(JsonDecoder::decode<PropertyCategoriesResponse>(written.dump()).value(), reply.value());
}

TEST(CategoryRepliesTest, RepliesThatFailAsAWhole) {
    const char* cases[] = {
        R"({"syncId":"s","categories":[]})",
        R"({"syncId":"s","roots":null,"categories":[]})",
        R"({"syncId":"s","roots":[],"categories":[{"categoryId":"a"}]})",
        R"({"syncId":"s","roots":[],"categories":[{"name":{"en":null},"categoryId":"a"}]})",
        R"({"syncId":"s","roots":[],"categories":[{"name":{},"categoryId":"a","subCategories":"b"}]})",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(JsonDecoder::decode<PropertyCategoriesResponse>(std::string(json)).ok());
    }
    EXPECT_TRUE(JsonDecoder::decode<PropertyCategoriesResponse>(
                    std::string(R"({"syncId":"s","roots":[],"categories":[]})"))
                    .ok());
    // The global reply requires its image base address.
    EXPECT_FALSE(JsonDecoder::decode<GlobalCategoriesResponse2>(
                     std::string(R"({"syncId":"s","roots":[],"categories":[]})"))
                     .ok());
}

TEST(CategoryRepliesTest, CategoryInfoTravelsUnderUnderscoreId) {
    CategoryInfo info{"c1", {{"en", "Food"}}, std::nullopt};
    EXPECT_EQ(JsonEncoder::encode(info), R"({"name":{"en":"Food"},"_id":"c1"})");
    EXPECT_FALSE(JsonDecoder::decode<CategoryInfo>(std::string(R"({"id":"c1","name":{}})")).ok());
}

TEST(CategoryRepliesTest, DecodedSwitchesStartEmptyUnlikeNewOnes) {
    StyleOption created;
    EXPECT_EQ(created.useText, true);
    DecodeResult<StyleOption> decoded = JsonDecoder::decode<StyleOption>(std::string("{}"));
    ASSERT_TRUE(decoded.ok());
    EXPECT_FALSE(decoded->useIcon || decoded->useText || decoded->freeRotation || decoded->undefined);
    EXPECT_EQ(JsonEncoder::encode(decoded.value()), "{}");

    EXPECT_FALSE(JsonDecoder::decode<timeZone>(std::string("{}")).ok());
    EXPECT_FALSE(JsonDecoder::decode<timeZone>(std::string(R"({"name":"n","offset":"1"})")).ok());
}

TEST(CategoryRepliesTest, DestinationInstructionsRoundTrip) {
    const std::string json =
        R"({"PropertyId":7,"BuildingRoutingMessages":[{"BuildingId":2,"RoutingMessages":[)"
        R"({"EntityId":5,"StartMsg":"Go","EndMsg":"Here"}]}]})";
    DecodeResult<DestinationInstructionsEntity> entity =
        JsonDecoder::decode<DestinationInstructionsEntity>(json);
    ASSERT_TRUE(entity.ok());
    EXPECT_EQ(entity->buildingRoutingMessages.front().routingMessages.front().endMsg, "Here");
    EXPECT_EQ(nlohmann::json::parse(*JsonEncoder::encode(entity.value())), nlohmann::json::parse(json));
}

}  // namespace
}  // namespace Velnora

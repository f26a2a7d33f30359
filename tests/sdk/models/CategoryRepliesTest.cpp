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

// A null image base is read as absent, and an absent member is written as no key at all, not as
// null. The second category has neither icon nor subcategories, which checks the same rule inside
// a list.
TEST(CategoryRepliesTest, OptionalKeysAreLeftOutWhenAbsent) {
    const std::string json =
        R"({"syncId":"s","imageBaseUrl":null,"roots":[{"name":{"en":"A"},"categoryId":"a"}],)"
        R"("categories":[{"name":{"en":"A"},"categoryId":"a","iconImage":"i","subCategories":["b"]},)"
        R"({"name":{"en":"B"},"categoryId":"b"}]})";
    DecodeResult<PropertyCategoriesResponse> reply = JsonDecoder::decode<PropertyCategoriesResponse>(json);
    ASSERT_TRUE(reply.ok());
    EXPECT_FALSE(reply->imageBaseUrl.has_value());
    // The written text is parsed again so that keys can be looked up without depending on their
    // order.
    const nlohmann::json written = nlohmann::json::parse(*JsonEncoder::encode(reply.value()));
    EXPECT_FALSE(written.contains("imageBaseUrl"));
    EXPECT_FALSE(written["categories"][1].contains("iconImage"));
    EXPECT_FALSE(written["categories"][1].contains("subCategories"));
    // The input had a null key that the output lacks, yet both decode to equal records: null and
    // missing mean the same for this optional key.
    EXPECT_EQ(JsonDecoder::decode<PropertyCategoriesResponse>(written.dump()).value(), reply.value());
}

// The rows break one thing each: roots missing, roots null, a category without a name, a null text
// inside a name, and subcategories given as a string. A fault deep inside one category is enough
// to lose the whole reply.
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
    // The same shape with empty lists decodes, even without an image base, which shows that the
    // rows above fail because of their damaged member.
    EXPECT_TRUE(JsonDecoder::decode<PropertyCategoriesResponse>(
                    std::string(R"({"syncId":"s","roots":[],"categories":[]})"))
                    .ok());
    // The global reply requires its image base address.
    EXPECT_FALSE(JsonDecoder::decode<GlobalCategoriesResponse2>(
                     std::string(R"({"syncId":"s","roots":[],"categories":[]})"))
                     .ok());
}

// The member called id travels as "_id". The comparison is with exact text, so it also fixes the
// key order, name before "_id", and shows that the empty last member writes nothing.
TEST(CategoryRepliesTest, CategoryInfoTravelsUnderUnderscoreId) {
    CategoryInfo info{"c1", {{"en", "Food"}}, std::nullopt};
    EXPECT_EQ(JsonEncoder::encode(info), R"({"name":{"en":"Food"},"_id":"c1"})");
    // The plain spelling "id" does not stand in for "_id", so the required key counts as missing.
    EXPECT_FALSE(JsonDecoder::decode<CategoryInfo>(std::string(R"({"id":"c1","name":{}})")).ok());
}

// A StyleOption made in code starts with useText on, but decoding must not apply that default, or
// a reply that says nothing about text would look as if it had asked for it.
TEST(CategoryRepliesTest, DecodedSwitchesStartEmptyUnlikeNewOnes) {
    StyleOption created;
    EXPECT_EQ(created.useText, true);
    DecodeResult<StyleOption> decoded = JsonDecoder::decode<StyleOption>(std::string("{}"));
    ASSERT_TRUE(decoded.ok());
    EXPECT_FALSE(decoded->useIcon || decoded->useText || decoded->freeRotation || decoded->undefined);
    // Getting "{}" back confirms that no default slipped in while decoding, since a filled switch
    // would add a key.
    EXPECT_EQ(JsonEncoder::encode(decoded.value()), "{}");

    // A time zone has no such leniency: an empty object is refused, and so is an offset written as
    // the text "1" instead of a number.
    EXPECT_FALSE(JsonDecoder::decode<timeZone>(std::string("{}")).ok());
    EXPECT_FALSE(JsonDecoder::decode<timeZone>(std::string(R"({"name":"n","offset":"1"})")).ok());
}

// The wire keys start with capitals while the fields do not. Both sides are compared as parsed
// JSON, so key order does not matter but a missing, extra or misspelled key does.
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

// Decoding gives no partial result: one bad member in a message fails its building and with it the
// entity. Empty lists and unknown keys are accepted.
TEST(CategoryRepliesTest, DestinationInstructionsFailAsAWholeOnAnyBadMember) {
    const std::string good = R"({"EntityId":5,"StartMsg":"Go","EndMsg":"Here"})";
    // Wraps the given messages in a valid property and building, so that a row using it can fail
    // only because of the messages.
    const auto reply = [](const std::string& messages) {
        return R"({"PropertyId":7,"BuildingRoutingMessages":[{"BuildingId":2,"RoutingMessages":[)" +
               messages + "]}]}";
    };
    struct Case {
        const char* name;
        std::string json;
        bool reads;
    };
    // The third row is read again by index after the loop, so rows must not be inserted before it.
    // In the row with three messages, the two good ones do not save the reply. The id
    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold, and 5.5 is
    // refused rather than rounded.
    const Case cases[] = {
        {"no buildings", R"({"PropertyId":7,"BuildingRoutingMessages":[]})", true},
        {"a building without messages",
         R"({"PropertyId":7,"BuildingRoutingMessages":[{"BuildingId":2,)"
         R"("RoutingMessages":[]}]})",
         true},
        {"keys no record names, at every level",
         R"({"PropertyId":7,"x":1,"BuildingRoutingMessages":[{"BuildingId":2,"y":[],"RoutingMessages":[)"
         R"({"EntityId":5,"StartMsg":"","EndMsg":"e","z":null}]}]})",
         true},
        {"keys spelled as the fields", R"({"propertyId":7,"buildingRoutingMessages":[]})", false},
        {"an entity id as text", reply(R"({"EntityId":"5","StartMsg":"Go","EndMsg":"Here"})"), false},
        {"a start message null", reply(R"({"EntityId":5,"StartMsg":null,"EndMsg":"Here"})"), false},
        {"a start message as a number", reply(R"({"EntityId":5,"StartMsg":1,"EndMsg":"Here"})"), false},
        {"a third message without its end", reply(good + "," + good + R"(,{"EntityId":6,"StartMsg":"a"})"),
         false},
        {"a fractional entity id", reply(R"({"EntityId":5.5,"StartMsg":"Go","EndMsg":"Here"})"), false},
        {"an entity id beyond 64 bits",
         reply(R"({"EntityId":9223372036854775808,"StartMsg":"a","EndMsg":"b"})"), false},
        {"a building without its id",
         R"({"PropertyId":7,"BuildingRoutingMessages":[{"RoutingMessages":[]}]})", false},
        {"buildings as an object", R"({"PropertyId":7,"BuildingRoutingMessages":{}})", false},
        {"an array body", "[]", false},
        {"an empty body", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeResult<DestinationInstructionsEntity> read =
            JsonDecoder::decode<DestinationInstructionsEntity>(c.json);
        // The check does not stop the test, so one wrong row does not hide the ones after it.
        EXPECT_EQ(read.ok(), c.reads);
    }
    // Written back, a read record keeps the keys it names and drops the others.
    const auto extra = JsonDecoder::decode<DestinationInstructionsEntity>(cases[2].json);
    ASSERT_TRUE(extra.ok());
    // The empty StartMsg is a value and is written back, while x, y and z disappear from their
    // three levels.
    EXPECT_EQ(nlohmann::json::parse(*JsonEncoder::encode(extra.value())),
              nlohmann::json::parse(R"({"PropertyId":7,"BuildingRoutingMessages":[{"BuildingId":2,)"
                                    R"("RoutingMessages":[{"EntityId":5,"StartMsg":"","EndMsg":"e"}]}]})"));
}

// The input carries unknown keys at the top level and in a root. They are dropped on the first
// read, so the comparison is between the two decoded records and not between the texts.
TEST(CategoryRepliesTest, TheGlobalReplyReadsWhatItWrites) {
    const std::string json =
        R"({"syncId":"s-9","imageBaseUrl":"https://img/","extra":true,)"
        R"("roots":[{"name":{"en":"Food"},"categoryId":"r","subCategories":["b","a"],"other":1}],)"
        R"("categories":[{"name":{"en":"B"},"categoryId":"b","iconImage":"ib"},{"name":{},"categoryId":"a"}]})";
    const DecodeResult<GlobalCategoriesResponse2> reply =
        JsonDecoder::decode<GlobalCategoriesResponse2>(json);
    ASSERT_TRUE(reply.ok());
    const DecodeResult<GlobalCategoriesResponse2> again =
        JsonDecoder::decode<GlobalCategoriesResponse2>(*JsonEncoder::encode(reply.value()));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), reply.value());
    // The size must be asserted before indexing, because reading past the end of a vector is
    // undefined.
    ASSERT_EQ(again->categories.size(), 2u);
    // The categories come in as b, then a, and must stay so: the list keeps the order of the reply
    // and is not sorted.
    EXPECT_EQ(again->categories[0].categoryId, "b");
    EXPECT_EQ(again->categories[1].categoryId, "a");
    EXPECT_EQ(again->imageBaseUrl, "https://img/");

    // Empty lists satisfy the required keys; what counts is that roots and categories are present.
    const DecodeResult<GlobalCategoriesResponse2> empty = JsonDecoder::decode<GlobalCategoriesResponse2>(
        std::string(R"({"syncId":"s","imageBaseUrl":"u","roots":[],"categories":[]})"));
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->roots.empty() && empty->categories.empty());
    // Here a null image base fails, whereas PropertyCategoriesResponse reads it as absent. The
    // other rows give a number for the image base, a null syncId, and no categories key.
    for (const char* bad : {R"({"syncId":"s","imageBaseUrl":null,"roots":[],"categories":[]})",
                            R"({"syncId":"s","imageBaseUrl":1,"roots":[],"categories":[]})",
                            R"({"syncId":null,"imageBaseUrl":"u","roots":[],"categories":[]})",
                            R"({"syncId":"s","imageBaseUrl":"u","roots":[]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(JsonDecoder::decode<GlobalCategoriesResponse2>(std::string(bad)).ok());
    }
}

}  // namespace
}  // namespace Velnora

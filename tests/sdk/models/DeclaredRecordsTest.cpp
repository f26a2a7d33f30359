// Records the kit declares for hosts but does not itself request: the bulk property reply, the
// capitalised global category reply, the declared categories, search hits and image references.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sdk/models/CategoryInfo.h"
#include "sdk/models/EntitySearchInfo.h"
#include "sdk/models/GlobalCategoriesResponse.h"
#include "sdk/models/ImageInfo.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"
#include "sdk/models/ProductCategory.h"
#include "sdk/models/PropertyBulkResponse.h"
#include "sdk/models/RootCategory.h"
#include "sdk/models/StyleInformation.h"

namespace Velnora {
namespace {

// An entity that decodes as it stands, so a row that adds something broken beside it fails because
// of the addition.
constexpr char kEntity[] =
    R"({"entityId":1,"buildingId":2,"floorId":3,"holidayOpeningHours":[],"propertyId":4,"longName":{"en":"A"}})";
// Building and floor 0 and a name without any language are still accepted, since the keys are
// there.
constexpr char kInfo[] =
    R"({"entityId":9,"buildingId":0,"floorId":0,"holidayOpeningHours":[],"propertyId":4,"longName":{}})";

// Encodes the record, decodes the text and compares the two, so Record needs an equality operator
// that covers its members. A failed ASSERT returns only from this helper, and the calling test
// carries on.
template <class Record>
void expectSurvivesEncoding(const Record& record) {
    const std::optional<std::string> text = JsonEncoder::encode(record);
    ASSERT_TRUE(text.has_value());
    DecodeResult<Record> again = JsonDecoder::decode<Record>(*text);
    ASSERT_TRUE(again.ok()) << again.error().description();
    EXPECT_EQ(again.value(), record);
}

// Only syncId and imageBaseUrl are required, but an optional part that is present must be fully
// valid: a single bad entity or category fails the whole reply.
TEST(DeclaredRecordsTest, BulkReplyDecodesOnlyWhenEveryBuildingDoes) {
    struct Case {
        const char* name;
        std::string json;
        bool decodes;
    };
    // The closing brace is left off on purpose so that rows can append further keys and then close
    // the object themselves.
    const std::string head = R"({"syncId":"s","imageBaseUrl":"u")";
    // The second row is used again by index after the loop, so its position matters.
    const Case cases[] = {
        {"the two required keys", head + "}", true},
        {"full",
         head + R"(,"info":)" + kInfo + R"(,"categories":[{"name":{"en":"C"},"categoryId":"c"}],)" +
             R"("buildings":{"007":{"info":)" + kInfo + R"(,"entities":[)" + kEntity +
             R"(]},"b":{"entities":[]}}})",
         true},
        {"no image base", R"({"syncId":"s"})", false},
        {"building without entities", head + R"(,"buildings":{"1":{"info":)" + kInfo + "}}}", false},
        {"one bad entity", head + R"(,"buildings":{"1":{"entities":[)" + kEntity + R"(,{"entityId":1}]}}})",
         false},
        {"buildings as an array", head + R"(,"buildings":[]})", false},
        {"bad category", head + R"(,"categories":[{"categoryId":"c"}]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeResult<PropertyBulkResponse> reply = JsonDecoder::decode<PropertyBulkResponse>(c.json);
        ASSERT_EQ(reply.ok(), c.decodes);
        // A refused row holds no value to encode, so only the rows that decode take the round
        // trip.
        if (c.decodes) expectSurvivesEncoding(reply.value());
    }

    // Null is accepted for info and buildings and reads as absent. Encoding then leaves exactly
    // two keys, the required ones, so neither the nulls nor the missing categories are written.
    auto minimal = JsonDecoder::decode<PropertyBulkResponse>(head + R"(,"info":null,"buildings":null})");
    ASSERT_TRUE(minimal.ok());
    EXPECT_FALSE(minimal->info || minimal->categories || minimal->buildings);
    EXPECT_EQ(nlohmann::json::parse(*JsonEncoder::encode(minimal.value())).size(), 2u);

    // Building keys stay texts: "007" is not read as 7.
    auto full = JsonDecoder::decode<PropertyBulkResponse>(cases[1].json);
    // Reading the key as a number would lose the leading zeros and write "7" back.
    EXPECT_EQ(full->buildings->count("007"), 1u);
    // Building "b" has an empty entity list and no info, which is allowed. The reverse, info
    // without entities, is one of the refused rows above.
    EXPECT_FALSE(full->buildings->at("b").info.has_value());
    EXPECT_TRUE(full->buildings->at("b").entities.empty());
}

// A Name comes in two shapes, an object with a list of texts per language or one plain string, and
// both must survive a round trip in the same reply.
TEST(DeclaredRecordsTest, CapitalisedGlobalReplyKeepsItsShapes) {
    const std::string json =
        R"({"CategoryMap":{"k":{"Name":{"en":["Food"]},"CategoryKey":null,"CategoryUID":"u1",)"
        R"("ChildrenUIDs":["u2"],"ParentUIDs":[]},"l":{"Name":"Shops","CategoryUID":"u2"}},)"
        R"("Roots":["u1","u1","u0"]})";
    DecodeResult<GlobalCategoriesResponse> reply = JsonDecoder::decode<GlobalCategoriesResponse>(json);
    ASSERT_TRUE(reply.ok()) << reply.error().description();
    // Roots are held as a set, so the wire list u1, u1, u0 loses its duplicate and its order.
    EXPECT_EQ(reply->roots, (std::set<std::string>{"u0", "u1"}));
    const CategoryDetails& food = reply->categoryMap.at("k");
    EXPECT_FALSE(food.categoryKey.has_value());
    // The text for a language is taken out of its list, so the caller gets "Food" and not an
    // array.
    EXPECT_EQ(food.name.description("en"), "Food");
    // A plain string belongs to no language and therefore answers for any requested one, here
    // "fr".
    EXPECT_EQ(reply->categoryMap.at("l").name.description("fr"), "Shops");
    const nlohmann::json written = nlohmann::json::parse(*JsonEncoder::encode(reply.value()));
    EXPECT_FALSE(written["CategoryMap"]["k"].contains("CategoryKey"));
    // The list around "Food" must be kept when writing, although description() hands out the bare
    // text.
    EXPECT_TRUE(written["CategoryMap"]["k"]["Name"]["en"].is_array());
    expectSurvivesEncoding(reply.value());

    // In turn: a category without its CategoryUID, a null Name, a number among the roots, and no
    // Roots key.
    const char* failing[] = {
        R"({"CategoryMap":{"k":{"Name":"n"}},"Roots":[]})",
        R"({"CategoryMap":{"k":{"Name":null,"CategoryUID":"u"}},"Roots":[]})",
        R"({"CategoryMap":{},"Roots":[1]})",
        R"({"CategoryMap":{}})",
    };
    for (const char* bad : failing) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(JsonDecoder::decode<GlobalCategoriesResponse>(std::string(bad)).ok());
    }
}

TEST(DeclaredRecordsTest, DeclaredCategoriesRequireTheirKeys) {
    auto root = JsonDecoder::decode<RootCategory>(
        std::string(R"({"name":{"en":"R"},"iconImage":"i","subCategories":[]})"));
    ASSERT_TRUE(root.ok());
    expectSurvivesEncoding(root.value());
    // The only thing missing here is iconImage, so this shows that a root category requires it.
    EXPECT_FALSE(JsonDecoder::decode<RootCategory>(std::string(R"({"name":{},"subCategories":[]})")).ok());

    auto product = JsonDecoder::decode<ProductCategory>(
        std::string(R"({"name":{},"subCategories":["a"],"propertyId":null,"categoryId":"p"})"));
    ASSERT_TRUE(product.ok());
    EXPECT_FALSE(product->propertyId.has_value());
    // The exact text fixes the key order and shows that the null propertyId is left out.
    EXPECT_EQ(JsonEncoder::encode(product.value()), R"({"name":{},"subCategories":["a"],"categoryId":"p"})");
    // Optional means that the key may be missing or null, not that a wrong value is ignored: 1.5
    // is no integer and fails the record.
    EXPECT_FALSE(JsonDecoder::decode<ProductCategory>(
                     std::string(R"({"name":{},"subCategories":[],"propertyId":1.5,"categoryId":"p"})"))
                     .ok());

    // These records are built in code instead of decoded, which covers a filled propertyId, the
    // case that the null above leaves out. The initialisers go by position, so reordering the
    // fields breaks them.
    ProductCategory built{{{"en", "P"}}, {}, 12, "p"};
    expectSurvivesEncoding(built);
    EntityInfo::SubCategory sub{{{"en", "S"}}, {"x"}, "i"};
    expectSurvivesEncoding(sub);
}

// Checks the lookup from wire text to key and back. Matching is on the exact wire text: "_id" is
// found but the field name "id" is not, and "Size" with a capital finds nothing.
TEST(DeclaredRecordsTest, KeyListsNameTheirWireTexts) {
    EXPECT_EQ(CategoryInfo::codingKey("_id"), CategoryInfo::CodingKeys::id);
    EXPECT_EQ(CategoryInfo::codingKey("updatedAt"), CategoryInfo::CodingKeys::updatedAt);
    EXPECT_FALSE(CategoryInfo::codingKey("id").has_value());
    EXPECT_EQ(CategoryInfo::stringValue(CategoryInfo::CodingKeys::id), "_id");
    EXPECT_EQ(StyleInformation::codingKey("extent"), StyleInformation::CodingKeys::extent);
    EXPECT_FALSE(StyleInformation::codingKey("Size").has_value());
    EXPECT_EQ(StyleInformation::stringValue(StyleInformation::CodingKeys::iconId), "iconId");
}

TEST(DeclaredRecordsTest, SearchHitsAndImagesFollowTheirKeys) {
    // The two language maps treat null differently. In iconImage it is allowed and its language
    // stays in the map with no text, so "en" is still counted; in longName it fails the whole
    // record.
    auto hit = JsonDecoder::decode<EntitySearchInfo>(std::string(
        R"({"entityId":1,"buildingId":2,"floorId":3,"propertyId":4,"longName":{"en":"A"},"iconImage":{"en":null}})"));
    ASSERT_TRUE(hit.ok());
    EXPECT_EQ(hit->iconImage->count("en"), 1u);
    expectSurvivesEncoding(hit.value());
    EXPECT_FALSE(
        JsonDecoder::decode<EntitySearchInfo>(
            std::string(R"({"entityId":1,"buildingId":2,"floorId":3,"propertyId":4,"longName":{"en":null}})"))
            .ok());

    // An image reference without its filerId is valid and encodes back to an empty object, but a
    // filerId that is present must be text, so the number 5 is refused.
    auto image = JsonDecoder::decode<ImageInfo>(std::string("{}"));
    ASSERT_TRUE(image.ok());
    EXPECT_FALSE(image->filerId.has_value());
    EXPECT_EQ(JsonEncoder::encode(image.value()), "{}");
    EXPECT_FALSE(JsonDecoder::decode<ImageInfo>(std::string(R"({"filerId":5})")).ok());
}

}  // namespace
}  // namespace Velnora

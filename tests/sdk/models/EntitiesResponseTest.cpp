// The content reply with its information record and map entities: the shapes each member accepts, the
// ones that fail the whole reply, and that a file copy decodes back into the same reply.

#include "sdk/models/EntitiesResponse.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"

namespace Velnora {
namespace {

// Three places rely on this text: entityWith strips its last character, so it must end with the
// closing brace; the second test puts it inside a list; and that test also compares the written
// entity with it, so an optional key added here has to survive encoding too.
constexpr char kRequiredEntity[] =
    R"({"entityId":1,"buildingId":2,"floorId":3,"holidayOpeningHours":[],"propertyId":4,"longName":{"en":"Shop"}})";

// The six required keys plus `extra`, a list of members written as JSON text without braces.
std::string entityWith(const std::string& extra) {
    // Works on a copy. For the extra text "keywords":5 the result ends in
    // "longName":{"en":"Shop"},"keywords":5} and is again one object.
    std::string json = kRequiredEntity;
    // Without removing the closing brace the new members would follow a finished object. An empty
    // `extra` would leave a comma before the brace, which is not JSON, so callers pass at least
    // one member.
    json.pop_back();
    return json + "," + extra + "}";
}

// The places that hold null, an empty container or an unusual shape are what the first test reads
// back. In the information record iconImage is one text, iconLight a map of texts and iconDark a
// map of lists, and the holiday period closes on day 1 without a time. Changing such a spot
// changes an expectation below.
constexpr char kRichReply[] = R"({
  "syncId": "sync-9", "imageBaseUrl": "https://img/",
  "info": {
    "entityId": 10, "buildingId": 0, "floorId": 0, "propertyId": 7, "longName": {"en": "Mall"},
    "holidayOpeningHours": [{"periods": [{"open": {"day": 1, "time": 600}, "close": {"day": 1}}],
                             "date": "2026-12-25", "name": "Xmas", "createdAt": "t"}],
    "openingHours": {"mon": [{"open": {"day": 1, "time": 0}, "close": {"day": 1, "time": 1439}, "_id": "p"}]},
    "entityLabelid": "L", "coverImages": {"en": ["c1", "c2"], "fr": null},
    "iconImage": "one-for-all", "iconLight": {"en": "l", "fr": null}, "iconDark": {"en": ["d1", "d2"]},
    "phoneNumber": "+1", "description": {"en": "Big", "fr": null}, "website": {"en": []},
    "address": "1 Main St",
    "addressComponents": {"street": "Main", "city": "C", "province": "P", "country": "X", "postal": "0"},
    "centroid": {"coordinates": [], "type": "Point", "_id": "c"},
    "mobileSettings": {"en": {"freeRotation": true}}
  },
  "entities": [{
    "entityId": 11, "buildingId": 21, "floorId": 31, "propertyId": 7,
    "category": {"_id": "cat", "name": {"en": "Food"}, "updatedAt": "u"},
    "subCategories": [{"_id": "sub", "name": {"fr": "Café"}}],
    "holidayOpeningHours": [], "entityLabelid": null,
    "longName": {"en": "Shop", "fr": "Boutique"}, "shortName": {"en": null, "fr": "B"},
    "coverImages": {"en": [null, "img"], "fr": null},
    "iconImage": {"en": "i"}, "iconLight": {"en": null}, "iconDark": {},
    "socialMedia": {"twitter": "t", "facebook": null, "other": "o"},
    "phoneNumber": "555", "description": {"en": "d"}, "website": {"fr": "w"},
    "openingHours": {"a": null, "b": [{"open": {"day": 0, "time": 60}, "close": {"day": 0, "time": 120}}]},
    "levels": [{"floorId": null, "longName": {"en": "G"}, "shortName": {"en": "g"}, "floorNumber": 0}],
    "textStyle": {"en": {"location": [1.5], "rotation": 90}},
    "iconStyle": {"en": {"iconId": "x", "size": 2.5, "extent": [1, 2]}},
    "style": {"en": {"useIcon": true}}, "mobileSettings": {"en": {"undefined": false}},
    "keywords": {"en": "a,b, c"}
  }],
  "appStyle": {"mapIcons": [{"iconId": "m", "entityType": 3, "size": 1.25}, {}], "other": []},
  "timezone": {"name": "UTC", "offset": -300}
})";

// Reports a failed decode but lets the calling test continue, because a function that returns a
// value cannot use the ASSERT macros. The caller then holds a default reply, so it has to check an
// optional member before dereferencing it.
EntitiesResponse decodeOrFail(const std::string& json) {
    DecodeResult<EntitiesResponse> result = JsonDecoder::decode<EntitiesResponse>(json);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().description());
    // The value is moved out of the result, which is not used afterwards.
    return result.ok() ? std::move(result).value() : EntitiesResponse{};
}

TEST(EntitiesResponseTest, ARichReplySurvivesItsFileCopy) {
    EntitiesResponse reply = decodeOrFail(kRichReply);
    // Stops the test when decoding failed, since the default reply has no entities and front()
    // below would then read nothing valid.
    ASSERT_TRUE(reply.entities.has_value());
    const Entity& shop = reply.entities->front();
    // The key is present with no text. Had decoding dropped the null, `at` would throw instead of
    // returning an empty value.
    EXPECT_EQ(shop.shortName->at("en"), std::nullopt);
    // The list is [null, "img"]: the null element keeps its place and is counted.
    EXPECT_EQ(shop.coverImages->at("en")->size(), 2u);
    // A null for a language is a key without a list, which differs from a key with an empty list.
    EXPECT_FALSE(shop.coverImages->at("fr").has_value());
    EXPECT_FALSE(shop.openingHours->at("a").has_value());
    // Keywords come back as the one text that was sent, with its commas and its space, not split
    // into words.
    EXPECT_EQ(shop.keywords->keysAndValues().at("en"), "a,b, c");
    EXPECT_FALSE(shop.levels->front().floorId.has_value());
    // The settings for "en" carry no useText, so it stays without a value instead of reading as
    // false.
    EXPECT_FALSE(shop.mobileSettings->at("en").useText.has_value());
    // A single text answers for whatever language is asked, although the reply never names "fr"
    // for this icon.
    EXPECT_EQ(reply.info->iconImage->description("fr"), "one-for-all");
    // The close entry has a day but no time, and closeTime() gives 0 for it.
    EXPECT_EQ(reply.info->holidayOpeningHours.front().periods.front().closeTime(), 0);
    EXPECT_EQ(reply.timezone, timeZone("UTC", -300));

    std::optional<std::string> text = JsonEncoder::encode(reply);
    ASSERT_TRUE(text.has_value());
    // The written text goes through the same decoder, so a member that was lost or changed on
    // writing makes the two replies differ.
    EXPECT_EQ(decodeOrFail(*text), reply);
    // The shapes the information record's values arrived in are kept.
    const nlohmann::json written = nlohmann::json::parse(*text);
    EXPECT_TRUE(written["info"]["iconImage"].is_string());
    EXPECT_TRUE(written["info"]["iconDark"]["en"].is_array());
    EXPECT_TRUE(written["info"]["iconLight"]["fr"].is_null());
    // A null inside a map is written back as null, because the key itself is information. Compare
    // the next check, where a null member of the record disappears.
    EXPECT_TRUE(written["entities"][0]["shortName"]["en"].is_null());
    // The entity's label arrived as null, which decodes to an optional without a value, and such a
    // member is left out on writing.
    EXPECT_FALSE(written["entities"][0].contains("entityLabelid"));
}

TEST(EntitiesResponseTest, RequiredKeysOnlyWriteBackRequiredKeysOnly) {
    EntitiesResponse reply = decodeOrFail(std::string(R"({"syncId":"s","imageBaseUrl":"u","entities":[)") +
                                          kRequiredEntity + R"(],"info":null,"timezone":null})");
    // Two of these members are null in the text and appStyle is missing from it; both ways end
    // without a value.
    EXPECT_FALSE(reply.info || reply.appStyle || reply.timezone);
    const nlohmann::json written = nlohmann::json::parse(*JsonEncoder::encode(reply));
    // The three keys are syncId, imageBaseUrl and entities. The two members sent as null are not
    // written again.
    EXPECT_EQ(written.size(), 3u);
    // Both sides are parsed documents, so the order of keys and the spacing do not matter. The
    // empty holiday list has to be written, or the entity could not be decoded again.
    EXPECT_EQ(written["entities"][0], nlohmann::json::parse(kRequiredEntity));

    // For the entity list null means no value, while the empty list below stays a list with
    // nothing in it.
    EXPECT_FALSE(decodeOrFail(R"({"syncId":"s","imageBaseUrl":"u","entities":null})").entities.has_value());
    EntitiesResponse empty = decodeOrFail(R"({"syncId":"s","imageBaseUrl":"u","entities":[]})");
    ASSERT_TRUE(empty.entities.has_value());
    EXPECT_TRUE(empty.entities->empty());
}

TEST(EntitiesResponseTest, EntityMembersThatFailTheEntity) {
    // Each row is added to an entity that is otherwise complete, so the failure comes from that
    // row. Some rows differ from an accepted form by little: the category with "id" lacks the
    // "_id" key, and the opening period without "close" has nothing to end it.
    const char* cases[] = {
        R"("iconImage":"one text")",
        R"("keywords":{"en":null})",
        R"("coverImages":{"en":[1]})",
        R"("levels":[{"longName":{},"floorNumber":1}])",
        R"("style":{"en":{"useIcon":"yes"}})",
        R"("openingHours":{"a":[{"open":{"day":1}}]})",
        R"("openingHours":{"a":[{"open":{"day":"Monday"},"close":{"day":1}}]})",
        R"("textStyle":{"en":{"rotation":"90"}})",
        R"("category":{"id":"c","name":{}})",
        R"("category":{"_id":"c","name":{},"updatedAt":5})",
    };
    for (const char* member : cases) {
        SCOPED_TRACE(member);
        EXPECT_FALSE(JsonDecoder::decode<Entity>(entityWith(member)).ok());
    }
}

TEST(EntitiesResponseTest, KeywordsOfTheWrongShapeArePresentAndEmpty) {
    // These shapes are tolerated, unlike {"en":null} in the test above, which fails the entity.
    const char* wrongShapes[] = {R"("a,b")", "[\"a\"]", "5", "true", R"({"en":3})", R"({"en":{}})"};
    for (const char* keywords : wrongShapes) {
        SCOPED_TRACE(keywords);
        DecodeResult<Entity> entity =
            JsonDecoder::decode<Entity>(entityWith(std::string("\"keywords\":") + keywords));
        ASSERT_TRUE(entity.ok());
        ASSERT_TRUE(entity->keywords.has_value());
        EXPECT_TRUE(entity->keywords->keysAndValues().empty());
        // The wrong shape is not kept: keywords sent as 5 are written back as an empty object.
        EXPECT_EQ(nlohmann::json::parse(*JsonEncoder::encode(entity.value()))["keywords"],
                  nlohmann::json::object());
    }
    // A null is treated as no keywords at all, not as a wrong shape.
    EXPECT_FALSE(JsonDecoder::decode<Entity>(entityWith(R"("keywords":null)"))->keywords.has_value());
}

TEST(EntitiesResponseTest, InformationRecordRules) {
    const std::string base =
        R"({"entityId":1,"buildingId":2,"floorId":3,"holidayOpeningHours":[],"propertyId":4,"longName":{}})";
    struct InfoCase {
        std::string member;
        bool decodes;
    };
    // A null may stand for a whole language, as in {"fr":null}, but not inside a list: [null]
    // fails here, while a map entity accepts [null, "img"] for its cover images. An address
    // without "postal" and a centroid without "_id" fail the whole record.
    const InfoCase cases[] = {
        {R"("description":{"en":null})", true},
        {R"("coverImages":{"fr":null})", true},
        {R"("coverImages":{"en":[null]})", false},
        {R"("addressComponents":{"street":"s","city":"c",
            "province":"p","country":"x"})",
         false},
        {R"("addressComponents":null)", true},
        {R"("centroid":{"coordinates":[],"type":"t"})", false},
        {R"("openingHours":{})", true},
        {R"("openingHours":[])", false},
        {R"("iconImage":{"en":"a","fr":["b"]})", false},
        {R"("iconImage":5)", false},
        {R"("iconImage":"one text")", true},  // unlike a map entity's, which must be a map
        {R"("website":{"en":["a"],"fr":[null]})", false},
    };
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.member);
        std::string json = base;
        json.pop_back();
        EXPECT_EQ(JsonDecoder::decode<EntityInfo>(json + "," + c.member + "}").ok(), c.decodes);
    }
    // The same record without holidayOpeningHours. An empty list is enough to pass, a missing one
    // is not.
    EXPECT_FALSE(JsonDecoder::decode<EntityInfo>(
                     std::string(R"({"entityId":1,"buildingId":2,"floorId":3,"propertyId":4,"longName":{}})"))
                     .ok());
}

TEST(EntitiesResponseTest, VersatileTypeAnswersWithoutFallback) {
    struct Case {
        const char* json;
        // Position of the shape in the payload: 0 is a map of texts, 1 a map of lists, 2 a single
        // text.
        std::size_t payloadIndex;
        const char* asked;
        std::optional<std::string> text;
    };
    // A list answers with its first element, so ["x","y"] gives "x" and an empty list gives
    // nothing. Asking for "fr" when it is null does not fall back to "en".
    const Case cases[] = {
        {R"({"en":"a","fr":null})", 0, "fr", std::nullopt},
        {R"({"en":"a"})", 0, "de", std::nullopt},
        {R"({"en":["x","y"]})", 1, "en", "x"},
        {R"({"en":[]})", 1, "en", std::nullopt},
        {"{}", 0, "en", std::nullopt},
        {R"("plain")", 2, "ja", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        DecodeResult<VersatileType> value = JsonDecoder::decode<VersatileType>(std::string(c.json));
        ASSERT_TRUE(value.ok());
        EXPECT_EQ(value->payload.index(), c.payloadIndex);
        EXPECT_EQ(value->description(c.asked), c.text);
    }
    auto withNull = JsonDecoder::decode<VersatileType>(std::string(R"({"en":"a","fr":null})"));
    // description() gives no text both for a null and for a missing language; the contained map
    // still tells them apart, since "fr" is one of its keys.
    EXPECT_EQ(std::get<VersatileType::DictOfString>(*withNull->containedValue()).count("fr"), 1u);

    VersatileType emptyLists{VersatileType::DictOfStringArray{}};
    // An empty map has no element that could show which shape it was, so this value does not
    // survive a round trip as the same shape.
    EXPECT_EQ(JsonEncoder::encode(emptyLists), "{}");
    // Read back, an empty object is the first shape.
    EXPECT_EQ(JsonDecoder::decode<VersatileType>(*JsonEncoder::encode(emptyLists))->payload.index(), 0u);
    // One text and one list in the same map fit neither map shape, and no part of the value is
    // kept.
    EXPECT_FALSE(JsonDecoder::decode<VersatileType>(std::string(R"({"en":"a","fr":["b"]})")).ok());
    // The single-text shape can itself be without text. It is written as null and reports no
    // contained value.
    VersatileType noText{std::optional<std::string>()};
    EXPECT_EQ(JsonEncoder::encode(noText), "null");
    EXPECT_FALSE(noText.containedValue().has_value());
}

}  // namespace
}  // namespace Velnora

// Decoding and encoding of the marketing model: strict types, optional keys, "_id", round trips.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"
#include "sdk/search/HomeEntity.h"
#include "sdk/triggers/CallToAction.h"
#include "sdk/triggers/Creative.h"
#include "sdk/triggers/Trigger.h"
#include "sdk/triggers/campaigns/Campaign.h"

namespace Velnora {
namespace {

// Feeds JSON texts of the marketing model through the decoder and encoder and checks the error
// kinds, the decoded values and the encoded text. The sample texts nest: the call to action sits
// in the creative, and the creative and trigger sit in the campaign. Two templates, one returning
// the failure kind and one decoding and encoding again, are instantiated per model type, so that
// one table can hold cases for several types. The last tests cover arrays of campaigns, coding
// keys and label lookup.
const std::string kCallToAction =
    R"({"text":{"en":"Go","de":"Los"},"action":"OPEN","websiteUrl":"https://x.test"})";
// Built from kCallToAction at start-up, so it must stay below it: within one source file such
// constants are initialised in the order they are defined. The empty image object and the empty
// negative button are deliberate inputs that later checks rely on.
const std::string kCreative = R"({"_id":"cr1","headline":{"en":"H"},"title":{"en":"T"},"body":{"en":"B"},
    "negativeButtonAction":{},"positiveButtonAction":)" +
                              kCallToAction +
                              R"(,"images":{"main":[{"filerId":"f1"},{}]},"icon":{"small":{"filerId":"i1"}},
    "doesLike":2})";
// The maximum of 1 visit is below the minimum of 5 and still decodes, as the decoder does not
// compare the two. The direction is lower case here and is expected back unchanged.
const std::string kTrigger = R"({"_id":"t1","location":{"activationDelay":{"amount":3,"ignore":true},
    "direction":"on_enter","activationZone":"VICINITY","activationDistance":10,
    "entities":[{"propertyId":12,"buildingId":-1,"entityId":7}]},
    "behaviour":{"keywordList":["shoes"],"userVisitsMax":1,"userVisitsMin":5}})";

// `homeEntities` is pasted in as raw JSON, so a caller can pass an array, null or a malformed
// element. The schedule has no "end", and the "unknown" key shows that extra keys do not fail the
// decoding.
std::string campaignWith(const std::string& homeEntities) {
    return R"({"_id":"c1","creatives":[)" + kCreative + R"(],"homeEntities":)" + homeEntities +
           R"(,"triggers":[)" + kTrigger + R"(],"status":"ACTIVE","createdAt":"a","updatedAt":"b",
           "schedule":{"activation":"SCHEDULED","start":"2024-01-01T00:00:00.000Z","timezone":"Europe/Berlin"},
           "activationDate":"c","unknown":[1,2]})";
}

// Empty means the decoding succeeded. `T` appears only in the body, so it has to be named
// explicitly, as in decodeFailure<Trigger>.
template <class T>
std::optional<DecodingErrorKind> decodeFailure(const std::string& json) {
    const auto result = JsonDecoder::decode<T>(json);
    if (result.ok()) return std::nullopt;
    return result.error().kind;
}

TEST(MarketingJsonTest, DecodingFailsOnlyForMissingRequiredKeysNullsAndWrongTypes) {
    using Kind = DecodingErrorKind;
    struct Case {
        const char* name;
        std::optional<Kind> failure;
        // Picks the model type of the row, since each instantiation of decodeFailure has this same
        // signature.
        std::optional<Kind> (*decode)(const std::string&);
        std::string json;
    };
    // A missing required key gives keyNotFound, a null in its place valueNotFound, and a value of
    // another JSON type typeMismatch. A fraction where a whole number is needed, such as 1.5, is
    // dataCorrupted, as is text that is not JSON. Null for an optional key counts as absent, so
    // "name":null passes while "location":null fails. The "bare id" rows send "id", which does not
    // stand in for "_id".
    const Case cases[] = {
        {"empty home entity", std::nullopt, decodeFailure<HomeEntity>, "{}"},
        {"home entity with a string id", Kind::typeMismatch, decodeFailure<HomeEntity>,
         R"({"propertyId":"12"})"},
        {"home entity with a fractional id", Kind::dataCorrupted, decodeFailure<HomeEntity>,
         R"({"entityId":1.5})"},
        {"home entity with a null name", std::nullopt, decodeFailure<HomeEntity>,
         R"({"name":null,"floorId":0})"},
        {"empty call to action", std::nullopt, decodeFailure<CallToAction>, "{}"},
        {"call to action with a number label", Kind::typeMismatch, decodeFailure<CallToAction>,
         R"({"text":{"en":1}})"},
        {"creative", std::nullopt, decodeFailure<Creative>, kCreative},
        {"creative with a bare id", Kind::keyNotFound, decodeFailure<Creative>,
         R"({"id":"x","headline":{},"title":{},"body":{},"negativeButtonAction":{},"positiveButtonAction":{},"images":{}})"},
        {"creative without images", Kind::keyNotFound, decodeFailure<Creative>,
         R"({"_id":"x","headline":{},"title":{},"body":{},"negativeButtonAction":{},"positiveButtonAction":{},"icon":{}})"},
        {"creative liked 1.5", Kind::dataCorrupted, decodeFailure<Creative>,
         R"({"_id":"x","headline":{},"title":{},"body":{},"negativeButtonAction":{},"positiveButtonAction":{},"images":{},"doesLike":1.5})"},
        {"trigger", std::nullopt, decodeFailure<Trigger>, kTrigger},
        {"trigger with a bare id", Kind::keyNotFound, decodeFailure<Trigger>,
         R"({"id":"t","location":{"activationDelay":{"amount":0,"ignore":false},"direction":"ON_EXIT","activationZone":"FLOOR","activationDistance":0,"entities":[]}})"},
        {"trigger with a null location", Kind::valueNotFound, decodeFailure<Trigger>,
         R"({"_id":"t","location":null})"},
        {"location rule without entities", Kind::keyNotFound, decodeFailure<Trigger>,
         R"({"_id":"t","location":{"activationDelay":{"amount":0,"ignore":false},"direction":"ON_EXIT","activationZone":"FLOOR","activationDistance":0}})"},
        {"distance as text", Kind::typeMismatch, decodeFailure<Trigger>,
         R"({"_id":"t","location":{"activationDelay":{"amount":0,"ignore":false},"direction":"ON_EXIT","activationZone":"FLOOR","activationDistance":"10","entities":[]}})"},
        {"ignore as a number", Kind::typeMismatch, decodeFailure<Trigger>,
         R"({"_id":"t","location":{"activationDelay":{"amount":0,"ignore":1},"direction":"ON_EXIT","activationZone":"FLOOR","activationDistance":0,"entities":[]}})"},
        {"campaign", std::nullopt, decodeFailure<Campaign>, campaignWith("[]")},
        {"campaign with null home entities", std::nullopt, decodeFailure<Campaign>, campaignWith("null")},
        {"campaign with a bad home entity", Kind::typeMismatch, decodeFailure<Campaign>,
         campaignWith(R"([{"name":3}])")},
        {"campaign with a bare id", Kind::keyNotFound, decodeFailure<Campaign>,
         R"({"id":"c","creatives":[],"status":"ACTIVE","createdAt":"","updatedAt":"","schedule":{"activation":"IMMEDIATE","timezone":""},"activationDate":""})"},
        {"campaign with a string schedule", Kind::typeMismatch, decodeFailure<Campaign>,
         R"({"_id":"c","creatives":[],"status":"ACTIVE","createdAt":"","updatedAt":"","schedule":"now","activationDate":""})"},
        {"campaign that is an array", Kind::typeMismatch, decodeFailure<Campaign>, "[]"},
        {"campaign that is not JSON", Kind::dataCorrupted, decodeFailure<Campaign>, R"({"_id":)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.decode(c.json), c.failure);
    }
}

TEST(MarketingJsonTest, DecodedValuesKeepWhatWasSent) {
    const auto campaign =
        JsonDecoder::decode<Campaign>(campaignWith(R"([{"name":"Shoe Shop","propertyId":12}])"));
    // Stops the test before the result is dereferenced. The streamed description is evaluated only
    // on failure, so error() is not called on a good result.
    ASSERT_TRUE(campaign.ok()) << campaign.error().description();
    ASSERT_EQ(campaign->creatives().size(), 1u);
    const Creative& creative = *campaign->creatives()[0];
    EXPECT_EQ(creative.id(), "cr1");
    EXPECT_EQ(creative.doesLike(), 2);
    // The empty object {} counts as an image of its own; it is not dropped from the list.
    EXPECT_EQ(creative.images().at("main").size(), 2u);
    // An empty object decodes to the same value as a default-constructed button, not to an absent
    // one.
    EXPECT_EQ(creative.negativeButtonAction(), CallToAction());
    const Trigger& trigger = campaign->triggers()->at(0);
    EXPECT_EQ(trigger.location().activationDistance(), 10.0f);
    EXPECT_EQ(trigger.location().direction(), "on_enter");
    // Building -1 survives as a number like any other, and the name and floor that were not sent
    // stay empty.
    EXPECT_EQ(trigger.location().entities().at(0), (HomeEntity{std::nullopt, 12, -1, std::nullopt, 7}));
    EXPECT_EQ(trigger.behaviour()->userVisitsMin(), 5);
    EXPECT_EQ(campaign->schedule().end(), std::nullopt);
    EXPECT_EQ(campaign->homeEntities()->at(0).name, "Shoe Shop");
}

// `json` decoded as a `T` and encoded again; nothing when the decoding fails.
template <class T>
std::optional<std::string> reencode(const std::string& json) {
    auto decoded = JsonDecoder::decode<T>(json);
    if (!decoded.ok()) return std::nullopt;
    return JsonEncoder::encode(decoded.value());
}

TEST(MarketingJsonTest, EncodingLeavesAbsentFieldsOutAndDecodesBackToTheSameValue) {
    struct Case {
        const char* name;
        std::optional<std::string> (*reencode)(const std::string&);
        std::string json;
        std::string expected;
    };
    // Expected texts are compared character by character, so they also fix the key order and
    // number form: a distance of 7 comes back as 7.0, while ids stay whole. A null behaviour
    // disappears, but an empty one is kept as {}, so the two remain distinct.
    const Case cases[] = {
        {"empty home entity", reencode<HomeEntity>, "{}", "{}"},
        {"host-built home entity", reencode<HomeEntity>,
         *JsonEncoder::encode(HomeEntity::make("a", 1, 2, std::nullopt, 3)),
         R"({"name":"a","propertyId":1,"buildingId":2,"entityId":3})"},
        {"empty call to action", reencode<CallToAction>, "{}", "{}"},
        {"trigger without behaviour", reencode<Trigger>,
         R"({"_id":"t","location":{"activationDelay":{"amount":1.5,"ignore":false},"direction":"ON_EXIT","activationZone":"FLOOR","activationDistance":7,"entities":[]},"behaviour":null})",
         R"({"_id":"t","location":{"activationDelay":{"amount":1.5,"ignore":false},"direction":"ON_EXIT","activationZone":"FLOOR","activationDistance":7.0,"entities":[]}})"},
        {"empty behaviour", reencode<Trigger>,
         R"({"_id":"t","location":{"activationDelay":{"amount":0,"ignore":true},"direction":"x","activationZone":"y","activationDistance":0,"entities":[{}]},"behaviour":{}})",
         R"({"_id":"t","location":{"activationDelay":{"amount":0.0,"ignore":true},"direction":"x","activationZone":"y","activationDistance":0.0,"entities":[{}]},"behaviour":{}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed decoding yields an empty optional, which never equals a text, so it cannot pass
        // unnoticed.
        EXPECT_EQ(c.reencode(c.json), c.expected);
    }

    const auto campaign = JsonDecoder::decode<Campaign>(campaignWith("null"));
    ASSERT_TRUE(campaign.ok());
    const std::optional<std::string> text = JsonEncoder::encode(campaign.value());
    ASSERT_TRUE(text);
    // The sample creative and trigger contain neither this key nor a null, so a hit could only
    // come from an absent field that was written out.
    EXPECT_EQ(text->find("homeEntities"), std::string::npos);
    EXPECT_EQ(text->find("null"), std::string::npos);
    // With its quotes the search finds only the whole key, not the same letters inside a longer
    // word.
    EXPECT_EQ(text->find("\"end\""), std::string::npos);
    // Compared as values and not as texts, since the input's spacing and number forms need not
    // survive encoding.
    const auto again = JsonDecoder::decode<Campaign>(*text);
    ASSERT_TRUE(again.ok()) << again.error().description();
    EXPECT_EQ(again.value(), campaign.value());
}

TEST(MarketingJsonTest, ContentTextIsAnArrayOfCampaignsThatOneBadElementFails) {
    const auto both = JsonDecoder::decode<std::vector<Campaign>>("[" + campaignWith("[]") + "," +
                                                                 campaignWith("null") + "]");
    ASSERT_TRUE(both.ok()) << both.error().description();
    EXPECT_EQ(both->size(), 2u);
    // Only the second campaign is malformed, yet the whole array fails. The path counts from 0 and
    // leads from the array element through its first home entity to the key that held text.
    const auto bad = JsonDecoder::decode<std::vector<Campaign>>("[" + campaignWith("[]") + "," +
                                                                campaignWith(R"([{"entityId":"7"}])") + "]");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().codingPath, "[1].homeEntities[0].entityId");
}

TEST(MarketingJsonTest, CodingKeysMatchTheirTextsExactly) {
    // The enumerator is called id but its JSON text is "_id", so the bare "id" matches nothing.
    // Case matters too: "Location" is not "location".
    EXPECT_EQ(Trigger::codingKey("_id"), Trigger::CodingKeys::id);
    EXPECT_EQ(Trigger::codingKey("id"), std::nullopt);
    EXPECT_EQ(Trigger::codingKey("Location"), std::nullopt);
    EXPECT_EQ(Trigger::stringValue(Trigger::CodingKeys::behaviour), "behaviour");
    EXPECT_EQ(Campaign::codingKey("activationDate"), Campaign::CodingKeys::activationDate);
    EXPECT_EQ(Campaign::stringValue(Campaign::CodingKeys::id), "_id");
    EXPECT_EQ(Creative::codingKey("doesLike"), Creative::CodingKeys::doesLike);
    EXPECT_EQ(Creative::codingKey("id"), std::nullopt);
}

TEST(MarketingJsonTest, TextLanguageLooksUpExactlyTheGivenCode) {
    const CallToAction button = JsonDecoder::decode<CallToAction>(kCallToAction).value();
    EXPECT_EQ(button.textLanguage("de"), "Los");
    // A language without a label gives an empty text and no error. Codes are not case-folded, so
    // "EN" misses the "en" label, and a button without any labels answers the same way.
    EXPECT_EQ(button.textLanguage("fr"), "");
    EXPECT_EQ(button.textLanguage("EN"), "");
    EXPECT_EQ(CallToAction().textLanguage("en"), "");
}

}  // namespace
}  // namespace Velnora

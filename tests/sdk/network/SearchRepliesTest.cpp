/*
 * Checks how search replies are parsed into records, without a server or a client. JSON text goes
 * straight into the CMSSearchReplies functions, and tables of cases pin which replies are refused
 * as a whole, which hits are skipped and which members fall back to a default. The same tables
 * cover whole numbers at the 64-bit limits and the encoding of query values. The last test changes
 * the process-wide icon storage and server roots, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/network/CMSSearchReplies.h"
#include "sdk/network/VLUrlManager.h"

namespace Velnora {
namespace {

using Search = CMSSearchReplies::GlobalSearch;

// The hits of `reply` for a French user, one text per hit: "entity name icon-or-(none)".
std::optional<std::vector<std::string>> hitsOf(const std::string& reply, Search search) {
    // No value means the reply as a whole was refused, while an empty list means it was read but
    // no hit was kept. The tests rely on that difference.
    const auto hits = CMSSearchReplies::globalHits(nlohmann::json::parse(reply), search, "fr");
    if (!hits) return std::nullopt;
    std::vector<std::string> texts;
    for (const CMSSearchResultInfo& hit : *hits) {
        EXPECT_EQ(hit.iconBaseUrl, CMSSearchResultInfo::defaultIconBaseUrl());
        // An absent icon reads "(none)" and an empty one leaves nothing after the space, so "9 Nom
        // (none)" and "9 Nom " are different outcomes.
        texts.push_back(std::to_string(hit.entityId) + " " + hit.longName + " " +
                        hit.iconImage.value_or("(none)"));
    }
    return texts;
}

// A hit object of entity 9 on floor 1 with `members` (JSON members text) replacing or adding keys.
std::string hit(const std::string& members) {
    nlohmann::json object = nlohmann::json::parse(
        R"({"propertyId":1,"buildingId":2,"floorId":1,"entityId":9,"longName":{"fr":"Nom","en":"Name"}})");
    // The update replaces whole top-level values and does not merge maps: a longName of
    // {"en":"Name"} drops the French name too. Empty members parse as {} and leave the complete
    // hit.
    object.update(nlohmann::json::parse("{" + members + "}"));
    return object.dump();
}

using Texts = std::vector<std::string>;

TEST(SearchRepliesTest, GlobalHitsAreKeptOnlyWithEveryRequiredKeyOfItsType) {
    struct Case {
        const char* name;
        std::string members;
        // Both searches read the same reply. They differ here only in the floor rule: the text
        // search drops floors 0 and below, the category search keeps them.
        std::optional<Texts> categories;
        std::optional<Texts> text;
    };
    const Texts named{"9 Nom (none)"};
    const Texts none{};
    // A required key that is missing its type drops the hit, but a bad icon only drops the icon. A
    // name is looked up in French, then in English, and is empty otherwise, hence the two spaces
    // in "9  (none)". 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds.
    const Case cases[] = {
        {"a complete hit", "", named, named},
        {"whole numbers written with a fraction", R"("entityId":9.0)", named, named},
        {"floor 0", R"("floorId":0)", named, none},
        {"a negative floor", R"("floorId":-2)", named, none},
        {"an identifier as text", R"("propertyId":"1")", none, none},
        {"a fractional identifier", R"("buildingId":2.5)", none, none},
        {"an identifier beyond 64 bits", R"("entityId":9223372036854775808)", none, none},
        {"a null identifier", R"("floorId":null)", none, none},
        {"a name map with a number", R"("longName":{"fr":"Nom","de":3})", none, none},
        {"a name as text", R"("longName":"Nom")", none, none},
        {"a name only in English", R"("longName":{"en":"Name"})", Texts{"9 Name (none)"},
         Texts{"9 Name (none)"}},
        {"a name only in German", R"("longName":{"de":"Name"})", Texts{"9  (none)"}, Texts{"9  (none)"}},
        {"an icon map in the user's language", R"("iconImage":{"fr":"i-fr","en":"i-en"})",
         Texts{"9 Nom i-fr"}, Texts{"9 Nom i-fr"}},
        {"an icon map in neither language", R"("iconImage":{"de":"i-de"})", Texts{"9 Nom "}, Texts{"9 Nom "}},
        {"an icon as text", R"("iconImage":"i")", named, named},
        {"an icon map with a number", R"("iconImage":{"fr":1})", named, named},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = "[" + hit(c.members) + "]";
        EXPECT_EQ(hitsOf(reply, Search::categories), c.categories);
        EXPECT_EQ(hitsOf(reply, Search::text), c.text);
    }
}

TEST(SearchRepliesTest, AGlobalReplyMustBeAnArrayOfObjectsAndKeepsItsOrderAndDuplicates) {
    struct Case {
        const char* reply;
        std::optional<Texts> expected;
    };
    const std::string one = hit(R"("entityId":1)");
    const std::string two = hit(R"("entityId":2)");
    const std::string reply = "[" + two + "," + one + "," + two + "]";
    // The c_str() pointer stays good because the reply string outlives the table and is not
    // changed.
    const Case cases[] = {
        {"[]", Texts{}},          {reply.c_str(), Texts{"2 Nom (none)", "1 Nom (none)", "2 Nom (none)"}},
        {"{}", std::nullopt},     {"[[]]", std::nullopt},
        {"[null]", std::nullopt}, {R"("text")", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(hitsOf(c.reply, Search::categories), c.expected);
    }
    // An element that is no object refuses the whole reply, even after a good hit. An object
    // lacking a key would merely be skipped.
    const std::string mixed = "[" + one + ",7]";
    EXPECT_EQ(hitsOf(mixed, Search::text), std::nullopt);
}

TEST(SearchRepliesTest, OnlineRepliesNeedAnObjectAndDefaultTheirMembers) {
    const std::string hit =
        R"({"syncId":"s","entityId":7,"propertyId":5,"floorId":-1,"buildingId":3,"cmsEntityId":"c",)"
        R"("keywordMatched":"k"})";
    struct Case {
        std::string reply;
        std::optional<CMSOnlineSearchResultInfo> expected;
    };
    const CMSOnlineSearchResultEntity entity("s", 7, 5, -1, 3, "c", "k");
    // A total that is not a whole number becomes 0, and entities that are not an array become an
    // empty list. An incomplete entity is skipped without changing the total: total 1 stays 1
    // beside {"syncId":1}.
    const Case cases[] = {
        {R"({"total":3})", CMSOnlineSearchResultInfo(3, {})},
        {R"({"entities":[)" + hit + "]}", CMSOnlineSearchResultInfo(0, {entity})},
        {R"({"total":1,"entities":[)" + hit + R"(,{"syncId":1}]})", CMSOnlineSearchResultInfo(1, {entity})},
        {R"({"total":-4.0,"entities":null})", CMSOnlineSearchResultInfo(-4, {})},
        {R"({"total":true,"entities":{"a":1}})", CMSOnlineSearchResultInfo(0, {})},
        {"[" + hit + "]", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(CMSSearchReplies::onlineResult(nlohmann::json::parse(c.reply)), c.expected);
    }
}

TEST(SearchRepliesTest, WholeNumbersAreIntegralJsonNumbersThatFit) {
    struct Case {
        const char* json;
        std::optional<int64_t> expected;
    };
    // The limits are tried both as integers and as fractions. -2^63 is exact as a double and fits,
    // while 2^63 is one past the largest value and must be refused rather than wrapped.
    const Case cases[] = {
        {"7", 7},
        {"-7", -7},
        {"7.0", 7},
        {"-0.0", 0},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775808.0", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"9223372036854775808.0", std::nullopt},
        {"7.5", std::nullopt},
        {"1e300", std::nullopt},
        {"\"7\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(CMSSearchReplies::wholeNumber(nlohmann::json::parse(c.json)), c.expected);
    }
}

TEST(SearchRepliesTest, QueryValuesKeepOnlyUnreservedCharacters) {
    struct Case {
        std::string text;
        const char* encoded;
    };
    // Encoding works byte by byte, so the two UTF-8 bytes of an accented letter give %C3%A9. The
    // text with a zero byte is built with its length, 4, because a plain literal would end at that
    // byte.
    const Case cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"sushi bar", "sushi%20bar"},
        {"Food & Drink", "Food%20%26%20Drink"},
        {"a=1&b=2#f?g/h+i%", "a%3D1%26b%3D2%23f%3Fg%2Fh%2Bi%25"},
        {"!$'()*,;:[]@", "%21%24%27%28%29%2A%2C%3B%3A%5B%5D%40"},
        {"caf\xc3\xa9", "caf%C3%A9"},
        {std::string("a\0b\n", 4), "a%00b%0A"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CMSSearchReplies::queryValue(c.text), c.encoded);
    }
}

TEST(SearchRepliesTest, RecordsTakeTheConfiguredIconAddressUnlessGivenOne) {
    EXPECT_EQ(CMSSearchResultInfo().iconBaseUrl, CMSSearchResultInfo::defaultIconBaseUrl());
    // The storage setting is process-wide and is read when a record is made, so it has to come
    // before the records below.
    CMSSearchResultInfo::setIconStorage("files.example.test:8443", "ICON_KEY");
    const CMSSearchResultInfo made(1, 2, 3, 4, "Name", std::nullopt);
    EXPECT_EQ(made.iconBaseUrl, "https://files.example.test:8443/api/v1/storage?key=ICON_KEY&id=");
    const CMSSearchResultInfo stored(1, 2, 3, 4, "Name", "icon", "https://stored/base?id=");
    // An address passed to the constructor wins over the configured one.
    EXPECT_EQ(stored.iconBaseUrl, "https://stored/base?id=");

    // Without configuration there is no host and no key of the records' own.
    CMSSearchResultInfo::resetIconStorageForTesting();
    EXPECT_EQ(CMSSearchResultInfo().iconBaseUrl, "https:///api/v1/storage?key=&id=");

    // The server settings set the host and the key: the production file-storage root and icon key.
    VLServerRoots roots;
    // The root already ends in /api/v1/, so the expected address is that root with "storage?key=",
    // the key and "&id=" appended.
    roots.productionFilterDataRoot = "https://icons.example.test:9443/api/v1/";
    roots.publicIconKeyName = "OTHER_ICON_KEY";
    VLUrlManager::setServerRoots(roots);
    EXPECT_EQ(CMSSearchResultInfo().iconBaseUrl,
              "https://icons.example.test:9443/api/v1/storage?key=OTHER_ICON_KEY&id=");
    // Resetting the roots brings back the address of the default roots, not the empty host and key
    // seen after the icon storage reset.
    VLUrlManager::resetServerRootsForTesting();
    const VLServerRoots defaults;
    EXPECT_EQ(CMSSearchResultInfo().iconBaseUrl,
              defaults.productionFilterDataRoot + "storage?key=" + defaults.publicIconKeyName + "&id=");
}

}  // namespace
}  // namespace Velnora

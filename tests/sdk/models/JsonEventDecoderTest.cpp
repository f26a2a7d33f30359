// The decoding from the parser's events against the walk of a parsed document: for every text, the
// decoder gives the walk's value or the walk's failure, and the texts that decode in the usual way are
// read from the events (not left to the walk). The seed corpora of the reply fuzz targets are checked the
// same way.

#include "sdk/models/JsonEventDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/models/BuildingInfoJson.h"
#include "sdk/models/CategoryInfo.h"
#include "sdk/models/DestinationInstructionsEntity.h"
#include "sdk/models/EntitiesResponse.h"
#include "sdk/models/GlobalCategoriesResponse.h"
#include "sdk/models/GlobalCategoriesResponse2.h"
#include "sdk/models/ImageInfo.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/models/KeywordType.h"
#include "sdk/models/MapStyleFile.h"
#include "sdk/models/PropertyBulkResponse.h"
#include "sdk/models/PropertyCategoriesResponse.h"
#include "sdk/models/StyleOption.h"
#include "sdk/models/VLPropertyList.h"
#include "sdk/models/VersatileType.h"
#include "sdk/models/WorkingHoursType.h"

namespace Velnora {
namespace {

// A small record used as list element and as map value. Its id is required and its label may be
// missing or null.
struct Inner {
    std::int64_t id = 0;
    std::optional<std::string> label;
    // Ties each JSON name to a member. A member added to the struct but not listed here would keep
    // its default in both ways of decoding, and the comparison between them would not notice.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("id", &Inner::id), jsonField("label", &Inner::label)};
    }
    bool operator==(const Inner&) const = default;
};

// One field of each shape the decoder reads.
struct Shapes {
    // The one required member, since it is not optional. Its 32 bits make 2147483648 the first
    // positive number that fails.
    std::int32_t count = 0;
    std::optional<std::string> note;
    std::optional<std::vector<Inner>> items;
    // The inner optional keeps a name whose value is null, so {"b":null} differs from a map
    // without "b".
    std::optional<std::map<std::string, std::optional<double>>> scores;
    // The names are texts in JSON and numbers here, so "5" and "+5" are two names for one key.
    std::optional<std::map<std::int64_t, Inner>> byId;
    // Repeated elements collapse: ["b","a","b"] leaves two.
    std::optional<std::set<std::string>> tags;
    // This type tolerates most wrong shapes by becoming empty, so the event reader has to step
    // over a value such as ["a"] and go on with the next member.
    std::optional<KeywordType> keywords;
    std::optional<StyleOption> style;
    std::optional<float> ratio;
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("count", &Shapes::count),       jsonField("note", &Shapes::note),
                          jsonField("items", &Shapes::items),       jsonField("scores", &Shapes::scores),
                          jsonField("byId", &Shapes::byId),         jsonField("tags", &Shapes::tags),
                          jsonField("keywords", &Shapes::keywords), jsonField("style", &Shapes::style),
                          jsonField("ratio", &Shapes::ratio)};
    }
    // Compares the members one by one, so a member added later is included without a change here.
    bool operator==(const Shapes&) const = default;
};

// The description is compared as well, so both ways of decoding must word a failure alike and not
// merely agree on its kind and path.
void expectSameFailure(const DecodingError& actual, const DecodingError& expected) {
    EXPECT_EQ(actual.kind, expected.kind);
    EXPECT_EQ(actual.codingPath, expected.codingPath);
    EXPECT_EQ(actual.debugDescription, expected.debugDescription);
    EXPECT_EQ(actual.typeName, expected.typeName);
}

// `decode` gives what the document walk gives; returns whether the events alone decoded the text.
template <class T>
bool expectSameAsDocument(const std::string& text) {
    // The walk of the parsed document is the reference; the two other decodes are measured against
    // it.
    const DecodeResult<T> expected = JsonDecoder::decodeDocument<T>(text);
    const DecodeResult<T> decoded = JsonDecoder::decode<T>(text);
    EXPECT_EQ(decoded.ok(), expected.ok());
    if (decoded.ok() && expected.ok()) {
        EXPECT_TRUE(decoded.value() == expected.value());
    }
    if (!decoded.ok() && !expected.ok()) expectSameFailure(decoded.error(), expected.error());
    T fromEvents{};
    // Called directly, because decode() gives the same answer whether or not it had to turn to the
    // walk. A false result says nothing about the text being wrong, and what was left in
    // `fromEvents` is then ignored.
    const bool read = JsonEventDecoder::decode(text, fromEvents);
    if (read) {
        // Checked in one direction only: whatever the events read, the walk must accept with the
        // same value. A text that the events leave alone may still decode.
        EXPECT_TRUE(expected.ok());
        if (expected.ok()) {
            EXPECT_TRUE(fromEvents == expected.value());
        }
    }
    return read;
}

struct Case {
    const char* name;
    // A std::string and not a character pointer, because some rows contain a NUL byte, which would
    // end a C string early.
    std::string json;
    bool readFromEvents;  // false: the text fails, or is left to the document walk
};

TEST(JsonEventDecoderTest, GivesTheDocumentWalksValueOrFailureForEachShape) {
    // For a repeated name the first value counts and the later one is not even checked for its
    // type, so "count":1 followed by "count":"text" gives 1. A skipped member still has to be
    // valid text, hence the failures for lone surrogates. The depth rows include the outer object:
    // 63 lists make 64 levels, which the events read, and 70 lists make 71, which they do not.
    const Case cases[] = {
        {"every shape",
         R"({"count":3,"note":"n","items":[{"id":1},{"id":2,"label":null}],)"
         R"("scores":{"a":1.5,"b":null},"byId":{"7":{"id":7},"-2":{"id":9,"label":"x"}},)"
         R"("tags":["b","a","b"],"keywords":{"en":"k"},)"
         R"("style":{"useIcon":true},"ratio":0.25})",
         true},
        {"required key only", R"({"count":1})", true},
        {"optional keys null", R"({"count":1,"note":null,"items":null,"style":null,"ratio":null})", true},
        {"switches left empty, not at their defaults", R"({"count":1,"style":{}})", true},
        {"unknown members skipped", R"({"zz":[[{"q":[1,{"r":{}}]}],"s"],"count":1,"yy":{"count":"no"}})",
         true},
        {"repeated member: the first counts", R"({"count":1,"count":"text","note":"a","note":null})", true},
        {"repeated map name: the first counts", R"({"count":1,"scores":{"a":1,"a":"text"}})", true},
        {"map names out of order", R"({"count":1,"scores":{"z":1,"a":2,"m":3}})", true},
        {"identifier named twice alike", R"({"count":1,"byId":{"5":{"id":1},"5":{"id":2}}})", false},
        {"identifier named two ways", R"({"count":1,"byId":{"5":{"id":1},"+5":{"id":2}}})", false},
        {"identifier not a number", R"({"count":1,"byId":{"five":{"id":1}}})", false},
        {"keywords of another shape become empty", R"({"count":1,"keywords":{"en":1}})", true},
        {"keywords as a list become empty", R"({"count":1,"keywords":["a"]})", true},
        {"keyword null fails", R"({"count":1,"keywords":{"en":null}})", false},
        {"missing required key", R"({"note":"n"})", false},
        {"null required key", R"({"count":null})", false},
        {"text for a number", R"({"count":"1"})", false},
        {"number beyond 32 bits", R"({"count":2147483648})", false},
        {"integral fraction for an integer", R"({"count":2.0})", true},
        {"number beyond a float", R"({"count":1,"ratio":1e39})", false},
        {"number below a double becomes zero", R"({"count":1,"scores":{"a":1e-400,"b":-1e-400}})", true},
        {"number beyond a double", R"({"count":1,"scores":{"a":1e400}})", false},
        {"integer beyond 64 bits as a double", R"({"count":1,"scores":{"a":18446744073709551616}})", true},
        {"list element of the wrong type", R"({"count":1,"items":[{"id":1},5]})", false},
        {"set element of the wrong type", R"({"count":1,"tags":["a",5]})", false},
        {"escaped texts", R"({"count":1,"note":"\u00e9\ud83d\ude00\n\"\\"})", true},
        {"lone surrogate", R"({"count":1,"note":"\ud800"})", false},
        {"lone surrogate in a skipped member", R"({"count":1,"zz":"\udc00"})", false},
        {"lone surrogate in a name", R"({"count":1,"\ud800":1})", false},
        {"escaped backslash before u", R"({"count":1,"note":"\\u"})", true},
        {"text after the value", R"({"count":1} 5)", false},
        {"text after a NUL byte", std::string(R"({"count":1})") + '\0' + "x", true},
        {"NUL byte in a text", std::string(R"({"count":1,"note":"a)") + '\0' + R"("})", false},
        {"truncated", R"({"count":1,"items":[)", false},
        {"empty", "", false},
        {"not an object", "[1]", false},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         R"({"count":1})",
         true},
        {"not UTF-8", "{\"count\":1,\"note\":\"\xC3\"}", false},
        {"nested deeper than the events read",
         R"({"count":1,"zz":)" + std::string(70, '[') + std::string(70, ']') + "}", false},
        {"nested as deep as the events read",
         R"({"count":1,"zz":)" + std::string(63, '[') + std::string(63, ']') + "}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks two things: the helper compares the results, and its return value shows which way
        // the text was read. A text that silently moved to the walk would still give the right
        // value but fail here.
        EXPECT_EQ(expectSameAsDocument<Shapes>(c.json), c.readFromEvents);
    }
}

TEST(JsonEventDecoderTest, ReadsListsAndRecordsThatDecodeThemselvesAtTheTop) {
    const Case cases[] = {
        {"list of records", R"([{"id":1},{"id":2,"label":"b"}])", true},
        {"empty list", "[]", true},
        {"keywords", R"({"en":"a,b","fr":"c"})", true},
        {"keywords of another shape", "5", true},
        {"null for a record", "null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's name selects the type: names that start with "keywords" are decoded as
        // keywords, the others as a list of records. A new row has to be named accordingly.
        if (std::string(c.name).rfind("keywords", 0) == 0) {
            EXPECT_EQ(expectSameAsDocument<KeywordType>(c.json), c.readFromEvents);
        } else {
            EXPECT_EQ(expectSameAsDocument<std::vector<Inner>>(c.json), c.readFromEvents);
        }
    }
}

// Every reply type of the sdk models that a fuzz target decodes, on every seed of that target.
template <class... Replies>
void checkCorpus(const std::string& target) {
    // The macro has to be a string with the corpus folder, defined by the build; each target has a
    // subfolder of its own name.
    const std::filesystem::path folder = std::filesystem::path(VELNORA_FUZZ_CORPUS_DIR) / target;
    // Without this check the iterator below would throw for a missing folder. The ASSERT leaves
    // this function only, so the test goes on with its other targets.
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    std::size_t seeds = 0;
    std::size_t readFromEvents = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Binary mode keeps the bytes unchanged, including line ends, which some platforms would
        // otherwise convert.
        std::ifstream file(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function instead of a string.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        ++seeds;
        // Decodes the seed once for each type and adds one for each that was read from the events.
        // With four types a single seed can add up to 4, so this count may exceed the number of
        // seeds.
        readFromEvents += (expectSameAsDocument<Replies>(text) + ...);
    }
    // An empty folder would otherwise pass without having compared anything.
    EXPECT_GT(seeds, 0U);
    // Some seeds are replies that decode; they must not all be left to the document walk.
    EXPECT_GT(readFromEvents, 0U) << target;
}

TEST(JsonEventDecoderTest, GivesTheDocumentWalksResultOnTheReplyCorpora) {
    // The seeds of a folder are read as several types, including ones they were not written for,
    // so failures are compared as well as values. At least one type must be named, because the sum
    // over the types has no value for an empty list.
    checkCorpus<EntitiesResponse, std::vector<EntitiesResponse>, Entity, EntityInfo>("content_reply");
    checkCorpus<VLPropertyList, PropertyInfoResponse>("property_list_reply");
    checkCorpus<PropertyBulkResponse, BuildingInfoJson>("bulk_reply");
    checkCorpus<PropertyCategoriesResponse, GlobalCategoriesResponse2, GlobalCategoriesResponse, CategoryInfo,
                DestinationInstructionsEntity>("category_replies");
    checkCorpus<DestinationInstructionsEntity>("destination_instructions");
    checkCorpus<MapStyleFile, BaseMapStyle, ImageInfo>("file_references");
    checkCorpus<VersatileType, KeywordType, WorkingHoursType>("multi_shape_values");
    checkCorpus<EntitiesResponse, PropertyCategoriesResponse>("content_cache_extraction");
}

}  // namespace
}  // namespace Velnora

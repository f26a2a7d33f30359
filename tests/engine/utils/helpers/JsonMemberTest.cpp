/*
 * Checks how single members are read out of parsed JSON: which types a reader accepts, what it
 * logs when it refuses, and that the output keeps its earlier value when nothing was read. JSON
 * text becomes a document through `parsed`, a reader runs on it, and where the log matters `logOf`
 * captures standard output around the call. The first test sends the logging readers through one
 * table of values. The later tests cover the name shown in the log, values that are not objects,
 * pointers into the document and integers spelled as names.
 */
#include "engine/utils/helpers/JsonMember.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {
namespace {

using Presence = JsonMember::Presence;

// A parse failure is recorded without ending the test, because the fatal ASSERT macros can't be
// used in a function that returns a value. The text is added to the failure message.
rapidjson::Document parsed(const std::string& text) {
    rapidjson::Document document;
    EXPECT_TRUE(JSONBase::initDocument(text, document)) << text;
    return document;
}

// Runs `read` and returns what it wrote to the log.
std::string logOf(const std::function<void()>& read) {
    ::testing::internal::CaptureStdout();
    // GoogleTest allows one capture of standard output at a time, so `read` must not call `logOf`
    // itself.
    read();
    return ::testing::internal::GetCapturedStdout();
}

// Made up of the tag given to the log, the fixed message and the member name "k". It has to change
// together with the tag and the key used in the first test.
constexpr char kRefusal[] = "Tag: Failed to deserialize k";

// Every logging form against the same kinds of member: what it accepts, what it refuses and logs, and
// that an absent member is accepted only when optional. A refusal leaves the output as it was.
TEST(JsonMemberTest, LoggingFormsRefuseMissingAndMistypedMembersByName) {
    // One reader behind a common signature, so that the same loop can drive readers with different
    // output types.
    struct Form {
        const char* name;
        std::vector<std::string> accepts;  // the values below that the form reads
        // Reads member "k" of `obj`; true when the read returned true and the output changed exactly then.
        std::function<bool(const rapidjson::Value& obj, Presence presence, bool* changed)> read;
    };
    // The lambdas below capture this by reference, so it must be declared before them and outlive
    // them.
    const JsonMember::Log log{"Tag:"};
    const Form forms[] = {
        {"int32",
         {"-7"},
         [&](const rapidjson::Value& obj, Presence presence, bool* changed) {
             // The starting value must differ from the values the form accepts, or a successful
             // read would look like no change. Here the accepted value is -7.
             int32_t out = 99;
             const bool ok = JsonMember::readInt32(obj, "k", &out, log, presence);
             *changed = out != 99;
             return ok;
         }},
        {"float",
         {"-7", "0.5"},
         [&](const rapidjson::Value& obj, Presence presence, bool* changed) {
             // Neither accepted value, -7 or 0.5, equals 99, and all three are exact in a float,
             // so comparing with != is reliable.
             float out = 99.0f;
             const bool ok = JsonMember::readFloat(obj, "k", &out, log, presence);
             *changed = out != 99.0f;
             return ok;
         }},
        {"string",
         {R"("text")"},
         [&](const rapidjson::Value& obj, Presence presence, bool* changed) {
             std::string out = "before";
             const bool ok = JsonMember::readString(obj, "k", &out, log, presence);
             *changed = out != "before";
             return ok;
         }},
        {"bool",
         {"false"},
         [&](const rapidjson::Value& obj, Presence presence, bool* changed) {
             // Starts as true because the accepted value is false; starting from false would hide
             // a successful read.
             bool out = true;
             const bool ok = JsonMember::readBool(obj, "k", &out, log, presence);
             *changed = !out;
             return ok;
         }},
        {"array",
         {"[1]"},
         [&](const rapidjson::Value& obj, Presence presence, bool* changed) {
             // A refused read must leave the pointer null, which is how a change is detected here.
             const rapidjson::Value* out = nullptr;
             const bool ok = JsonMember::readArray(obj, "k", &out, log, presence);
             *changed = out != nullptr;
             return ok;
         }},
        {"object",
         {R"({"a":1})", R"({"x":1,"y":2})"},
         [&](const rapidjson::Value& obj, Presence presence, bool* changed) {
             const rapidjson::Value* out = nullptr;
             const bool ok = JsonMember::readObject(obj, "k", &out, log, presence);
             *changed = out != nullptr;
             return ok;
         }},
        {"point",
         {R"({"x":1,"y":2})"},
         [&](const rapidjson::Value& obj, Presence presence, bool* changed) {
             // A change in either coordinate counts, so a refused point that had written just one
             // of them would also be noticed.
             double x = 99.0;
             double y = 99.0;
             const bool ok = JsonMember::readPoint(obj, "k", &x, &y, log, presence);
             *changed = x != 99.0 || y != 99.0;
             return ok;
         }},
    };
    // A value of each type; each form refuses all but those of its own (an integer is a number too, and
    // a point an object).
    const char* const values[] = {"-7",  "0.5",        R"("text")",        "false",
                                  "[1]", R"({"a":1})", R"({"x":1,"y":2})", "null"};
    // Runs each form with both presences, first on an object without "k" and then on one object
    // per value.
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        for (const Presence presence : {Presence::kRequired, Presence::kOptional}) {
            SCOPED_TRACE(presence == Presence::kRequired ? "required" : "optional");
            bool changed = false;
            // Absent: refused and logged only when required; the output stays.
            bool ok = true;
            // The temporary document lives until the whole call expression ends, so a pointer the
            // reader stores is still valid while the lambda compares it.
            std::string logged = logOf([&] { ok = form.read(parsed(R"({"other":1})"), presence, &changed); });
            EXPECT_EQ(ok, presence == Presence::kOptional);
            EXPECT_FALSE(changed);
            EXPECT_EQ(logged.find(kRefusal) != std::string::npos, presence == Presence::kRequired) << logged;

            // Once the member is there, presence makes no difference: a mistyped value is refused
            // and logged even when optional. That includes null, which counts as a wrong type and
            // not as an absent member.
            for (const char* value : values) {
                SCOPED_TRACE(value);
                // For the value -7 this gives {"k":-7}.
                const std::string text = std::string(R"({"k":)") + value + "}";
                logged = logOf([&] { ok = form.read(parsed(text), presence, &changed); });
                // Compares text, not JSON, so an entry in `accepts` must be spelled exactly as in
                // `values`. For example, 0.5 is found for the float form but not for int32, which
                // must therefore refuse it.
                const bool sameType =
                    std::find(form.accepts.begin(), form.accepts.end(), value) != form.accepts.end();
                EXPECT_EQ(ok, sameType);
                EXPECT_EQ(changed, sameType);
                EXPECT_EQ(logged.find(kRefusal) != std::string::npos, !sameType) << logged;
            }
        }
    }
}

// The log settings can carry a second name for the member. The lookup still uses the JSON key,
// while the message shows the other name.
TEST(JsonMemberTest, RefusalsNameTheMemberAsTheReaderAsks) {
    const rapidjson::Document obj = parsed(R"({"propertyId":"5"})");
    int32_t id = 0;
    const std::string logged = logOf([&] {
        // The member exists but holds the string "5", which is not converted to a number.
        EXPECT_FALSE(JsonMember::readInt32(obj, "propertyId", &id, {"PropertyInfo:", "property_id"}));
    });
    EXPECT_NE(logged.find("PropertyInfo: Failed to deserialize property_id"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("propertyId"), std::string::npos) << logged;
}

// RapidJSON's own member lookup asserts that the value is an object, so the readers have to treat
// other values as having no members. The string "k" is among them to show that text equal to the
// key is no match either.
TEST(JsonMemberTest, ValuesThatAreNotObjectsHaveNoMembers) {
    for (const char* text : {"[1,2]", R"("k")", "3", "null"}) {
        SCOPED_TRACE(text);
        const rapidjson::Document value = parsed(text);
        std::string out = "before";
        const rapidjson::Value* member = nullptr;
        // Without a presence argument the member is required, so its absence is a refusal.
        EXPECT_FALSE(JsonMember::readString(value, "k", &out));
        EXPECT_FALSE(JsonMember::readObject(value, "k", &member));
        EXPECT_FALSE(JsonMember::readArray(value, "k", &member));
        // An optional member of a non-object is absent: accepted, with nothing written.
        EXPECT_TRUE(JsonMember::readString(value, "k", &out, {"Tag:"}, Presence::kOptional));
        EXPECT_EQ(out, "before");
        EXPECT_EQ(member, nullptr);
    }
}

TEST(JsonMemberTest, StringsAreCopiedWholeAndMembersPointIntoTheirDocument) {
    const rapidjson::Document obj = parsed(R"({"s":"a\u0000b","list":[1,2,3],"inner":{"n":4}})");
    std::string text;
    ASSERT_TRUE(JsonMember::readString(obj, "s", &text));
    // The length is passed explicitly because a string built from the bare literal would end at
    // the NUL.
    EXPECT_EQ(text, std::string("a\0b", 3));

    const rapidjson::Value* list = nullptr;
    ASSERT_TRUE(JsonMember::readArray(obj, "list", &list));
    // Equal addresses show that the reader returns the document's own value and no copy. Such a
    // pointer is usable only while the document lives and that value stays in place.
    EXPECT_EQ(list, &obj["list"]);
    EXPECT_EQ(list->Size(), 3u);
    const rapidjson::Value* inner = nullptr;
    ASSERT_TRUE(JsonMember::readObject(obj, "inner", &inner));
    int32_t n = 0;
    // A member found by `readObject` can itself be read from, which is how nested objects are
    // reached.
    EXPECT_TRUE(JsonMember::readInt32(*inner, "n", &n));
    EXPECT_EQ(n, 4);
}

TEST(JsonMemberTest, IdentifierNamesAreIntegersInPlainBaseTen) {
    // A leading minus and leading zeros are allowed; a plus sign, spaces, fractions, exponents and
    // prefixes are not. The range is that of int32_t: 2147483648 is one too large, and 4294967297
    // must be refused although it would wrap to 1 in 32 bits.
    const struct {
        const char* name;
        bool read;
        int32_t id;
    } cases[] = {
        {"12", true, 12},
        {"-3", true, -3},
        {"0", true, 0},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"4294967297", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"1.0", false, 0},
        {"1e2", false, 0},
        {"L2", false, 0},
        {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This constructor refers to the characters without copying them, which works because the
        // names are literals that outlive the value.
        rapidjson::Value name(c.name, static_cast<rapidjson::SizeType>(std::string(c.name).size()));
        // 555 is not an expected id in the table, so a write on refusal would show.
        int32_t id = 555;
        EXPECT_EQ(JsonMember::readInt32Name(name, &id), c.read);
        EXPECT_EQ(id, c.read ? c.id : 555);
    }
    // A name with a NUL byte inside spells no number, whatever comes before it.
    const rapidjson::Value withNul(
        "1\0"
        "2",
        3);
    int32_t id = 555;
    // The literal is split because "\02" would be read as a single octal escape. Its length of 3
    // counts the 1, the NUL and the 2.
    EXPECT_FALSE(JsonMember::readInt32Name(withNul, &id));
    EXPECT_EQ(id, 555);
}

}  // namespace
}  // namespace VelnoraCpp

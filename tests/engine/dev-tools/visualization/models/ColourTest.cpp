/*
 * Pins down the colour of a plot item: fading by an opacity, writing to JSON and reading back.
 * Fading keeps the base colour's red, green and blue and sets a new alpha. Writing has two forms,
 * a whole object and bare members for an object the caller has open; reading either sets all four
 * channels or changes nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/dev-tools/visualization/models/Colour.h"

namespace VelnoraCpp {
namespace {

TEST(ColourTest, OpacityBecomesTruncatedAlpha) {
    const Colour green(0, 128, 0, 255);
    // Alpha is opacity * 255 cut down, not rounded: 0.85 gives 216.75 and so 216, 0.5 gives 127.5
    // and so 127. Out-of-range results stop at the ends of int16_t, not at 0 and 255.
    const struct {
        float opacity;
        int16_t alpha;
    } cases[] = {
        {0.85f, 216},
        {0.0f, 0},
        {1.0f, 255},
        {0.5f, 127},
        {0.8f, 204},
        // Values no plot uses: held without an undefined conversion.
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), INT16_MAX},
        {-1e9f, INT16_MIN},
    };
    for (const auto& c : cases) {
        const Colour faded(green, c.opacity);
        EXPECT_EQ(faded.getA(), c.alpha) << c.opacity;
        EXPECT_EQ(faded.getR(), 0);
        EXPECT_EQ(faded.getG(), 128);
        EXPECT_EQ(faded.getB(), 0);
    }
}

TEST(ColourTest, JsonObjectAndMembers) {
    const Colour colour(247, 252, 253, 204);
    EXPECT_EQ(colour.serialize(), R"({"r":247,"g":252,"b":253,"a":204})");
    const std::string members = JSONBase::serializeObj([&colour](JSONBase::Writer* writer) {
        // appendSerialize writes no braces, so StartObject and EndObject stay with the caller.
        return writer->StartObject() && writer->Key("k") && writer->Int(1) &&
               Colour::appendSerialize(colour, writer) && writer->EndObject();
    });
    EXPECT_EQ(members, R"({"k":1,"r":247,"g":252,"b":253,"a":204})");
}

TEST(ColourTest, ReadingChecksEveryMember) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {R"({"r":1,"g":2,"b":3,"a":4})", true},
        {R"({"a":4,"b":3,"g":2,"r":1})", true},
        {R"({"r":-32768,"g":32767,"b":0,"a":0})", true},
        {R"({"r":1,"g":2,"b":3})", false},
        {R"({"r":1,"g":2,"b":3,"a":4.5})", false},
        {R"({"r":1,"g":"2","b":3,"a":4})", false},
        {R"({"r":32768,"g":2,"b":3,"a":4})", false},
        {R"([1,2,3,4])", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // No case text contains a 9, so a channel overwritten before the failure was noticed would
        // show.
        Colour colour(9, 9, 9, 9);
        EXPECT_EQ(colour.deserialize(c.text), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(colour.serialize(), R"({"r":9,"g":9,"b":9,"a":9})") << c.text;
        }
    }
    Colour colour(0, 0, 0, 0);
    ASSERT_TRUE(colour.deserialize(R"({"a":4,"b":3,"g":2,"r":1})"));
    EXPECT_EQ(colour.serialize(), R"({"r":1,"g":2,"b":3,"a":4})");
}

}  // namespace
}  // namespace VelnoraCpp

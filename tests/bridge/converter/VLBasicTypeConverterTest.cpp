/*
 * Checks the basic converter in both directions for byte buffers and in one direction for strings
 * and collections. Buffers have to survive a round trip bit for bit, strings come out as valid
 * UTF-8, and the collection cases show that the same text repair reaches map values and vector
 * elements. Map and set results are compared as unordered containers, so order counts for the
 * vectors alone.
 */
#include "bridge/converter/VLBasicTypeConverter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Velnora {
namespace {

using VelnoraCpp::ByteArray;

std::vector<uint8_t> bytesOf(const ByteArray& array) {
    // The engine hands its bytes back as char, which may be signed. The iterator-range constructor
    // converts them one by one, so a byte 0xFF read as -1 becomes 255 again and compares equal to
    // the input.
    const std::vector<char> chars = array.getCharArray();
    return {chars.begin(), chars.end()};
}

TEST(VLBasicTypeConverterTest, BuffersKeepEveryByteBothWaysAndAnEmptyOneStaysEmptyButPresent) {
    const std::vector<uint8_t> bytes{0x00, 0xFF, 0x80, 0x7F, 0x0A, 0x00};
    const VLData up = VLBasicTypeConverter::convertFromByteArray(ByteArray(bytes));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(*up, bytes);
    EXPECT_EQ(bytesOf(VLBasicTypeConverter::convertToByteArray(up)), bytes);

    const VLData empty = VLBasicTypeConverter::convertFromByteArray(ByteArray());
    // Present but empty differs from null here: an empty engine array gives a buffer with no
    // bytes, while a null buffer going down also gives a zero-length array.
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(VLBasicTypeConverter::convertToByteArray(empty).getLength(), 0u);
    EXPECT_EQ(VLBasicTypeConverter::convertToByteArray(nullptr).getLength(), 0u);
}

TEST(VLBasicTypeConverterTest, ValidTextPassesUnchangedAndEachInvalidSequenceBecomesOneReplacement) {
    // A truncated sequence counts as one fault: E2 82 at the end gives a single EF BF BD. Bytes
    // that can't start or continue a valid sequence are replaced singly, so C0 AF gives two and
    // the surrogate ED A0 80 gives three. The explicit length 3 keeps the embedded zero byte, and
    // the split literal stops the hex escape from swallowing the letter b.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\xEF\xBB\xBFkeeps its mark", "\xEF\xBB\xBFkeeps its mark"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(VLBasicTypeConverter::convertFromString(c.in), c.out);
    }
}

TEST(VLBasicTypeConverterTest, CollectionsKeepEveryElementAndTheirOrder) {
    VelnoraCpp::HashMap<int32_t, VelnoraCpp::StringVal> map;
    map.set(7, std::make_shared<VelnoraCpp::StringVal>("seven"));
    map.set(-1, std::make_shared<VelnoraCpp::StringVal>("bad \xFF"));
    // A null string pointer keeps its key and comes out as an empty string, so the dictionary
    // still has three entries.
    map.set(3, nullptr);
    const auto dictionary = VLBasicTypeConverter::convertFromIntMap(map);
    EXPECT_EQ(dictionary,
              (std::unordered_map<int32_t, std::string>{{7, "seven"}, {-1, "bad \xEF\xBF\xBD"}, {3, ""}}));

    VelnoraCpp::HashSet<int32_t> set;
    set.insert(5);
    set.insert(-2);
    EXPECT_EQ(VLBasicTypeConverter::convertFromHashSet(set), (std::unordered_set<int32_t>{5, -2}));

    EXPECT_EQ(VLBasicTypeConverter::convertFromIntVector({3, 1, 2}), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(VLBasicTypeConverter::convertFromStringVector({"b", "\xFE", "a"}),
              (std::vector<std::string>{"b", "\xEF\xBF\xBD", "a"}));
}

}  // namespace
}  // namespace Velnora
